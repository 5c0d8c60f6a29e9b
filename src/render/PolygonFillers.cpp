/*
 * Fills convex polygons and a turned, textured disc into the 8-bit frame with 16.16 integer steps.
 * The six polygon fillers are instances of one template, Fill, which splits the corners into two
 * chains of edges from top to bottom and walks both down together, interpolating colour and depth
 * between them. The two list drawers turn records into corners and pick a filler from the flags.
 * The disc is cut into rows for DrawTexturedSpan. The view window, screen size and shade tables
 * are globals, so they must be set first.
 */
#include "render/PolygonFillers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/SineTable.h"
#include "render/FixedReciprocalTable.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/PolygonRecord.h"
#include "render/TexturePalette.h"

namespace {

constexpr int32_t kOne = 0x10000; // 1 in 16.16
constexpr int32_t kShadeRows = 16;
constexpr int32_t kRampShiftRows = 32;
constexpr double kCardAlpha = 127.0 / 255.0; // the card's translucent polygons

// 0x10000 / n: from the table where it holds n, else divided out, so that no size reads past it.
int64_t Reciprocal(int64_t n) {
    // A length of zero or less gives 0, so steps made from it vanish and nothing divides by zero.
    if (n <= 0) return 0;
    if (n < kFixedReciprocalEntries && gFixedReciprocalTable) return gFixedReciprocalTable[n];
    return kOne / n;
}

enum class Colouring { Flat, Gouraud, Translucent };

// One edge of a chain, with its 16.16 steps per row.
struct Edge {
    int32_t y0, y1;
    int64_t x, colour, depth;             // at y0
    // These need 64 bits: on an edge one row high, from x -32768 to 32767, xStep is 65536 * 65535
    // = 4294901760, past the 32-bit range.
    int64_t xStep, colourStep, depthStep; // per row
};

// The edges from the top corner to the bottom one, stepping dir through the corners; rising and
// level edges are left out.
int32_t BuildChain(const FillCorner* c, int32_t count, int32_t top, int32_t bottom, int32_t dir, Edge* out) {
    int32_t n = 0;
    for (int32_t i = top; i != bottom && n < kMaxFillCorners;) {
        const int32_t j = (i + dir + count) % count;
        const FillCorner& a = c[i];
        const FillCorner& b = c[j];
        if (b.y > a.y) {
            const int64_t r = Reciprocal(b.y - a.y);
            out[n++] = Edge{a.y,
                            b.y,
                            int64_t{a.x} * kOne,
                            int64_t{a.colour} * kOne,
                            int64_t{a.depth} * kOne,
                            r * (b.x - a.x),
                            r * (b.colour - a.colour),
                            r * (b.depth - a.depth)};
        }
        i = j;
    }
    return n;
}

uint8_t* FrameRow(uint8_t* frame, int32_t pitch, int32_t y) {
    return frame + static_cast<int64_t>(y) * pitch;
}

template <Colouring kind, bool depthTested>
void Fill(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch, const FillCorner* c,
          int32_t count) {
    if (!frame || !c || count < 3 || (depthTested && !depth)) return;
    count = std::min(count, kMaxFillCorners);
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        // Strict comparisons keep the first of several equally high or low corners. With a level
        // top, one chain skips the level edge and starts at its far corner, so the first row has
        // its full width.
        if (c[i].y < c[top].y) top = i;
        if (c[i].y > c[bottom].y) bottom = i;
    }
    Edge left[kMaxFillCorners], right[kMaxFillCorners];
    const int32_t leftCount = BuildChain(c, count, top, bottom, -1, left);
    const int32_t rightCount = BuildChain(c, count, top, bottom, 1, right);
    if (leftCount + rightCount < 2 || leftCount == 0 || rightCount == 0) return;
    // Chain 1 must be the left one; a polygon turned the other way is not drawn.
    if (left[0].x != right[0].x ? right[0].x < left[0].x : right[0].xStep < left[0].xStep) return;

