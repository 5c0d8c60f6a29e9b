#pragma once
#include <cstdint>

// 1 while a mission runs on the 3D card: the screen font, the message boxes and the HUD then draw
// through the card instead of the 8-bit back buffer.
extern int32_t gGlideDrawing;
