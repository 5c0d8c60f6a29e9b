#include "render/PockMarks.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TileCache.h"

// The card draws its own ground: the software ground's storage is never built here, and a change of
// the terrain's heights has no cached tiles to bring up to date.

void FreeTerrainRenderBuffers() {}

void RefreshTileFlagsInArea(float, float, float, float) {}

namespace {

// Craters smaller than a cell leave no mark.
constexpr int32_t kSmallestMark = 512;

} // namespace

void MarkCraterGround(float x, float z, int32_t size) {
    if (size < kSmallestMark) return;
    MarkCraterCells(x, z, static_cast<float>(size), static_cast<float>(size));
}
