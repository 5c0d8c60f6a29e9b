/*
 * Lays out 8-bit text with one font and paints it as single-colour glyphs on an 8-bit surface. The
 * text is first cut into lines held as byte ranges, and those ranges are then either measured or
 * drawn. Measuring, wrapping, centring and drawing share one rule for a character's width, so a
 * measured size matches what is painted. Positions within a line count from that line's own start,
 * which is what tab stops depend on.
 */
#include "platform/gdi/TextDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// The range is half-open, and it leaves out the line break and any spaces dropped where a line was
// wrapped.
struct Line {
    int32_t start, end; // byte range in the text
};

// x is the distance from the line's start, and a tab fills up to the next stop without extra
// spacing. With an average width of 6 the stops are 48 apart: at x = 50 a tab is 46 wide, and at x
// = 48 it is a full 48.
int32_t CharWidth(const TextStyle& style, uint8_t ch, int32_t x, uint32_t flags) {
    if (ch == '\t' && (flags & kTextExpandTabs)) {
        int32_t stop = 8 * style.font->AverageWidth();
        return (x / stop + 1) * stop - x;
    }
    return style.font->Advance(ch) + style.extraSpacing;
}

// The running x goes into each step because a tab's width depends on it, so widths of separate
// pieces can't simply be added up when tabs are expanded.
int32_t RangeWidth(const TextStyle& style, const char* text, int32_t start, int32_t end, uint32_t flags) {
    int32_t x = 0;
    for (int32_t i = start; i < end; ++i) x += CharWidth(style, static_cast<uint8_t>(text[i]), x, flags);
    return x;
}

void BreakLines(const TextStyle& style, const char* text, int32_t length, int32_t width, uint32_t flags,
                std::vector<Line>& lines) {
    int32_t i = 0;
    // The test includes i == length so that empty text still gives one empty line, and text ending
    // in '\n' gives an empty last line.
    while (i <= length) {
        int32_t paraEnd = i;
        if (!(flags & kTextSingleLine))
            while (paraEnd < length && text[paraEnd] != '\n') ++paraEnd;
        else
            paraEnd = length;
        int32_t end = paraEnd;
        if (end > i && text[end - 1] == '\r') --end;
        if (!(flags & kTextWordBreak) || (flags & kTextSingleLine)) {
            lines.push_back({i, end});
        } else {
            int32_t lineStart = i;
            while (true) {
                // Take words while they fit; the first word of a line is always taken.
                int32_t at = lineStart, lastFit = -1;
                // Each word is taken together with the spaces before it. If only "ab" of "ab cd"
                // fits, the first pass sets lastFit to 2, the second stops at 5, the line is {0,
                // 2} and the next starts at 3, past the space.
                while (at < end) {
                    int32_t wordEnd = at;
                    while (wordEnd < end && text[wordEnd] == ' ') ++wordEnd;
                    while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
                    if (lastFit >= 0 && RangeWidth(style, text, lineStart, wordEnd, flags) > width) break;
                    lastFit = wordEnd;
                    at = wordEnd;
                }
                // Nothing was taken only if the paragraph is empty; it still gets its own empty
                // line.
                if (lastFit < 0) lastFit = end;
                lines.push_back({lineStart, lastFit});
                lineStart = lastFit;
                while (lineStart < end && text[lineStart] == ' ') ++lineStart;
                if (lineStart >= end) break;
            }
        }
        if (paraEnd >= length) break;
        i = paraEnd + 1;
    }
}

// Pixels are written without a check against the surface, so clip must already lie within it.
// Glyph rows hold one bit per pixel, leftmost in the high bit: column 10 is byte 1, mask 0x20.
// Clear bits leave the background as it is.
void DrawGlyph(Surface8& surface, const Rect& clip, const Font::Glyph& g, int32_t penX, int32_t baseline,
               uint8_t colour) {
    uint8_t* px = surface.Pixels();
    const int32_t pitch = surface.Pitch();
    for (int32_t y = 0; y < g.rows; ++y) {
        int32_t sy = baseline - g.top + y;
        if (sy < clip.top || sy >= clip.bottom) continue;
        const uint8_t* bits = g.bits.get() + static_cast<size_t>(y) * g.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            if (!(bits[x >> 3] & (0x80 >> (x & 7)))) continue;
            int32_t sx = penX + g.left + x;
            if (sx < clip.left || sx >= clip.right) continue;
            px[static_cast<size_t>(sy) * pitch + sx] = colour;
        }
    }
}

} // namespace

int32_t MeasureLine8(const TextStyle& style, const char* text, int32_t length, uint32_t flags) {
    if (!style.font || !text) return 0;
    return RangeWidth(style, text, 0, length < 0 ? static_cast<int32_t>(std::strlen(text)) : length, flags);
}

int32_t DrawText8(Surface8* surface, const Rect* clip, const TextStyle& style, const char* text,
                  int32_t length, Rect* rect, uint32_t flags) {
    if (!style.font || !text || !rect) return 0;
    if (length < 0) length = static_cast<int32_t>(std::strlen(text));
    const int32_t width = rect->right - rect->left;
    std::vector<Line> lines;
    BreakLines(style, text, length, width, flags, lines);
    const int32_t lineHeight = style.font->LineHeight();
    const int32_t height = static_cast<int32_t>(lines.size()) * lineHeight;
    // This comes before the surface test, so measuring works with no surface. Wrapping has already
    // used the rectangle's old width; only then is its right edge replaced.
    if (flags & kTextCalcRect) {
        int32_t widest = 0;
        for (const Line& l : lines) widest = std::max(widest, RangeWidth(style, text, l.start, l.end, flags));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!surface) return height;
    Rect area{0, 0, surface->Width(), surface->Height()};
    if (clip) {
        area.left = std::max(area.left, clip->left);
        area.top = std::max(area.top, clip->top);
        area.right = std::min(area.right, clip->right);
        area.bottom = std::min(area.bottom, clip->bottom);
    }
    // The drawing area only ever shrinks from the surface's bounds. If the parts don't overlap it
    // ends up empty, and DrawGlyph then skips every pixel.
    if (!(flags & kTextNoClip)) {
        area.left = std::max(area.left, rect->left);
        area.top = std::max(area.top, rect->top);
        area.right = std::min(area.right, rect->right);
        area.bottom = std::min(area.bottom, rect->bottom);
    }
    int32_t y = rect->top;
    for (const Line& l : lines) {
        int32_t x = rect->left;
        // In a width of 100, a line of 60 moves right by 20. A line of 140 moves left by 20 and so
        // overhangs both sides equally.
        if (flags & kTextCenter) x += (width - RangeWidth(style, text, l.start, l.end, flags)) / 2;
        int32_t pen = 0;
        for (int32_t i = l.start; i < l.end; ++i) {
            uint8_t ch = static_cast<uint8_t>(text[i]);
            int32_t advance = CharWidth(style, ch, pen, flags);
            if (!(ch == '\t' && (flags & kTextExpandTabs)))
                DrawGlyph(*surface, area, style.font->GetGlyph(ch), x + pen, y + style.font->Ascent(),
                          style.colour);
            pen += advance;
        }
        y += lineHeight;
    }
    surface->Touch();
    return height;
}

} // namespace plat
