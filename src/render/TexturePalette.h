#pragma once
#include <cstdint>

// The Glide renderer's copy of the game palette: one word per index, bytes blue, green, red and a
// spare one in memory order (so red is bits 16..23 of the word).
extern uint32_t gTexturePalette[256];

inline uint8_t PaletteRed(uint8_t index) {
    return static_cast<uint8_t>(gTexturePalette[index] >> 16);
}
inline uint8_t PaletteGreen(uint8_t index) {
    return static_cast<uint8_t>(gTexturePalette[index] >> 8);
}
inline uint8_t PaletteBlue(uint8_t index) {
    return static_cast<uint8_t>(gTexturePalette[index]);
}
// The index as an RGB565 pixel of the card's colour buffers.
inline uint16_t Palette565(uint8_t index) {
    return static_cast<uint16_t>(((PaletteRed(index) >> 3) << 11) | ((PaletteGreen(index) >> 2) << 5) |
                                 (PaletteBlue(index) >> 3));
}
