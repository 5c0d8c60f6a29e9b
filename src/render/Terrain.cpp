#include "render/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"

TerrainCell* gTerrainCells = nullptr;
int16_t* gTerrainBlockMax = nullptr;
int16_t gTerrainCols = 0, gTerrainRows = 0;
int16_t gTerrainMinHeight = 32767, gTerrainMaxHeight = -32768;
TextureImage* gTerrainTiles = nullptr;
int32_t gTerrainTileCount = 0;

namespace {

constexpr uint32_t kGridBytes = kTerrainSize * kTerrainSize * sizeof(TerrainCell);
constexpr uint32_t kBlockBytes = kTerrainBlocks * kTerrainBlocks * sizeof(int16_t);

// The whole unit at or below the coordinate's truncation: the value truncated toward zero, one less
// when the sign bit is set (so -512.0 is taken as -513, -0 as 0). Coordinates beyond the int range or
// not numbers are held to a far point first: indices wrap, so they still sample some cell.
int32_t WholeUnits(float v) {
    if (!(v > -1.0e9f)) v = std::isnan(v) ? 0.0f : -1.0e9f;
    if (v > 1.0e9f) v = 1.0e9f;
    int32_t i = static_cast<int32_t>(v);
    if (std::signbit(v) && v != 0.0f) --i;
    return i;
}

// The cell under a point and the point's place inside it, [0, 512) from the unwrapped origin.
struct CellPoint {
    int32_t cx, cz;
    long double fx, fz;
};

CellPoint Locate(float x, float z) {
    const int32_t ix = WholeUnits(x) >> kCellShift, iz = WholeUnits(z) >> kCellShift;
    return {ix & (kTerrainSize - 1), iz & (kTerrainSize - 1),
            static_cast<long double>(x) - ix * static_cast<long double>(kCellUnits),
            static_cast<long double>(z) - iz * static_cast<long double>(kCellUnits)};
}

int32_t H(int32_t cx, int32_t cz) {
    return TerrainCellAt(cx, cz).height;
}

} // namespace

bool NewTerrainGrid() {
    FreeTerrainGrid();
    gTerrainCells = static_cast<TerrainCell*>(GameAlloc(kGridBytes));
    gTerrainBlockMax = static_cast<int16_t*>(GameAlloc(kBlockBytes));
    if (!gTerrainCells || !gTerrainBlockMax) {
        FreeTerrainGrid();
        return false;
    }
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i)
        gTerrainCells[i] = TerrainCell{0, 0xffff, 0, 0, 0, 0};
    for (int32_t i = 0; i < kTerrainBlocks * kTerrainBlocks; ++i) gTerrainBlockMax[i] = -1;
    gTerrainCols = gTerrainRows = kTerrainSize;
    gTerrainMinHeight = 32767;
    gTerrainMaxHeight = -32768;
    return true;
}

void FreeTerrainGrid() {
    GameFree(gTerrainCells);
    GameFree(gTerrainBlockMax);
    gTerrainCells = nullptr;
    gTerrainBlockMax = nullptr;
}

void ComputeTerrainBlockMax() {
    if (!gTerrainCells || !gTerrainBlockMax) return;
    const int32_t blocksZ = std::min<int32_t>(gTerrainRows / 4, kTerrainBlocks);
    const int32_t blocksX = std::min<int32_t>(gTerrainCols / 4, kTerrainBlocks);
    for (int32_t bz = 0; bz < blocksZ; ++bz) {
        for (int32_t bx = 0; bx < blocksX; ++bx) {
            int16_t highest = -32768;
            for (int32_t cz = 4 * bz; cz <= 4 * bz + 4; ++cz)
                for (int32_t cx = 4 * bx; cx <= 4 * bx + 4; ++cx)
                    highest = std::max(highest, TerrainCellAt(cx, cz).height);
            gTerrainBlockMax[bz * kTerrainBlocks + bx] = highest;
        }
    }
}

