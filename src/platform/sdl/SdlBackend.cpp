#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Backends.h"
#include "platform/Platform.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/cdaudio/FolderCdDrive.h"
#include "platform/clock/Clock.h"
#include "platform/clock/sdl/SdlClock.h"
#include "platform/clock/sdl/SdlSteppedClock.h"
#include "platform/input/InputDevices.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/input/sdl/SdlJoystick.h"
#include "platform/net/sdl/EnetTransport.h"
#include "platform/present/Presenter.h"
#include "platform/present/sdl/SdlPresenter.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/MessageBox.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlRecorder.h"
#include "platform/window/sdl/SdlWindow.h"
#include "platform/window/sdl/SdlWindowBackend.h"

namespace plat {

static std::unique_ptr<sdl::SdlWindowBackend> gWindowBackend;
static std::unique_ptr<Clock> gClock;
static std::unique_ptr<sdl::SdlJoystick> gJoystick;
static std::unique_ptr<FolderCdDrive> gCdDrive;
static std::unique_ptr<sdl::SdlRecorder> gRecorder;
static int gRecorderListener = 0;

// Message boxes written to stderr instead of shown, for a run no one sits at (a test).
static bool gBoxesOnStderr = false;

static bool ShowSdlMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
    if (gBoxesOnStderr) {
        std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
        return true;
    }
    uint32_t flags = icon == MessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                     : icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
    // The box is as wide as its longest line: the text is wrapped to keep it on the screen.
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), WrapMessageText(text).c_str(),
                                 sdl::GameSdlWindow()) == 0)
        return true;
    // No screen to show it on (a dummy video driver): the text still reaches the user.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return true;
}

// The box that says why the program ends. A full-screen window would hide it, so the window leaves
// full screen and lets the pointer go first. Without a screen to show it on nothing more is said: the reason
// is on stderr.
static void ShowSdlFailure(const std::string& text, const std::string& caption) {
    if (gBoxesOnStderr) {
        std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
        return;
    }
    // The pointer is the player's again, to close the box with.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Window* window = sdl::GameSdlWindow();
    if (window) {
        SDL_SetWindowGrab(window, SDL_FALSE);
        SDL_SetWindowFullscreen(window, 0);
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), WrapMessageText(text).c_str(), window);
}

// The debug texts go where a debugger's output window would show them on the original system: here
// that is stderr, one text a line, so a failure that ends the program is not silent.
static void WriteDebugText(const char* text) {
    const size_t length = std::strlen(text);
    std::fputs(text, stderr);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
}

// Without a display SDL falls back to a driver that draws nowhere: the window would run unseen until
// it was killed. Such a driver is taken only when it was asked for by name.
static bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

static void RefuseWithoutDisplay(const char* why) {
    std::fprintf(stderr,
                 "No display for the game's window (%s). Choose one: DISPLAY or WAYLAND_DISPLAY naming a "
                 "running display, SDL_VIDEODRIVER=dummy for the window with no screen, or "
                 "HALVOREN_BACKEND=headless for no window at all.\n",
                 why);
}

bool StartSdlBackend(const PlatformConfig& config) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        RefuseWithoutDisplay(SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (ShowsNothing(driver) && !(asked && *asked)) {
        RefuseWithoutDisplay("SDL found none and would draw nowhere");
        SDL_Quit();
        return false;
    }
    if (!sdl::CreateGameSdlWindow()) {
        std::fprintf(stderr, "SDL could not make the window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    gWindowBackend = std::make_unique<sdl::SdlWindowBackend>();
    if (config.frameStepMs) {
        auto stepped = std::make_unique<SdlSteppedClock>(config.frameStepMs, config.framePaced);
        gWindowBackend->SetSteppedClock(stepped.get());
        gClock = std::move(stepped);
    } else {
        gClock = std::make_unique<SdlClock>();
    }
    SetClock(gClock.get());
    GameWindow().SetBackend(gWindowBackend.get());
    gBoxesOnStderr = config.boxesOnStderr;
    SetMessagePresenter(ShowSdlMessage);
    SetFailurePresenter(ShowSdlFailure);
    SetDebugOutputSink(WriteDebugText, true);
    Presenter::SetMaker(MakeSdlPresenter);
    sdl::AttachInput(); // records collect only while the game has a device acquired
    gJoystick = std::make_unique<sdl::SdlJoystick>();
    InputDevices::Get().SetJoystickSource(gJoystick.get()); // opened when the game looks for one
    StartSdlAudio();                                        // without a sound device the game runs silent
    StartSdlNet();                                          // without it, no network play
    // The game CD is a folder; without one the drive stays empty.
    gCdDrive = std::make_unique<FolderCdDrive>();
    CdDisc disc;
    if (!GameCdFolder().empty() && ReadCdFolder(GameCdFolder(), kGameCdLabel, &disc)) gCdDrive->Insert(disc);
    SetCdAudioDrive(gCdDrive.get());
    return true;
}

bool AddSdlScript(const std::string& script) {
    std::vector<ScriptEntry> entries;
    return gWindowBackend && ParseScript(script, &entries) && gWindowBackend->SetScript(std::move(entries));
}

bool RecordSdlInput(const std::string& path, uint32_t stepMs) {
    if (!gWindowBackend) return false;
    auto recorder = std::make_unique<sdl::SdlRecorder>();
    if (!recorder->Start(path, NowMs(), stepMs)) return false;
    gRecorder = std::move(recorder);
    if (!gRecorderListener)
        gRecorderListener = sdl::AddEventListener([](const SDL_Event& e) {
            if (gRecorder) gRecorder->OnEvent(e, NowMs());
        });
    gJoystick->m_onRead = [](const JoystickState& state) {
        if (gRecorder) gRecorder->OnJoystick(state, NowMs());
    };
    return true;
}

void StopSdlBackend() {
    if (!gWindowBackend) return;
    if (gRecorderListener) sdl::RemoveEventListener(gRecorderListener);
    gRecorderListener = 0;
    gRecorder.reset(); // the last entry reaches the file
    StopSdlNet();
    if (gCdDrive) {
        SetCdAudioDrive(nullptr);
        gCdDrive->Eject();
        gCdDrive.reset();
    }
    StopSdlAudio();
    sdl::DetachInput();
    InputDevices::Get().SetJoystickSource(nullptr);
    gJoystick.reset();
    Presenter::SetMaker(nullptr);
    sdl::DestroyGameSdlWindow();
    SDL_Quit();
    gWindowBackend.reset();
    gClock.reset();
}

} // namespace plat
