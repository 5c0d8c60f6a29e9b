#pragma once
#include <cstdint>

// The in-game pointers of the overhead map and of the weapon panel and call-in menu: 5 x 5 masks of
// single points in front of everything, each marking its place for the overlay's restore.

// The arrow, its tip at (x, y).
void DrawPointer(int32_t x, int32_t y, int32_t colour);
// The map's navigation mode: an X centred on (x, y).
void DrawNavigationPointer(int32_t x, int32_t y, int32_t colour);
