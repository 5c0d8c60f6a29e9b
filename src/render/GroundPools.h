#pragma once
#include <cstdint>

// The polygon work buffers of the ground drawing.
int32_t InitGroundPools(); // 1, or 0 when an allocation fails
void FreeGroundPools();
