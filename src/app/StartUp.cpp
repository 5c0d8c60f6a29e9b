/*
 * Carries the program from its command line to the shell's loop and back out with an exit code.
 * GameWinMain sets up what surrounds a run (log, saves folder, heap, exit handlers, window hooks),
 * then GameMain reads the arguments into globals and a level name and enters RunShell, which gives
 * InitGame and ShutdownGame to the shell as its set-up and tear-down. Clean-up therefore has two
 * routes: ShutdownGame through the shell, and ReleaseGameTables as an exit handler. The two hooks
 * at the end decide, mostly from gGamePhase, which window requests and messages get through.
 */
#include "app/StartUp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "app/ShellLoop.h"
#include "audio/CdAudio.h"
#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "frame/HiddenScreen.h"
#include "frame/KeyNavList.h"
#include "frame/LoadingWindow.h"
#include "frame/NumberTable.h"
#include "frame/ObjectPool.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "frontend/Hints.h"
#include "frontend/PauseFileScreens.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "mission/SessionSetupLink.h"
#include "mission/WorldParts.h"
#include "net/NetSessionEnd.h"
#include "net/SideSessionService.h"
#include "objects/BezierTable.h"
#include "objects/PrototypeOrigin.h"
#include "objects/WeaponSpec.h"
#include "platform/fs/GameFs.h"
#include "platform/process/CrtRandom.h"
#include "platform/process/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/process/SystemInfo.h"
#include "render/AngleTables.h"
#include "render/DLights.h"
#include "render/FrameDrawer.h"
#include "render/GlideStart.h"
#include "render/GroundPools.h"
#include "render/RenderPools.h"
#include "render/Shadow.h"
#include "render/SpanReciprocals.h"
#include "render/SpriteShapes.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TerrainSettings.h"
#include "render/WaveTables.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "tank/GameMode.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/IForceKit.h"
#include "tank/KeyMap.h"
#include "tank/LocalPlayerScreen.h"
#include "tank/ObjectCues.h"
#include "tank/WraithService.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "units/GridPathFinder.h"
#include "units/OrderPool.h"
#include "units/PathPools.h"
#include "world/CommandNode.h"
#include "world/ContactRecord.h"
#include "world/MissionLink.h"
#include "world/ReciprocalTableB.h"
#include "world/WorldGrid.h"

char gProgramPath[kProgramPathSize] = "";
int32_t gShowIntro = 1;
int32_t gTestScript = 0;
// Kept apart from gStartSeed because 0 is a legal seed: RunProgram accepts 0 to UINT32_MAX, so the
// value alone could not tell "fixed at 0" from "not given".
bool gStartSeedFixed = false;
uint32_t gStartSeed = 0;

namespace {

// 19 MiB of physical memory. GameWinMain skips InitGameHeap on a machine with less, so the 15 MiB
// below are asked for only when at least this much is there.
constexpr uint32_t kLockedHeapMinimumMemory = 0x1300000;
constexpr uint32_t kGameHeapBytes = 0xf00000;
// Counts the terminator, so the longest level name accepted is 63 characters, extension included.
constexpr size_t kLevelArgSize = 64;
// Tries after the first one, 50 ms apart: a silent stick holds up the start for about five seconds
// (101 x 50 ms).
constexpr int kStickPositionRetries = 101;

// The system's window requests, put as the hook saw them.
bool AskCbtHook(plat::WindowRequest request, plat::WindowId window) {
    // The requests that keep wParam pass on the window they concern, which CbtHook compares with
    // the game's own.
    int32_t code = plat::HCBT_CREATEWND;
    uintptr_t wParam = window;
    intptr_t lParam = 0;
    switch (request) {
    case plat::WindowRequest::Minimize:
        code = plat::HCBT_MINMAX, lParam = plat::SW_MINIMIZE;
        break;
    case plat::WindowRequest::Maximize:
        code = plat::HCBT_MINMAX, lParam = plat::SW_MAXIMIZE;
        break;
    case plat::WindowRequest::KeyMenu:
        // The command takes the window's place in wParam, because CbtHook recognises the key menu
        // by that value.
        code = plat::HCBT_SYSCOMMAND, wParam = plat::SC_KEYMENU;
        break;
    case plat::WindowRequest::CreateOther:
        code = plat::HCBT_CREATEWND;
        break;
    case plat::WindowRequest::ActivateOther:
        code = plat::HCBT_ACTIVATE;
        break;
    case plat::WindowRequest::FocusOther:
        code = plat::HCBT_SETFOCUS;
        break;
    }
    // The senses are opposite: the hook answers non-zero to refuse, the policy answers true to
    // allow.
    return CbtHook(code, wParam, lParam) == 0;
}

void FilterThroughHook(plat::Msg& message) {
    // The hook works by rewriting the message in place, so its return value is not needed.
    GetMessageHook(plat::HC_ACTION, 1, &message);
}

// Binds the force-feedback stick. False when a stick answered but never gave a position.
bool BindIForceStick() {
    DebugPrint("checking for I-FORCE joystick...\n");
    if (!LoadIForceKit()) {
        DebugPrint("iforce.dll not found!\n");
        // A missing library, like an undetected stick further down, is no failure: the game starts
        // without force feedback. Only a stick that was found and stays silent gives false, which
        // GameMain turns into kExitStickSilent.
        return true;
    }
    DebugPrint("loaded iforce.dll successfully...\n");
    if (!DetectIForceStick()) {
        FreeIForceKit();
        gIForceBound = 0;
        DebugPrint("I-FORCE joystick was not detected!\n");
        return true;
    }
    IForcePosition position{};
    // A kit without this entry point counts as a stick that gives no position, and goes through
    // the same retries before it is refused.
    bool got = gIForceKit.GetStickPosition && gIForceKit.GetStickPosition(&position);
    for (int i = 0; !got && i < kStickPositionRetries; ++i) {
        plat::SleepMs(50);
        got = gIForceKit.GetStickPosition && gIForceKit.GetStickPosition(&position);
    }
    if (!got) {
        DebugPrint("I-FORCE joystick never reported its position!\n");
        return false;
    }
    gStickRest[0] = position.x;
    gStickRest[1] = position.y;
    // Set only once a position has been read, since GameMain takes it as the sign that there is a
    // stick to close and a kit to free.
    gIForceBound = 1;
    DebugPrint("I-FORCE joystick detected!\n");
    return true;
}

} // namespace

