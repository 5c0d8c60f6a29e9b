/*
 * Keeps an element's rectangle, depth and dirty state, and enters it in the game window's list or
 * takes it out as it is shown and hidden, with m_shown guarding against doing either twice.
 */
#include "frame/ScreenElement.h"

#include "frame/AppWindow.h"

ScreenElement::ScreenElement(int32_t id) : ScreenObject(id) {}

ScreenElement::~ScreenElement() {
    if (m_shown && gAppWindow) gAppWindow->RemoveElement(this);
    m_shown = 0;
}

int32_t ScreenElement::MoveBy(int32_t dx, int32_t dy, int32_t ddepth) {
    Invalidate();
    m_rect.left += dx;
    m_rect.right += dx;
    m_rect.top += dy;
    m_rect.bottom += dy;
    m_depth += ddepth;
    m_dirty = 1;
    return 1;
}

int32_t ScreenElement::MoveTo(int32_t x, int32_t y, int32_t depth) {
    // The element's own move, not a subclass's: a subclass's MoveTo moves its parts itself.
    return ScreenElement::MoveBy(x - m_rect.left, y - m_rect.top, depth - m_depth);
}

int32_t ScreenElement::Draw(plat::Surface8*, int32_t, int32_t, const ScreenBox*) {
    return 0;
}

int32_t ScreenElement::Show() {
    if (!m_shown) {
        m_shown = 1;
        if (gAppWindow) gAppWindow->AddElement(this);
    }
    return 1;
}

int32_t ScreenElement::Hide() {
    if (!m_shown) return 0;
    m_shown = 0;
    if (gAppWindow) gAppWindow->RemoveElement(this);
    return 1;
}

int32_t ScreenElement::Invalidate() {
    // Only the first change after a Validate saves the rectangle, so however many moves follow,
    // m_repaintRect keeps the place last validated. MoveBy must therefore call this before it
    // shifts m_rect.
    if (!m_dirty) m_repaintRect = m_rect;
    m_dirty = 1;
    return 1;
}

int32_t ScreenElement::Validate() {
    m_repaintRect = m_rect;
    m_dirty = 0;
    return 1;
}
