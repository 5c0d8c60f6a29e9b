/*
 * Draws and measures text from a built-in glyph table, and also clips and draws lines and rotates
 * vectors. The Set functions leave the window, cursor, colours and modes in globals, which
 * WriteTextGlyphs reads when it draws. The draw and print calls end in DrawTextGlyphs, which
 * either writes pixels to the frame buffer through Put or hands the text to the card's drawer.
 * BuildGlyphMap must run before text is drawn or measured, because until then the map is zero and
 * every letter comes out as glyph 0. Lines reach the frame buffer through the same Put.
 */
#include "frame/ScreenFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/Display.h"
#include "frame/SineTable.h"
#include "platform/process/CrtRandom.h"

// A glyph is stored row after row, so its row r starts at byte r * 5. The order of the glyphs is
// tied to the numbers BuildGlyphMap hands out: letters from 0, digits from 26, punctuation from 36
// and the fallback at 60. A glyph inserted or moved here needs the same change there.
const uint8_t ScreenFont[61][25] = {
    {2, 0, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2},
    {2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 2, 2},
    {2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2},
    {2, 0, 1, 0, 2, 2, 1, 0, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2},
    {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2},
    {2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 1, 0, 2, 2},
    {2, 1, 0, 1, 2, 2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 2, 2},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 0, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 0, 1, 0, 2},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2, 2, 1, 0, 0, 2, 2, 1, 0, 0, 2},
    {2, 0, 1, 0, 0, 2, 1, 0, 1, 0, 2, 1, 0, 1, 0, 2, 1, 0, 1, 0, 2, 0, 1, 1, 1},
    {2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 0, 1, 0, 2, 2, 1, 0, 0, 2, 2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 1, 1, 0, 2},
    {2, 1, 1, 1, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2},
    {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 0, 1, 0, 2},
    {1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {2, 1, 0, 1, 2, 2, 0, 1, 0, 2, 2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2},
    {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2},
    {2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2, 2, 1, 0, 0, 2, 2, 1, 1, 1, 2},
    {2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 0, 1, 0, 2, 2, 1, 1, 0, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2},
    {2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2, 2, 1, 1, 1, 2},
    {2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2, 2, 0, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 0, 0, 1, 2},
    {2, 1, 1, 1, 2, 2, 1, 0, 0, 2, 2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 0, 1, 0, 2, 2, 1, 0, 0, 2, 2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2, 2, 0, 1, 0, 2},
    {2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 0, 1, 0, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2},
    {2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2},
    {2, 0, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 0, 1, 2, 2},
    {2, 2, 1, 0, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 1, 0, 2},
    {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 2, 1, 1, 2, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2},
    {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1},
    {2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 2, 2},
    {2, 2, 1, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 1, 1, 2},
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
    {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1},
    {1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1},
    {0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0},
    {2, 0, 1, 0, 2, 2, 0, 1, 0, 2, 2, 1, 0, 0, 2, 2, 0, 0, 0, 2, 2, 0, 0, 0, 2},
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1},
};

// Left and top belong to the window, right and bottom do not: with these values the last column
// drawn is 319 and the last row 199.
int32_t gTextWindowLeft = 0, gTextWindowTop = 0, gTextWindowRight = 320, gTextWindowBottom = 200;
int32_t gTextCursorX = 0, gTextCursorY = 0;
uint8_t gTextColor = 255, gTextBackColor = 0;
int32_t gTextTransparent = 1, gTextClipping = 1;
int32_t gTextFadeCounter = 0, gTextFadeStep = 0;
uint8_t gGlyphMap[256];
uint8_t gSparkleColors[16];
uint8_t gGradientColors[5][256];
uint8_t gFillColor = 0;

