/*
 * Holds an 8-bit mode and a chain of surfaces of that size, and passes the chain's first surface
 * to a presenter. SetMode has to succeed before CreateFlipChain, which takes its size from the
 * mode; a later mode change leaves an existing chain as it is. Drawing goes to the surfaces
 * directly, so Present finds changes by comparing version counters with those it last showed,
 * while Flip forces the showing.
 */
#include "platform/display2d/Display2D.h"

#include "platform/present/Presenter.h"

namespace plat {

static bool gFailCreate = false;
static bool gFailLevel = false;

void Display2D::FailNextCreate(bool fail) {
    gFailCreate = fail;
}
void Display2D::FailCooperativeLevel(bool fail) {
    gFailLevel = fail;
}

std::unique_ptr<Display2D> Display2D::Create() {
    if (gFailCreate) {
        // One-shot: this flag clears itself, while gFailLevel keeps refusing until it is switched
        // off.
        gFailCreate = false;
        return nullptr;
    }
    return std::unique_ptr<Display2D>(new Display2D());
}

Display2D::~Display2D() = default;

bool Display2D::SetCooperativeLevel(uint32_t flags) {
    if (gFailLevel) return false;
    m_level = flags;
    return true;
}

bool Display2D::SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (bitsPerPixel != 8 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    m_width = width;
    m_height = height;
    return true;
}

void Display2D::RestoreMode() {}

bool Display2D::CreateFlipChain(int32_t backCount) {
    if (m_width <= 0 || backCount < 1 || backCount > 2) return false;
    m_chain.clear();
    for (int32_t i = 0; i <= backCount; ++i) m_chain.push_back(std::make_unique<Surface8>(m_width, m_height));
    // A new surface may get a freed one's address and starts at version 0 again, so the remembered
    // pointer is dropped to make the next Present show it.
    m_shownPrimary = nullptr;
    return true;
}

void Display2D::ReleaseFlipChain() {
    m_chain.clear();
    m_shownPrimary = nullptr;
}

bool Display2D::Flip() {
    if (m_chain.size() < 2) return false;
    // The whole chain is checked before the first swap, so a refused flip leaves it untouched.
    for (auto& s : m_chain)
        if (s->IsLost()) return false;
    // primary <- back 1 <- back 2 ... <- primary
    for (size_t i = 1; i < m_chain.size(); ++i) m_chain[0]->SwapContents(*m_chain[i]);
    Present(true);
    return true;
}

std::unique_ptr<Surface8> Display2D::CreateSurface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    return std::make_unique<Surface8>(width, height);
}

std::unique_ptr<Palette8> Display2D::CreatePalette(const PaletteEntry* entries) {
    auto palette = std::make_unique<Palette8>();
    if (entries) palette->Set(0, 256, entries);
    return palette;
}

void Display2D::LoseAllSurfaces() {
    for (auto& s : m_chain) s->Lose();
}

void Display2D::Present(bool force) {
    Surface8* primary = Primary();
    if (!m_presenter || !primary) return;
    const Palette8* palette = primary->GetPalette();
    uint32_t paletteVersion = palette ? palette->Version() : 0;
    // The palette's address counts as well as its version: two palettes filled once each both
    // stand at version 2.
    if (!force && m_shownPrimary == primary && m_shownSurface == primary->Version() &&
        m_shownPaletteObject == palette && m_shownPalette == paletteVersion)
        return;
    m_shownPrimary = primary;
    m_shownSurface = primary->Version();
    m_shownPaletteObject = palette;
    m_shownPalette = paletteVersion;
    m_presenter->Show2D(*primary, palette);
}

} // namespace plat
