// The tile composers: a cell's square shows its tile bitmap, turned and shaded by its corners'
// light, dithered between shade levels or not; only dirty cells are done, and their dirty neighbours
// take their edges.
#include <gtest/gtest.h>

#include <vector>

#include "SoftGround.h"
#include "render/TerrainSettings.h"
#include "render/TerrainTiles.h"
#include "render/TileCache.h"
#include "render/TileComposer.h"

namespace {

// Cells use tile 1, which leaves tile 0 to show up when an index is out of range.
constexpr int32_t kTiles = 2;

// Fixture that gives the composers small made-up bitmaps. The global tile lists point into its own
// tables, and those point into its texel vectors, so the vectors must keep their storage until
// TearDown clears the globals.
class TileComposerTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        m_dither = gDitherOn;
        m_randDc = gRandDcOn;
        gDitherOn = 0;
        gRandDcOn = 0;
        // Tile t's texel (x, y) at each size: colours that no shading leaves as they are.
        for (int32_t level = 0; level < kTileLevels; ++level) {
            const int32_t side = kTileSides[level];
            for (int32_t t = 0; t < kTiles; ++t) {
                std::vector<uint8_t>& texels = m_texels[level][t];
                texels.resize(static_cast<size_t>(side) * side);
                // Values run from 16 to 135. The same texel of the two tiles differs by 7 before
                // the wrap at 120, so using the wrong tile changes the result.
                for (int32_t i = 0; i < side * side; ++i)
                    texels[i] = static_cast<uint8_t>(16 + (t * 7 + i) % 120);
                m_tables[level][t] =
                    TextureImage{static_cast<int16_t>(side), static_cast<int16_t>(side), texels.data()};
            }
        }
        gTerrainTiles = m_tables[0];
        gTerrainTiles2 = m_tables[1];
        gTerrainTiles3 = m_tables[2];
        gTerrainTileCount = kTiles;
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].tile = 1;
    }
    void TearDown() override {
        gTerrainTiles = gTerrainTiles2 = gTerrainTiles3 = nullptr;
        gTerrainTileCount = 0;
        gDitherOn = m_dither;
        gRandDcOn = m_randDc;
        SoftGroundTest::TearDown();
    }
    // Equal light on the whole grid gives a cell's four corners the same shade, so nothing varies
    // across it.
    static void AllLight(uint8_t light) {
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].light = light;
    }
    // Texel (x, y) of a cell of a level-1 texture (32 texels a cell).
    static uint8_t At(const TileCacheNode* node, int32_t cell, int32_t x, int32_t y) {
        // Cells are numbered by rows of four. In a 128-texel texture cell 6 is column 2, row 1,
        // and its first texel is at 32 * 128 + 64 = 4160.
        const int32_t c = cell % 4, r = cell / 4, side = node->image.width / 4;
        return node->texels[(r * side + y) * node->image.width + c * side + x];
    }
    // The level is the bitmap size, not the cache level: cache levels 0 and 1 both draw on size 0,
    // level 2 on size 1 and level 3 on size 2.
    const uint8_t* Tile(int32_t level, int32_t t) const { return m_texels[level][t].data(); }

    std::vector<uint8_t> m_texels[kTileLevels][kTiles];
    TextureImage m_tables[kTileLevels][kTiles];

private:
    int32_t m_dither = 1, m_randDc = 0;
};

TEST_F(TileComposerTest, ComposesOnlyWantedDirtyCellsOnce) {
    AllLight(0);
    TileCacheNode* node = GetCachedTile(8, 8, 1);
    EXPECT_EQ(ComposeTile(node, 0), 0u);
    EXPECT_EQ(ComposeTile(node, kAllTileCells), kAllTileCells);
    // The sixteen cells are the low bits; composing clears those and leaves the upper half of the
    // word set.
    EXPECT_EQ(node->dirtyCells, 0xffff0000u);
    EXPECT_EQ(ComposeTile(node, kAllTileCells), 0u);
}