namespace {

CardTextDrawer gCardTextDrawer = nullptr;

// Drops the pixel when there is no surface or it lies outside, so callers may pass coordinates
// beyond the edges. Neither the text window nor the clip rectangle is tested here; WriteTextGlyphs
// and ClipLine apply those beforehand.
void Put(int32_t x, int32_t y, uint8_t colour) {
    if (!gSurfaceDesc.m_surface || x < 0 || y < 0 || x >= gSurfaceDesc.m_width || y >= gSurfaceDesc.m_height)
        return;
    gSurfaceDesc.m_surface[static_cast<int64_t>(y) * gSurfaceDesc.m_pitch + x] = colour;
}

} // namespace

void SetCardTextDrawer(CardTextDrawer drawer) {
    gCardTextDrawer = drawer;
}

void SetTextWindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    gTextWindowLeft = left;
    gTextWindowTop = top;
    gTextWindowRight = right;
    gTextWindowBottom = bottom;
}

void SetTextCursor(int32_t x, int32_t y) {
    gTextCursorX = x;
    gTextCursorY = y;
}

void MoveTextCursor(int32_t dx, int32_t dy) {
    gTextCursorX += dx;
    gTextCursorY += dy;
}

void SetTextColor(uint8_t index) {
    gTextColor = index;
}
void SetTextBackColor(uint8_t index) {
    gTextBackColor = index;
}
void SetTextMode(int32_t transparent) {
    gTextTransparent = transparent;
}
void SetTextClipping(int32_t clipping) {
    gTextClipping = clipping;
}
void SetFillColor(uint8_t index) {
    gFillColor = index;
}

// Runs the counter up and down between 0 and 10, one step a call. The first call finds counter and
// step both 0, returns 0 and sets the step to 1, so the count begins to rise on the second call.
// The ends are found by equality, so code that sets the counter itself must keep it within 0 to
// 10.
int32_t StepTextFade() {
    gTextFadeCounter += gTextFadeStep;
    if (gTextFadeCounter == 10)
        gTextFadeStep = -1;
    else if (gTextFadeCounter == 0)
        gTextFadeStep = 1;
    return gTextFadeCounter;
}

void BuildGlyphMap() {
    // Every code first gets the fallback glyph, then the known characters overwrite it, so this
    // loop has to come first. Capitals and small letters share their glyphs.
    for (int i = 0; i < 256; ++i) gGlyphMap[i] = 60;
    for (int i = 0; i < 26; ++i) {
        gGlyphMap['A' + i] = static_cast<uint8_t>(i);
        gGlyphMap['a' + i] = static_cast<uint8_t>(i);
    }
    for (int i = 0; i < 10; ++i) gGlyphMap['0' + i] = static_cast<uint8_t>(26 + i);
    // The position in this string is the glyph number less 36: the full stop is 36, the space 39
    // and the closing apostrophe 59, just below the fallback.
    const char* punctuation = ".!? ()/,:-*[]\\<>_\"=+%$#'";
    for (int i = 0; punctuation[i]; ++i)
        gGlyphMap[static_cast<uint8_t>(punctuation[i])] = static_cast<uint8_t>(36 + i);
    // A random value from 0 to 32767 scales to 0 to 15, which gives colours 160 to 175.
    for (int i = 0; i < 16; ++i) gSparkleColors[i] = static_cast<uint8_t>(160 + plat::CrtRand() * 16 / 32768);
    for (int r = 0; r < 5; ++r) {
        // The rows' ranges overlap and climb down the glyph: row 0 takes 160 to 165, row 3 takes
        // 169 to 174. The last row is narrowed to 4 values, 172 to 175, so that it does not pass
        // 175.
        int w = r < 4 ? 6 : 4;
        for (int j = 0; j < 256; ++j)
            gGradientColors[r][j] = static_cast<uint8_t>(160 + 3 * r + plat::CrtRand() * w / 32768);
    }
}

