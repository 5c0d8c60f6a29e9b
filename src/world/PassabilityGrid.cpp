/*
 * Turns the terrain's heights and flags into a bit map of blocked cells and answers questions
 * about it. The build clears the map, tests flags and slopes cell by cell, then closes the border.
 * Placement marks change the same bits, so a rebuild wipes them and they have to be set again.
 */
#include "world/PassabilityGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/WorldSize.h"

uint8_t gPassabilityGrid[kTerrainSize][kPassGridRowBytes] = {};

namespace {

// 55 degrees in radians; a slope is measured over a 512-unit cell side.
constexpr double kSteepestSlope = 0.9599310885969444;
constexpr float kDiagonalFactor = 1.41421f;

bool InGrid(int32_t x, int32_t z) {
    return x >= 0 && x < kTerrainSize && z >= 0 && z < kTerrainSize;
}

void Block(int32_t x, int32_t z) {
    // Cell x = 13 is bit 5 of byte 1 in its row.
    gPassabilityGrid[z][x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
}

} // namespace

// The tangent of 55 degrees is about 1.428, which over 512 units gives 731.2; a diagonal run is
// 1.41421 times longer.
const float kStraightSlopeLimit = static_cast<float>(std::tan(kSteepestSlope)) * kCellSize;
const float kDiagonalSlopeLimit = kStraightSlopeLimit * kDiagonalFactor;

int32_t IsSlopePassable(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    // A missing neighbour passes, so the build can probe x + 1 and z + 1 in the last row and
    // column without a range check of its own.
    if (!InGrid(x1, z1) || !InGrid(x2, z2) || !gTerrainCells) return 1;
    const auto step =
        static_cast<float>(std::abs(TerrainCellAt(x1, z1).height - TerrainCellAt(x2, z2).height));
    const float limit = x1 == x2 || z1 == z2 ? kStraightSlopeLimit : kDiagonalSlopeLimit;
    return step <= limit ? 1 : 0;
}

int32_t IsWaterOrLavaCell(int32_t x, int32_t z) {
    if (!InGrid(x, z)) return 1;
    // The masked flag bits come back as they are, so test the answer for non-zero and not for 1.
    return gTerrainCells ? TerrainCellAt(x, z).flags & kWaterOrLavaFlags : 0;
}

void BuildPassabilityGrid() {
    ClearPassabilityGrid();
    for (int32_t z = 0; gTerrainCells && z < kTerrainSize; ++z)
        for (int32_t x = 0; x < kTerrainSize; ++x) {
            // The four edges and both diagonals of the square whose corner is the cell.
            const bool blocked =
                (TerrainCellAt(x, z).flags & kImpassableTerrainFlags) != 0 ||
                !IsSlopePassable(x, z, x + 1, z) || !IsSlopePassable(x, z, x, z + 1) ||
                !IsSlopePassable(x, z, x + 1, z + 1) || !IsSlopePassable(x, z + 1, x + 1, z) ||
                !IsSlopePassable(x, z + 1, x + 1, z + 1) || !IsSlopePassable(x + 1, z + 1, x + 1, z);
            if (blocked) Block(x, z);
        }
    // The ring is closed even when no terrain is loaded.
    for (int32_t i = 0; i < kTerrainSize; ++i) {
        Block(i, 0);
        Block(i, kTerrainSize - 1);
        Block(0, i);
        Block(kTerrainSize - 1, i);
    }
}

int32_t IsCellBlocked(int32_t x, int32_t z) {
    if (!InGrid(x, z)) return 1;
    return (gPassabilityGrid[z][x >> 3] >> (x & 7)) & 1;
}

void SetPlacementBit(int32_t x, int32_t z, int32_t mode) {
    if (!InGrid(x, z)) return;
    uint8_t& byte = gPassabilityGrid[z][x >> 3];
    const auto bit = static_cast<uint8_t>(1u << (x & 7));
    if (mode == kPlacementSet)
        byte |= bit;
    else if (mode == kPlacementClear)
        byte &= static_cast<uint8_t>(~bit);
    else if (mode == kPlacementFlip)
        byte ^= bit;
}

void ClearPassabilityGrid() {
    std::memset(gPassabilityGrid, 0, sizeof gPassabilityGrid);
}
