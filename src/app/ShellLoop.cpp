#include "app/ShellLoop.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/StartUp.h"
#include "audio/CdAudio.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/HiddenScreen.h"
#include "frame/KeyNavList.h"
#include "frame/NumberTable.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "frontend/Shell.h"
#include "net/Lobby.h"
#include "net/NetCaps.h"
#include "platform/clock/SuspendGate.h"
#include "tank/InputDevices.h"

namespace {

constexpr int32_t kRemapKeysState = 5;
constexpr int32_t kLobbyGameState = 15;
constexpr int32_t kMainMenuState = 2;
constexpr int32_t kIntroState = 25;
constexpr int32_t kLevelMissionState = 17;
constexpr int32_t kCampaignMapState = 18;

int32_t FirstShellState(const char* level) {
    if (StartFromLobby() && NetGetCaps(1)) return kLobbyGameState;
    if (!gShowIntro) return kMainMenuState;
    if (!level[0]) return kIntroState;
    return std::strstr(level, "gotocampaign") ? kCampaignMapState : kLevelMissionState;
}

void AcquireAllInput() {
    AcquireInputDevice(0);
    AcquireInputDevice(1);
    if (gJoystickPresent) AcquireInputDevice(2);
}

} // namespace

void RunShell(void* module, int32_t, const char* levelArg) {
    const char* level = levelArg ? levelArg : "";
    plat::GameWindowQueue& window = plat::GameWindow();
    window.SetWindowProc(MainWndProc);

    gAppWindow = new (std::nothrow) AppWindow(module, 0, 640, 480, 1);
    gDispatcher = new EventDispatcher;
    gShell = new Shell(Shell::kReceiverId, InitGame, ShutdownGame);
    CreateKeyNavList();

    int32_t state = FirstShellState(level);
    const bool withLevel = state == kLevelMissionState || state == kCampaignMapState;
    if (withLevel) {
        // Only a mission named on the command line ends the program when it ends. "gotocampaign"
        // opens the campaign's map: its missions, and any other the player goes on to, end in their
        // debriefing as they do after a start without a level, so the campaign can advance.
        gStartedWithLevel = state == kLevelMissionState ? 1 : 0;
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Hacker");
        std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s%s", level, EndsWithLfl(level) ? "" : ".lfl");
    }
    if (gDispatcher) gDispatcher->Send(Shell::kReceiverId, Shell::kGoToState, state);
    // The campaign map wants the arrow; a mission started from the command line does not.
    if (state == kCampaignMapState) ShowArrowCursor();

    while (!gQuitRequested) {
        plat::MainThreadGate().SafePoint();
        plat::Msg message;
        while (window.Peek(message, true)) {
            if (message.message == plat::WM_QUIT) {
                gQuitRequested = 1;
                continue;
            }
            if (gAppActive) RouteInputMessage(message);
            window.Translate(message);
            window.Dispatch(message);
        }
        if (gAppActive) {
            if (gShell && gShell->CurrentState() == kRemapKeysState) PumpDirectInput(plat::kGameWindow);
            if (gDispatcher) gDispatcher->Tick();
            // A mission that ended with the quit leaves no display to draw on; the loop ends now.
            if (gAppWindow && !gQuitRequested) gAppWindow->Redraw();
        }
    }

    delete gShell;
    gShell = nullptr;
    delete gDispatcher;
    gDispatcher = nullptr;
    DestroyKeyNavList();
    if (gAppWindow) {
        gAppWindow->ClearScreen();
        delete gAppWindow;
        gAppWindow = nullptr;
    }
}

intptr_t MainWndProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    plat::GameWindowQueue& queue = plat::GameWindow();
    switch (message) {
    case plat::WM_DESTROY:
        queue.PostQuit(0);
        break;
    case plat::WM_SETFOCUS:
        AcquireAllInput();
        break;
    case plat::WM_ERASEBKGND:
        return 1;
    case plat::WM_ACTIVATEAPP:
        if (wParam && !gAppActive)
            AcquireAllInput();
        else if (!wParam && gAppActive)
            UnacquireInputDevices();
        gAppActive = wParam ? 1 : 0;
        if (!gAppActive && gGamePhase == kPhaseMission) queue.Activate();
        break;
    case plat::WM_SETCURSOR:
        queue.SetCursor(gCursorShown ? plat::CursorShape::Arrow : plat::CursorShape::None);
        return 1;
    case plat::WM_DISPLAYCHANGE:
        // The platform window always covers its screen; there is nothing to move.
        break;
    case plat::MM_MCINOTIFY:
        if (gCdAudio) gCdAudio->OnNotify(wParam, lParam);
        break;
    case plat::WM_INPUTLOST:
        AcquireInputDevice(static_cast<int32_t>(wParam));
        break;
    }
    return plat::DefWindowProc(window, message, wParam, lParam);
}
