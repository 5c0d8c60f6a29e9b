#pragma once
#include <cstdint>

// The front end's small 3D windows (the star system, the model on the technology screen) draw their
// models with the software rasterizer into an 8-bit picture of their own. A frame: begin it for the
// canvas's size, let the models draw (their polygons collect in the frame's list), then rasterize
// the list into the canvas, or outline it.

// The projection for a canvas of that size (centre in its middle, its edges as the window) and the
// frame's pools and polygon list emptied.
void BeginCanvasScene(int32_t width, int32_t height);
// Fills the per-pixel buffer (width x height values) and draws the frame's polygons into the canvas.
void RasterizeCanvasScene(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, uint16_t* mask);
// The frame's polygon edges in one palette colour, into the 8-bit frame buffer locked at the time.
void OutlineCanvasScene(int32_t colour);
// A world point through the current view to canvas x, y and its depth; false behind the eye.
bool ProjectCanvasPoint(const float point[3], float out[3]);
