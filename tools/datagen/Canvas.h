#pragma once
// A picture being drawn by the generator: 8-bit palette indexes, top row first, with filled
// rectangles and text in the game's 5 x 5 screen font.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/ScreenFont.h"

struct Canvas {
    int32_t width, height;
    std::vector<uint8_t> px; // top row first while drawing
    Canvas(int32_t w, int32_t h, uint8_t fill) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
    void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                px[static_cast<size_t>(y) * width + x] = c;
    }
    // Text in the game's 5 x 5 font, each font pixel drawn as scale x scale.
    void Label(int x, int y, const char* text, uint8_t c, int scale) {
        for (const char* t = text; *t; ++t) {
            int glyph = gGlyphMap[static_cast<uint8_t>(*t)];
            int column = 0;
            for (int col = 0; col < 5; ++col) {
                if (ScreenFont[glyph][col] == 2) continue;
                for (int row = 0; row < 5; ++row)
                    if (ScreenFont[glyph][row * 5 + col] == 1)
                        Fill(x + column * scale, y + row * scale, x + (column + 1) * scale,
                             y + (row + 1) * scale, c);
                ++column;
            }
            x += (GlyphWidth(glyph) + 1) * scale;
        }
    }
    static int LabelWidth(const char* text, int scale) {
        int w = 0;
        for (const char* t = text; *t; ++t)
            w += (GlyphWidth(gGlyphMap[static_cast<uint8_t>(*t)]) + 1) * scale;
        return w - scale;
    }
    // Text centred across the picture.
    void CentredLabel(int y, const char* text, uint8_t c, int scale) {
        Label((width - LabelWidth(text, scale)) / 2, y, text, c, scale);
    }
    // The BMP writer takes rows bottom first.
    std::vector<uint8_t> BottomUp() const {
        std::vector<uint8_t> out(px.size());
        for (int y = 0; y < height; ++y)
            std::memcpy(&out[static_cast<size_t>(height - 1 - y) * width],
                        &px[static_cast<size_t>(y) * width], width);
        return out;
    }
};
