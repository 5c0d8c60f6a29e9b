#pragma once
#include <cstdint>

// Glide set-up and 2D helpers of the renderer that the frame and display code call.
void BeginTextureFrame();
void FreeGlideOverlays();
void GlideDrawLine2D(float x0, float y0, float x1, float y1, int32_t paletteIndex);
void GlideSwapBuffers();
void GlideBlitImage(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t unused0, int32_t width,
                    int32_t height, int32_t unused1, int32_t unused2, const uint8_t* pixels);
