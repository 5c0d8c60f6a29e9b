#include "sides/SquareMap.h"

#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"

int32_t TestSquareBit(int32_t x, int32_t z) {
    if (x < 0 || x >= kTerrainSize || z < 0 || z >= kTerrainSize) return 1;
    return gAStarPathFinder.m_masterGrid[z][x >> 3] & (1 << (x & 7));
}
