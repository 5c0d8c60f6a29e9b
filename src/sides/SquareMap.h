#pragma once
#include <cstdint>

// Whether a 512-unit square of the world is blocked, from the path finder's passability map.
// Non-zero for a blocked square (the bit's own value) and for any square outside 0 to 255.
int32_t TestSquareBit(int32_t x, int32_t z);
