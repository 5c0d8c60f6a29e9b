/*
 * Holds the crater texture's record and decides where impacts may mark the ground. AddPockMark
 * tests the cells under a crater and passes an accepted one to MarkCraterGround; MarkCraterCells
 * darkens the light of the cells in a rounded patch. Both do nothing until the terrain grid
 * exists.
 */
#include "render/PockMarks.h"

#include <algorithm>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"

PockMarkTexture* gPockMarkTexture = nullptr;

namespace {

constexpr const char* kCraterTextureFile = "data\\pockmark.bmp";

// The cell of a world coordinate; one outside the int range has none.
bool CellOf(float v, int32_t* cell) {
    // Written as a negated range test so that NaN is refused too. The limit is the largest float
    // below 2^31; the next one up would overflow the conversion.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return false;
    *cell = static_cast<int32_t>(v) >> kCellShift;
    return true;
}

} // namespace

int32_t InitPockMarkTexture() {
    return SetPockMarkTexture(kCraterTextureFile);
}

int32_t SetPockMarkTexture(const char* name) {
    // The record is allocated once and then reused, so changing the bitmap keeps the pointer
    // valid.
    if (!gPockMarkTexture) {
        gPockMarkTexture = static_cast<PockMarkTexture*>(GameAlloc(sizeof(PockMarkTexture)));
        if (!gPockMarkTexture) return 0;
    }
    BitmapInfo bitmap{};
    if (!LoadBitmapFile(&bitmap, name)) {
        FatalError(kExitNoCraterTexture, "The crater texture %s does not load\n", name);
    }
    *gPockMarkTexture = PockMarkTexture{static_cast<int16_t>(bitmap.m_width),
                                        static_cast<int16_t>(bitmap.m_height), bitmap.m_pixels};
    return 1;
}

void FreePockMarkTexture() {
    // Only the record is freed, as the pixels belong to the bitmap manager. The null pointer makes
    // the next load allocate again.
    GameFree(gPockMarkTexture);
    gPockMarkTexture = nullptr;
}

void AddPockMark(float x, float z, int32_t size) {
    if (size == 0 || !gTerrainCells) return;
    int32_t firstColumn = 0, firstRow = 0;
    const float half = static_cast<float>(size >> 1);
    if (!CellOf(x - half, &firstColumn) || !CellOf(z - half, &firstRow)) return;
    // The square the mark covers, (size >> 9) + 1 cells a side, cut to the grid: nothing wraps.
    const int64_t span = (size >> kCellShift);
    const int32_t c0 = std::max(firstColumn, 0), r0 = std::max(firstRow, 0);
    const int32_t c1 = static_cast<int32_t>(std::min<int64_t>(firstColumn + span, kTerrainSize - 1));
    const int32_t r1 = static_cast<int32_t>(std::min<int64_t>(firstRow + span, kTerrainSize - 1));
    // Liquid takes no marks; blocked dry ground does.
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            // A single liquid cell, solid but not blocked, rejects the whole crater before
            // anything is drawn.
            const uint8_t flags = TerrainCellAt(c, r).flags;
            if ((flags & kTerrainSolid) && !(flags & kTerrainBlocked)) return;
        }
    MarkCraterGround(x, z, size);
}

void MarkCraterCells(float x, float z, float width, float depth) {
    if (!gTerrainCells) return;
    const float hw = width / 2, hd = depth / 2;
    int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (!CellOf(x - hw, &firstColumn) || !CellOf(x + hw, &lastColumn) || !CellOf(z - hd, &firstRow) ||
        !CellOf(z + hd, &lastRow))
        return;
    // Cells past the grid's edge are left out: the mark does not wrap to the other side.
    const int32_t j0 = std::max(0, -firstRow), j1 = std::min(lastRow, kTerrainSize - 1) - firstRow;
    // j and k count from the box's first cell, not the grid's, so trimming does not shift the
    // patch: with firstColumn at -2, k starts at 2, which is column 0.
    const int32_t k0 = std::max(0, -firstColumn), k1 = std::min(lastColumn, kTerrainSize - 1) - firstColumn;
    // With 512-unit cells and a 1024 x 1024 box aligned to them, reach is 419430.4. The offsets
    // are -512, 0 and 512, so the four corner cells (524288) stay as they are and the other five
    // darken. An empty box marks nothing, since 0 < 0 fails.
    const float reach = 0.8f * (hw * hw + hd * hd);
    for (int32_t j = j0; j <= j1; ++j) {
        const float dz = -hd + kCellSize * static_cast<float>(j);
        for (int32_t k = k0; k <= k1; ++k) {
            const float dx = -hw + kCellSize * static_cast<float>(k);
            if (dx * dx + dz * dz < reach) TerrainCellAt(firstColumn + k, firstRow + j).light = kCraterLight;
        }
    }
}
