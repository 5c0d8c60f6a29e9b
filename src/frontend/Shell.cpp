#include "frontend/Shell.h"

#include "audio/CdAudio.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "audio/SystemVolumes.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "frontend/ControlsState.h"
#include "frontend/CustomizeScreen.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/IntroScreens.h"
#include "frontend/MainMenus.h"
#include "frontend/MultiplayerScreens.h"
#include "frontend/OptionScreens.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/SelectGameScreen.h"
#include "frontend/SharedControls.h"
#include "frontend/TimedScreens.h"
#include "frontend/TypedMenuWords.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSetup.h"
#include "platform/process/Process.h"
#include "platform/window/ScriptTimeline.h"
#include "platform/window/Window.h"
#include "render/MatrixStack.h"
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
constexpr int32_t kNoVolume = -1;
const char kShellPalette[] = "media\\palettes\\shellpal.bmp";

// States with no screen: every change of them does nothing.
bool HasScreen(int32_t state) {
    return state >= 0 && state <= kShellTechnology && state != 10 && state != 21;
}

// A run that ends before the quit closes the settings (Terminate, or a test that takes the platform
// down) leaves the record unwritten, as the end of a process would, and frees it.
void DropOpenSettings() {
    delete gSettings;
    gSettings = nullptr;
}

void EnterStartUp(Shell* shell, Shell::GameRoutine bringUp) {
    // The window and the dispatchers ask the front end for its own redraw and its typed words.
    SetCustomizeRedraw(RefreshCustomizeScreen);
    SetUnclaimedKeyCatcher(CheckTypedMenuWords);
    // A scripted run may ask for any screen, the ones the menus offer no road to included.
    plat::SetScriptStateHook([](int32_t state) { SendShellState(state); });
    if (gDispatcher) {
        gDispatcher->AddTickMethod(shell, static_cast<TickMethod>(&Shell::Tick), 0);
        gDispatcher->AddHandler(shell, Shell::kGoToState, static_cast<MessageMethod>(&Shell::OnStateMessage));
    }
    InitMatrixStacks();
    if (bringUp) bringUp();
    OpenSettings();
    plat::AtExit(DropOpenSettings);
    InitCdAndWaveVolumes();
    if (gSettings && gSettings->m_cdVolume != kNoVolume) SetAuxVolume(gSettings->m_cdVolume);
    if (gSettings && gSettings->m_waveVolume != kNoVolume) SetWaveVolume(gSettings->m_waveVolume);
}

void EnterQuit() {
    CloseSettings();
    gQuitRequested = 1;
    CdAudioShutdown();
    RestoreCdAndWaveVolumes();
}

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
    ChangeState(kShellStartUp, kChangeEnter);
    m_state = kShellStartUp;
}

Shell::~Shell() {
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    m_nextState = -1;
    if (m_state != -1) ChangeState(m_state, kChangeLeave);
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
        m_pendingState = state;
        m_changeDelay = 1;
        return 1;
    }
    return ChangeStateNow(state);
}

int32_t Shell::ChangeStateNow(int32_t state) {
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

void Shell::ChangeState(int32_t state, int32_t kind) {
    if (!HasScreen(state)) return;
    if (IsMenuState(state)) {
        if (kind == kChangeEnter) EnterMenu(state, m_previousState);
        if (kind == kChangeLeave) LeaveMenu(state, m_nextState);
        return;
    }
    if (IsIntroState(state)) {
        if (kind == kChangeEnter) EnterIntroScreen(state);
        if (kind == kChangeLeave) LeaveIntroScreen(state);
        return;
    }
    switch (state) {
    case kShellStartUp:
        if (kind == kChangeEnter) EnterStartUp(this, m_bringUp);
        // The title's leave readies the menus on the normal road; any other road starts here, and
        // its first screen would otherwise show in whatever colours the display held (black).
        if (kind == kChangeLeave && m_nextState != kShellPublisherLogo) {
            LoadPalette(kShellPalette);
            BuildSharedControls();
        }
        return;
    case kShellQuit:
        if (kind == kChangeEnter) EnterQuit();
        return;
    case kShellSlideShow:
        if (kind == kChangeEnter) EnterSlideShow();
        if (kind == kChangeLeave) LeaveSlideShow();
        return;
    case kShellSingleMission:
        if (kind == kChangeEnter && gDispatcher) gDispatcher->AddTickFunction(RunSingleMission, 0);
        return;
    case kShellNetworkMission:
        if (!gDispatcher) return;
        if (kind == kChangeEnter) gDispatcher->AddTickFunction(RunNetworkMission, 0);
        if (kind == kChangeLeave) gDispatcher->RemoveTickFunction(RunNetworkMission);
        return;
    case kShellRemapKeys:
        if (kind == kChangeEnter) EnterControlsScreen();
        if (kind == kChangeLeave) LeaveControlsScreen();
        return;
    case kShellDebriefing:
        if (kind == kChangeEnter) EnterDebriefing();
        if (kind == kChangeLeave) LeaveDebriefing();
        return;
    case kShellGraphics:
        if (kind == kChangeEnter) EnterGraphicsOptions();
        if (kind == kChangeEnterStep || kind == kChangeLeaveStep) StepGraphicsOptions(kind);
        if (kind == kChangeLeave) LeaveGraphicsOptions();
        return;
    case kShellSound:
        if (kind == kChangeEnter) EnterSoundOptions();
        if (kind == kChangeEnterStep || kind == kChangeLeaveStep) StepSoundOptions(kind);
        if (kind == kChangeLeave) LeaveSoundOptions();
        return;
    case kShellQuickStart:
        if (kind == kChangeEnter) EnterQuickStart(m_previousState);
        if (kind == kChangeLeave) LeaveQuickStart(m_nextState);
        return;
    case kShellCustomize:
        if (kind == kChangeEnter) EnterCustomize(m_previousState);
        if (kind == kChangeEnterStep || kind == kChangeLeaveStep) StepCustomize(kind);
        if (kind == kChangeLeave) LeaveCustomize();
        return;
    case kShellNetworkCustomize:
        if (kind == kChangeEnter) EnterNetworkCustomize();
        if (kind == kChangeEnterStep || kind == kChangeLeaveStep) StepCustomize(kind);
        if (kind == kChangeLeave) LeaveNetworkCustomize();
        return;
    case kShellSelectGame:
        if (kind == kChangeEnter) EnterSelectGame();
        if (kind == kChangeLeave) LeaveSelectGame();
        return;
    case kShellConnection:
        if (kind == kChangeEnter) EnterConnectionScreen();
        if (kind == kChangeLeave) LeaveConnectionScreen(m_nextState);
        return;
    case kShellAvailableGames:
        if (kind == kChangeEnter) EnterAvailableGames();
        if (kind == kChangeLeave) LeaveAvailableGames();
        return;
    case kShellNetworkSetUp:
        if (kind == kChangeEnter) EnterSetupScreen(m_previousState);
        if (kind == kChangeLeave) LeaveSetupScreen(m_nextState);
        return;
    default:
        // Stand-in: built with the campaign screens. Their states show nothing yet.
        return;
    }
}

int32_t GetShellState() {
    return gShell ? gShell->CurrentState() : -1;
}

int32_t SendShellState(int32_t state) {
    return gDispatcher ? gDispatcher->Send(Shell::kReceiverId, Shell::kGoToState, state) : 0;
}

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
