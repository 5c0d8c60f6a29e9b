#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display2d/Surface8.h"

namespace plat {

class Presenter;

// The 8-bit display: one mode, a primary surface with its back buffers, off-screen surfaces
// and palettes. Only the primary's contents and its palette reach the presenter.
class Display2D {
public:
    static constexpr uint32_t kExclusive = 0x51; // exclusive full-screen cooperation
    static constexpr uint32_t kNormal = 0x08;

    // Null when creation is refused (failure injection), as a missing display would be.
    static std::unique_ptr<Display2D> Create();
    static void FailNextCreate(bool fail);
    static void FailCooperativeLevel(bool fail);

    ~Display2D();

    bool SetCooperativeLevel(uint32_t flags);
    bool SetMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    void RestoreMode();
    int32_t ModeWidth() const { return m_width; }
    int32_t ModeHeight() const { return m_height; }

    // Primary plus backCount back buffers of the mode's size.
    bool CreateFlipChain(int32_t backCount);
    void ReleaseFlipChain();
    Surface8* Primary() { return m_chain.empty() ? nullptr : m_chain[0].get(); }
    Surface8* Back() { return m_chain.size() < 2 ? nullptr : m_chain[1].get(); }
    int32_t BackCount() const { return m_chain.empty() ? 0 : static_cast<int32_t>(m_chain.size()) - 1; }
    // Rotates the chain's contents: the first back buffer becomes visible.
    bool Flip();
    void FlipToGdi() {}

    std::unique_ptr<Surface8> CreateSurface(int32_t width, int32_t height);
    std::unique_ptr<Palette8> CreatePalette(const PaletteEntry* entries);

    // Every surface of the display loses its contents.
    void LoseAllSurfaces();

    void SetPresenter(Presenter* presenter) { m_presenter = presenter; }
    Presenter* GetPresenter() const { return m_presenter; }
    // Shows the primary when it or its palette changed since the last present (or always when forced).
    void Present(bool force = false);

private:
    Display2D() = default;
    uint32_t m_level = 0;
    int32_t m_width = 0, m_height = 0;
    std::vector<std::unique_ptr<Surface8>> m_chain;
    Presenter* m_presenter = nullptr;
    uint32_t m_shownSurface = 0, m_shownPalette = 0;
    const Surface8* m_shownPrimary = nullptr;
    const Palette8* m_shownPaletteObject = nullptr;
};

} // namespace plat
