#pragma once
#include <cstdint>

struct PolygonRecord;
struct Polygon2D;

// Integer fillers for the 8-bit frame, apart from the span rasterizer: one-colour convex polygons
// (flat or Gouraud, with or without the 16-bit depth buffer, and the translucent forms the earlier
// build's HUD uses) and a disc showing a turned texture. They draw between the view window's left and
// right and within the screen's rows. Edge heights and span lengths of any size are taken: those the
// reciprocal table does not hold are divided out.

// A corner as the fillers take it.
struct FillCorner {
    int16_t x, y, depth;
    uint8_t colour;
};
// The most corners a polygon of a list brings (a clipped one); the Part's own polygons have at most 8.
constexpr int32_t kMaxFillCorners = 32;

// (a x b) >> 16 of two 16.16 numbers, through a 64-bit product.
int32_t FixedMul16(int32_t a, int32_t b);

void FillPolygonFlat(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count);
void FillPolygonGouraud(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count);
// The depth forms write a pixel and its depth only where the depth is below the buffer's.
void FillPolygonFlatDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                          const FillCorner* corners, int32_t count);
void FillPolygonGouraudDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                             const FillCorner* corners, int32_t count);
// Each pixel becomes the translucency block's entry at row (colour) and column (the pixel).
void FillPolygonTranslucent(uint8_t* frame, int32_t pitch, const FillCorner* corners, int32_t count);
void FillPolygonTranslucentDepth(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                                 const FillCorner* corners, int32_t count);

// Each polygon of a 3D list in one colour (its texture's first texel), flat or Gouraud as its flags
// say, depth-tested when they ask.
void DrawPolygonListFlat(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                         const PolygonRecord* list);
// The earlier build's form, over a 2D list: each corner's own colour, and the six fillers by flags.
void DrawPolygonListFlat(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                         const Polygon2D* list);

// A disc of the locked back buffer (gSurfaceDesc) showing the texture round its centre (u, v) turned
// by the angle (2048 a turn), textureRadius texels across the disc's radius.
void DrawRotatedDisc(int32_t centreX, int32_t centreY, int32_t radius, int32_t texturePitch,
                     const uint8_t* texels, int32_t centreU, int32_t centreV, int32_t textureRadius,
                     int32_t angle);
// One row segment x0..x1 (both drawn) with 16.16 texture coordinates from (u0, v0) to (u1, v1).
void DrawTexturedSpan(uint8_t* rowStart, const uint8_t* texels, int32_t texturePitch, int32_t x0, int32_t x1,
                      int32_t u0, int32_t v0, int32_t u1, int32_t v1);

// The translucency block's entry (rows 0..15 the shades, 16..47 the ramp shifts, the rest 0).
uint8_t TranslucentEntry(int32_t row, uint8_t pixel);
// The row of the block that shows a palette colour over the frame most nearly as the card's
// translucent polygons show it: the colour at alpha 127 over each colour of the palette
// (gTexturePalette). Only the ramp-shift rows are taken, so that a polygon's rows step evenly from
// corner to corner.
uint8_t CardTranslucentRow(uint8_t colour);
