#pragma once
#include <cstdint>
#include <cstdio>

// How far below the liquid surface the ground lies at a point: 0 on dry ground, down to -120 in deep
// water or lava.
float GetGroundDepth(float x, float z);

// The depth grid: for every 256-unit square of the world, how many steps it lies inside liquid
// ground (0 dry, 1 on the shore, at most 15). 512 x 512 depth cells, kept in 16 x 16-cell blocks of
// four-bit values; a block without liquid is not stored and reads 0.
constexpr int32_t kDepthCellShift = 8;
constexpr int32_t kDepthCellsPerSide = 512;
constexpr int32_t kDepthBlockSide = 16;
constexpr int32_t kDepthBlocksPerSide = 32;
constexpr int32_t kDepthBlockCount = kDepthBlocksPerSide * kDepthBlocksPerSide;
constexpr int32_t kDepthBlockBytes = 128;
constexpr int32_t kDepthDeepest = 15;

// The value of cell (X, Z) of a block lies in byte (X & 15) * 8 + (Z & 15) / 2, in the low nibble for
// an even Z and the high one for an odd Z.
struct DepthBlock {
    uint8_t bytes[kDepthBlockBytes];
};
// Block (xb, zb) at xb * 32 + zb; null where the block has no liquid.
extern DepthBlock* gDepthBlocks[kDepthBlockCount];

// The grid of the current grid file (gGridFileName): read from "grids\\depths\\<name>.dph", or built
// from the terrain's liquid flags when that file is missing or does not hold what its words promise.
void LoadDepthGrid();
void FreeDepthGrid();
// The cache file into gDepthBlocks: 1 when it was read whole; 0 when it cannot be opened, or is
// shorter than its presence words promise (then nothing of it is kept).
int32_t ReadDepthGridFile(const char* path);
// The blocks from the terrain and the distance passes over them.
void BuildDepthGrid();
// A block with 15 in every liquid cell and 0 elsewhere; null when the block has no liquid.
DepthBlock* BuildDepthBlock(int32_t xb, int32_t zb);
// One block's 128 bytes from the open file; null when they are not all there.
DepthBlock* ReadDepthBlock(FILE* file);

int32_t GetBlockNibble(const DepthBlock* block, int32_t x, int32_t z);
void SetBlockNibble(DepthBlock* block, int32_t x, int32_t z, int32_t value);
// By depth-cell coordinates 0..511; an absent block reads 0 and is not written.
int32_t GetDepthCell(int32_t x, int32_t z);
void SetDepthCell(int32_t x, int32_t z, int32_t value);
