/*
 * Keeps one off-screen 8-bit surface per picture, fills it from a named bitmap or a plain colour,
 * and copies the part inside the clip box to a target surface. SetImage or CreateSurface supplies
 * the surface, SetTransparency puts the colour key on it, and Draw reads both. While the 3D card
 * draws the mission, Draw hands the pixels to the card's copy function instead of blitting. A copy
 * that fails sets gFullRedraw and is not reported to the caller. The shared-surface flag decides
 * whether the picture may delete its surface, so it is cleared whenever a surface of the picture's
 * own is stored.
 */
#include "frame/Picture.h"

#include <algorithm>
#include <cstdio>

#include "frame/AppWindow.h"
#include "frame/Bitmaps.h"
#include "frame/CardImageCopy.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "platform/gdi/Canvas8.h"
#include "platform/gdi/TextDraw.h"

namespace {

// Boxes that do not meet give an inverted box, not an empty one at zero: 0 to 10 with 20 to 30
// gives left 20, right 10. Empty tests with >= so that it catches this.
ScreenBox Intersect(const ScreenBox& a, const ScreenBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Empty(const ScreenBox& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The early return matters because snprintf must not read from the buffer it writes. The target
// has to hold kPictureNameSize bytes, so at most 131 characters are kept.
void CopyName(char* to, const char* name) {
    if (name == to) return; // a reload after a lost surface passes the picture's own name
    // A longer name is cut to the buffer: such a name is never in the pack anyway.
    std::snprintf(to, kPictureNameSize, "%s", name ? name : "");
}

} // namespace

Picture::Picture() : Picture(0) {}

Picture::Picture(int32_t id) : ScreenElement(id) {}

Picture::Picture(int32_t width, int32_t height, int32_t systemMemory) : ScreenElement(-1) {
    m_systemMemory = systemMemory;
    // On failure both boxes stay as they were, since CreateSurface itself never touches them.
    if (!CreateSurface(width, height, 0)) return;
    m_rect = m_sourceRect = {0, 0, GetWidth(), GetHeight()};
}

Picture::Picture(const char* name) : ScreenElement(-1) {
    SetImage(name);
}

Picture::~Picture() {
    // A shared surface belongs to someone else and is only let go of here.
    if (!m_sharedSurface) delete m_surface;
    m_surface = nullptr;
}

// The old surface is deleted only once the new one exists, so a null result leaves the picture
// with what it had.
plat::Surface8* Picture::CreateSurface(int32_t width, int32_t height, uint8_t fill) {
    plat::Display2D* directDraw = GetDirectDraw();
    if (!directDraw || width <= 0 || height <= 0 || width > kBitmapSideLimit || height > kBitmapSideLimit)
        return nullptr;
    auto surface = directDraw->CreateSurface(width, height);
    if (!surface) return nullptr;
    surface->Fill(nullptr, fill);
    if (!m_sharedSurface) delete m_surface;
    m_sharedSurface = 0;
    m_surface = surface.release();
    return m_surface;
}

int32_t Picture::GetWidth() const {
    return m_surface ? m_surface->Width() : 0;
}

int32_t Picture::GetHeight() const {
    return m_surface ? m_surface->Height() : 0;
}

void Picture::SetVisibleRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_visibleRect = {left, top, right, bottom};
    m_hasVisibleRect = 1;
}

// With a surface and a name, the bitmap is reloaded into the same surface, so pointers to it stay
// valid and m_rect keeps its size. Otherwise a new surface is loaded and replaces the old one only
// if loading worked. The result tells whether the picture has a surface, not whether this bitmap
// was read.
int32_t Picture::SetImage(const char* name) {
    CopyName(m_name, name);
    if (m_surface && m_name[0]) {
        ReloadBitmapSurface(m_surface, m_name);
    } else {
        plat::Surface8* surface = LoadBitmapSurface(GetDirectDraw(), m_name, 0, 0);
        if (surface) {
            if (!m_sharedSurface) delete m_surface;
            m_sharedSurface = 0;
            m_surface = surface;
            // The top left corner stays where the element was placed; only the size follows the
            // bitmap.
            m_rect.right = m_rect.left + surface->Width();
            m_rect.bottom = m_rect.top + surface->Height();
        }
    }
    Invalidate();
    m_sourceRect = {0, 0, GetWidth(), GetHeight()};
    return m_surface ? 1 : 0;
}

int32_t Picture::SetTransparency(int32_t mode) {
    m_mode = mode;
    // The key is stored on the surface, so the surface must exist and m_keyIndex must be set
    // before this call. An m_keyIndex of 0 means none was chosen and leaves the key to
    // SetSurfaceColorKey.
    if (mode == kPictureKeyed && m_surface) {
        if (m_keyIndex)
            m_surface->SetColorKey(static_cast<uint8_t>(m_keyIndex), static_cast<uint8_t>(m_keyIndex));
        else
            SetSurfaceColorKey(m_surface, -1);
    }
    return 1;
}

int32_t Picture::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clipIn) {
    if (!m_surface) return 0;
    if (m_surface->IsLost()) {
        m_surface->Restore();
        // Restoring does not rely on the old pixels: a named picture is read again. This goes
        // through the virtual SetImage, which also invalidates the element.
        if (m_name[0]) SetImage(m_name);
    }
    ScreenBox clip = *clipIn;
    if (m_hasVisibleRect) {
        clip = Intersect(clip, Intersect(m_visibleRect, m_rect));
        if (Empty(clip)) return 1;
    }
    const bool stretch = m_stretch != 0 || m_mode == kPictureStretch;
    // Unstretched, the source is the clip box moved into the picture's own coordinates: with
    // m_rect.left 100 and clip.left 120, copying starts at source column 20. Stretched, the whole
    // source box is scaled into the clip box.
    const ScreenBox source = stretch ? m_sourceRect
                                     : ScreenBox{clip.left - m_rect.left, clip.top - m_rect.top,
                                                 clip.right - m_rect.left, clip.bottom - m_rect.top};
    if (m_mode != kPictureOpaque && m_mode != kPictureKeyed && m_mode != kPictureStretch) return 1;
    const bool keyed = m_mode == kPictureKeyed;
    if (!target) target = GetBackSurface();
    // While a mission draws through the 3D card, the back buffer is the card's.
    if (gGlideDrawing && target == GetBackSurface()) {
        if (!DrawThroughCard(source, clip, keyed)) gFullRedraw = 1;
        return 1;
    }
    // This check comes after the card's path because that path needs no target surface.
    if (!target) return 1;

    const plat::Rect src{source.left, source.top, source.right, source.bottom};
    const plat::Rect dst{clip.left, clip.top, clip.right, clip.bottom};
    plat::BlitResult result;
    if (stretch) {
        plat::BlitFx fx;
        fx.srcKey = keyed;
        result = target->Blit(&dst, *m_surface, &src, fx);
    } else {
        // The plain copy is tried first; if it is refused, the general Blit gets the same
        // rectangles and key.
        result = target->BlitFast(clip.left, clip.top, *m_surface, &src, keyed);
        if (result != plat::BlitResult::Ok) {
            plat::BlitFx fx;
            fx.srcKey = keyed;
            result = target->Blit(&dst, *m_surface, &src, fx);
        }
    }
    if (result != plat::BlitResult::Ok) gFullRedraw = 1;
    return 1;
}