// Counts the columns of the top row only, so a glyph must leave out the same columns in all five
// rows. WriteTextGlyphs advances x separately in each row, and rows of unequal width would shift
// the following letters against each other. A top row of 2, 0, 1, 0, 2 gives a width of 3.
int32_t GlyphWidth(int32_t glyph) {
    int32_t width = 0;
    for (int c = 0; c < 5; ++c)
        if (ScreenFont[glyph][c] != 2) ++width;
    return width;
}

// gGlideDrawing alone chooses the path. While it is set, nothing falls back to the frame buffer.
void DrawTextGlyphs(const char* text) {
    if (!text) return;
    if (!gGlideDrawing) {
        WriteTextGlyphs(text, Put);
        return;
    }
    if (gCardTextDrawer) gCardTextDrawer(text);
}

// Goes through the whole text once for each of the five pixel rows, reading the control codes 7 to
// 13 again each time. The text cursor is only read, so a caller that continues a line must move it
// itself.
void WriteTextGlyphs(const char* text, TextPixelWriter put) {
    const size_t length = std::strlen(text);
    for (int32_t r = 0; r < 5; ++r) {
        const int32_t y = gTextCursorY + r;
        if (gTextClipping && (y < gTextWindowTop || y >= gTextWindowBottom)) continue;
        int32_t x = gTextCursorX;
        // Colour, mode and transparency start afresh in every row; otherwise a code late in the
        // text would affect its beginning from the second row on.
        uint8_t colour = gTextColor;
        int32_t mode = 0;
        int32_t transparent = gTextTransparent;
        // Starting at the fade counter makes the sparkle and gradient patterns slide along the
        // text as StepTextFade advances.
        int32_t k = gTextFadeCounter;
        for (size_t i = 0; i < length; ++i) {
            const uint8_t ch = static_cast<uint8_t>(text[i]);
            switch (ch) {
            case 7:
                mode = 1;
                continue;
            case 8:
                // Undoes codes 7, 9, 11, 12 and 13 together by going back to the global settings.
                colour = gTextColor;
                transparent = gTextTransparent;
                mode = 0;
                continue;
            case 9:
                transparent = !transparent;
                continue;
            case 10:
                continue;
            case 11: {
                int value = 0;
                // Takes exactly three decimal digits, fewer only if the text ends: 2, 0, 0 builds
                // 2, 20, 200. A small colour needs leading zeros, as in 005, or the characters
                // after it are swallowed. The colour shows only in mode 0, since the other modes
                // choose their own ink.
                for (int d = 0; d < 3 && i + 1 < length; ++d) value = value * 10 + (text[++i] - '0');
                colour = static_cast<uint8_t>(value);
                continue;
            }
            case 12:
                mode = 3;
                continue;
            case 13:
                mode = 2;
                continue;
            default:
                break;
            }
            const uint8_t* glyph = ScreenFont[gGlyphMap[ch]] + r * 5;
            for (int c = 0; c < 5; ++c) {
                // Counts left-out columns too, so the pattern index moves on by 5 for each glyph
                // whatever its width.
                ++k;
                if (glyph[c] == 2) continue;
                // Pixels outside the window are skipped but x still advances, so clipped text
                // keeps its position.
                const bool inside = !gTextClipping || (x >= gTextWindowLeft && x < gTextWindowRight);
                if (inside) {
                    if (glyph[c] == 1) {
                        uint8_t ink = colour;
                        // With the counter at 0 to 10 and r at 0 to 4 this stays within 160 to
                        // 174, one shade further on for each row down.
                        if (mode == 1)
                            ink = static_cast<uint8_t>(160 + gTextFadeCounter + r);
                        else if (mode == 2)
                            ink = gSparkleColors[k & 15];
                        else if (mode == 3)
                            ink = gGradientColors[r][k & 255];
                        put(x, y, ink);
                    } else if (!transparent) {
                        put(x, y, gTextBackColor);
                    }
                }
                // Fills the gap between letters in opaque mode. If a glyph's last column is at x =
                // 12, this paints 13 and the next glyph starts at 14. Within a glyph the next
                // column simply overwrites the pixel. The text's last character gets no such extra
                // column.
                if (!transparent && i + 1 < length &&
                    (!gTextClipping || (x + 1 >= gTextWindowLeft && x + 1 < gTextWindowRight)))
                    put(x + 1, y, gTextBackColor);
                ++x;
            }
            ++x;
        }
    }
}