bool EndsWithLfl(const char* name) {
    size_t len = std::strlen(name);
    // The length test keeps the pointer from starting before the name. Case is ignored, so
    // "MAP.LFL" passes, and so does a bare ".lfl".
    return len >= 4 && strcasecmp(name + len - 4, ".lfl") == 0;
}

int32_t GameWinMain(int argc, char** argv) {
    // Pyxen's log comes first, emptied each start, so that every text of this run is in it.
    StartProgramErrorLog();
    // Only ENOENT stops the start. Any other failure is passed over, among them the ordinary one
    // of a folder that is already there.
    if (plat::Fs().MakeDir("saves") != 0 && errno == ENOENT) return kExitNoSavesFolder;

    if (!plat::GetSystemInfo().mousePresent) {
        plat::ShowMessage(
            "A mouse is required to run Halvoren.  The mouse can be installed in the control panel "
            "under Add New Hardware.",
            "Halvoren - No mouse detected", plat::MessageIcon::Error);
        plat::Terminate(kExitNoMouse);
    }

    // A path too long for the buffer is cut but still terminated; with no argv[0] the path is
    // empty.
    std::snprintf(gProgramPath, sizeof gProgramPath, "%s", argc > 0 && argv[0] ? argv[0] : "");
    ShowLoadingWindow();

    // The handler registered last runs first. The heap, registered first of these, is thus shut
    // down after the tables are released, and the platform, which RunProgram registered earlier
    // still, stops after the heap.
    plat::AtExit(ShutdownGameHeap);
    plat::AtExit(ReleaseGameTables);
    plat::AtExit(DestroyLoadingWindow);
    // Run first: a network game is left as the pause menu leaves it, whatever ends the program, while
    // the heap, the pools and the platform's session are all still there.
    plat::AtExit(LeaveNetworkGameAtExit);

    plat::SystemInfo info = plat::GetSystemInfo();
    StartHiddenScreen();
    if (info.physicalMemoryBytes >= kLockedHeapMinimumMemory) InitGameHeap(kGameHeapBytes);

    plat::GameWindowQueue& window = plat::GameWindow();
    // In place before GameMain, so that the whole of the shell's loop runs under the hooks.
    window.SetPolicy(AskCbtHook);
    window.SetFilter(FilterThroughHook);

    int32_t result = GameMain(argc, argv);

    window.SetPolicy(nullptr);
    window.SetFilter(nullptr);
    return result;
}