    // Spans stay within the view window and the screen's columns.
    const int32_t windowLeft = std::max(gViewWindow.leftInt, 0);
    const int32_t windowRight = std::min(gViewWindow.rightInt, gScreenWidth);
    const uint8_t flatColour = c[0].colour;
    int32_t li = 0, ri = 0;
    Edge l = left[0], r = right[0];
    // No end test is needed: the loop returns when either chain runs out or the screen's last row
    // is passed. Corners from y 10 to 14 fill rows 10 to 13, leaving row 14 to a polygon that
    // starts there.
    for (int32_t y = std::min(left[0].y0, right[0].y0);; ++y) {
        // The row at an edge's end belongs to the next edge.
        while (y >= l.y1) {
            if (++li >= leftCount) return;
            l = left[li];
        }
        while (y >= r.y1) {
            if (++ri >= rightCount) return;
            r = right[ri];
        }
        if (y >= gScreenHeight) return;
        // Rows above the screen are not drawn, yet the edges still step through them so that row 0
        // gets the right ends.
        if (y >= 0) {
            const int64_t xl = l.x >> 16, xr = r.x >> 16;
            int64_t start = xl, end = xr;
            bool drawn = true;
            if (xl >= windowLeft)
                drawn = xl < windowRight;
            else if (xr >= windowLeft)
                start = windowLeft;
            else
                drawn = false;
            if (end >= windowRight) end = windowRight - 1;
            if (drawn && end >= start) {
                // Colour and depth across the span, from its unclipped ends.
                const int64_t span = Reciprocal(xr - xl + 1);
                // Both ends are drawn, hence the + 1 in the length. For xl = 10, xr = 13 and
                // colours 0 and 8, span is 16384 and the step 2, giving 0, 2, 4, 6; the right
                // edge's own value is not quite reached.
                const int64_t colourStep = ((r.colour - l.colour) * span) >> 16;
                const int64_t depthStep = ((r.depth - l.depth) * span) >> 16;
                // A span cut on the left starts as many steps in as columns were cut, so clipping
                // does not shift the shading.
                int64_t colour = l.colour + colourStep * (start - xl);
                int64_t z = l.depth + depthStep * (start - xl);
                uint8_t* row = FrameRow(frame, pitch, y);
                uint16_t* depthRow = depthTested ? depth + static_cast<int64_t>(y) * depthPitch : nullptr;
                if (kind == Colouring::Flat && !depthTested) {
                    std::memset(row + start, flatColour, static_cast<size_t>(end - start + 1));
                } else {
                    // Colour and depth advance in the loop header, so a pixel rejected by continue
                    // still steps them.
                    for (int64_t x = start; x <= end; ++x, colour += colourStep, z += depthStep) {
                        if (depthTested) {
                            const uint16_t d = static_cast<uint16_t>(z >> 16);
                            // Smaller is nearer, and an equal depth is rejected, so of two
                            // polygons at the same depth the first drawn stays.
                            if (d >= depthRow[x]) continue;
                            depthRow[x] = d;
                        }
                        const uint8_t index = static_cast<uint8_t>(colour >> 16);
                        if (kind == Colouring::Flat)
                            row[x] = flatColour;
                        else if (kind == Colouring::Gouraud)
                            row[x] = index;
                        else
                            row[x] = TranslucentEntry(static_cast<int32_t>(colour >> 16), row[x]);
                    }
                }
            }
        }
        l.x += l.xStep;
        l.colour += l.colourStep;
        l.depth += l.depthStep;
        r.x += r.xStep;
        r.colour += r.colourStep;
        r.depth += r.depthStep;
    }
}

// A float coordinate as a fill corner takes it: truncated, held to 16 bits.
int16_t Truncated(float v) {
    // A NaN is the one value unequal to itself; clamp would let it through, and converting it is
    // undefined. Otherwise 12.7 gives 12 and 40000 gives 32767.
    if (!(v == v)) return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

} // namespace

// Reads two tables as one run of rows: row 20 is row 4 of gRampShiftTable. A row outside both is
// not used as an index.
uint8_t TranslucentEntry(int32_t row, uint8_t pixel) {
    if (row >= 0 && row < kShadeRows) return gShadeTable[row][pixel];
    if (row >= kShadeRows && row < kShadeRows + kRampShiftRows)
        return gRampShiftTable[row - kShadeRows][pixel];
    return 0;
}

// Tries each ramp-shift row against the 256 palette colours, 8192 entries in all, and keeps the
// row with the least summed squared error. The answer fits the palette and tables as they are at
// the call, so it must be asked again when they change.
uint8_t CardTranslucentRow(uint8_t colour) {
    const double ink[3] = {static_cast<double>(PaletteRed(colour)), static_cast<double>(PaletteGreen(colour)),
                           static_cast<double>(PaletteBlue(colour))};
    int32_t best = kShadeRows;
    double bestError = -1.0;
    for (int32_t row = kShadeRows; row < kShadeRows + kRampShiftRows; ++row) {
        double error = 0.0;
        for (int32_t p = 0; p < 256; ++p) {
            const auto pixel = static_cast<uint8_t>(p);
            const uint8_t shown = TranslucentEntry(row, pixel);
            const double behind[3] = {static_cast<double>(PaletteRed(pixel)),
                                      static_cast<double>(PaletteGreen(pixel)),
                                      static_cast<double>(PaletteBlue(pixel))};
            const double got[3] = {static_cast<double>(PaletteRed(shown)),
                                   static_cast<double>(PaletteGreen(shown)),
                                   static_cast<double>(PaletteBlue(shown))};
            for (int32_t c = 0; c < 3; ++c) {
                // The wanted colour is kCardAlpha of the ink and the rest of the pixel behind: 200
                // over 100 gives about 149.8.
                const double d = got[c] - (behind[c] + kCardAlpha * (ink[c] - behind[c]));
                error += d * d;
            }
        }
        // The first of equally near rows: the one that darkens most.
        if (bestError < 0.0 || error < bestError) {
            bestError = error;
            best = row;
        }
    }
    return static_cast<uint8_t>(best);
}

