/*
 * Drives the front end as a numbered state machine and launches missions from it. A state request
 * goes through the dispatcher to OnStateMessage, which records it unless it is for state 0; Tick
 * then plays any leave animation, runs the old state's leave routine and the new one's enter
 * routine, and steps the enter animation. Those routines come from the row FindShellState returns.
 * The two mission launchers run as tick functions outside that change, free the shared controls
 * before the mission and arrange the return to the menus after it.
 */
#include "frontend/Shell.h"

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"
#include "frame/TextCopy.h"
#include "frontend/SharedControls.h"
#include "frontend/ShellStates.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSetup.h"
#include "platform/window/Window.h"
#include "tank/HudSetUp.h"
#include "world/MissionLink.h"

Shell* gShell = nullptr;
int32_t gStartedWithLevel = 0;
char gLevelFileName[72] = "";
int32_t gDebriefingReturnState = 0;
int32_t gCampaignMission = 0;

namespace {

constexpr int32_t kAnimationStart = 100;
constexpr int32_t kEnterAnimating = 2;
constexpr int32_t kLeaveAnimating = 3;
constexpr int32_t kReturnAfterNetworkMission = kShellAvailableGames;

// The screens after a mission: the window as the menus want it, their palette and controls.
void BackToMenus() {
    if (gAppWindow) gAppWindow->RestoreDisplay();
    LoadPalette(kShellPalette);
    BuildSharedControls();
    ShowArrowCursor();
}

void BeforeMission() {
    if (gAppWindow) gAppWindow->ClearScreen();
    LoadPalette("data\\bg.bmp");
    HideCursor();
}

} // namespace

Shell::Shell(int32_t id, GameRoutine bringUp, GameRoutine bringDown)
    : ScreenObject(id), m_bringUp(bringUp), m_bringDown(bringDown) {
    // The start-up routine runs while m_state is still -1; as in later changes, the number is
    // stored only after entering.
    ChangeState(kShellStartUp, kChangeEnter);
    m_state = kShellStartUp;
}

Shell::~Shell() {
    // Unhooked first, so that no tick or message reaches the shell while it is being taken down.
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    m_nextState = -1;
    if (m_state != -1) ChangeState(m_state, kChangeLeave);
    // Must follow the leave: leaving state 0 with m_nextState at -1 builds the shared controls,
    // which are then freed here.
    DestroySharedControls();
    if (m_bringDown) m_bringDown();
    m_state = -1;
}

void Shell::LeaveCurrent() {
    if (m_state == -1) return;
    if (m_leaveFlag == kLeaveAnimating) m_frameSkip = 1;
    ChangeState(m_state, kChangeLeave);
}

int32_t Shell::OnStateMessage(int32_t state) {
    if (state != kShellStartUp) {
        // A request made before the pending one is carried out replaces it, so the last one wins.
        m_pendingState = state;
        m_changeDelay = 1;
        return 1;
    }
    return ChangeStateNow(state);
}

int32_t Shell::ChangeStateNow(int32_t state) {
    // Set before the leave, as m_previousState is before the enter, because the rows' routines
    // read them to learn where the shell is going or came from.
    m_nextState = state;
    LeaveCurrent();
    m_previousState = m_state;
    ChangeState(state, kChangeEnter);
    m_state = state;
    if (m_enterFlag == kEnterAnimating) m_frameSkip = 1;
    return 1;
}

int32_t Shell::Tick(int32_t) {
    if (m_frameSkip > 0) {
        --m_frameSkip;
        return 1;
    }
    if (m_state == -1) return 1;
    if (m_changeDelay != 0) {
        // The change waits for the leave animation. With m_leaveCounter at 2, two ticks step it
        // and the third makes the change. The counter must start at 1 or more, since only reaching
        // exactly 0 clears the flag.
        if (m_leaveFlag) {
            ChangeState(m_state, kChangeLeaveStep);
            if (--m_leaveCounter == 0) m_leaveFlag = 0;
        } else if (--m_changeDelay == 0) {
            m_nextState = m_pendingState;
            if (m_state != -1) ChangeState(m_state, kChangeLeave);
            m_previousState = m_state;
            ChangeState(m_pendingState, kChangeEnter);
            m_state = m_pendingState;
            if (m_enterFlag == kEnterAnimating) m_frameSkip = 1;
            m_pendingState = -1;
            PumpMessages();
        }
    }
    // Also runs in the tick that entered the state. With m_enterCounter at 3 and the flag at 2,
    // that tick steps once, the next is skipped, and the two after it finish the animation.
    if (m_enterFlag) {
        ChangeState(m_state, kChangeEnterStep);
        if (--m_enterCounter == 0) m_enterFlag = 0;
    }
    return 1;
}

