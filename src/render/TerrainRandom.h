#pragma once
#include <cstdint>

// The software ground's own random numbers (the dither noise and the lighting's dither): a generator
// of its own, restarted at every mission start, so a mission's ground comes out the same every run.
constexpr int32_t kTerrainRandomMax = 32767;

void ResetTerrainRandom();
// 0..kTerrainRandomMax.
int32_t TerrainRandom();
