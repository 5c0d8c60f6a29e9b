/*
 * Keeps a grid of water depths, four bits a cell, in blocks that exist only where there is liquid.
 * LoadDepthGrid fills it from a cache file or, failing that, from the terrain: liquid cells start
 * at the deepest value and are then numbered inwards from the shore. GetGroundDepth blends the
 * cell values into a smooth depth in world units. The terrain must be loaded before a grid is
 * built, since without it no block is made.
 */
#include "render/DepthGrid.h"

#include <cstring>
#include <string>

#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/WorldSize.h"

// Indexed by x block times blocks per side, plus z block. Null stands for a block without liquid
// and reads as depth 0 throughout.
DepthBlock* gDepthBlocks[kDepthBlockCount] = {};

namespace {

constexpr const char* kDepthFolder = "grids\\depths\\";
constexpr const char* kDepthExtension = ".dph";
// One little-endian 32-bit word for each block; a nonzero word means that the block's bytes follow
// in the file, in the same order.
constexpr int32_t kPresenceBytes = kDepthBlockCount * 4;
constexpr int32_t kBlockShift = 4; // depth cells to blocks
constexpr float kDepthCellSize = 256.0f;
constexpr float kDepthCellCentre = 128.0f;
constexpr float kDepthPerStep = -8.0f; // world units below the surface for each step from the shore
// Coordinates whose truncation fits an int32 (larger ones lie outside the world anyway).
constexpr float kTruncLimit = 2147483520.0f;

// Does no range check: callers test the cell with Inside first.
DepthBlock* BlockOf(int32_t x, int32_t z) {
    return gDepthBlocks[(x >> kBlockShift) * kDepthBlocksPerSide + (z >> kBlockShift)];
}

bool Inside(int32_t x, int32_t z) {
    return x >= 0 && x < kDepthCellsPerSide && z >= 0 && z < kDepthCellsPerSide;
}

// A neighbour that makes a cell shore at pass j: dry ground, or a cell the front already reached.
// Outside the world counts as neither.
bool NearerTheShore(int32_t x, int32_t z, int32_t j) {
    if (!Inside(x, z)) return false;
    const DepthBlock* block = BlockOf(x, z);
    // Strictly less than j, so a cell numbered in the current pass does not count yet. Otherwise
    // the front could run across many cells in a single pass.
    return !block || GetBlockNibble(block, x & 15, z & 15) < j;
}

// The depth cell of a world coordinate, or -1 outside the grid.
int32_t DepthCellOf(float v) {
    if (!(v > -kTruncLimit && v < kTruncLimit)) return -1;
    const int32_t cell = static_cast<int32_t>(v) >> kDepthCellShift;
    // Cells below zero are returned as they are, so callers test for a negative result and not for
    // -1 itself.
    return cell < kDepthCellsPerSide ? cell : -1;
}

void ForgetBlocks() {
    for (DepthBlock*& block : gDepthBlocks) {
        GameFree(block);
        block = nullptr;
    }
}

} // namespace

int32_t GetBlockNibble(const DepthBlock* block, int32_t x, int32_t z) {
    // Eight bytes for each x, two z cells to a byte, the even z in the low half: x = 2, z = 5 is
    // the high half of byte 18.
    const uint8_t byte = block->bytes[x * 8 + z / 2];
    return (z & 1) ? byte >> 4 : byte & 15;
}

void SetBlockNibble(DepthBlock* block, int32_t x, int32_t z, int32_t value) {
    uint8_t& byte = block->bytes[x * 8 + z / 2];
    // The other half of the byte belongs to the neighbouring cell and is kept; the value is cut to
    // four bits.
    byte = (z & 1) ? static_cast<uint8_t>((byte & 0x0F) | (value & 15) << 4)
                   : static_cast<uint8_t>((byte & 0xF0) | (value & 15));
}

int32_t GetDepthCell(int32_t x, int32_t z) {
    if (!Inside(x, z)) return 0;
    const DepthBlock* block = BlockOf(x, z);
    return block ? GetBlockNibble(block, x & 15, z & 15) : 0;
}

