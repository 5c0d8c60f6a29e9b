/*
 * Draws points, lines, rectangles, triangles, circles and polygon lists straight in screen pixels
 * on the card, coloured through the palette. The single shapes set their combine, blend and depth
 * state at each call, mostly through one shared helper, so they do not depend on what was drawn
 * before. Lines and circle segments are clipped in whole pixels first; filled shapes go to the
 * card as they come. The depth test stays on throughout, so a shape's fixed 1/w decides what it
 * covers, and the polygon list takes 1/w from its own vertices.
 */
#include "render/Glide2D.h"

#include <algorithm>

#include "frame/ScreenFont.h"
#include "frame/SineTable.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"

namespace {

using plat::CombineFactor;
using plat::CombineFn;
using plat::CombineLocal;
using plat::CombineOther;

constexpr float kScreenDepth = 0.5f; // 1/w of most screen drawing

// Fog off, opaque, colour = iterated, W-buffer less-or-equal, the depth mask as asked.
plat::Voodoo3D& FlatState(bool depthWrite) {
    // Returns the card so that a draw call can be chained to it. The state stays set after the
    // draw.
    plat::Voodoo3D& card = GameCard();
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Iterated, false);
    card.SetAlphaBlend(false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    card.SetDepthMask(depthWrite);
    return card;
}

// The colour keeps its low byte alone, so 256 draws as index 0. Corners given the same index make
// a flat shape, since the iterated colour then has nothing to blend between.
plat::VVertex Vertex(float x, float y, int32_t colour, float oneOverW) {
    const uint8_t index = static_cast<uint8_t>(colour);
    plat::VVertex v;
    v.x = x;
    v.y = y;
    v.r = PaletteRed(index);
    v.g = PaletteGreen(index);
    v.b = PaletteBlue(index);
    v.oow = oneOverW;
    return v;
}

} // namespace

void GlideDrawLine2D(float x0, float y0, float x1, float y1, int32_t paletteIndex) {
    // Ends are cut to whole pixels before clipping (10.9 becomes 10), and ClipLine then moves them
    // in place, so the code below must use these copies and not the arguments.
    int32_t ix0 = static_cast<int32_t>(x0), iy0 = static_cast<int32_t>(y0);
    int32_t ix1 = static_cast<int32_t>(x1), iy1 = static_cast<int32_t>(y1);
    // Wholly outside: no state is touched either.
    if (!ClipLine(&ix0, &iy0, &ix1, &iy1)) return;
    plat::Voodoo3D& card = GameCard();
    card.SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One, plat::CombineLocal::Constant,
                         plat::CombineOther::Iterated, false);
    card.SetAlphaBlend(false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    card.SetDepthMask(true);
    const uint8_t index = static_cast<uint8_t>(paletteIndex);
    plat::VVertex a, b;
    a.r = b.r = PaletteRed(index);
    a.g = b.g = PaletteGreen(index);
    a.b = b.b = PaletteBlue(index);
    a.oow = b.oow = 0.5f;
    a.x = static_cast<float>(ix0);
    a.y = static_cast<float>(iy0);
    b.x = static_cast<float>(ix1);
    b.y = static_cast<float>(iy1);
    card.DrawLine(a, b);
}

void GlideDrawPoint2D(int32_t x, int32_t y, int32_t colour) {
    FlatState(true).DrawPoint(Vertex(static_cast<float>(x), static_cast<float>(y), colour, kScreenDepth));
}

// The dot is a line one pixel long. At 1/w 1.0 it passes the depth test over the drawing at 0.5,
// and with the mask off it leaves no depth that would hide later drawing.
void GlideDrawDotFront(int32_t x, int32_t y, int32_t colour) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    FlatState(false).DrawLine(Vertex(fx, fy, colour, 1.0f), Vertex(fx, fy + 1, colour, 1.0f));
}

void GlideFillRectDepth(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour, float oneOverW) {
    plat::Voodoo3D& card = FlatState(true);
    const float left = static_cast<float>(x0), top = static_cast<float>(y0);
    // The far edges go one pixel on because x1 and y1 are inclusive: 10 to 19 gives edges 10 and
    // 20, ten pixels, and x0 equal to x1 still fills one column.
    const float right = static_cast<float>(x1 + 1), bottom = static_cast<float>(y1 + 1);
    const plat::VVertex a = Vertex(left, top, colour, oneOverW), b = Vertex(right, top, colour, oneOverW);
    const plat::VVertex c = Vertex(right, bottom, colour, oneOverW),
                        d = Vertex(left, bottom, colour, oneOverW);
    card.DrawTriangle(a, b, c);
    card.DrawTriangle(a, c, d);
}

void GlideFillRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    GlideFillRectDepth(x0, y0, x1, y1, colour, kScreenDepth);
}

void GlideFillTriangle2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t colour) {
    const auto corner = [colour](int32_t x, int32_t y) {
        return Vertex(static_cast<float>(x), static_cast<float>(y), colour, kScreenDepth);
    };
    FlatState(true).DrawTriangle(corner(x0, y0), corner(x1, y1), corner(x2, y2));
}

// Four separate lines, each clipped alone, so a side off the screen leaves the others whole. Here
// x1 and y1 are the lines' own coordinates, without the extra pixel of the filled rectangle.
void GlideDrawFrame2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    const float l = static_cast<float>(x0), t = static_cast<float>(y0);
    const float r = static_cast<float>(x1), b = static_cast<float>(y1);
    GlideDrawLine2D(l, t, r, t, colour);
    GlideDrawLine2D(r, t, r, b, colour);
    GlideDrawLine2D(r, b, l, b, colour);
    GlideDrawLine2D(l, b, l, t, colour);
}

void GlideDrawCircle2D(int32_t centreX, int32_t centreY, int32_t radius, int32_t colour) {
    plat::Voodoo3D& card = FlatState(true);
    const float r = static_cast<float>(radius);
    // The ends come in by value: clipping changes these copies alone, and the next segment still
    // starts from the unclipped point.
    auto segment = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        if (ClipLine(&x0, &y0, &x1, &y1))
            card.DrawLine(Vertex(static_cast<float>(x0), static_cast<float>(y0), colour, kScreenDepth),
                          Vertex(static_cast<float>(x1), static_cast<float>(y1), colour, kScreenDepth));
    };
    const int32_t firstX = centreX + radius, firstY = centreY;
    int32_t x = firstX, y = firstY;
    for (int32_t k = 1; k < 32; ++k) {
        // 32 steps of 64 units make the full turn; step 8, at 512, is the quarter turn.
        const int32_t angle = 64 * k;
        // The offset is truncated before the centre is added, so it is cut toward the centre on
        // both sides and the outline stays symmetrical.
        const int32_t nx = centreX + static_cast<int32_t>(CosOf(angle) * r);
        const int32_t ny = centreY + static_cast<int32_t>(SinOf(angle) * r);
        segment(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    // The last segment ends on the stored first point, not on a computed one, so rounding cannot
    // leave the outline open.
    segment(x, y, firstX, firstY);
}

void GlideDrawPolyList(const Polygon2D* list) {
    plat::Voodoo3D& card = GameCard();
    card.SetAlphaBlend(false);
    // Alpha comes from this constant alone, so translucent polygons all blend equally; opaque ones
    // ignore it because blending is off.
    card.SetConstantColor(0x7F000000);
    card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Constant, false);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Iterated, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    plat::VVertex corners[32];
    for (const Polygon2D* p = list; p; p = p->next) {
        const bool translucent = p->flags & kPoly2DTranslucent;
        if (translucent) card.SetAlphaBlend(true);
        card.SetDepthMask(p->flags & kPoly2DDepthWrite);
        // The count is a signed byte and the colours have eight entries: a negative count becomes
        // 0 and a larger one stops at 8.
        const int32_t count = std::clamp<int32_t>(p->count, 0, 8);
        for (int32_t i = 0; i < count && p->vertices; ++i) {
            // Corners are indices into the vertex array, while colours go by corner, so one vertex
            // can carry different colours in different polygons.
            const ScreenVertex& v = p->vertices[p->corners[i]];
            corners[i] = Vertex(SnapSixteenth(v.x), SnapSixteenth(v.y), p->colours[i], v.z);
        }
        if (p->vertices) GlideDrawCorners(count, corners);
        // Blending must go off again here, since the next polygon turns it on but does not turn it
        // off.
        if (translucent) {
            card.SetAlphaBlend(false);
            card.SetDepthMask(true);
        }
    }
}