int32_t Shell::SetEnterAnimationFlag() {
    m_enterFlag = kEnterAnimating;
    return 1;
}

int32_t Shell::SetLeaveAnimationFlag() {
    m_leaveFlag = kLeaveAnimating;
    return 0;
}

// A number without a row, or a row without the routine, does nothing here; the callers still
// record the new state.
void Shell::ChangeState(int32_t state, int32_t kind) {
    const ShellStateRow* row = FindShellState(state);
    if (!row) return;
    if (kind == kChangeEnter && row->enter) row->enter(*this, state);
    if ((kind == kChangeEnterStep || kind == kChangeLeaveStep) && row->step) row->step(kind);
    if (kind == kChangeLeave && row->leave) row->leave(*this, state);
}

int32_t GetShellState() {
    return gShell ? gShell->CurrentState() : -1;
}

int32_t SendShellState(int32_t state) {
    return gDispatcher ? gDispatcher->Send(Shell::kReceiverId, Shell::kGoToState, state) : 0;
}

// Removes itself first because state 17 has no leave routine to do so; otherwise the mission would
// start again on a later tick.
int32_t RunSingleMission(ScreenObject*, int32_t, int32_t) {
    if (gDispatcher) gDispatcher->RemoveTickFunction(RunSingleMission);
    DestroySharedControls();
    InitDirectInput(plat::kGameWindow);
    if (gStartedWithLevel) {
        ClearLflOverrides();
        NetSetupLocal();
    }
    BeforeMission();
    gDebriefingReturnState = gShell ? gShell->m_previousState : kShellMainMenu;
    CopyTextInto(gLevelName, gLevelFileName);
    StartMission();
    NetTeardownLocal();
    ShutdownDirectInput();
    ReleaseDisplaySurfaces();
    if (gQuitRequested) return 1;
    // A refused saved game ran no mission: back to the screen it was chosen on, with the cancel
    // sound once the menus' sounds are loaded again.
    const bool refused = gSaveRefused != 0;
    // The request is only recorded here, so BackToMenus can rebuild the shared controls before the
    // shell's next Tick enters the screen. Being started with a level outranks a refusal: the
    // shell then goes to the quit state.
    SendShellState(gStartedWithLevel ? kShellQuit : refused ? gDebriefingReturnState : kShellDebriefing);
    if (gQuitRequested) return 1;
    BackToMenus();
    if (refused) gSoundManager.Play(kSoundShellCancel, 0.0f, 1.0f, 0.0f, 0, 0);
    return 1;
}

int32_t RunNetworkMission(ScreenObject*, int32_t, int32_t) {
    if (gDispatcher) gDispatcher->RemoveTickFunction(RunNetworkMission);
    BeforeMission();
    gGamePhase = kPhaseNetworkStart;
    DestroySharedControls();
    InitDirectInput(plat::kGameWindow);
    StartMission();
    gNetworkGame = 1;
    NetCloseSession();
    ShutdownDirectInput();
    ReleaseDisplaySurfaces();
    BackToMenus();
    gDebriefingReturnState = kReturnAfterNetworkMission;
    SendShellState(kShellDebriefing);
    return 1;
}

int32_t GoToStateOnKey(int32_t, int32_t, int32_t state) {
    return SendShellState(state);
}

int32_t GoToStateOnVideoEnd(SmackerView*, int32_t, int32_t state) {
    return SendShellState(state);
}

int32_t GoToStateOnce(ScreenObject*, int32_t, int32_t state) {
    if (gDispatcher) gDispatcher->RemoveTickFunction(GoToStateOnce);
    SendShellState(state);
    return 1;
}