TEST_F(TileComposerTest, LightZeroLeavesTheTileAsItIsWithOrWithoutDither) {
    AllLight(0);
    for (int32_t dither : {0, 1}) {
        gDitherOn = dither;
        // Each dither setting gets its own tile, because a tile already composed has no dirty
        // cells and would not be drawn again.
        TileCacheNode* node = GetCachedTile(8 + 4 * dither, 8, 1);
        ASSERT_EQ(ComposeTile(node, kAllTileCells), kAllTileCells);
        // Cells composed later give their first row and column to this cell's last (the seams).
        for (int32_t y = 0; y < 31; ++y)
            for (int32_t x = 0; x < 31; ++x) ASSERT_EQ(At(node, 6, x, y), Tile(0, 1)[32 * y + x]) << dither;
    }
}

TEST_F(TileComposerTest, FullDarknessDitheredEqualsTheLastShadeRow) {
    AllLight(255);
    gDitherOn = 1;
    for (int32_t randDc : {0, 1}) {
        gRandDcOn = randDc;
        // Light 255 gives a shade of 256 + 16 * 255 = 4336, and 4336 >> 8 = 16 is the row compared
        // below, in whichever table the setting selects.
        const auto table = randDc ? gShadeRampsAlternating : gShadeRampsClamped;
        TileCacheNode* node = GetCachedTile(8 + 4 * randDc, 8, 2); // 16 texels a cell
        ASSERT_EQ(ComposeTile(node, kAllTileCells), kAllTileCells);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                if (x % 16 == 15 || y % 16 == 15) continue; // the seams
                const uint8_t source = Tile(1, 1)[16 * (y % 16) + x % 16];
                ASSERT_EQ(node->texels[64 * y + x], table[16][source]) << x << "," << y;
            }
    }
}

TEST_F(TileComposerTest, QuarterTurnsAndStretchedLevelZero) {
    AllLight(0);
    struct Case {
        uint16_t turn;
        int32_t sx, sy; // the source texel that lands on the cell's texel (1, 0)
    };
    // The top two bits of the tile word hold the turn. For the cell's texel (x, y), 0x8000 reads
    // (31 - x, 31 - y), 0xc000 reads (y, 31 - x) and 0x4000 reads (31 - y, x).
    const Case cases[] = {{0x0000, 1, 0}, {0x8000, 30, 31}, {0xc000, 0, 30}, {0x4000, 31, 1}};
    for (const Case& c : cases) {
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i)
            gTerrainCells[i].tile = static_cast<uint16_t>(1 | c.turn);
        // The turn shifted down by 14 is 0 to 3, which puts each case on a tile of its own.
        TileCacheNode* node = GetCachedTile(4 * (c.turn >> 14), 40, 1);
        node->dirtyCells = kAllCellsDirty;
        ComposeTile(node, 1);
        EXPECT_EQ(At(node, 0, 1, 0), Tile(0, 1)[32 * c.sy + c.sx]) << c.turn;
        if (c.turn == 0x8000) {
            EXPECT_EQ(At(node, 0, 0, 0), Tile(0, 1)[1023]) << "the first texel is the source's last";
        }
    }
    // Level 0 of high detail doubles each source texel.
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].tile = 1;
    TileCacheNode* big = GetCachedTile(0, 60, 0);
    // With cell 0 composed alone, no later neighbour overwrites its last row and column, so all 64
    // x 64 texels can be compared. Texel (5, 3), for example, comes from source texel (2, 1).
    ComposeTile(big, 1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(big->texels[256 * y + x], Tile(0, 1)[32 * (y / 2) + x / 2]);
}

TEST_F(TileComposerTest, AnIndexPastTheListComposesTileZero) {
    AllLight(0);
    for (uint16_t word : {uint16_t{5}, uint16_t{0x3fff}})
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].tile = word;
    TileCacheNode* node = GetCachedTile(20, 20, 3); // 8 texels a cell
    ComposeTile(node, 1);
    // Tile 0's row starts at 16 and tile 1's at 23, so the values tell which bitmap was drawn.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(node->texels[x], Tile(2, 0)[x]);
}

