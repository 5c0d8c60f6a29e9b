#pragma once
#include <cstdint>

// Where the sides stand on the level: entry s is the side index placed on start slot s, -1 when the
// slot is free. Mission start fills it; the scripts and the grid file read it.
constexpr int32_t kStartSlotCount = 6;
extern int32_t gStartSlotSide[kStartSlotCount];
// The number of human start slots of the level.
extern int32_t gStartSlotCount;