void DrawText(const char* text) {
    DrawTextGlyphs(text);
}

void DrawTextAt(int32_t x, int32_t y, const char* text) {
    SetTextCursor(x, y);
    DrawTextGlyphs(text);
}

// The result is cut to 255 characters by the buffer. A percent sign meant as text must be doubled
// here, whereas DrawText takes its string as it is.
void PrintText(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DrawTextGlyphs(buffer);
}

void PrintTextAt(int32_t x, int32_t y, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetTextCursor(x, y);
    DrawTextGlyphs(buffer);
}

// Gives the width WriteTextGlyphs would cover, so both must treat the control codes alike: codes 7
// to 13 take no room, and 11 also swallows its three digits. Each glyph counts one gap column and
// the last gap is taken off again, so two glyphs of width 3 measure 4 + 4 - 1 = 7.
int32_t MeasureText(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (!buffer[0]) return 0;
    int32_t width = 0;
    for (size_t i = 0; buffer[i]; ++i) {
        const uint8_t ch = static_cast<uint8_t>(buffer[i]);
        if (ch >= 7 && ch <= 13) {
            if (ch == 11)
                for (int d = 0; d < 3 && buffer[i + 1]; ++d) ++i;
            continue;
        }
        width += GlyphWidth(gGlyphMap[ch]) + 1;
    }
    return width - 1;
}

// Returns 1 with the ends moved into the clip rectangle, or 0 with the ends untouched when no part
// is visible. Lines not settled by the outcodes are cut to the range of t, 0 at the start and 1 at
// the end, that lies inside all four edges.
int32_t ClipLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    const int32_t left = gClipLeft, top = gClipTop, right = gClipRight, bottom = gClipBottom;
    auto outcode = [&](int32_t x, int32_t y) {
        return (x < left ? 1 : 0) | (x >= right ? 2 : 0) | (y < top ? 4 : 0) | (y >= bottom ? 8 : 0);
    };
    const int c0 = outcode(*x0, *y0), c1 = outcode(*x1, *y1);
    if (!(c0 | c1)) return 1;
    // A shared bit means both ends lie beyond the same edge, so nothing between them can be
    // visible.
    if (c0 & c1) return 0;
    // Widened to 64 bits so that ends far apart do not overflow the difference.
    const int64_t dx = static_cast<int64_t>(*x1) - *x0, dy = static_cast<int64_t>(*y1) - *y0;
    const int64_t p[4] = {-dx, dx, -dy, dy};
    const int64_t q[4] = {*x0 - static_cast<int64_t>(left), static_cast<int64_t>(right) - 1 - *x0,
                          *y0 - static_cast<int64_t>(top), static_cast<int64_t>(bottom) - 1 - *y0};
    float entry = 0.0f, exit = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge: it is either outside along its whole length or not
        // limited by the edge at all.
        if (p[i] == 0) {
            if (q[i] < 0) return 0;
            continue;
        }
        const float t = static_cast<float>(static_cast<double>(q[i]) / static_cast<double>(p[i]));
        // A negative p crosses the edge inwards and can only raise entry; a positive one crosses
        // outwards and can only lower exit. For a clip from 0 to 100, a line from x = -50 to 50
        // has p = -100 and q = -50 at the left edge, so entry is 0.5 and the start moves to -50 +
        // 50 = 0.
        if (p[i] < 0) {
            if (t > entry) entry = t;
        } else if (t < exit) {
            exit = t;
        }
    }
    if (entry > exit) return 0;
    const int32_t sx = *x0, sy = *y0;
    if (exit < 1.0f) {
        *x1 = sx + static_cast<int32_t>(static_cast<double>(dx) * exit);
        *y1 = sy + static_cast<int32_t>(static_cast<double>(dy) * exit);
    }
    if (entry > 0.0f) {
        *x0 = sx + static_cast<int32_t>(static_cast<double>(dx) * entry);
        *y0 = sy + static_cast<int32_t>(static_cast<double>(dy) * entry);
    }
    // The casts above drop fractions, which can leave an end a pixel outside the edge it was cut
    // to; the clamps bring it back.
    auto clampX = [&](int32_t v) { return v < left ? left : (v > right - 1 ? right - 1 : v); };
    auto clampY = [&](int32_t v) { return v < top ? top : (v > bottom - 1 ? bottom - 1 : v); };
    *x0 = clampX(*x0);
    *x1 = clampX(*x1);
    *y0 = clampY(*y0);
    *y1 = clampY(*y1);
    return 1;
}

