#include "render/PockMarks.h"

#include "render/Terrain.h"
#include "render/WorldSize.h"

namespace {

// Craters smaller than a cell leave no mark.
constexpr int32_t kSmallestMark = 512;

// The cell of a world coordinate; one outside the int range has none.
bool CellOf(float v, int32_t* cell) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return false;
    *cell = static_cast<int32_t>(v) >> kCellShift;
    return true;
}

} // namespace

// Stand-in: built with the pock marks.
int32_t InitPockMarkTexture() {
    return 1;
}

// Stand-in: built with the pock marks.
void FreePockMarkTexture() {}

// Stand-in: built with the pock marks. Only the darkened cells; no crater texture is laid yet.
void AddPockMark(float x, float z, int32_t size) {
    if (size < kSmallestMark) return;
    MarkCraterCells(x, z, static_cast<float>(size), static_cast<float>(size));
}

void MarkCraterCells(float x, float z, float width, float depth) {
    if (!gTerrainCells) return;
    const float hw = width / 2, hd = depth / 2;
    int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (!CellOf(x - hw, &firstColumn) || !CellOf(x + hw, &lastColumn) || !CellOf(z - hd, &firstRow) ||
        !CellOf(z + hd, &lastRow))
        return;
    // A crater wider than the world visits every cell once.
    if (lastColumn - firstColumn >= kTerrainSize) lastColumn = firstColumn + kTerrainSize - 1;
    if (lastRow - firstRow >= kTerrainSize) lastRow = firstRow + kTerrainSize - 1;
    const float reach = 0.8f * (hw * hw + hd * hd);
    for (int32_t j = 0; j <= lastRow - firstRow; ++j) {
        const float dz = -hd + kCellSize * static_cast<float>(j);
        for (int32_t k = 0; k <= lastColumn - firstColumn; ++k) {
            const float dx = -hw + kCellSize * static_cast<float>(k);
            if (dx * dx + dz * dz < reach) TerrainCellAt(firstColumn + k, firstRow + j).light = kCraterLight;
        }
    }
}
