/*
 * Draws on 8-bit surfaces with colours given as RGB, turning each into a palette index through
 * PaletteMatch. Filled shapes go through FillRect, which clips before calling the surface's own
 * Fill. SetPixelRgb and StretchDibMapped write the pixel memory themselves, so they do their own
 * bounds checks and call Touch afterwards.
 */
#include "platform/gdi/Canvas8.h"

#include <algorithm>

namespace plat {

// Reads 256 entries, so the palette must be full size. The largest distance is 3 * 255 * 255 =
// 195075, well within an int, and the strict comparison keeps the lowest index on ties.
uint8_t PaletteMatch(const PaletteEntry* palette, uint32_t rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
        int dr = r - palette[i].red, dg = g - palette[i].green, db = b - palette[i].blue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

namespace Canvas8 {

void FillRect(Surface8& surface, const Rect& rect, uint8_t index) {
    // Right and bottom are exclusive; a rectangle that is empty or wholly outside ends up with
    // left >= right or top >= bottom.
    Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, surface.Width()),
           std::min(rect.bottom, surface.Height())};
    if (r.left >= r.right || r.top >= r.bottom) return;
    surface.Fill(&r, index);
}

void Rectangle(Surface8& surface, const PaletteEntry* palette, const Rect& rect) {
    uint8_t black = PaletteMatch(palette, 0), white = PaletteMatch(palette, 0xFFFFFF);
    FillRect(surface, rect, black);
    // Painted over the black so one pixel of it remains. A rectangle two pixels wide, 0 to 2,
    // shrinks to 1 to 1, which FillRect drops, leaving it all black.
    FillRect(surface, Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, white);
}

void SetPixelRgb(Surface8& surface, const PaletteEntry* palette, int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= surface.Width() || y >= surface.Height()) return;
    surface.Pixels()[static_cast<size_t>(y) * surface.Pitch() + x] = PaletteMatch(palette, rgb);
    surface.Touch();
}

bool StretchDibMapped(Surface8& surface, const PaletteEntry* palette, const Rect& dst, const Dib& dib,
                      const Rect& src) {
    if (!dib.bits || dib.width <= 0 || dib.height == 0) return false;
    if (dib.bitCount != 8 && dib.bitCount != 24 && dib.bitCount != 32) return false;
    if (dib.bitCount == 8 && !dib.colours) return false;
    const int32_t rows = dib.height < 0 ? -dib.height : dib.height;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    const int64_t stride = (static_cast<int64_t>(dib.bitCount) * dib.width + 31) / 32 * 4;
    const int32_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const int32_t sw = src.right - src.left, sh = src.bottom - src.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    // The source must lie wholly inside the bitmap, while the target may overhang the surface and
    // is clipped below.
    if (src.left < 0 || src.top < 0 || src.right > dib.width || src.bottom > rows) return false;
    // Colour matching per pixel is slow; a small cache of the last colour keeps photos bearable.
    uint32_t lastRgb = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (int32_t y = 0; y < dh; ++y) {
        int32_t ty = dst.top + y;
        if (ty < 0 || ty >= surface.Height()) continue;
        // y counts from the unclipped top, so clipping doesn't shift the picture. Two source rows
        // on five target rows give 0, 0, 0, 1, 1.
        int32_t sy = src.top + static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
        int32_t fileRow = dib.height < 0 ? sy : rows - 1 - sy;
        const uint8_t* row = dib.bits + fileRow * stride;
        uint8_t* out = surface.Pixels() + static_cast<size_t>(ty) * surface.Pitch();
        for (int32_t x = 0; x < dw; ++x) {
            int32_t tx = dst.left + x;
            if (tx < 0 || tx >= surface.Width()) continue;
            int32_t sx = src.left + static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
            uint32_t rgb;
            if (dib.bitCount == 8) {
                const PaletteEntry& e = dib.colours[row[sx]];
                rgb = MakeRgb(e.red, e.green, e.blue);
            } else {
                const uint8_t* p = row + sx * (dib.bitCount / 8);
                // Pixel bytes lie blue, green, red; the fourth byte of 32-bit pixels is ignored.
                rgb = MakeRgb(p[2], p[1], p[0]);
            }
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastIndex = PaletteMatch(palette, rgb);
            }
            out[tx] = lastIndex;
        }
    }
    surface.Touch();
    return true;
}

} // namespace Canvas8
} // namespace plat
