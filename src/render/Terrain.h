#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"
#include "render/WorldSize.h"

// The mission's ground: kTerrainSize x kTerrainSize cells of kCellUnits world units (render/WorldSize.h),
// row-major (row z >> kCellShift, column x >> kCellShift), covering the whole world. Coordinates
// outside the world wrap onto it.
struct TerrainCell {
    int16_t height;       // y of the cell's low-x, low-z corner
    uint16_t tile;        // low 14 bits index gTerrainTiles; the top two are the quarter turns
    uint8_t light;        // darkening of the corner for the ground drawer, 0 = full brightness
    uint8_t flags;        // TerrainFlag bits
    uint8_t digAllowance; // craters lower a cell by at most twice this
    uint8_t objectLight;  // light handed to the models standing here
};
static_assert(sizeof(TerrainCell) == 8);

enum TerrainFlag : uint8_t {
    kTerrainBlocked = 0x01,
    kTerrainTankA = 0x02,
    kTerrainTankB = 0x04,
    kTerrainLiquidA = 0x10,
    kTerrainSolid = 0x20, // set at load wherever 0x01, 0x10 or 0x40 is
    kTerrainLiquidB = 0x40,
    kTerrainLiquid = kTerrainLiquidA | kTerrainLiquidB,
};

constexpr int32_t kTerrainBlocks = 64; // 4 x 4-cell blocks a side
constexpr uint16_t kTerrainTileMask = 0x3fff;

// Null while no terrain is loaded; the queries then answer for flat ground at height 0.
extern TerrainCell* gTerrainCells;
extern int16_t* gTerrainBlockMax; // 64 x 64 highest corner heights, block (bx, bz) at bz * 64 + bx
extern int16_t gTerrainCols, gTerrainRows;
extern int16_t gTerrainMinHeight, gTerrainMaxHeight;
extern TextureImage* gTerrainTiles; // the level-1 tiles, gTerrainTileCount of them
extern int32_t gTerrainTileCount;

// A fresh grid (height 0, tile 0xffff, light 0, flags 0) and the block table; false when the heap
// has no room. FreeTerrainGrid gives both back and tolerates a grid never made.
bool NewTerrainGrid();
void FreeTerrainGrid();
// The highest of each block's 5 x 5 corner heights, over the blocks inside the loaded columns and rows.
void ComputeTerrainBlockMax();

inline TerrainCell& TerrainCellAt(int32_t column, int32_t row) {
    return gTerrainCells[(row & (kTerrainSize - 1)) * kTerrainSize + (column & (kTerrainSize - 1))];
}

float GetTerrainHeight(float x, float z);
// The same answer under a second name: the line-of-sight walk has its own entry.
float GetTerrainHeightFast(float x, float z);
// The unit normal (y > 0) of the ground triangle under the point.
void GetTerrainNormal(float* out, float x, float z);
// The tile under the point; null when its word names no loaded tile.
const TextureImage* GetTerrainTile(float x, float z);
// 0..4: the light for an object at the point, 0 once it is 4000 units or more above the ground.
uint8_t GetTerrainLight(float x, float y, float z);
