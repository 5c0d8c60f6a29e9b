#pragma once
#include <cstdint>

#include "platform/display2d/Surface8.h"
#include "platform/gdi/Font.h"

namespace plat {

// Layout flags with the values the game's text calls pass.
enum : uint32_t {
    kTextCenter = 0x1,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextExpandTabs = 0x40,
    kTextNoClip = 0x100,
    kTextCalcRect = 0x400,
};

struct TextStyle {
    Font* font = nullptr;
    uint8_t colour = 255;     // palette index of the ink
    int32_t extraSpacing = 0; // added after every character
};

// Lays the text out in the rectangle and draws it (nothing with kTextCalcRect, which instead
// sets the rectangle's right and bottom to what the text needs). Lines break at '\n'; with
// kTextWordBreak also between words, a word wider than the line standing alone, clipped; tabs
// with kTextExpandTabs go to the next multiple of eight average widths. Returns the text's height.
int32_t DrawText8(Surface8* surface, const Rect* clip, const TextStyle& style, const char* text,
                  int32_t length, Rect* rect, uint32_t flags);

// Width of one line of text as DrawText8 lays it out (no breaking).
int32_t MeasureLine8(const TextStyle& style, const char* text, int32_t length, uint32_t flags);

} // namespace plat
