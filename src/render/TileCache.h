#pragma once
#include <cstdint>

#include "render/TerrainRenderBuffers.h"

// The software ground's tile texture cache: a tile's node at one of the four levels, found by key or
// recycled from the level's least recently used end, with the tile's split flags: where its 5 x 5
// corner heights depart from flat, so the mesh is cut finer there.

// Split flag bits. Group g (0 low-z side, 1 high-x, 2 high-z, 3 low-x) sits at bit 6g + 1: the side's
// midpoint, the two quadrants along the side, the side's two quarter points, the inner quarter point.
enum : uint32_t {
    kSplitTile = 0x1,
    kSplitLowXLowZ = 0x200004,
    kSplitHighXLowZ = 0x108,
    kSplitHighXHighZ = 0x4200,
    kSplitLowXHighZ = 0x108000,
};

// The tiles of a world rectangle, as the ground's routines count them: columns from first up to, not
// including, end, wrapping at 64 (first == end: none).
struct TileSpan {
    int32_t first, end;
};
TileSpan TileColumnsOf(float lo, float hi);

// The node of the tile whose first cell is (column, row) (multiples of 4) at level 0..3; always one.
// Its texels may still need composing (dirtyCells).
TileCacheNode* GetCachedTile(int32_t column, int32_t row, int32_t level);
TileCacheNode* ReuseTileCacheNode(int32_t bucket, int32_t key, int32_t column, int32_t row, int32_t level);
uint32_t ComputeTileSplitFlags(int32_t column, int32_t row, int32_t threshold);
// The terrain's heights changed in the rectangle (world units): the cached tiles there take new split
// flags. Empty where the ground is drawn by the card.
void RefreshTileFlagsInArea(float x0, float z0, float x1, float z1);
