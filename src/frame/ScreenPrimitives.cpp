#include "frame/ScreenPrimitives.h"

#include <algorithm>
#include <cstring>

#include "frame/Display.h"

namespace {

constexpr int32_t kFixedShift = 12; // the blit's steps are 20.12 fixed point

// The part of the screen a clipped shape may touch: the clip rectangle within the locked surface.
struct DrawArea {
    uint8_t* frame;
    int32_t pitch;
    int32_t left, top, right, bottom; // right and bottom exclusive
};

DrawArea SurfaceArea() {
    return {gSurfaceDesc.m_surface, gSurfaceDesc.m_pitch, 0, 0, gSurfaceDesc.m_width, gSurfaceDesc.m_height};
}

DrawArea ClipArea() {
    DrawArea a = SurfaceArea();
    a.left = std::max(a.left, gClipLeft);
    a.top = std::max(a.top, gClipTop);
    a.right = std::min(a.right, gClipRight);
    a.bottom = std::min(a.bottom, gClipBottom);
    return a;
}

// The rectangle cut to the area; false when nothing of it is left.
bool Clamp(const DrawArea& a, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
    if (!a.frame || x0 >= a.right || x1 < a.left || y0 >= a.bottom || y1 < a.top) return false;
    x0 = std::max(x0, a.left);
    x1 = std::min(x1, a.right - 1);
    y0 = std::max(y0, a.top);
    y1 = std::min(y1, a.bottom - 1);
    return x0 <= x1 && y0 <= y1;
}

// Rows y0..y1 from x0 to x1, already inside the surface. A whole-row set writes the same bytes as
// the lead bytes, aligned dwords and tail bytes would, and the library does it faster.
void FillRows(const DrawArea& a, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const size_t width = static_cast<size_t>(x1 - x0 + 1);
    uint8_t* row = a.frame + static_cast<int64_t>(y0) * a.pitch + x0;
    for (int32_t y = y0; y <= y1; ++y, row += a.pitch) std::memset(row, colour, width);
}

void Plot(const DrawArea& a, int32_t x, int32_t y, uint8_t colour) {
    if (x >= a.left && x < a.right && y >= a.top && y < a.bottom)
        a.frame[static_cast<int64_t>(y) * a.pitch + x] = colour;
}

} // namespace

void DrawScreenCircleClipped(int32_t cx, int32_t cy, int32_t radius, uint8_t colour) {
    const DrawArea a = ClipArea();
    const int64_t r = radius;
    if (!a.frame || cx + r < a.left || cx - r >= a.right || cy + r < a.top || cy - r >= a.bottom) return;
    int32_t x = 0, y = radius, d = 1 - radius;
    while (y >= x) {
        Plot(a, cx + x, cy - y, colour);
        Plot(a, cx - x, cy - y, colour);
        Plot(a, cx + y, cy - x, colour);
        Plot(a, cx - y, cy - x, colour);
        Plot(a, cx + y, cy + x, colour);
        Plot(a, cx - y, cy + x, colour);
        Plot(a, cx + x, cy + y, colour);
        Plot(a, cx - x, cy + y, colour);
        ++x;
        d += 2 * x + 1;
        if (d >= 0) {
            --y;
            d -= 2 * y;
        }
    }
}

void FillScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const DrawArea a = SurfaceArea();
    if (Clamp(a, x0, y0, x1, y1)) FillRows(a, x0, y0, x1, y1, colour);
}

void FillScreenRectClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const DrawArea a = ClipArea();
    if (Clamp(a, x0, y0, x1, y1)) FillRows(a, x0, y0, x1, y1, colour);
}

void StretchBlitClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BitmapInfo& bitmap) {
    const DrawArea a = ClipArea();
    if (!bitmap.m_pixels || bitmap.m_width <= 0 || bitmap.m_height <= 0 ||
        bitmap.m_width > kBitmapSideLimit || bitmap.m_height > kBitmapSideLimit)
        return;
    if (!Clamp(a, x0, y0, x1, y1)) return;
    const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int32_t stepX = (bitmap.m_width << kFixedShift) / w;
    const int32_t stepY = (bitmap.m_height << kFixedShift) / h;
    // The top destination row takes the highest source row: the picture's top in a bottom-up image.
    int32_t sourceY = (h - 1) * stepY;
    uint8_t* row = a.frame + static_cast<int64_t>(y0) * a.pitch + x0;
    for (int32_t y = 0; y < h; ++y, row += a.pitch, sourceY -= stepY) {
        const uint8_t* source =
            bitmap.m_pixels + static_cast<int64_t>(sourceY >> kFixedShift) * bitmap.m_pitch;
        int32_t x = 0, sourceX = 0;
        // Four samples to a dword, the first in the lowest byte, as the frame lays them out.
        for (; x + 4 <= w; x += 4) {
            const uint8_t quad[4] = {source[sourceX >> kFixedShift], source[(sourceX + stepX) >> kFixedShift],
                                     source[(sourceX + 2 * stepX) >> kFixedShift],
                                     source[(sourceX + 3 * stepX) >> kFixedShift]};
            std::memcpy(row + x, quad, sizeof quad);
            sourceX += 4 * stepX;
        }
        for (; x < w; ++x, sourceX += stepX) row[x] = source[sourceX >> kFixedShift];
    }
}

BitmapInfo BottomUpView(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (!pixels || height <= 0) return BitmapInfo{0, 0, 0, nullptr};
    return BitmapInfo{width, height, -pitch, pixels + static_cast<int64_t>(height - 1) * pitch};
}