bool Picture::DrawThroughCard(const ScreenBox& source, const ScreenBox& destination, bool keyed) {
    const CardImageCopy copy = GetCardImageCopy();
    // Counts as success, so that Draw does not ask for a full redraw that could not help.
    if (!copy) return true; // no card to draw on
    plat::Surface8::Locked locked{};
    if (!m_surface->Lock(&locked)) return false;
    const CardImage image{locked.pitch, locked.height, locked.px};
    const bool copied = copy(source, destination, image, kCardDepth, keyed);
    // The image points into the locked pixels, so the unlock has to wait until the copy is done.
    m_surface->Unlock();
    return copied;
}

int32_t Picture::DrawText(const char* text, int32_t red, int32_t green, int32_t blue, int32_t fontIndex,
                          int32_t x, int32_t y, uint32_t flags) {
    if (!m_surface || !text || !gAppWindow) return 0;
    plat::TextStyle style;
    const bool glide = gGlideDrawing != 0;
    // Card drawing overrides the caller's font and colour: font 0, white, no extra spacing.
    style.font = gAppWindow->GetFont(glide ? 0 : fontIndex);
    if (!style.font) return 0;
    const plat::PaletteEntry* palette = gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
    const uint32_t rgb = glide ? plat::MakeRgb(255, 255, 255)
                               : plat::MakeRgb(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                               static_cast<uint8_t>(blue));
    style.colour = palette ? plat::PaletteMatch(palette, rgb) : 255;
    style.extraSpacing = glide ? 0 : 1;
    // This is the right edge of the text box, not its width: x = 20 on a 640-wide surface leaves
    // 620 columns for wrapping, or 300 in card drawing, where the edge is at 320.
    const int32_t width = glide ? m_surface->Width() / 2 : m_surface->Width();
    plat::Rect rect{x, y, width, m_surface->Height()};
    const plat::Rect clip{0, 0, m_surface->Width(), m_surface->Height()};
    const int32_t height = plat::DrawText8(m_surface, &clip, style, text, -1, &rect,
                                           flags | plat::kTextExpandTabs | plat::kTextWordBreak);
    m_surface->Touch();
    return height;
}
