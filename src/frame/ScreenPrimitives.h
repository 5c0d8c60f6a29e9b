#pragma once
#include <cstdint>

#include "frame/Bitmaps.h"

// The earlier build's own drawing into the locked 8-bit back buffer (gSurfaceDesc) within the clip
// rectangle (gClipLeft..gClipRight - 1, gClipTop..gClipBottom - 1). Corners are inclusive. Nothing
// here writes outside the locked surface, and nothing draws while no surface is locked.

// A circle outline by the midpoint method, each point plotted only inside the clip rectangle.
void DrawScreenCircleClipped(int32_t centreX, int32_t centreY, int32_t radius, uint8_t colour);
// A filled rectangle, not cut to the clip rectangle (the caller keeps it inside).
void FillScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
// The same cut to the clip rectangle; nothing when it lies wholly outside.
void FillScreenRectClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
// A bottom-up 8-bit bitmap scaled, nearest sample, into the rectangle cut to the clip rectangle: the
// whole bitmap lands in the visible part. A negative pitch reads a top-first image from its last row.
// An empty rectangle or bitmap draws nothing.
void StretchBlitClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BitmapInfo& bitmap);

// A top-first image (rows pitch bytes apart) seen as the bottom-up record the blit reads.
BitmapInfo BottomUpView(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch);