// For example 0x18000 * 0x20000 (1.5 * 2.0) overflows 32 bits before the shift, and gives 0x30000
// (3.0) after it.
int32_t FixedMul16(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

void FillPolygonFlat(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count) {
    Fill<Colouring::Flat, false>(frame, pitch, nullptr, 0, corners, count);
}

void FillPolygonGouraud(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count) {
    Fill<Colouring::Gouraud, false>(frame, pitch, nullptr, 0, corners, count);
}

void FillPolygonFlatDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                          const FillCorner* corners, int32_t count) {
    Fill<Colouring::Flat, true>(frame, pitch, depth, depthPitch, corners, count);
}

void FillPolygonGouraudDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                             const FillCorner* corners, int32_t count) {
    Fill<Colouring::Gouraud, true>(frame, pitch, depth, depthPitch, corners, count);
}

// The corner colours are row numbers rather than palette indices, and are interpolated across the
// polygon as Gouraud colours are.
void FillPolygonTranslucent(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count) {
    Fill<Colouring::Translucent, false>(frame, pitch, nullptr, 0, corners, count);
}

void FillPolygonTranslucentDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                                 const FillCorner* corners, int32_t count) {
    Fill<Colouring::Translucent, true>(frame, pitch, depth, depthPitch, corners, count);
}

void DrawPolygonListFlat(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                         const PolygonRecord* list) {
    FillCorner corners[kMaxFillCorners];
    for (const PolygonRecord* p = list; p; p = p->next) {
        const int32_t count = std::min(p->vertexCount, kMaxFillCorners);
        if (count < 3 || !p->vertices) continue;
        const TextureImage* image = p->texture;
        const uint8_t colour = image && image->pixels ? *static_cast<const uint8_t*>(image->pixels) : 0;
        bool whole = true;
        for (int32_t i = 0; i < count; ++i) {
            // Corners go in last to first, which reverses the winding. Fill drops a polygon whose
            // first chain is not on the left, so the order here decides which side is visible.
            const ScreenVertex* v = p->vertices[count - 1 - i];
            if (!v) whole = false;
            if (!whole) break;
            corners[i] = FillCorner{Truncated(v->x), Truncated(v->y), Truncated(v->z), colour};
        }
        // A polygon with a missing corner is skipped entirely, since the array is then only partly
        // filled and may still hold corners of an earlier record.
        if (!whole) continue;
        const bool depthTested = p->flags & (kPolyDepthWrite | kPolyDepthTest);
        if (depthTested)
            (p->flags & kPolyGouraud)
                ? FillPolygonGouraudDepth(frame, pitch, depth, depthPitch, corners, count)
                : FillPolygonFlatDepth(frame, pitch, depth, depthPitch, corners, count);
        else
            (p->flags & kPolyGouraud) ? FillPolygonGouraud(frame, pitch, corners, count)
                                      : FillPolygonFlat(frame, pitch, corners, count);
    }
}

void DrawPolygonListFlat(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                         const Polygon2D* list) {
    FillCorner corners[8];
    for (const Polygon2D* p = list; p; p = p->next) {
        const int32_t count = std::clamp<int32_t>(p->count, 0, 8);
        if (count < 3 || !p->vertices) continue;
        for (int32_t i = 0; i < count; ++i) {
            // The corners are indices into the vertices array, taken in their own order, not
            // reversed as in the 3D form.
            const ScreenVertex& v = p->vertices[p->corners[i]];
            corners[i] = FillCorner{Truncated(v.x), Truncated(v.y), Truncated(v.z), p->colours[i]};
        }
        const uint32_t flags = p->flags;
        if (flags & (kPolyDepthWrite | kPolyDepthTest)) {
            // Gouraud is asked before translucent, here and below, so a polygon with both flags is
            // drawn as Gouraud.
            if (flags & kPolyGouraud)
                FillPolygonGouraudDepth(frame, pitch, depth, depthPitch, corners, count);
            else if (flags & kPolyTranslucent)
                FillPolygonTranslucentDepth(frame, pitch, depth, depthPitch, corners, count);
            else
                FillPolygonFlatDepth(frame, pitch, depth, depthPitch, corners, count);
        } else if (flags & kPolyGouraud) {
            FillPolygonGouraud(frame, pitch, corners, count);
        } else if (flags & kPolyTranslucent) {
            FillPolygonTranslucent(frame, pitch, corners, count);
        } else {
            FillPolygonFlat(frame, pitch, corners, count);
        }
    }
}

