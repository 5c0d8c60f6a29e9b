#pragma once
#include <cstdint>

// The depth buffer of the software renderer's mission frames: one 16-bit value per pixel of the
// 640 x 480 frame, smaller nearer, made when the mission's display opens and cleared to the farthest
// depth at every frame. The card's program never makes it.
constexpr int32_t kFrameBufferWidth = 640;
constexpr int32_t kFrameBufferHeight = 480;
constexpr uint16_t kFarthestDepth = 0xFFFF;

// True when the buffer is there (made now or before); false when there is no room for it.
bool AllocFrameBuffer();
void FreeFrameBuffer();
// The buffer's first row, kFrameBufferWidth values a row; null while there is none.
uint16_t* FrameDepthBuffer();
void ClearFrameDepthBuffer();

// Told of each finished 3D view (the frame's pixels, pitch bytes a row), before the HUD and the texts
// draw over it: the tests keep the view there. Null tells nothing.
extern void (*gViewDrawnHook)(const uint8_t* frame, int32_t pitch);
