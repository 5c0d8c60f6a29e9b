#pragma once
#include <cstdint>

#include "platform/voodoo/VoodooTypes.h"
#include "render/TextureManager.h" // gTextureFrame and BeginTextureFrame, which the frame calls

// Glide set-up and 2D helpers of the renderer that the frame (through the hooks the card installs
// when it starts) and the display code call.
void FreeGlideOverlays();
// Text in the built-in font straight into the card's back buffer, past the pixel pipeline: the
// frame's text drawer while a mission draws through the card. A refused lock draws nothing.
void DrawCardText(const char* text);
// A clipped screen line in a palette colour at 1/w 0.5, depth tested and written.
void GlideDrawLine2D(float x0, float y0, float x1, float y1, int32_t paletteIndex);
// A convex polygon as count - 2 triangles zig-zagging down from its top corner, with the card's
// state as the caller set it.
void GlideDrawPolygon(int32_t count, const plat::VVertex* vertices);
// A triangle as it comes, or a larger polygon by GlideDrawPolygon; nothing below three corners.
void GlideDrawCorners(int32_t count, const plat::VVertex* vertices);
struct ScreenVertex;
// A card corner at a transformed vertex: its position snapped to 1/16 pixel and its 1/w; the rest 0.
plat::VVertex SnappedCorner(const ScreenVertex& v);
// Clears the back buffer, swaps at once and clears the new back buffer.
void GlideSwapBuffers();
struct TextureImage;
// The palette index of an image's first texel: the outline colour of a textured polygon drawn with
// colour -1. On the card's path the image's texture record is read; 0 when it holds no 8-bit texels.
int32_t FirstTexelOf(const TextureImage* image);
// GlideBlitImage with the destination cut to the clip rectangle; nothing when wholly outside.
void BlitImageClipped(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ignored,
                      int32_t width, int32_t height, int32_t ignored1, int32_t ignored2,
                      const uint8_t* pixels);
struct PolygonRecord;
// Outlines every polygon of a renderer list (particle records excepted) in a palette colour, or with
// -1 in each polygon's own colour: through the card while a mission draws through it, else into
// the 8-bit frame buffer.
void DrawPolygonOutlines(const PolygonRecord* list, int32_t colour);
