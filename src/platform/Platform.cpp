#include "platform/Platform.h"

#include <SDL.h>
#include <memory>

#include "frame/DebugPrint.h"
#include "platform/clock/sdl/SdlClock.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlWindow.h"
#include "platform/window/sdl/SdlWindowBackend.h"

namespace plat {

static std::unique_ptr<HeadlessHarness> gHarness;
static std::unique_ptr<sdl::SdlWindowBackend> gSdlBackend;
static std::unique_ptr<SdlClock> gSdlClock;
static bool gStarted = false;

HeadlessHarness* Headless() {
    return gHarness.get();
}

static void CaptureDebugText(const char* text) {
    if (gHarness) gHarness->m_debugTexts.emplace_back(text);
}

static bool StartHeadless(const PlatformConfig& config) {
    gHarness = std::make_unique<HeadlessHarness>(config.clockStart);
    HeadlessHarness* h = gHarness.get();
    SetClock(&h->m_clock);
    GameWindow().SetBackend(h);
    GameWindow().m_observer = [h](const Msg& m, bool sent) { h->m_seen.push_back(SeenMessage{m, sent}); };
    SetMessagePresenter([h](const std::string& text, const std::string& caption, MessageIcon icon) {
        h->m_boxes.push_back(MessageBoxRecord{text, caption, icon, true});
        return h->m_boxAnswer;
    });
    SetTerminateObserver([h](int32_t code) { h->m_exitCodes.push_back(code); });
    SetDebugPrintSink(CaptureDebugText);
    return true;
}

static bool StartSdl() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return false;
    }
    if (!sdl::CreateGameSdlWindow()) {
        std::fprintf(stderr, "SDL could not make the window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    gSdlClock = std::make_unique<SdlClock>();
    SetClock(gSdlClock.get());
    gSdlBackend = std::make_unique<sdl::SdlWindowBackend>();
    GameWindow().SetBackend(gSdlBackend.get());
    SetMessagePresenter([](const std::string& text, const std::string& caption, MessageIcon icon) {
        uint32_t flags = icon == MessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                         : icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), sdl::GameSdlWindow()) == 0)
            return true;
        // No screen to show it on (a dummy video driver): the text still reaches the user.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return true;
    });
    return true;
}

bool StartPlatform(const PlatformConfig& config) {
    if (gStarted) StopPlatform();
    GameWindow().Reset();
    Fs().SetRoot(config.gameRoot);
    SetTerminateThrows(config.terminateThrows);
    ClearAtExitHandlers();
    bool ok = config.backend == Backend::Headless ? StartHeadless(config) : StartSdl();
    gStarted = ok;
    return ok;
}

void StopPlatform() {
    GameWindow().SetBackend(nullptr);
    GameWindow().Reset();
    SetClock(nullptr);
    SetMessagePresenter(nullptr);
    SetTerminateObserver(nullptr);
    SetDebugPrintSink(nullptr);
    if (gSdlBackend) {
        sdl::DestroyGameSdlWindow();
        SDL_Quit();
    }
    gSdlBackend.reset();
    gSdlClock.reset();
    gHarness.reset();
    gStarted = false;
}

} // namespace plat
