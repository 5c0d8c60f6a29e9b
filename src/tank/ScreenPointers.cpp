/*
 * Plots the two pointers dot by dot, then passes the pointer's position to SetOverlayDirtyRect.
 */
#include "tank/ScreenPointers.h"

#include "render/Glide2D.h"
#include "render/GlideOverlays.h"

void DrawPointer(int32_t x, int32_t y, int32_t colour) {
    // Rows of the 5 x 5 arrow, bit c set for column c.
    static constexpr uint8_t kArrow[5] = {0x08, 0x08, 0x0e, 0x1f, 0x0e};
    // Bit 3 alone is set in the top row, so c - 3 puts the tip on x; the widest row spans x - 3 to
    // x + 1.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
            if (kArrow[r] & (1 << c)) GlideDrawDotFront(x + c - 3, y + r, colour);
    SetOverlayDirtyRect(x, y);
}

void DrawNavigationPointer(int32_t x, int32_t y, int32_t colour) {
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
            if (r == c || r + c == 4) GlideDrawDotFront(x + c - 2, y + r - 2, colour);
    SetOverlayDirtyRect(x, y);
}
