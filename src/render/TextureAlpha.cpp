/*
 * Turns 8-bit palette indices into two bytes a texel, index first and alpha second, so out needs 2
 * * width * height bytes. The brightness and darkness conversions take alpha from the index's
 * palette colour, so the texture palette must be loaded first; the edge conversion compares only
 * neighbouring indices.
 */
#include <algorithm>

#include "render/TextureLoad.h"
#include "render/TexturePalette.h"

namespace {

int32_t Brightness(uint8_t index) {
    const int32_t r = PaletteRed(index), g = PaletteGreen(index), b = PaletteBlue(index);
    return r * r + g * g + b * b;
}

// White gives 195075 / 510 = 382.5, so alpha is full from a sum of 130050 up and must be capped
// before the byte cast.
constexpr float kBrightnessScale = 1.0f / 510.0f;

} // namespace

void ConvertBrightnessAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height) {
    const int32_t count = width * height;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t c = texels[i];
        const float a = std::min(255.0f, static_cast<float>(Brightness(c)) * kBrightnessScale);
        out[2 * i] = c == kAlphaClearIndex ? 0 : c;
        out[2 * i + 1] = c == kAlphaClearIndex ? 0 : static_cast<uint8_t>(a);
    }
}

void ConvertDarknessAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height) {
    const int32_t count = width * height;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t c = texels[i];
        // Black gives 200; sums above 102000 would go negative, hence the floor before the byte
        // cast.
        const float a = std::max(0.0f, 200.0f - static_cast<float>(Brightness(c)) * kBrightnessScale);
        out[2 * i] = 0;
        out[2 * i + 1] = c == kAlphaClearIndex ? 0 : static_cast<uint8_t>(a);
    }
}

void ConvertEdgeAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t c = texels[y * width + x];
            const int32_t i = y * width + x;
            if (c == kAlphaClearIndex) {
                out[2 * i] = 0;
                out[2 * i + 1] = 0;
                continue;
            }
            int32_t n = 8;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                const int32_t row = y + dy;
                if (row < 0 || row >= height) {
                    // A row outside costs one in all, a column outside one per row: in a solid
                    // image a top edge texel keeps n = 7 (alpha 226), a left edge one n = 5 (alpha
                    // 168).
                    --n;
                    continue;
                }
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t col = x + dx;
                    if (col < 0 || col >= width || texels[row * width + col] == kAlphaClearIndex) --n;
                }
            }
            const float a = 255.0f * std::min(1.0f, 0.1f + 0.1125f * static_cast<float>(n));
            out[2 * i] = c;
            out[2 * i + 1] = static_cast<uint8_t>(a);
        }
}