void DrawTexturedSpan(uint8_t* rowStart, const uint8_t* texels, int32_t texturePitch, int32_t x0, int32_t x1,
                      int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    if (!rowStart || !texels || x1 < 0 || x0 >= gScreenWidth || x1 < x0) return;
    // The pixel at x1 counts too, so a segment from 0 to 3 has four: u running from 0 to 8.0 moves
    // 2.0 a pixel and shows texels 0, 2, 4 and 6.
    const int64_t span = Reciprocal(int64_t{x1} - x0 + 1);
    const int64_t uStep = (span * (int64_t{u1} - u0)) >> 16;
    const int64_t vStep = (span * (int64_t{v1} - v0)) >> 16;
    // A cut end moves along the same steps, so the pixels left show what they would uncut.
    const int32_t start = std::max(x0, 0), end = std::min(x1, gScreenWidth - 1);
    int64_t u = u0 + uStep * (start - x0), v = v0 + vStep * (start - x0);
    for (int32_t x = start; x <= end; ++x, u += uStep, v += vStep)
        rowStart[x] = texels[(v >> 16) * texturePitch + (u >> 16)];
}

void DrawRotatedDisc(int32_t centreX, int32_t centreY, int32_t radius, int32_t texturePitch,
                     const uint8_t* texels, int32_t centreU, int32_t centreV, int32_t textureRadius,
                     int32_t angle) {
    uint8_t* frame = gSurfaceDesc.m_surface;
    const int32_t pitch = gSurfaceDesc.m_pitch;
    if (!frame || !texels || radius <= 0) return;
    // Texels per pixel, and the turn, in 16.16.
    const int64_t scale = int64_t{textureRadius} * Reciprocal(radius);
    const int64_t cosine = static_cast<int64_t>(CosOf(angle & 0x7ff) * static_cast<float>(kOne));
    const int64_t sine = static_cast<int64_t>(SinOf(angle & 0x7ff) * static_cast<float>(kOne));
    // These are the steps in u and v for one pixel to the right. With textureRadius 32 and radius
    // 64, scale is 32 * 1024 = 32768, half a texel a pixel. At angle 0, b is 0 and v falls as y
    // grows.
    const int64_t a = (scale * cosine) >> 16, b = (scale * sine) >> 16;
    const int64_t u = int64_t{centreU} * kOne, v = int64_t{centreV} * kOne;
    // Rows off the screen are dropped here; columns are passed uncut, as DrawTexturedSpan needs
    // the true ends to get the steps right.
    auto row = [&](int32_t y, int32_t x0, int32_t x1) {
        if (y < 0 || y >= gScreenHeight) return;
        const int64_t dy = y - centreY, dx0 = x0 - centreX, dx1 = x1 - centreX;
        DrawTexturedSpan(
            frame + static_cast<int64_t>(y) * pitch, texels, texturePitch, x0, x1,
            static_cast<int32_t>(u + a * dx0 + b * dy), static_cast<int32_t>(v + b * dx0 - a * dy),
            static_cast<int32_t>(u + a * dx1 + b * dy), static_cast<int32_t>(v + b * dx1 - a * dy));
    };
    // Traces the circle in whole numbers: e is a running error that tells when r must shrink as i
    // grows. Radius 3 gives the pairs (0, 3) and (1, 2), so rows 0 to 3 from the centre reach 3,
    // 2, 1 and 0 pixels to each side.
    int32_t i = 0, r = radius, e = 1 - radius;
    while (r >= i) {
        // The centre row is drawn twice when i is 0; spans overwrite rather than blend, so the
        // repeat does no harm.
        row(centreY - r, centreX - i, centreX + i);
        row(centreY + r, centreX - i, centreX + i);
        row(centreY - i, centreX - r, centreX + r);
        row(centreY + i, centreX - r, centreX + r);
        e += 2 * i + 3;
        if (e >= 0) {
            e -= 2 * r - 2;
            --r;
        }
        ++i;
    }
}
