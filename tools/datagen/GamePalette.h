#pragma once
// The sample data's one palette: sixteen-step colour ramps where the game shifts and shades
// (0-143, 192-239), fixed interface colours between them, the sides' colours above them, 253 a light
// text colour, 254 the transparent magenta, 0 black and 255 white. 246, the first side's colour, is
// also the HUD's text colour, written on the HUD's near-black boxes (97) and in the black centred
// box: it is kept light, and 247 beside it a clear blue. 165, the second side's colour, is also the
// overhead map's text for a hard point between a third and two thirds whole, written on the selected
// row's light 246: it stays bright, for the screen font's sparkle runs through 160-175, but is a deep
// orange that stands apart from that pale blue.
#include <cstdint>

#include "platform/display2d/Surface8.h"

inline void MakeGamePalette(plat::PaletteEntry* p) {
    struct Hue {
        int r, g, b;
    };
    // ramps 0-8, then 12-14 (192-239)
    const Hue ramps[12] = {{255, 255, 255}, {255, 64, 48},  {64, 200, 64},   {64, 96, 255},
                           {220, 200, 120}, {150, 110, 70}, {120, 160, 90},  {90, 170, 200},
                           {200, 120, 200}, {255, 160, 40}, {160, 220, 255}, {200, 60, 60}};
    auto ramp = [&](int base, const Hue& h) {
        for (int i = 0; i < 16; ++i) {
            p[base + i].red = static_cast<uint8_t>(h.r * i / 15);
            p[base + i].green = static_cast<uint8_t>(h.g * i / 15);
            p[base + i].blue = static_cast<uint8_t>(h.b * i / 15);
            p[base + i].flags = 0;
        }
    };
    for (int k = 0; k < 9; ++k) ramp(k * 16, ramps[k]);
    for (int k = 0; k < 3; ++k) ramp(192 + k * 16, ramps[9 + k]);
    for (int i = 144; i < 192; ++i) { // interface: cool greys, then the bright band 160-175
        int v = 40 + (i - 144) * 4;
        p[i] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v),
                static_cast<uint8_t>(v + 20 > 255 ? 255 : v + 20), 0};
    }
    for (int i = 160; i < 176; ++i)
        p[i] = {255, static_cast<uint8_t>(200 + (i - 160) * 3), static_cast<uint8_t>(80 + (i - 160) * 10), 0};
    for (int i = 240; i < 253; ++i)
        p[i] = {static_cast<uint8_t>(20 + (i - 240) * 8), static_cast<uint8_t>(30 + (i - 240) * 6),
                static_cast<uint8_t>(60 + (i - 240) * 10), 0};
    p[165] = {240, 120, 0, 0};
    p[246] = {200, 225, 255, 0};
    p[247] = {80, 130, 230, 0};
    p[253] = {235, 235, 210, 0};
    p[254] = {255, 0, 255, 0};
    p[255] = {255, 255, 255, 0};
    p[0] = {0, 0, 0, 0};
}