void SetDepthCell(int32_t x, int32_t z, int32_t value) {
    if (!Inside(x, z)) return;
    // A cell in a block that does not exist is left alone; no block is made for it.
    if (DepthBlock* block = BlockOf(x, z)) SetBlockNibble(block, x & 15, z & 15, value);
}

// Null comes back for a block with no liquid, but also when the terrain is not loaded or memory
// runs out. A block that is returned belongs to the caller.
DepthBlock* BuildDepthBlock(int32_t xb, int32_t zb) {
    if (!gTerrainCells) return nullptr;
    auto* block = static_cast<DepthBlock*>(GameAlloc(sizeof(DepthBlock)));
    if (!block) return nullptr;
    std::memset(block->bytes, 0, sizeof block->bytes);
    bool liquid = false;
    for (int32_t r = 0; r < kDepthBlockSide; ++r) {
        // A block spans 16 cells of 256 units, and the terrain is sampled at each cell's middle:
        // xb = 1, r = 2 gives 4096 + 128 + 512 = 4736.
        const int32_t centreX = 4096 * xb + 128 + 256 * r;
        for (int32_t n = 0; n < kDepthBlockSide; ++n) {
            const int32_t centreZ = 4096 * zb + 128 + 256 * n;
            if (TerrainCellAt(centreX >> kCellShift, centreZ >> kCellShift).flags & kTerrainLiquid) {
                // Serves as the mark for "not reached yet" until BuildDepthGrid numbers the cell.
                SetBlockNibble(block, r, n, kDepthDeepest);
                liquid = true;
            }
        }
    }
    if (liquid) return block;
    GameFree(block);
    return nullptr;
}

DepthBlock* ReadDepthBlock(FILE* file) {
    auto* block = static_cast<DepthBlock*>(GameAlloc(sizeof(DepthBlock)));
    if (!block) return nullptr;
    if (std::fread(block->bytes, 1, sizeof block->bytes, file) != sizeof block->bytes) {
        GameFree(block);
        return nullptr;
    }
    return block;
}

int32_t ReadDepthGridFile(const char* path) {
    FILE* file = OpenGameFile(path, "rb");
    if (!file) return 0;
    // Done after the file has opened, so a missing file leaves the present grid as it was.
    ForgetBlocks();
    uint8_t presence[kPresenceBytes];
    const bool table = std::fread(presence, 1, sizeof presence, file) == sizeof presence;
    bool whole = table;
    // A file that holds fewer blocks than its words promise is dropped whole: the grid is built.
    int32_t promised = 0;
    for (int32_t i = 0; whole && i < kDepthBlockCount; ++i) {
        if (Le32(presence + 4 * i) == 0) continue;
        ++promised;
        // Blocks go straight into the grid, so a file that ends early leaves some behind; they are
        // dropped again below.
        gDepthBlocks[i] = ReadDepthBlock(file);
        whole = gDepthBlocks[i] != nullptr;
    }
    // Bytes left over are reported but do not make the file unusable.
    const bool past = whole && std::fgetc(file) != EOF;
    std::fclose(file);
    if (!table)
        DebugPrint("Depth cache %s is too short for its table of blocks: the depths are worked out from the "
                   "ground\n",
                   path);
    else if (!whole)
        DebugPrint("Depth cache %s ends before block %d of those its table names: the depths are worked out "
                   "from the ground\n",
                   path, promised);
    else if (past)
        DebugPrint("Depth cache %s holds bytes past the %d blocks its table names; they are not read\n", path,
                   promised);
    if (!whole) ForgetBlocks();
    return whole ? 1 : 0;
}

