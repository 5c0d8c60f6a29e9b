#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/ScreenPrimitives.h"
#include "frame/SineTable.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/PolygonFillers.h"
#include "render/SoftFrameBuffer.h"

// The earlier build's bodies of the screen-pixel drawing: the same pixels the card's program draws,
// written into the locked 8-bit frame (gSurfaceDesc). The HUD comes after the 3D view, so of the
// card's fixed depths only the screen picture's counts: it is nearer than the screen drawing, which
// the card hides behind the picture's own pixels (the front dots, as near as the picture, are not).
// The 2D lists keep their own depths.

namespace {

constexpr int32_t kCircleSegments = 32;
constexpr int32_t kCircleStep = 2048 / kCircleSegments; // 2048ths of a turn
constexpr float kPictureOneOverW = 1.0f;                // the screen picture's depth on the card

bool Locked() {
    return gSurfaceDesc.m_surface != nullptr;
}

// A pixel anywhere on the frame, as the card plots one anywhere on its screen.
void FrontDot(int32_t x, int32_t y, int32_t colour) {
    if (!Locked() || x < 0 || y < 0 || x >= gSurfaceDesc.m_width || y >= gSurfaceDesc.m_height) return;
    gSurfaceDesc.m_surface[static_cast<int64_t>(y) * gSurfaceDesc.m_pitch + x] = static_cast<uint8_t>(colour);
}

// A pixel of the screen drawing: behind the screen picture's own pixels.
void Dot(int32_t x, int32_t y, int32_t colour) {
    if (!ShownPictureCovers(x, y)) FrontDot(x, y, colour);
}

// A filled rectangle of the screen drawing (corners included), behind the screen picture's own pixels.
void FillBehindPicture(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    if (!Locked()) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, gSurfaceDesc.m_width - 1);
    y1 = std::min(y1, gSurfaceDesc.m_height - 1);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) Dot(x, y, colour);
}

// The card's line: as many pixels as the longer side is long, from the first end up to the last
// (which is left out), each at the floor of its evenly spaced point. A line of no length draws nothing.
void CardLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    const double xa = x0, ya = y0, dx = x1 - xa, dy = y1 - ya;
    const int64_t n = std::llrint(std::fmax(std::fabs(dx), std::fabs(dy)));
    for (int64_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        Dot(static_cast<int32_t>(std::floor(xa + dx * f)), static_cast<int32_t>(std::floor(ya + dy * f)),
            colour);
    }
}

void ClippedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    if (Locked() && ClipLine(&x0, &y0, &x1, &y1)) CardLine(x0, y0, x1, y1, colour);
}

} // namespace

void GlideDrawLine2D(float x0, float y0, float x1, float y1, int32_t paletteIndex) {
    ClippedLine(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                static_cast<int32_t>(y1), paletteIndex);
}

void GlideDrawPoint2D(int32_t x, int32_t y, int32_t colour) {
    Dot(x, y, colour);
}

void GlideDrawDotFront(int32_t x, int32_t y, int32_t colour) {
    FrontDot(x, y, colour);
}

// As near as the screen picture, or nearer, a rectangle is drawn over it.
void GlideFillRectDepth(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour, float oneOverW) {
    if (oneOverW >= kPictureOneOverW)
        FillScreenRect(x0, y0, x1, y1, static_cast<uint8_t>(colour));
    else
        FillBehindPicture(x0, y0, x1, y1, colour);
}

void GlideFillRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    FillBehindPicture(x0, y0, x1, y1, colour);
}

// The card's coverage: a row whose centre lies between the top and the bottom corner, and in it the
// pixels whose centres lie from the left edge up to (not on) the right one.
void GlideFillTriangle2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t colour) {
    if (!Locked()) return;
    struct Corner {
        int64_t x, y;
    } c[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    // Top to bottom; ties keep their order.
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    if (c[2].y < c[1].y) std::swap(c[1], c[2]);
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    const int64_t cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (cross == 0) return;
    // The first column at or right of an edge's crossing of a row's centre line.
    const auto column = [](const Corner& a, const Corner& b, int64_t row) {
        const int64_t dy = b.y - a.y, num = (2 * a.x - 1) * dy + (2 * row + 1 - 2 * a.y) * (b.x - a.x);
        const int64_t den = 2 * dy;
        return num >= 0 ? (num + den - 1) / den : -((-num) / den);
    };
    const int64_t first = std::max<int64_t>(c[0].y, 0),
                  end = std::min<int64_t>(c[2].y, gSurfaceDesc.m_height);
    for (int64_t row = first; row < end; ++row) {
        int64_t left = column(c[0], c[2], row);
        int64_t right = row < c[1].y ? column(c[0], c[1], row) : column(c[1], c[2], row);
        if (cross < 0) std::swap(left, right);
        left = std::max<int64_t>(left, 0);
        right = std::min<int64_t>(right, gSurfaceDesc.m_width);
        for (int64_t x = left; x < right; ++x)
            Dot(static_cast<int32_t>(x), static_cast<int32_t>(row), colour);
    }
}

void GlideDrawFrame2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    ClippedLine(x0, y0, x1, y0, colour);
    ClippedLine(x1, y0, x1, y1, colour);
    ClippedLine(x1, y1, x0, y1, colour);
    ClippedLine(x0, y1, x0, y0, colour);
}

// The card's 32 straight segments, each clipped on its own.
void GlideDrawCircle2D(int32_t centreX, int32_t centreY, int32_t radius, int32_t colour) {
    const float r = static_cast<float>(radius);
    const int32_t firstX = centreX + radius, firstY = centreY;
    int32_t x = firstX, y = firstY;
    for (int32_t k = 1; k < kCircleSegments; ++k) {
        const int32_t nx = centreX + static_cast<int32_t>(CosOf(kCircleStep * k) * r);
        const int32_t ny = centreY + static_cast<int32_t>(SinOf(kCircleStep * k) * r);
        ClippedLine(x, y, nx, ny, colour);
        x = nx;
        y = ny;
    }
    ClippedLine(x, y, firstX, firstY, colour);
}

// The card draws a polygon whichever way its corners turn; the software filler draws only those that
// turn clockwise on the screen, so one turned the other way goes in with its corners reversed. A
// translucent polygon's colours are the card's palette colours, which it shows at about half
// strength over the frame; the filler reads them as rows of the translucency block, so each goes in
// as the row that shows it most nearly so.
void GlideDrawPolyList(const Polygon2D* list) {
    uint16_t* depth = FrameDepthBuffer();
    if (!Locked() || !depth) return;
    for (const Polygon2D* p = list; p; p = p->next) {
        Polygon2D one = *p;
        one.next = nullptr;
        const int32_t count = std::clamp<int32_t>(p->count, 0, kMostPolygon2DCorners);
        if (count < 3 || !p->vertices) continue;
        double twiceArea = 0.0;
        for (int32_t i = 0; i < count; ++i) {
            const ScreenVertex& a = p->vertices[p->corners[i]];
            const ScreenVertex& b = p->vertices[p->corners[(i + 1) % count]];
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if (twiceArea < 0.0)
            for (int32_t i = 0; i < count; ++i) {
                one.corners[i] = p->corners[count - 1 - i];
                one.colours[i] = p->colours[count - 1 - i];
            }
        if (p->flags & kPoly2DTranslucent)
            for (int32_t i = 0; i < count; ++i) one.colours[i] = CardTranslucentRow(one.colours[i]);
        DrawPolygonListFlat(gSurfaceDesc.m_surface, gSurfaceDesc.m_pitch, depth, kFrameBufferWidth, &one);
    }
}
