#pragma once
#include <cstdint>

// Lowers the terrain cells within the radius (cells) round the point by the depth at the centre,
// falling off with distance, within each cell's remaining dig allowance.
void DigCrater(const float* centre, float depth, int32_t radius);
