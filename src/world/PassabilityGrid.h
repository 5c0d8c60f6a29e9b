#pragma once
#include <cstdint>

#include "render/Terrain.h"

// The passability grid of the whole terrain: one bit per 512-unit cell, set where no ground unit
// may stand. It is the A* path finder's master grid and the one placement bit map of the game:
// ground units test it when they step, delivered units look for room in it, gates mark it.
// Row z holds 32 bytes; the bit of cell (x, z) is bit (x & 7) of byte x >> 3.
constexpr int32_t kPassGridRowBytes = 32;
extern uint8_t gPassabilityGrid[kTerrainSize][kPassGridRowBytes];

// Terrain flags that block a cell: the two ground marks and the two liquids (0x56). The rock flag
// (0x01) does not.
constexpr uint8_t kImpassableTerrainFlags = kTerrainTankA | kTerrainTankB | kTerrainLiquidA | kTerrainLiquidB;
// Water or lava (0x50).
constexpr uint8_t kWaterOrLavaFlags = kTerrainLiquid;

// Heights two cells may differ by and still be crossed: a 55-degree slope over a cell side, and the
// same over a cell diagonal. Worked out once at program start.
extern const float kStraightSlopeLimit; // about 731.2
extern const float kDiagonalSlopeLimit; // about 1034.1

// Builds the master grid from the loaded terrain: cells with a blocking flag, cells with a step too
// steep at an edge or a diagonal of their square, and the border ring.
void BuildPassabilityGrid();
// 1 when either cell lies outside 0..255 or their heights differ by no more than the limit.
int32_t IsSlopePassable(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
// 1 outside 0..255, else the cell's water and lava flags.
int32_t IsWaterOrLavaCell(int32_t x, int32_t z);

// 1 when the cell is blocked or lies outside 0..255.
int32_t IsCellBlocked(int32_t x, int32_t z);
enum PlacementBitMode : int32_t { kPlacementClear = 0, kPlacementSet = 1, kPlacementFlip = 2 };
// Sets, clears or flips the cell's bit; cells outside 0..255 and other modes change nothing.
void SetPlacementBit(int32_t x, int32_t z, int32_t mode);
// Every cell free.
void ClearPassabilityGrid();
