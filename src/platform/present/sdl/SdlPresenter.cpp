#include "platform/present/sdl/SdlPresenter.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/window/sdl/SdlWindow.h"

namespace plat {
namespace {

SDL_Window* gSharedWindow = nullptr;

// One window; the 640 x 480 screen is scaled into it keeping its aspect.
class SdlPresenter : public Presenter {
public:
    bool Open() {
        if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        m_window = gSharedWindow ? gSharedWindow : sdl::GameSdlWindow();
        if (!m_window) {
            m_window = SDL_CreateWindow("Halvoren", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                        SDL_WINDOW_RESIZABLE);
            if (!m_window) return false;
            m_ownWindow = true;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        return m_renderer != nullptr;
    }

    ~SdlPresenter() override {
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_ownWindow && m_window) SDL_DestroyWindow(m_window);
    }

    void Show2D(const Surface8& primary, const Palette8* palette) override {
        ConvertThroughPalette(primary, palette, m_frame);
        ShowFrame(primary.Width(), primary.Height());
    }

    void Show3D(const uint16_t* pixels565, int32_t width, int32_t height, int32_t strideBytes) override {
        Convert565(pixels565, width, height, strideBytes, m_frame);
        ShowFrame(width, height);
    }

    void ShowFrame(int32_t w, int32_t h) {
        if (!m_texture || w != m_width || h != m_height) {
            if (m_texture) SDL_DestroyTexture(m_texture);
            m_texture =
                SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            SDL_RenderSetLogicalSize(m_renderer, w, h);
            m_width = w;
            m_height = h;
        }
        ++m_count;
        if (!m_texture) return;
        SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), w * 4);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        DumpFrame(w, h);
    }

    const std::vector<uint32_t>& LastFrame() const override { return m_frame; }
    int32_t FrameWidth() const override { return m_width; }
    int32_t FrameHeight() const override { return m_height; }
    uint32_t PresentCount() const override { return m_count; }

private:
    // With HALVOREN_FRAME_DUMP set, every shown frame is also written there as a BMP (for smoke
    // runs on machines whose screen nobody looks at). The frame is written beside it and renamed
    // over it, so whoever reads the dump while the game runs finds a whole frame, never a half-written one.
    // With HALVOREN_FRAME_HANDOFF=N as well, every Nth frame is handed over instead: it is written
    // only once the watcher has taken the one before (removed the file), so a watcher sees each of
    // them however fast the frames come, and the program waits for a slow one.
    void DumpFrame(int32_t w, int32_t h) {
        const char* path = SDL_getenv("HALVOREN_FRAME_DUMP");
        if (!path || !*path) return;
        if (const uint32_t every = HandoffEvery()) {
            if (m_count % every != 0) return;
            struct stat taken {};
            while (stat(path, &taken) == 0) SDL_Delay(kHandoffWaitMs);
        }
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(m_frame.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        const std::string part = std::string(path) + ".part";
        if (SDL_SaveBMP(s, part.c_str()) != 0 || std::rename(part.c_str(), path) != 0)
            std::remove(part.c_str());
        SDL_FreeSurface(s);
    }

    // HALVOREN_FRAME_HANDOFF's N, or 0 when the frames are not handed over.
    static uint32_t HandoffEvery() {
        const char* every = SDL_getenv("HALVOREN_FRAME_HANDOFF");
        const long n = every ? std::strtol(every, nullptr, 10) : 0;
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    static constexpr uint32_t kHandoffWaitMs = 1;

    SDL_Window* m_window = nullptr;
    bool m_ownWindow = false;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::vector<uint32_t> m_frame;
    int32_t m_width = 0, m_height = 0;
    uint32_t m_count = 0;
};

} // namespace

void SetPresentWindow(SDL_Window* window) {
    gSharedWindow = window;
}

std::unique_ptr<Presenter> MakeSdlPresenter() {
    auto presenter = std::make_unique<SdlPresenter>();
    if (!presenter->Open()) return nullptr;
    return presenter;
}

} // namespace plat
