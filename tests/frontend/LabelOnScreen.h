#pragma once
// Where a label's letters stand on the screen the player sees.
#include <algorithm>
#include <cstdint>

#include "frame/Display.h"
#include "frame/ScreenElement.h"
#include "frame/TextLabel.h"
#include "platform/display2d/Surface8.h"

// The label's letters (its pixels other than its key), how many of them the screen shows in their
// places, how many lie within an area, and of those outside it how many there are and show.
struct Letters {
    int32_t drawn = 0, shown = 0, within = 0, outside = 0, shownOutside = 0;
};

inline Letters LettersOnScreen(const TextLabel* label, const ScreenBox& area = {0, 0, 0, 0}) {
    Letters out;
    const plat::Surface8* screen = GetPrimarySurface();
    if (!label || !label->m_surface || !screen) return out;
    const plat::Surface8& own = *label->m_surface;
    for (int32_t y = 0; y < own.Height(); ++y)
        for (int32_t x = 0; x < own.Width(); ++x) {
            const uint8_t p = own.At(x, y);
            if (own.HasColorKey() && p == own.ColorKeyLow()) continue;
            const int32_t sx = label->m_rect.left + x, sy = label->m_rect.top + y;
            ++out.drawn;
            const bool shows = screen->At(sx, sy) == p;
            const bool within = sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom;
            out.shown += shows;
            out.within += within;
            out.outside += !within;
            out.shownOutside += !within && shows;
        }
    return out;
}

// The label's ink: the colour of its first letter pixel; -1 for a label without letters.
inline int32_t LabelInk(const TextLabel* label) {
    if (!label || !label->m_surface) return -1;
    const plat::Surface8& own = *label->m_surface;
    for (int32_t y = 0; y < own.Height(); ++y)
        for (int32_t x = 0; x < own.Width(); ++x)
            if (!own.HasColorKey() || own.At(x, y) != own.ColorKeyLow()) return own.At(x, y);
    return -1;
}

// How many pixels of the screen within the element's rectangle show the colour.
inline int32_t InkOnScreenOver(const ScreenElement* element, int32_t ink) {
    const plat::Surface8* screen = GetPrimarySurface();
    if (!element || !screen || ink < 0) return 0;
    int32_t n = 0;
    for (int32_t y = element->m_rect.top; y < element->m_rect.bottom; ++y)
        for (int32_t x = element->m_rect.left; x < element->m_rect.right; ++x) n += screen->At(x, y) == ink;
    return n;
}

// The rectangle the label's letters take on the screen; empty for a label without letters.
inline ScreenBox LetterBox(const TextLabel* label) {
    ScreenBox box{0, 0, 0, 0};
    if (!label || !label->m_surface) return box;
    const plat::Surface8& own = *label->m_surface;
    bool any = false;
    for (int32_t y = 0; y < own.Height(); ++y)
        for (int32_t x = 0; x < own.Width(); ++x) {
            if (own.HasColorKey() && own.At(x, y) == own.ColorKeyLow()) continue;
            const int32_t sx = label->m_rect.left + x, sy = label->m_rect.top + y;
            if (!any) box = {sx, sy, sx + 1, sy + 1};
            any = true;
            box = {std::min(box.left, sx), std::min(box.top, sy), std::max(box.right, sx + 1),
                   std::max(box.bottom, sy + 1)};
        }
    return box;
}