// A strip of water five cells wide between dry ground ends up as 1, 2, 3, 2, 1. Cells that no pass
// reaches keep the deepest value. The world's edge is not a shore, so water running off the map
// gets no shallower there.
void BuildDepthGrid() {
    ForgetBlocks();
    for (int32_t xb = 0; xb < kDepthBlocksPerSide; ++xb)
        for (int32_t zb = 0; zb < kDepthBlocksPerSide; ++zb)
            gDepthBlocks[xb * kDepthBlocksPerSide + zb] = BuildDepthBlock(xb, zb);
    // Each pass moves the front one cell inwards: a cell still at 15 with dry ground or the front
    // beside it takes the pass's number.
    for (int32_t j = 1; j < kDepthDeepest; ++j) {
        // Stays true when no cell is left unreached, which ends the passes early.
        bool done = true;
        for (int32_t b = 0; b < kDepthBlockCount; ++b) {
            DepthBlock* block = gDepthBlocks[b];
            if (!block) continue;
            const int32_t x0 = (b / kDepthBlocksPerSide) * kDepthBlockSide;
            const int32_t z0 = (b % kDepthBlocksPerSide) * kDepthBlockSide;
            for (int32_t r = 0; r < kDepthBlockSide; ++r)
                for (int32_t n = 0; n < kDepthBlockSide; ++n) {
                    if (GetBlockNibble(block, r, n) != kDepthDeepest) continue;
                    const int32_t x = x0 + r, z = z0 + n;
                    if (NearerTheShore(x - 1, z, j) || NearerTheShore(x + 1, z, j) ||
                        NearerTheShore(x, z - 1, j) || NearerTheShore(x, z + 1, j))
                        SetBlockNibble(block, r, n, j);
                    else
                        done = false;
                }
        }
        if (done) break;
    }
}

void LoadDepthGrid() {
    // The name's extension becomes the cache's; a name without one gets it added.
    std::string stem(gGridFileName, strnlen(gGridFileName, kGridFileNameBytes - 1));
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.resize(dot);
    // The grid's name without its extension picks the cache, so each terrain grid has its own
    // file.
    const std::string path = SubFolderNamePath(kDepthFolder, stem.c_str(), kDepthExtension);
    if (!path.empty() && ReadDepthGridFile(path.c_str())) return;
    BuildDepthGrid();
}

void FreeDepthGrid() {
    ForgetBlocks();
}

float GetGroundDepth(float x, float z) {
    // A point outside the grid has depth 0, the same as dry ground.
    const int32_t cx = DepthCellOf(x), cz = DepthCellOf(z);
    if (cx < 0 || cz < 0) return 0.0f;
    const float d00 = static_cast<float>(GetDepthCell(cx, cz));
    const float fx = x - kDepthCellSize * static_cast<float>(cx);
    const float fz = z - kDepthCellSize * static_cast<float>(cz);
    // Each cell's value holds at its centre; the surface slopes towards the nearer neighbour's.
    int32_t x2, z2;
    float wx, wz;
    // Weights run from 0 at the cell's centre to a half at its border, so the two cells agree
    // where they meet. At fx = 192 the weight is 64 / 256 = 0.25; between values 2 and 4 that
    // gives 2.5, or -20 units.
    if (fx > kDepthCellCentre) {
        x2 = cx + 1;
        wx = (fx - kDepthCellCentre) / kDepthCellSize;
    } else {
        x2 = cx - 1;
        wx = (kDepthCellCentre - fx) / kDepthCellSize;
    }
    if (fz > kDepthCellCentre) {
        z2 = cz + 1;
        wz = (fz - kDepthCellCentre) / kDepthCellSize;
    } else {
        z2 = cz - 1;
        wz = (kDepthCellCentre - fz) / kDepthCellSize;
    }
    // At the world's edge the cell stands in for its missing neighbour. GetDepthCell would return
    // 0 there and make the bottom rise towards the border.
    if (!Inside(x2, 0)) x2 = cx;
    if (!Inside(0, z2)) z2 = cz;
    const float d10 = static_cast<float>(GetDepthCell(x2, cz));
    const float d01 = static_cast<float>(GetDepthCell(cx, z2));
    const float d11 = static_cast<float>(GetDepthCell(x2, z2));
    // Blends along z in both columns first, then between the columns along x.
    const float a = d00 + (d01 - d00) * wz;
    const float b = d10 + (d11 - d10) * wz;
    return (a + (b - a) * wx) * kDepthPerStep;
}
