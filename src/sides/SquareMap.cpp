/*
 * Answers blocked-square queries from a bit map that packs eight squares along x into each byte.
 */
#include "sides/SquareMap.h"

#include "render/WorldSize.h"
#include "world/PassabilityGrid.h"

int32_t TestSquareBit(int32_t x, int32_t z) {
    if (x < 0 || x >= kTerrainSize || z < 0 || z >= kTerrainSize) return 1;
    // x = 10 reads byte 1, bit 2, so a blocked square there answers 4, not 1.
    return gPassabilityGrid[z][x >> 3] & (1 << (x & 7));
}
