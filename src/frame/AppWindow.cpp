/*
 * Owns the display object, the fonts and the drawing surfaces, and keeps the screen elements in a
 * list sorted by depth. Elements are drawn into the back surface in list order, then the changed
 * boxes are copied to the primary and presented. A mode change releases the surfaces, so SetMode
 * must be followed by CreateSurfaces. Other code reaches the window and its surfaces through
 * globals, which are set and cleared in step with the members.
 */
#include "frame/AppWindow.h"

#include <algorithm>

#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LoadingWindow.h"
#include "frame/Palettes.h"
#include "frame/ScreenElement.h"
#include "platform/fs/GameFs.h"
#include "platform/gdi/TextDraw.h"
#include "platform/present/Presenter.h"
#include "platform/window/Window.h"

AppWindow* gAppWindow = nullptr;
// Set to 1, it makes the next Redraw draw every element on the screen; that pass clears it.
int32_t gFullRedraw = 0;
int32_t gQuirnFontAdded = 0, gNeuropolFontAdded = 0;

namespace {

// When set, it is asked before the pass over single dirty elements; a nonzero answer means it has
// done that work.
CustomizeRedraw gCustomizeRedraw = nullptr;

const char kQuirnFile[] = "fonts\\quirlp__.ttf";
const char kNeuropolFile[] = "fonts\\neuropol.ttf";

struct FontSpec {
    const char* face;
    int32_t height;
    int32_t weight;
};
const FontSpec kFontTable[kWindowFonts] = {
    {"Arial", 9, 400},     {"Arial", 10, 400},        {"Neuropol", 9, 400},      {"Neuropol", 12, 400},
    {"Neuropol", 14, 700}, {"Quirn Linear", 15, 700}, {"Quirn Linear", 50, 700},
};

// Right and bottom edges are exclusive, so a box from 0 to 10 and one from 10 to 20 do not meet.
bool Meets(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Call it only for boxes that meet; for others the right edge can fall left of the left one.
ScreenBox Intersect(const ScreenBox& a, const ScreenBox& b) {
    return ScreenBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

bool AddGameFont(const char* gamePath) {
    std::string host = plat::Fs().Resolve(gamePath);
    return !host.empty() && plat::AddFontFile(host.c_str());
}

} // namespace

void SetCustomizeRedraw(CustomizeRedraw redraw) {
    gCustomizeRedraw = redraw;
}

DrawingSurface::DrawingSurface(int32_t width, int32_t height) {
    if (gDirectDraw) m_surface = gDirectDraw->CreateSurface(width, height).release();
}

DrawingSurface::~DrawingSurface() {
    delete m_surface;
}

// The size passed in gives way to 640 by 480. The display object is published before the mode and
// surfaces are made, and gAppWindow is set last, so text measuring returns 0 until the window is
// complete.
AppWindow::AppWindow(void*, int32_t, int32_t width, int32_t height, int32_t fullScreen) {
    m_window = plat::kGameWindow;
    m_fullScreen = fullScreen;
    m_displayWidth = width;
    m_displayHeight = height;
    CreateFonts();
    m_directDraw = plat::Display2D::Create().release();
    if (!m_directDraw || !m_directDraw->SetCooperativeLevel(plat::Display2D::kExclusive))
        FatalError(kExitNoDisplay, "The display could not be taken for the game's window\n");
    m_directDraw->SetPresenter(plat::Presenter::Current());
    SetDisplayObject(m_directDraw);
    SetMode(640, 480, 8);
    DestroyLoadingWindow();
    CreateSurfaces();
    ReadWindowRect();
    m_displayWidth = 640;
    m_displayHeight = 480;
    gAppWindow = this;
}

AppWindow::~AppWindow() {
    for (int32_t i = 0; i < kDrawingSurfaceSlots; ++i) FreeDrawingSurface(i);
    // The elements are not owned: they are unlinked and marked as not shown, but never deleted.
    // The next pointer is read before it is cleared.
    for (ScreenElement* e = m_first; e;) {
        ScreenElement* next = e->m_next;
        e->m_next = e->m_previous = nullptr;
        e->m_shown = 0;
        e = next;
    }
    m_first = m_last = nullptr;
    ReleaseDisplayPalette();
    // The shared surface pointers are cleared before the display object goes, so nobody is left
    // holding surfaces that went with it.
    PublishSurfaces(nullptr, nullptr, 1);
    if (m_directDraw) {
        m_directDraw->RestoreMode();
        // Another display object may have been published since; only this window's own is
        // withdrawn.
        if (gDirectDraw == m_directDraw) SetDisplayObject(nullptr);
        delete m_directDraw;
        m_directDraw = nullptr;
    }
    for (plat::Font*& f : m_fonts) {
        delete f;
        f = nullptr;
    }
    for (auto& row : m_moreFonts)
        for (plat::Font*& f : row) {
            delete f;
            f = nullptr;
        }
    // The font files go only after the fonts made from them, and only if this window managed to
    // add them.
    if (gQuirnFontAdded) plat::RemoveFontFile(plat::Fs().Resolve(kQuirnFile).c_str());
    if (gNeuropolFontAdded) plat::RemoveFontFile(plat::Fs().Resolve(kNeuropolFile).c_str());
    gQuirnFontAdded = gNeuropolFontAdded = 0;
    if (gAppWindow == this) gAppWindow = nullptr;
}

// The files are added first so that the Neuropol and Quirn Linear faces can be found when the
// fonts are created.
void AppWindow::CreateFonts() {
    gQuirnFontAdded = AddGameFont(kQuirnFile) ? 1 : 0;
    gNeuropolFontAdded = AddGameFont(kNeuropolFile) ? 1 : 0;
    for (int32_t i = 0; i < kWindowFonts; ++i)
        m_fonts[i] =
            plat::Font::Create(kFontTable[i].face, kFontTable[i].height, kFontTable[i].weight).release();
}

plat::Font* AppWindow::GetFont(int32_t index) const {
    return index >= 0 && index < kWindowFonts ? m_fonts[index] : nullptr;
}

// Surfaces belong to the old mode, so they are released and unpublished first. A refused mode is
// tried once more after going back to the original one. The clip box is reset to the whole new
// screen.
void AppWindow::SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (m_primary) {
        ReleaseSurfaces();
        PublishSurfaces(nullptr, nullptr, 1);
    }
    if (!m_directDraw->SetMode(width, height, bitsPerPixel)) {
        m_directDraw->RestoreMode();
        m_directDraw->SetMode(width, height, bitsPerPixel);
    }
    if (gCursorShown) HideCursor();
    if (width == 640) gHighResolution = 1;
    gModeWidth = gScreenWidth = width;
    gModeHeight = gScreenHeight = height;
    gClipLeft = gClipTop = 0;
    gClipRight = width;
    gClipBottom = height;
}

// The drawing surfaces, the palette and the flip chain go before the mode or the chain is made anew.
void AppWindow::ReleaseSurfaces() {
    for (int32_t i = 0; i < kDrawingSurfaceSlots; ++i) FreeDrawingSurface(i);
    ReleaseDisplayPalette();
    m_directDraw->ReleaseFlipChain();
    // A null primary tells SetMode and CreateSurfaces that there is nothing left to release.
    m_primary = m_back = nullptr;
}

int32_t AppWindow::CreateSurfaces() {
    if (m_primary) ReleaseSurfaces();
    m_directDraw->CreateFlipChain(1);
    m_primary = m_directDraw->Primary();
    m_back = m_directDraw->Back();
    m_directDraw->FlipToGdi();
    PublishSurfaces(m_primary, m_back, 1);
    // Without a primary surface the screen box is empty, and the cursor clip and screen size
    // follow it.
    m_screenRect =
        m_primary ? ScreenBox{0, 0, m_primary->Width(), m_primary->Height()} : ScreenBox{0, 0, 0, 0};
    plat::CursorRect clip{m_screenRect.left, m_screenRect.top, m_screenRect.right, m_screenRect.bottom};
    plat::GameWindow().ClipCursor(&clip);
    plat::GameWindow().SetScreenSize(m_screenRect.right, m_screenRect.bottom);
    return 1;
}

void AppWindow::ClearScreen() {
    // After a mission has released the display's surfaces (and the program ends before they are
    // made again) the window's own pointers name surfaces that are gone.
    if (m_back && m_back == gBackSurface) {
        // One turn more than there are back buffers: with one back buffer it fills and flips
        // twice, once for each surface of the chain.
        for (int32_t i = 0; i <= m_directDraw->BackCount(); ++i) {
            m_back->Fill(nullptr, 0);
            m_directDraw->Flip();
        }
    }
    m_directDraw->FlipToGdi();
}

void AppWindow::RestoreDisplay() {
    SetMode(640, 480, 8);
    CreateSurfaces();
    ReadWindowRect();
}

// Keeps the existing display object and only takes the exclusive level again; 0 when there is no
// object or the level is refused.
int32_t AppWindow::RecreateDirectDraw() {
    return m_directDraw && m_directDraw->SetCooperativeLevel(plat::Display2D::kExclusive) ? 1 : 0;
}

// The destructor deletes the object held here, so ownership passes to the window; the object
// replaced is not freed.
void AppWindow::SetDirectDraw(plat::Display2D* directDraw) {
    m_directDraw = directDraw;
}

void AppWindow::SetSurfaces(plat::Surface8* primary, plat::Surface8* back) {
    m_primary = primary;
    m_back = back;
    m_screenRect = ScreenBox{0, 0, 319, 200};
}

// The values are fixed, not asked of the system: a 640 by 480 window at the origin without a
// frame.
void AppWindow::ReadWindowRect() {
    m_windowLeft = 0;
    m_windowTop = 0;
    m_windowWidth = 640;
    m_windowHeight = 480;
    m_frameHeight = m_frameWidth = 0;
    m_clientX = m_clientY = 0;
}

// Centres the 640 by 480 picture in the window: without a frame, a width of 800 gives m_clientX =
// (800 - 640) / 2 = 80.
void AppWindow::SetWindowWidth(int32_t width) {
    m_windowWidth = width + 2 * m_frameWidth;
    m_clientX = (width - 640) / 2;
    m_clientY = (m_windowHeight - 2 * m_frameHeight - m_menuHeight - 480 - m_captionHeight) / 2;
}

void AppWindow::SetWindowHeight(int32_t height) {
    m_windowHeight = height;
    m_clientX = (m_windowWidth - 2 * m_frameWidth - 640) / 2;
    m_clientY = (m_windowHeight - 2 * m_frameHeight - m_menuHeight - 480 - m_captionHeight) / 2;
}

// Lower depths come first and are drawn first, so higher ones cover them. Among equals the new
// element goes in front of the old: adding a 5 to depths 1, 5, 5 puts it second, beneath both. The
// element must not be linked already, or its old neighbours would keep pointing at it.
int32_t AppWindow::AddElement(ScreenElement* element) {
    ScreenElement* at = m_first;
    while (at && at->m_depth < element->m_depth) at = at->m_next;
    element->m_next = at;
    if (at) {
        element->m_previous = at->m_previous;
        at->m_previous = element;
    } else {
        element->m_previous = m_last;
        m_last = element;
    }
    if (element->m_previous)
        element->m_previous->m_next = element;
    else
        m_first = element;
    element->Invalidate();
    return 1;
}

int32_t AppWindow::RemoveElement(ScreenElement* element) {
    // A lone element has no neighbours, so only m_first tells it from one that is not in the list.
    // For the latter just the links are cleared, which makes a repeated removal harmless.
    bool linked = element->m_previous || element->m_next || m_first == element;
    if (linked) {
        if (element->m_previous)
            element->m_previous->m_next = element->m_next;
        else if (m_first == element)
            m_first = element->m_next;
        if (element->m_next)
            element->m_next->m_previous = element->m_previous;
        else if (m_last == element)
            m_last = element->m_previous;
    }
    element->m_next = element->m_previous = nullptr;
    return 1;
}

// To be called after m_depth changes, since the list is sorted only on insertion.
int32_t AppWindow::ResortElement(ScreenElement* element) {
    RemoveElement(element);
    return AddElement(element);
}

void AppWindow::DrawClipped(ScreenElement* element, const ScreenBox& clip) {
    element->Draw(m_back, 0, 0, &clip);
}

// Tries the cheapest way first: the box alone, then the whole screen by a plain blit, and at last
// a flip.
void AppWindow::CopyToScreen(const ScreenBox& rect) {
    plat::Rect r{rect.left, rect.top, rect.right, rect.bottom};
    if (m_primary->BlitFast(rect.left, rect.top, *m_back, &r, false) == plat::BlitResult::Ok) return;
    plat::Rect whole{m_screenRect.left, m_screenRect.top, m_screenRect.right, m_screenRect.bottom};
    if (m_primary->Blit(&whole, *m_back, &whole) == plat::BlitResult::Ok) return;
    m_directDraw->Flip();
}

int32_t AppWindow::Redraw() {
    if (!m_primary && !m_back) return 0;
    if (!m_first) {
        m_directDraw->Present();
        return 1;
    }
    // Restored surfaces come back without their old contents, so everything has to be drawn again.
    if (m_primary->IsLost() || m_back->IsLost()) {
        m_primary->Restore();
        m_back->Restore();
        m_directDraw->FlipToGdi();
        m_first->Invalidate();
        gFullRedraw = 1;
    }
    // The first element lies beneath all others, so redrawing it would paint over them; every
    // element is then drawn and the screen copied once.
    if (m_first->m_dirty || gFullRedraw) {
        gFullRedraw = 0;
        for (ScreenElement* e = m_first; e; e = e->m_next) {
            if (!Meets(e->m_rect, m_screenRect)) continue;
            DrawClipped(e, Intersect(e->m_rect, m_screenRect));
            e->Validate();
        }
        CopyToScreen(m_screenRect);
    } else if (!gCustomizeRedraw || !gCustomizeRedraw()) {
        for (ScreenElement* e = m_first; e; e = e->m_next) {
            // A dirty element whose repaint box is off the screen is not validated and stays dirty
            // for a later pass.
            if (!e->m_dirty || !Meets(e->m_repaintRect, m_screenRect)) continue;
            const ScreenBox clip = Intersect(e->m_repaintRect, m_screenRect);
            if (e->m_repaintBelow) {
                // Everything earlier in the list is redrawn inside the clip, in depth order,
                // before the element itself goes on top.
                for (ScreenElement* below = m_first; below != e; below = below->m_next)
                    if (Meets(below->m_rect, clip)) DrawClipped(below, Intersect(below->m_rect, clip));
            }
            DrawClipped(e, clip);
            e->Validate();
            CopyToScreen(clip);
        }
    }
    m_directDraw->Present();
    return 1;
}

// Draws into the back surface only; nothing reaches the screen until it is copied or flipped.
int32_t AppWindow::RedrawAll() {
    if (!m_first) return 0;
    for (ScreenElement* e = m_first; e; e = e->m_next) {
        if (!Meets(e->m_rect, m_screenRect)) continue;
        DrawClipped(e, Intersect(e->m_rect, m_screenRect));
        e->Validate();
    }
    return 1;
}

// Takes the lowest free slot, so a freed number is used again; -1 when all are taken.
int32_t AppWindow::AddDrawingSurface(int32_t width, int32_t height) {
    for (int32_t slot = 0; slot < kDrawingSurfaceSlots; ++slot) {
        if (m_slots[slot]) continue;
        m_slots[slot] = new DrawingSurface(width, height);
        return m_slots[slot] ? slot : -1;
    }
    return -1;
}

// An empty slot is fine, since deleting null does nothing; that lets the callers run over all
// slots.
void AppWindow::FreeDrawingSurface(int32_t slot) {
    if (!IsDrawingSurfaceSlot(slot)) return;
    delete m_slots[slot];
    m_slots[slot] = nullptr;
}

DrawingSurface* AppWindow::GetDrawingSurface(int32_t slot) const {
    return IsDrawingSurfaceSlot(slot) ? m_slots[slot] : nullptr;
}

int32_t IsDrawingSurfaceSlot(int32_t slot) {
    return slot >= 0 && slot < kDrawingSurfaceSlots ? 1 : 0;
}

// Returns 0 without a window, text or valid font. kTextCalcRect measures without drawing, so no
// target surface is passed; the box is one less than the width, so 200 gives a right edge of 199.
int32_t MeasureTextHeight(const char* text, int32_t width, int32_t fontIndex, uint32_t flags) {
    if (!gAppWindow || !text) return 0;
    plat::TextStyle style;
    style.font = gAppWindow->GetFont(fontIndex);
    style.extraSpacing = 1;
    if (!style.font) return 0;
    plat::Rect rect{0, 0, width - 1, 10};
    return plat::DrawText8(nullptr, nullptr, style, text, -1, &rect,
                           flags | plat::kTextCalcRect | plat::kTextExpandTabs | plat::kTextWordBreak);
}
