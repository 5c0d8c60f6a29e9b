#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// Screen-pixel drawing on top of the 3D view, in palette colours, each routine at its own fixed
// depth and setting the whole state it needs at every call. The earlier build draws the same pixels
// into its locked 8-bit frame (render/Soft2D.cpp), 2D lists over its depth buffer.

constexpr int32_t kMostPolygon2DCorners = 8;

// One polygon of the frame's 2D list: corners index the vertex array (screen x, y and 1/w).
struct Polygon2D {
    int8_t count; // at most 8
    int16_t corners[9];
    const ScreenVertex* vertices;
    uint8_t colours[8];
    uint32_t flags; // kPoly2DDepthWrite, kPoly2DTranslucent
    Polygon2D* next;
};
enum : uint32_t {
    kPoly2DDepthWrite = 0x8,
    kPoly2DTranslucent = 0x800,
};

void GlideDrawPoint2D(int32_t x, int32_t y, int32_t colour);
// A one-pixel dot in front of everything that does not write depth.
void GlideDrawDotFront(int32_t x, int32_t y, int32_t colour);
// The pixels x0..x1, y0..y1 inclusive, not clipped.
void GlideFillRectDepth(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour, float oneOverW);
void GlideDrawFrame2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
// A flat triangle in one colour at 1/w 0.5, its corners on pixel corners, not clipped: the pixels
// whose centres lie inside it, or on a left or top edge.
void GlideFillTriangle2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t colour);
// A 32-segment outline, each segment clipped on its own.
void GlideDrawCircle2D(int32_t centreX, int32_t centreY, int32_t radius, int32_t colour);
void GlideDrawPolyList(const Polygon2D* list);
