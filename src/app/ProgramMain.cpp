#include "app/ProgramMain.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/StartUp.h"
#include "frame/DebugPrint.h"
#include "frame/ErrorLog.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frontend/SharedControls.h"
#include "platform/Platform.h"
#include "platform/cdaudio/FolderCdDrive.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/SessionService.h"
#include "platform/process/Process.h"

namespace {

volatile std::sig_atomic_t gSignalled = 0;

// A headless run moves its virtual clock a frame at a time, one simulation tick a frame, and draws
// only every HALVOREN_DRAW_EVERY-th frame (none when it is not given): no one looks at the others.
constexpr uint32_t kHeadlessFrameStepMs = 32;
constexpr unsigned long kMostFramesBetweenDrawn = 1000000;
// HALVOREN_FRAME_STEP: the stepped clock's step, at most a second.
constexpr unsigned long kLongestFrameStepMs = 1000;
constexpr const char* kDefaultCdFolder = "cd";

void OnSignal(int) {
    gSignalled = 1;
}

// A setting that is a whole number from `least` to `most`; unset leaves `value` as it is. False when it
// is something else.
bool ReadWholeSetting(const char* text, unsigned long least, unsigned long most, uint32_t* value) {
    if (!text) return true;
    char* end = nullptr;
    const unsigned long read = std::strtoul(text, &end, 10);
    if (!*text || *end || text[0] == '-' || read < least || read > most) return false;
    *value = static_cast<uint32_t>(read);
    return true;
}

// The backend HALVOREN_BACKEND names: unset or empty is the window.
bool ChooseBackend(const char* name, plat::Backend* backend) {
    if (!name || !*name || std::strcmp(name, "sdl") == 0) {
        *backend = plat::Backend::Sdl;
        return true;
    }
    if (std::strcmp(name, "headless") == 0) {
        *backend = plat::Backend::Headless;
        return true;
    }
    return false;
}

// The program's own name, without its folder.
const char* ProgramName(int argc, char** argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "the game";
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

// What the game folder lacks of the game's data, or null: the levels' folder.
const char* MissingGameData() {
    if (!plat::Fs().Exists("grids")) return "the grids folder";
    return nullptr;
}

// Every menu is drawn in the colours of the menus' palette: without a usable one the front end would
// be black from its first screen to the quit. Such a start ends, naming the file. It is read as the
// menus read it: from the resource pack, or loose from its folder when there is no pack.
void RequireMenuPalette() {
    OpenResourcePack();
    const char* fault = PaletteBitmapFault(kShellPalette);
    OpenResourcePackAt(nullptr);
    if (fault) FatalError(kExitNoShellPalette, "The menus' palette \"%s\" %s.\n", kShellPalette, fault);
}

} // namespace

void RunProgram(int argc, char** argv) {
    plat::PlatformConfig config;
    const char* backend = std::getenv("HALVOREN_BACKEND");
    if (!ChooseBackend(backend, &config.backend)) {
        std::fprintf(stderr,
                     "HALVOREN_BACKEND: unknown backend \"%s\" (use sdl for the game's window, the default, "
                     "or headless for no window)\n",
                     backend);
        plat::Terminate(kExitNoPlatform);
    }
    const bool headless = config.backend == plat::Backend::Headless;
    // A clock that moves a step at a time instead of with real time, so that a timeline plays alike
    // in every run: the window's, and the step of the headless run's virtual clock.
    const char* frameStep = std::getenv("HALVOREN_FRAME_STEP");
    // Unset leaves 0: the real clock.
    if (!ReadWholeSetting(frameStep, 1, kLongestFrameStepMs, &config.frameStepMs)) {
        std::fprintf(stderr, "HALVOREN_FRAME_STEP: \"%s\" is not a step of 1 to %lu ms\n", frameStep,
                     kLongestFrameStepMs);
        plat::Terminate(kExitBadHeadlessSetting);
    }
    // HALVOREN_FRAME_PACE=0: the stepped clock does not wait for real time (for a watcher that takes
    // every frame handed to it); 1, the default, keeps it to real time.
    const char* framePace = std::getenv("HALVOREN_FRAME_PACE");
    uint32_t paced = 1;
    if (!ReadWholeSetting(framePace, 0, 1, &paced)) {
        std::fprintf(stderr, "HALVOREN_FRAME_PACE: \"%s\" is neither 0 (unpaced) nor 1 (real time)\n",
                     framePace);
        plat::Terminate(kExitBadHeadlessSetting);
    }
    config.framePaced = paced != 0;
    // HALVOREN_SEED fixes the seed of the game's draws, which the start's time gives otherwise.
    const char* seed = std::getenv("HALVOREN_SEED");
    if (!ReadWholeSetting(seed, 0, UINT32_MAX, &gStartSeed)) {
        std::fprintf(stderr, "HALVOREN_SEED: \"%s\" is not a seed of 0 to %lu\n", seed,
                     static_cast<unsigned long>(UINT32_MAX));
        plat::Terminate(kExitBadHeadlessSetting);
    }
    gStartSeedFixed = seed != nullptr;
    // The game CD is a folder: HALVOREN_CD, or the "cd" folder beside the game's data.
    const char* cd = std::getenv("HALVOREN_CD");
    plat::SetGameCdFolder(cd && *cd ? cd : kDefaultCdFolder);
    // The developer's log (DebugLog): written on stderr only when HALVOREN_DEBUG_LOG is set (not empty
    // or 0); warnings and the reasons of failures are written always.
    const char* debugLog = std::getenv("HALVOREN_DEBUG_LOG");
    const bool logging = debugLog && *debugLog && std::strcmp(debugLog, "0") != 0;
    SetDebugLog(logging);
    config.debugTextsOnStderr = logging;
    // For a run no one sits at: the window's message boxes (the failure box too) are written on stderr
    // instead of waiting for a click.
    const char* boxes = std::getenv("HALVOREN_MESSAGE_BOXES");
    if (boxes && *boxes) {
        if (std::strcmp(boxes, "stderr") != 0) {
            std::fprintf(stderr,
                         "HALVOREN_MESSAGE_BOXES: \"%s\" is no choice (stderr writes the message "
                         "boxes there instead of showing them)\n",
                         boxes);
            plat::Terminate(kExitBadHeadlessSetting);
        }
        config.boxesOnStderr = true;
    }
    // A lobby's request: "create:<session name>" or "join:<address[:port]>"; anything else is refused
    // here rather than passed over, which would open the menus instead of the game asked for.
    const char* lobby = std::getenv("HALVOREN_LOBBY");
    plat::LobbyConnection lobbyConnection;
    if (lobby && *lobby && !plat::ParseLobbyText(lobby, &lobbyConnection)) {
        std::fprintf(stderr,
                     "HALVOREN_LOBBY: \"%s\" is no lobby request (use create:<session name> to host or "
                     "join:<address[:port]> to join)\n",
                     lobby);
        plat::Terminate(kExitBadHeadlessSetting);
    }
    if (!plat::StartPlatform(config)) plat::Terminate(kExitNoPlatform);
    // The scripted timeline plays on either backend: on the window's as the events a player's
    // keyboard and mouse would make.
    const char* script = std::getenv("HALVOREN_SCRIPT");
    if (script && !plat::AddScript(script)) {
        std::fprintf(
            stderr,
            "HALVOREN_SCRIPT: bad timeline \"%s\" (use close@ms, quit@ms, focus-lost@ms, "
            "focus-gained@ms, key-down:KEY@ms, key-up:KEY@ms, mouse-move:DX:DY@ms, "
            "mouse-down:B@ms, mouse-up:B@ms, lost:DEVICE@ms, state:N@ms, wait-file:NAME@ms separated "
            "by commas, and "
            "joystick:x=N:...@ms with HALVOREN_BACKEND=headless)\n",
            script);
        plat::Terminate(kExitBadHeadlessSetting);
    }
    // A person's input at the window, written as such a timeline: its entries fall on the ticks the
    // headless run steps through, so the run replays each in the tick it was made in.
    const char* record = std::getenv("HALVOREN_RECORD");
    if (record && (!*record || !plat::RecordInput(record, kHeadlessFrameStepMs))) {
        if (!*record) std::fprintf(stderr, "HALVOREN_RECORD: no file named to record the input into\n");
        plat::Terminate(kExitBadHeadlessSetting);
    }
    if (headless) {
        plat::HeadlessHarness* harness = plat::Headless();
        harness->m_idleStepMs = config.frameStepMs ? config.frameStepMs : kHeadlessFrameStepMs;
        harness->m_drawEvery = 0;
        const char* drawEvery = std::getenv("HALVOREN_DRAW_EVERY");
        if (!ReadWholeSetting(drawEvery, 0, kMostFramesBetweenDrawn, &harness->m_drawEvery)) {
            std::fprintf(stderr, "HALVOREN_DRAW_EVERY: \"%s\" is not a number of frames (0 draws none)\n",
                         drawEvery);
            plat::Terminate(kExitBadHeadlessSetting);
        }
        // With no window, the signals that ask a program to end become its close request.
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        harness->m_pollCloseRequest = [] { return gSignalled != 0 && (gSignalled = 0, true); };
    }
    plat::AtExit(plat::StopPlatform);
    // Without its data the window would stay black until it is closed: say so instead, in a box as
    // every failure does. The headless backend is the tests', which bring their own folders.
    if (const char* missing = headless ? nullptr : MissingGameData())
        FatalError(kExitNoGameData,
                   "%s: no game data here (%s is missing). Start the game in the folder that holds its "
                   "data: scripts/play writes the sample data into build/gamedata and starts it there.\n",
                   ProgramName(argc, argv), missing);
    // The folder is the game's: Pyxen's log opens here, so that the start's own failure (the menus'
    // palette) is in it too. GameWinMain opens it afresh, which loses nothing: the check writes only
    // when it ends the start.
    StartProgramErrorLog();
    RequireMenuPalette();
    plat::Terminate(GameWinMain(argc, argv));
}
