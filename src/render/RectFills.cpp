/*
 * Fills rectangles with a left-to-right colour ramp, plain or translucent, and passes 2D polygon
 * lists on, in one of two ways chosen by PYXEN_BUILD. With it set, FillRect writes the pixels of
 * the locked frame itself. Without it, FillRect builds a single four-cornered polygon and sends it
 * to GlideDrawPolyList. The public functions keep the same signatures either way.
 */
#include "render/RectFills.h"

#include <algorithm>

#include "frame/Display.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/PolygonFillers.h"

#if PYXEN_BUILD

namespace {

// The rectangle into the locked frame, cut to the view window, the colour in 16.16 from the left
// colour at x0 to the right one at x1.
template <bool translucent>
void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour, int32_t rightColour) {
    uint8_t* frame = gSurfaceDesc.m_surface;
    if (!frame || x1 < x0) return;
    // The window's right and bottom are exclusive, unlike x1 and y1: a right of 640 makes 639 the
    // last column.
    const int32_t left = std::max(gViewWindow.leftInt, 0),
                  right = std::min(gViewWindow.rightInt, gScreenWidth);
    const int32_t top = std::max(gViewWindow.topInt, 0),
                  bottom = std::min(gViewWindow.bottomInt, gScreenHeight);
    // The ramp is divided over the steps between columns, not the columns: from 10 to 20 with x0 =
    // 0 and x1 = 4 a step is 163840, or 2.5 colours, giving 10, 12, 15, 17, 20. A single column
    // has no step and takes the left colour.
    const int64_t first = int64_t{leftColour & 0xFF} << 16;
    const int64_t step =
        x1 > x0 ? ((int64_t{rightColour & 0xFF} - (leftColour & 0xFF)) << 16) / (int64_t{x1} - x0) : 0;
    const int32_t start = std::max(x0, left), end = std::min(x1, right - 1);
    for (int32_t y = std::max(y0, top); y <= y1 && y < bottom; ++y) {
        uint8_t* row = frame + static_cast<int64_t>(y) * gSurfaceDesc.m_pitch;
        // Columns cut off at the left still count. With x0 = -4 and start = 0 the row begins four
        // steps into the ramp, so clipping does not shift the colours.
        int64_t colour = first + step * (start - x0);
        for (int32_t x = start; x <= end; ++x, colour += step)
            row[x] = translucent ? TranslucentEntry(static_cast<int32_t>(colour >> 16), row[x])
                                 : static_cast<uint8_t>(colour >> 16);
    }
}

} // namespace

void GlideFillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                           int32_t rightColour) {
    FillRect<false>(x0, y0, x1, y1, leftColour, rightColour);
}

void GlideFillTranslucentRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                              int32_t rightColour) {
    FillRect<true>(x0, y0, x1, y1, leftColour, rightColour);
}

void GlideDrawPolyListEntry(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                            const Polygon2D* list) {
    DrawPolygonListFlat(frame, pitch, depth, depthPitch, list);
}

#else

namespace {

// One polygon over the pixels, its left corners in the left colour and its right ones in the right.
void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour, int32_t rightColour,
              uint32_t flags, float oneOverW) {
    const float left = static_cast<float>(x0), top = static_cast<float>(y0);
    // The far edges lie one past the last pixel, since both ends are drawn: x0 = 10 and x1 = 12
    // give edges at 10 and 13, three pixels wide.
    const float right = static_cast<float>(x1 + 1), bottom = static_cast<float>(y1 + 1);
    const ScreenVertex corners[4] = {{left, top, oneOverW, 0},
                                     {right, top, oneOverW, 0},
                                     {right, bottom, oneOverW, 0},
                                     {left, bottom, oneOverW, 0}};
    const uint8_t l = static_cast<uint8_t>(leftColour), r = static_cast<uint8_t>(rightColour);
    // The colours follow the corner order, which starts top left and goes by way of top right. The
    // record and its corners live on the stack and are gone once this function returns.
    const Polygon2D rect{4, {0, 1, 2, 3}, corners, {l, r, r, l}, flags, nullptr};
    GlideDrawPolyList(&rect);
}

} // namespace

void GlideFillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                           int32_t rightColour) {
    FillRect(x0, y0, x1, y1, leftColour, rightColour, 0, 0.5f);
}

void GlideFillTranslucentRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                              int32_t rightColour) {
    FillRect(x0, y0, x1, y1, leftColour, rightColour, kPoly2DTranslucent, 0.25f);
}

void GlideDrawPolyListEntry(uint8_t*, int32_t, uint16_t*, int32_t, const Polygon2D* list) {
    GlideDrawPolyList(list);
}

#endif
