#pragma once
#include <cstdint>

namespace plat {

// The one pointer position of the game. Relative mouse motion (as a driving mission reads it)
// moves it, clamped to the clip rectangle; the window's mouse messages and cursor queries read it.
namespace VirtualCursor {
void Get(int32_t* x, int32_t* y);
void Set(int32_t x, int32_t y); // clamped
void MoveBy(int32_t dx, int32_t dy);
// Right and bottom exclusive; a null clip means the whole screen (0, 0, 640, 480).
void Clip(int32_t left, int32_t top, int32_t right, int32_t bottom);
void Unclip();
void SetShown(bool shown);
bool IsShown();
} // namespace VirtualCursor

} // namespace plat