int32_t GameMain(int argc, char** argv) {
    InitPathPools(1000, 2000);
    gGridPathFinder.Clear();
    gAStarPathFinder.Clear();

    OpenResourcePack();

    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    gShowIntro = 1;
    gTestScript = 0;
    char level[kLevelArgSize] = "";
    bool iforce = false;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        // When several level names are given, the last one that fits wins. The campaign map is
        // reached this way too: "gotocampaign.lfl" passes this test, while a plain "gotocampaign"
        // ends up among the unknown commands.
        if (EndsWithLfl(arg)) {
            // A name cut to the level-name buffer would name another file or none.
            if (std::strlen(arg) < sizeof level)
                std::snprintf(level, sizeof level, "%s", arg);
            else
                plat::ShowMessage(("The level name \"" + std::string(arg) +
                                   "\" is too long: a level name has at most " +
                                   std::to_string(sizeof level - 1) + " characters.")
                                      .c_str(),
                                  "Halvoren", plat::MessageIcon::Error);
        } else if (strcasecmp(arg, "-iforce") == 0) {
            // Only noted here; the stick is bound after all arguments are read, as that can take
            // seconds or end the start.
            iforce = true;
        } else if (strcasecmp(arg, "-generatebinary") == 0) {
            // Writing the packs also turns off using them. A later -dontusebinary leaves the
            // writing on.
            gWriteTilePacks = 1;
            gUseTilePacks = 0;
        } else if (strcasecmp(arg, "-dontusebinary") == 0) {
            gUseTilePacks = 0;
        } else if (strcasecmp(arg, "-dontshowintro") == 0) {
            // FirstShellState looks at this before the level name, so with this flag the main menu
            // opens even if a level was given.
            gShowIntro = 0;
        } else if (std::strstr(arg, "-testscript")) {
            // Unlike the other switches this one is case-sensitive and matches anywhere inside the
            // argument.
            gTestScript = 1;
        } else {
            DebugPrint("unknown command: \"%s\"\n", arg);
        }
    }

    SetScriptTestLoading(gTestScript);
    gGamePhase = 0;

    if (plat::Fs().MakeDir("scrshts") != 0 && errno == ENOENT) {
        plat::ShowMessage("couldn't create directory", "grawn", plat::MessageIcon::None);
        return kExitNoScreenshotFolder;
    }

    if (iforce && !BindIForceStick()) return kExitStickSilent;

    SetGameMode(kModeNoMission);
    InitReciprocalTableB();

    // The simulation reaches the network session and the scripts through the mission.
    InstallMissionLink();
    // Creating, joining and closing a network game reset the mission's set-up.
    InstallSessionSetupLink();
    // Returns only after a quit has been requested. An empty level name means none was given.
    RunShell(nullptr, 0, level);

    if (gIForceBound) {
        // The stick is closed through the kit's own entry point, so this has to come before the
        // kit is freed.
        if (gIForceKit.CloseStick) gIForceKit.CloseStick();
        FreeIForceKit();
    }
    ShutdownGlide();
    return kExitNormal;
}

void InitGame() {
    // The settings, opened next by the shell, and the screen-size option reach the HUD mode.
    InstallHudLink();
    InitGlide();
    InitAngleTables();
    // Without a stored key map the defaults are set, and the action keys and call-in key names are
    // then brought into line with them.
    if (!LoadKeyMap()) {
        SetDefaultKeyMap();
        RebuildActionKeys();
        RefreshCallInKeyNames();
    }
    InitUnitStats();
    LoadPropFile();
    // The time counts whole seconds, so two unseeded starts within the same second draw the same
    // numbers.
    plat::CrtSrand(gStartSeedFixed ? gStartSeed : static_cast<uint32_t>(std::time(nullptr)));
    InitBezierTable();
    InitSpriteShapeTables();
    gPrototypeOrigin[0] = gPrototypeOrigin[1] = gPrototypeOrigin[2] = 0.0f;
    SoundInit();
    gSoundManager.LoadGroup(0);
    // The object bank makes every kind, the world's objects leave their effects and do damage, and the
    // buildings and gates reach the units.
    InstallWorldParts();
    // The sides' screen changes, texts and sounds for this machine's own side.
    InstallLocalPlayerScreen();
    // The objects' HUD lines and stick jolts on this machine.
    InstallObjectCues();
    // The sides' Wraiths answer for themselves.
    InstallWraithService();
    // The screen's flash counts the mission's clock, which a pause holds.
    SetPaletteFlashTickSource(HeldClockTick);
    // A human side's quit reaches the network session.
    InstallSideSessionLink();
    // A mission's CD music plays only from the game's own CD.
    SetGameCdFinder(FindGameCd);
    if (!InitReciprocalTable()) FatalError(kExitNoReciprocalTable, "No room for the reciprocal table\n");
    if (!InitGroundPools()) FatalError(kExitInitFailed, "No room for the ground pools\n");
    if (!InitRenderPools()) FatalError(kExitNoRenderPools, "No room for the drawing pools\n");
    BuildGlyphMap();
    InitWaveTables();
    if (!InitDLights()) FatalError(kExitInitFailed, "No room for the lights' tables\n");
    if (!CreateTransparentColorTable())
        FatalError(kExitInitFailed, "No room for the see-through colour table\n");
    InitDrawingTables();
    if (!InitShadow()) FatalError(kExitInitFailed, "No room for the shadow tables\n");
    BuildViewConeTable();
    gPlayerName[0] = 0;
    // Failure here leaves the pointer null and the start goes on, unlike the tables above, whose
    // failure is fatal.
    gHudMessages = static_cast<HudMessages*>(GameAlloc(sizeof(HudMessages)));
    // The heap hands back the block as it was: empty the rings before anything can post.
    if (gHudMessages) gHudMessages->Reset();
    CreateSides();
}

