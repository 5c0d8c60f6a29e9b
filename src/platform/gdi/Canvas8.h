#pragma once
#include <cstdint>

#include "platform/display2d/Surface8.h"

namespace plat {

// Colours given as 0x00BBGGRR, the way the game's drawing calls pass them.
inline uint32_t MakeRgb(uint8_t r, uint8_t g, uint8_t b) {
    return r | (g << 8) | (static_cast<uint32_t>(b) << 16);
}

// Nearest palette entry by squared distance, the lowest index on ties.
uint8_t PaletteMatch(const PaletteEntry* palette, uint32_t rgb);

// Drawing on 8-bit surfaces in colours; every operation clips to the surface.
namespace Canvas8 {
void FillRect(Surface8& surface, const Rect& rect, uint8_t index);
// One-pixel black frame around a white inside.
void Rectangle(Surface8& surface, const PaletteEntry* palette, const Rect& rect);
void SetPixelRgb(Surface8& surface, const PaletteEntry* palette, int32_t x, int32_t y, uint32_t rgb);

// A device-independent bitmap: 8, 24 or 32 bits, bottom row first unless height < 0.
struct Dib {
    int32_t width, height, bitCount;
    const PaletteEntry* colours; // for 8 bits (BGR order already swapped to entries)
    const uint8_t* bits;
};
// Stretches the source rectangle of the DIB onto dst, mapping every pixel through its colour to
// the nearest entry of the surface palette.
bool StretchDibMapped(Surface8& surface, const PaletteEntry* palette, const Rect& dst, const Dib& dib,
                      const Rect& src);
} // namespace Canvas8

} // namespace plat
