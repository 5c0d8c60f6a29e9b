// The tile cache: nodes found by key or recycled from the least recently used end, and the split
// flags that say where a tile's corner heights leave flat ground.
#include <gtest/gtest.h>

#include "SoftGround.h"
#include "render/CraterDig.h"
#include "render/TileCache.h"

namespace {

using TileCacheTest = SoftGroundTest;

constexpr int32_t kFirstColumn = 40, kFirstRow = 80; // the tile (10, 20)

// The offsets count cells from the tile's first corner, and only the height changes, so flags set
// on the cell stay as they were.
void SetSample(int32_t i, int32_t j, int16_t height) {
    TerrainCellAt(kFirstColumn + i, kFirstRow + j).height = height;
}

TEST_F(TileCacheTest, SplitFlagsByCase) {
    struct Case {
        const char* name;
        int32_t i, j;
        int16_t rise;
        int32_t threshold;
        uint32_t flags;
    };
    // A sample has to differ from its neighbours' mean by more than the threshold: 20 against 20
    // gives no flag. The raised centre also shifts the means of the samples beside it by half its
    // rise. A rise of 50 shifts them by 25, over 20, so they split too; a rise of 40 shifts them
    // by 20, which is not over, and the centre's own 0x1 is left alone.
    const Case cases[] = {
        {"flat", 0, 0, 0, 0, 0},
        {"quarter point (1, 0)", 1, 0, 7, 0, 0x10 | 0x200004 | 0x2 | 0x80000 | 0x1},
        {"inside the threshold", 1, 0, 20, 20, 0},
        {"raised centre", 2, 2, 50, 20,
         0x40 | 0x1000 | 0x40000 | 0x1000000 | 0x200004 | 0x108 | 0x4200 | 0x108000 | 0x2 | 0x80 | 0x2000 |
             0x80000 | 0x1},
        {"raised centre, under the threshold", 2, 2, 40, 20, 0x1},
    };
    for (const Case& c : cases) {
        // The ground is levelled again for each case, or the sample raised by the case before
        // would still count.
        FlatGround(300);
        SetSample(c.i, c.j, static_cast<int16_t>(300 + c.rise));
        EXPECT_EQ(ComputeTileSplitFlags(kFirstColumn, kFirstRow, c.threshold), c.flags) << c.name;
    }
}

TEST_F(TileCacheTest, BlockedGroundHalvesTheThreshold) {
    FlatGround(0);
    SetSample(1, 0, 11); // off its neighbours' mean by 11
    EXPECT_EQ(ComputeTileSplitFlags(kFirstColumn, kFirstRow, 20), 0u);
    // The blocked cell is the raised sample's neighbour, not the sample itself. The threshold of
    // 20 drops to 10, and the 11 that passed before is now over it.
    TerrainCellAt(kFirstColumn + 2, kFirstRow).flags = kTerrainBlocked;
    EXPECT_NE(ComputeTileSplitFlags(kFirstColumn, kFirstRow, 20) & 0x10, 0u);
}

TEST_F(TileCacheTest, SamplesWrapAtTheGridsEdge) {
    FlatGround(0);
    // Column 252 + 4 = 256 wraps to column 0, so a height set there must show on the tile's far
    // edge.
    TerrainCellAt(0, kFirstRow + 2).height = 100; // the fifth column of the last tile column
    EXPECT_NE(ComputeTileSplitFlags(252, kFirstRow, 0) & 0x80, 0u);
}

TEST_F(TileCacheTest, ElevenTilesAtCapacityTenRecycleTheFirstNode) {
    ASSERT_EQ(gTileCache[0].capacity, 10);
    TileCacheNode* first = GetCachedTile(0, 0, 0);
    EXPECT_EQ(first->dirtyCells, kAllCellsDirty);
    EXPECT_EQ(first->key, TileKey(0, 0));
    EXPECT_EQ(GetCachedTile(0, 0, 0), first) << "a hit";
    // These nine tiles and the first fill the ten nodes, leaving the first as the least recently
    // used.
    for (int32_t t = 1; t <= 9; ++t) GetCachedTile(4 * t, 8, 0);
    TileCacheNode* eleventh = GetCachedTile(40, 8, 0);
    EXPECT_EQ(eleventh, first);
    EXPECT_EQ(eleventh->key, TileKey(10, 2));
    EXPECT_EQ(gTileCache[0].lruTail, eleventh);
    // The first tile misses again and takes the least recently used node, the second tile's.
    TileCacheNode* again = GetCachedTile(0, 0, 0);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->key, TileKey(0, 0));
    EXPECT_EQ(GetCachedTile(40, 8, 0), first) << "the recycled node left its old chain for its new one";
}

TEST_F(TileCacheTest, AHitMovesToTheRecentEndOnly) {
    TileCacheNode* a = GetCachedTile(0, 0, 1);
    TileCacheNode* b = GetCachedTile(4, 0, 1);
    EXPECT_EQ(GetCachedTile(0, 0, 1), a);
    EXPECT_EQ(gTileCache[1].lruTail, a);
    EXPECT_EQ(a->lruPrev, b);
    int32_t count = 0;
    // Nodes that hold no requested tile are in the list as well, so relinking a hit must leave the
    // length at the full capacity.
    for (TileCacheNode* n = gTileCache[1].lruHead; n; n = n->lruNext) ++count;
    EXPECT_EQ(count, gTileCache[1].capacity);
}

TEST_F(TileCacheTest, DiggingRefreshesTheCachedSplitFlags) {
    FlatGround(1000);
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].digAllowance = 255;
    TileCacheNode* node = GetCachedTile(kFirstColumn, kFirstRow, 0);
    TileCacheNode* far = GetCachedTile(0, 0, 0);
    ASSERT_EQ(node->splitFlags, 0u);
    // A cell is 512 units wide, so this is the tile's middle sample, (42, 82).
    const float centre[3] = {512.0f * (kFirstColumn + 2), 1000.0f, 512.0f * (kFirstRow + 2)};
    DigCrater(centre, 200.0f, 1);
    EXPECT_NE(node->splitFlags, 0u);
    // The node is read through the old pointer with no new lookup, so the digging itself must have
    // updated the flags in place.
    EXPECT_EQ(node->splitFlags, ComputeTileSplitFlags(kFirstColumn, kFirstRow, 0));
    EXPECT_EQ(far->splitFlags, 0u);
}

} // namespace