// Steps along the longer axis and lets the shorter one follow by its accumulated remainder. The
// clip rectangle is not applied here; DrawLineClipped does that first.
void DrawLine8(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0), stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const int32_t n = ax > ay ? ax : ay;
    int32_t accX = 0, accY = 0, x = x0, y = y0;
    // An accumulator must exceed n to step, so the first pass moves nothing and the start is
    // plotted twice; the two extra passes make the line reach its end. From (0,0) to (4,2) it
    // plots (0,0), (0,0), (1,0), (2,1), (3,1), (4,2). A line of no length still gives its point.
    for (int32_t i = 0; i < n + 2; ++i) {
        Put(x, y, colour);
        accX += ax;
        accY += ay;
        if (accX > n) {
            accX -= n;
            x += stepX;
        }
        if (accY > n) {
            accY -= n;
            y += stepY;
        }
    }
}

void DrawLineClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    if (ClipLine(&x0, &y0, &x1, &y1)) DrawLine8(x0, y0, x1, y1, colour);
}

// The input is read before anything is written, so out and in may be the same vector. out[3] is
// not written, and an axis other than 0 to 2 leaves out unchanged. Axis 1 turns x towards z, the
// opposite sense to RotateVectorAboutAxis about (0, 1, 0).
void RotateVectorAxis(float* out, const float* in, int32_t angle, int32_t axis) {
    const float s = SinOf(angle), c = CosOf(angle);
    const float x = in[0], y = in[1], z = in[2];
    switch (axis) {
    case 0:
        out[0] = x;
        out[1] = c * y - s * z;
        out[2] = s * y + c * z;
        break;
    case 1:
        out[0] = c * x - s * z;
        out[1] = y;
        out[2] = s * x + c * z;
        break;
    case 2:
        out[0] = c * x - s * y;
        out[1] = s * x + c * y;
        out[2] = z;
        break;
    default:
        break;
    }
}

// Rotates by the quaternion with scalar part c and vector part u, which is why the angle is
// halved. The axis must have length 1, or the result is scaled as well. The shift drops the lowest
// bit, so angles 4 and 5 turn alike.
void RotateVectorAboutAxis(float* out, const float* in, int32_t angle, const float* axis) {
    const int32_t h = angle >> 1;
    const float c = CosOf(h), s = SinOf(h);
    const float u[3] = {s * axis[0], s * axis[1], s * axis[2]};
    const float v[3] = {in[0], in[1], in[2]};
    const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const float uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // For a quarter turn, 512, about z, c * c and uu are both one half and cancel; (1, 0, 0) then
    // gets only the cross term and becomes (0, 1, 0).
    for (int i = 0; i < 3; ++i) out[i] = (c * c - uu) * v[i] + 2.0f * uv * u[i] + 2.0f * c * cross[i];
    out[3] = in[3];
}