void ShutdownGame() {
    ShutdownGlide();
    FreeHints();
    CdAudioShutdown();
    SoundShutdown();
    // Taken by reference so that the table's own slots become null, not copies of them. Deleting
    // an empty slot does nothing.
    for (Player*& player : gPlayerTable) {
        delete player;
        player = nullptr;
    }
    FreeGroundPools();
    FreeRenderPools();
    FreeTerrainRenderBuffers();
    FreePropFile();
    // The block came from GameAlloc, not new, so it goes back through GameFree and no destructor
    // runs.
    GameFree(gHudMessages);
    gHudMessages = nullptr;
    FreeDLights();
    FreeShadow();
    ClearWaveTables();
}

void ReleaseGameTables() {
    FreeOrderPool();
    gGridPathFinder.Clear();
    gGridPathFinder.ReleasePathSearch();
    gAStarPathFinder.Clear();
    gAStarPathFinder.ReleasePathSearch();
    // Both path finders are cleared and their searches released before the pools that GameMain set
    // up for paths go.
    FreePathPools();
    FreeBitMapSet();
    gContactPool.DeleteAll();
    gWeaponSpecPool.DeleteAll();
    gCommandPoolSmall.DeleteAll();
    gCommandPoolMedium.DeleteAll();
    gCommandPoolLarge.DeleteAll();
    FreeResourcePack();
    // ShutdownGame makes this call as well; here it covers an end that skips the shell's
    // tear-down, such as Alt+F4 during a mission.
    CdAudioShutdown();
}

intptr_t CbtHook(int32_t code, uintptr_t wParam, intptr_t) {
    // By the Windows hook convention a negative code is not to be acted on, so it is let through.
    if (code < 0) return 0;
    bool inMission = gGamePhase == kPhaseMission;
    switch (code) {
    case plat::HCBT_MINMAX:
    case plat::HCBT_SYSCOMMAND:
        // The key menu is refused in the menus too, as long as the game is active. Minimising and
        // maximising are refused only during a mission.
        if (wParam == plat::SC_KEYMENU && gAppActive) return 1;
        return inMission ? 1 : 0;
    case plat::HCBT_CREATEWND:
        // While this is set, a window may be created even in the middle of a mission.
        if (gLayoutResetting) return 0;
        return inMission && wParam != plat::kGameWindow ? 1 : 0;
    case plat::HCBT_ACTIVATE:
    case plat::HCBT_SETFOCUS:
        // In a mission only the game's own window may become active or take the focus; outside
        // one, any window may.
        return inMission && wParam != plat::kGameWindow ? 1 : 0;
    default:
        return 0;
    }
}

intptr_t GetMessageHook(int32_t code, uintptr_t, plat::Msg* message) {
    // A network game is covered even while its players are still in the menus; a single player's
    // game only during a mission.
    if (code == plat::HC_ACTION && message && (gNetworkGame || gGamePhase == kPhaseMission) &&
        (message->message == plat::WM_SYSKEYDOWN || message->message == plat::WM_ACTIVATEAPP)) {
        // Alt+F4 arrives as WM_SYSKEYDOWN with VK_F4 in wParam. WM_ACTIVATEAPP carries 0 or 1
        // there, so it does not match.
        if (message->wParam == uintptr_t(plat::VK_F4)) plat::Terminate(kExitAltF4);
        // The message is still dispatched, but MainWndProc has no case for WM_NULL. A blanked
        // WM_ACTIVATEAPP thus leaves gAppActive as it was, and RunShell goes on ticking and
        // drawing when the player switches away.
        message->message = plat::WM_NULL;
        message->wParam = 0;
        message->lParam = 0;
    }
    return 0;
}