float GetTerrainHeight(float x, float z) {
    if (!gTerrainCells) return 0.0f;
    const CellPoint p = Locate(x, z);
    const int32_t cx = p.cx, cz = p.cz;
    long double o, a, b, u, v;
    if (((cx + cz) & 1) == 0) {
        if (p.fz < p.fx) {
            o = H(cx + 1, cz), a = H(cx, cz), u = kCellUnits - p.fx, b = H(cx + 1, cz + 1), v = p.fz;
        } else {
            o = H(cx, cz + 1), a = H(cx + 1, cz + 1), u = p.fx, b = H(cx, cz), v = kCellUnits - p.fz;
        }
    } else if (p.fz < kCellUnits - p.fx) {
        o = H(cx, cz), a = H(cx + 1, cz), u = p.fx, b = H(cx, cz + 1), v = p.fz;
    } else {
        o = H(cx + 1, cz + 1), a = H(cx, cz + 1), u = kCellUnits - p.fx, b = H(cx + 1, cz),
        v = kCellUnits - p.fz;
    }
    constexpr long double kInv = 1.0L / kCellUnits;
    return static_cast<float>(o + (a - o) * kInv * u + (b - o) * kInv * v);
}

float GetTerrainHeightFast(float x, float z) {
    return GetTerrainHeight(x, z);
}

void GetTerrainNormal(float* out, float x, float z) {
    if (!gTerrainCells) {
        out[0] = 0.0f, out[1] = 1.0f, out[2] = 0.0f;
        return;
    }
    const CellPoint p = Locate(x, z);
    const int32_t cx = p.cx, cz = p.cz;
    // The triangle's rise across a whole cell along x and along z; the normal is their cross
    // product scaled so that its y is 512 x 512.
    int32_t riseX, riseZ;
    if (((cx + cz) & 1) == 0) {
        if (p.fz < p.fx) {
            riseX = H(cx + 1, cz) - H(cx, cz), riseZ = H(cx + 1, cz + 1) - H(cx + 1, cz);
        } else {
            riseX = H(cx + 1, cz + 1) - H(cx, cz + 1), riseZ = H(cx, cz + 1) - H(cx, cz);
        }
    } else if (p.fx + p.fz < kCellUnits) {
        riseX = H(cx + 1, cz) - H(cx, cz), riseZ = H(cx, cz + 1) - H(cx, cz);
    } else {
        riseX = H(cx + 1, cz + 1) - H(cx, cz + 1), riseZ = H(cx + 1, cz + 1) - H(cx + 1, cz);
    }
    const float nx = -static_cast<float>(riseX) * kCellSize;
    const float ny = kCellSize * kCellSize;
    const float nz = -static_cast<float>(riseZ) * kCellSize;
    const float length = SqrtFloat(nx * nx + ny * ny + nz * nz);
    out[0] = nx / length;
    out[1] = ny / length;
    out[2] = nz / length;
}

const TextureImage* GetTerrainTile(float x, float z) {
    if (!gTerrainCells || !gTerrainTiles) return nullptr;
    const CellPoint p = Locate(x, z);
    const int32_t index = TerrainCellAt(p.cx, p.cz).tile & kTerrainTileMask;
    // The grid file's words are not to be trusted with an index: a word past the table names nothing.
    if (index >= gTerrainTileCount) return nullptr;
    return &gTerrainTiles[index];
}

uint8_t GetTerrainLight(float x, float y, float z) {
    if (!gTerrainCells) return 0;
    const float d = y - GetTerrainHeight(x, z);
    if (!(d < 4000.0f)) return 0;
    const CellPoint p = Locate(x, z);
    const float l00 = TerrainCellAt(p.cx, p.cz).objectLight;
    const float l10 = TerrainCellAt(p.cx + 1, p.cz).objectLight;
    const float l11 = TerrainCellAt(p.cx + 1, p.cz + 1).objectLight;
    const float l01 = TerrainCellAt(p.cx, p.cz + 1).objectLight;
    const float wx = static_cast<float>(p.fx) / kCellSize, wz = static_cast<float>(p.fz) / kCellSize;
    const float left = l00 + (l01 - l00) * wz, right = l10 + (l11 - l10) * wz;
    float value = (left + (right - left) * wx) / 16.0f;
    // Fades out over the last thousand units below the cut-off, so that nothing jumps at 4000.
    if (d > 3000.0f) value *= (4000.0f - d) / 1000.0f;
    const int32_t level = static_cast<int32_t>(value);
    return static_cast<uint8_t>(level > 4 ? 4 : (level < 0 ? 0 : level));
}