TEST_F(TileComposerTest, ShadeRunsAcrossTheCellAndTheLastColumnWraps) {
    AllLight(0);
    for (int32_t r = 0; r < kTerrainSize; ++r) TerrainCellAt(0, r).light = 255; // column 0: dark
    TileCacheNode* node = GetCachedTile(252, 0, 1); // the last tile column: its corners reach column 0
    // Bit 3 is the last cell of the first row, at column 255; its right-hand corners are at column
    // 256, which wraps to the dark column 0.
    ComposeTile(node, 1u << 3);
    EXPECT_EQ(At(node, 3, 0, 0), Tile(0, 1)[0]) << "the cell's own corner is lit";
    // The shade steps (4336 - 256) >> 5 = 127 a texel toward the dark corner in column 0.
    EXPECT_EQ(At(node, 3, 31, 0), gShadeRampsClamped[(256 + 31 * 127) >> 8][Tile(0, 1)[31]]);
    // Halfway across, 256 + 15 * 127 = 2161 gives row 8; at texel 31 the sum is 4193, which gives
    // row 16.
    EXPECT_EQ(At(node, 3, 15, 0), gShadeRampsClamped[(256 + 15 * 127) >> 8][Tile(0, 1)[15]]);
}

TEST_F(TileComposerTest, ACellWritesItsDirtyNeighboursSeams) {
    AllLight(0);
    TileCacheNode* node = GetCachedTile(16, 16, 1);
    // Clearing the texture first means that matching edges can only come from this composition,
    // and it gives the untouched row checked below a known value.
    std::fill(node->texels, node->texels + 128 * 128, 0);
    // Cell 5 is column 1, row 1, so it has a neighbour on all four sides: 1 above, 9 below, 4 to
    // the left and 6 to the right.
    ASSERT_EQ(ComposeTile(node, 1u << 5), 1u << 5);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(At(node, 1, i, 31), At(node, 5, i, 0));
        EXPECT_EQ(At(node, 9, i, 0), At(node, 5, i, 31));
        EXPECT_EQ(At(node, 4, 31, i), At(node, 5, 0, i));
        EXPECT_EQ(At(node, 6, 0, i), At(node, 5, 31, i));
    }
    EXPECT_EQ(At(node, 1, 0, 30), 0) << "only the edge";
    // A clean neighbour keeps its edge.
    node->dirtyCells = 1u << 5;
    AllLight(100);
    ComposeTile(node, 1u << 5);
    EXPECT_NE(At(node, 5, 3, 0), At(node, 1, 3, 31));
}

TEST_F(TileComposerTest, RecomposingAnAreaRedoesEveryLevelsCachedTiles) {
    AllLight(0);
    TileCacheNode* nodes[4];
    for (int32_t level = 0; level < 4; ++level) {
        nodes[level] = GetCachedTile(40, 40, level);
        ComposeTile(nodes[level], kAllTileCells);
    }
    TileCacheNode* other = GetCachedTile(80, 80, 1);
    ComposeTile(other, kAllTileCells);
    AllLight(255);
    // In cells of 512 units the area runs from 40 to 41 both ways, inside the tile at (40, 40) and
    // well away from the one at (80, 80).
    RecomposeTileArea(20480.0f, 20480.0f, 21000.0f, 21000.0f);
    for (TileCacheNode* n : nodes) {
        EXPECT_EQ(n->dirtyCells & kAllTileCells, 0u);
        // The dirty bits were already clear before the call, so the darkened texel is what proves
        // the redraw. The bitmap compared follows the node's cache level.
        EXPECT_EQ(n->texels[0],
                  gShadeRampsClamped[16][static_cast<const uint8_t*>(n == nodes[0]   ? Tile(0, 1)
                                                                     : n == nodes[1] ? Tile(0, 1)
                                                                     : n == nodes[2] ? Tile(1, 1)
                                                                                     : Tile(2, 1))[0]]);
    }
    // The light changed here too, but cached texels keep their old shade until their tile is
    // recomposed.
    EXPECT_EQ(other->texels[0], Tile(0, 1)[0]) << "outside the area";
}

} // namespace
