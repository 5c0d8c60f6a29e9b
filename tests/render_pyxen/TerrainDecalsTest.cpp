// Crater marks on the software ground: decals cut into tile pieces from a ring of 40 and painted
// over composed textures, and scorched cells for the large craters.
#include <gtest/gtest.h>

#include <vector>

#include "SoftGround.h"
#include "frame/Palettes.h"
#include "render/PockMarks.h"
#include "render/TerrainDecals.h"
#include "render/TerrainTiles.h"
#include "render/TileCache.h"
#include "render/TileComposer.h"

namespace {

// Adds crater marks to the software ground and follows them from the decal ring, through the
// per-tile lists, into cached tile texels or scorched cells. A decal is split at tile borders into
// pieces; each piece carries its tile's key and sits in one of the circular lists in gDecalLists
// until the ring reuses its slot. PaintTileDecals copies the pieces of a tile over texels that are
// already there, so tests fill a cached tile with colour 3 first and look for the image colour
// 200. Positions are in world units, 2048 to a tile and 512 to a cell.
constexpr int32_t kImageSide = 32;
constexpr uint8_t kImageColour = 200;

class TerrainDecalsTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        CreateTransparentColorTable(); // the see-through colour of the decal images
        m_pixels.assign(kImageSide * kImageSide, kImageColour);
        m_image = TextureImage{kImageSide, kImageSide, m_pixels.data()};
    }
    // The list is chosen by the low two bits of each tile coordinate, so tile (5, 7) uses list 1 +
    // 4 x 3 = 13 and shares it with tiles four apart, such as (1, 3). A list can thus hold pieces
    // of other tiles, which is why the tests also check the key. The head is only a marker, and
    // the walk ends on returning to it.
    static std::vector<const TerrainDecal*> List(int32_t tileX, int32_t tileZ) {
        std::vector<const TerrainDecal*> pieces;
        const TerrainDecal* head = &gDecalLists[(tileX & 3) + 4 * (tileZ & 3)];
        for (const TerrainDecal* p = head->listNext; p != head; p = p->listNext) pieces.push_back(p);
        return pieces;
    }
    std::vector<uint8_t> m_pixels;
    TextureImage m_image{};
};

TEST_F(TerrainDecalsTest, ADecalMidTileIsOnePiece) {
    AddTerrainDecal(5 * 2048 + 1024, 7 * 2048 + 1024, 256, 256, &m_image);
    const auto pieces = List(5, 7);
    ASSERT_EQ(pieces.size(), 1u);
    const TerrainDecal& p = *pieces[0];
    EXPECT_EQ(p.key, TileKey(5, 7));
    // The sizes are full widths, so a 256-unit decal reaches 128 either side of the centre: (1024
    // - 128) / 2048 = 0.4375 and (1024 + 128) / 2048 = 0.5625.
    EXPECT_FLOAT_EQ(p.xStart, 0.4375f);
    EXPECT_FLOAT_EQ(p.zStart, 0.4375f);
    EXPECT_FLOAT_EQ(p.xEnd, 0.5625f);
    EXPECT_FLOAT_EQ(p.zEnd, 0.5625f);
    EXPECT_EQ(p.uStart, 0.0f);
    EXPECT_EQ(p.vStart, 0.0f);
    EXPECT_FLOAT_EQ(p.uEnd, kImageSide);
    EXPECT_FLOAT_EQ(p.vEnd, kImageSide);
    EXPECT_EQ(p.image, &m_image);
}

TEST_F(TerrainDecalsTest, ADecalOnACornerIsFourPiecesThatShareTheImage) {
    AddTerrainDecal(6 * 2048, 6 * 2048, 512, 512, &m_image);
    const TerrainDecal* at[2][2];
    for (int32_t dx = 0; dx < 2; ++dx)
        for (int32_t dz = 0; dz < 2; ++dz) {
            const auto list = List(5 + dx, 5 + dz);
            ASSERT_EQ(list.size(), 1u);
            at[dx][dz] = list[0];
            EXPECT_EQ(at[dx][dz]->key, TileKey(5 + dx, 5 + dz));
        }
    // Half of the 512 units falls on each side of the corner, and 256 / 2048 = 0.125 of a tile.
    // The 32-texel image is split at 16 to match.
    EXPECT_FLOAT_EQ(at[0][0]->xStart, 0.875f);
    EXPECT_FLOAT_EQ(at[0][0]->xEnd, 1.0f);
    EXPECT_FLOAT_EQ(at[1][0]->xStart, 0.0f);
    EXPECT_FLOAT_EQ(at[1][0]->xEnd, 0.125f);
    EXPECT_FLOAT_EQ(at[0][0]->uEnd, 16.0f);
    // The comparison is exact because neighbouring pieces have to meet at the same texel
    // coordinate, or a seam would show.
    EXPECT_EQ(at[1][0]->uStart, at[0][0]->uEnd);
    EXPECT_EQ(at[0][1]->vStart, at[0][0]->vEnd);
    EXPECT_FLOAT_EQ(at[1][1]->uEnd, kImageSide);
    EXPECT_FLOAT_EQ(at[1][1]->vEnd, kImageSide);
}

TEST_F(TerrainDecalsTest, TheFortyFirstPieceReusesTheFirst) {
    AddTerrainDecal(1024, 1024, 256, 256, &m_image); // tile (0, 0)
    const TerrainDecal* first = List(0, 0).at(0);
    // These 39 pieces fill the rest of the ring and go to tiles (1, 0) to (3, 0), whose lists
    // differ from that of tile (0, 0). The first piece stays alone in its list until its slot is
    // taken again.
    for (int32_t i = 1; i < kDecalRingSize; ++i)
        AddTerrainDecal(1024 + 2048 * (i % 3 + 1), 1024, 256, 256, &m_image);
    EXPECT_EQ(List(0, 0).size(), 1u);
    AddTerrainDecal(2048 * 9 + 1024, 2048 * 2 + 1024, 256, 256, &m_image); // tile (9, 2), group 5
    EXPECT_TRUE(List(0, 0).empty()) << "the first piece left its list";
    const auto moved = List(9, 2);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], first);
}

TEST_F(TerrainDecalsTest, PaintingShowsTheImageOnlyWhereThePieceLies) {
    TileCacheNode* node = GetCachedTile(20, 20, 1); // tile (5, 5), 128 texels
    std::fill(node->texels, node->texels + 128 * 128, 3);
    AddTerrainDecal(5 * 2048 + 1024, 5 * 2048 + 1024, 512, 512, &m_image);
    PaintTileDecals(node, 0);
    EXPECT_EQ(node->texels[64 * 128 + 64], 3) << "nothing composed, nothing painted";
    PaintTileDecals(node, 0xffff);
    // The decal covers 0.375 to 0.625 of the tile, texels 48 to 80 both ways. Row 64 is inside it,
    // while row 20 is outside even though its column 64 is within the span.
    EXPECT_EQ(node->texels[64 * 128 + 64], kImageColour);
    EXPECT_EQ(node->texels[0], 3);
    EXPECT_EQ(node->texels[20 * 128 + 64], 3);
    const std::vector<uint8_t> whole(node->texels, node->texels + 128 * 128);
    // Cell by cell gives the same texels.
    std::fill(node->texels, node->texels + 128 * 128, 3);
    // The value 1 must give the same picture as 0xffff, so here the argument decides whether the
    // decal is painted, not how much of it.
    PaintTileDecals(node, 1);
    EXPECT_EQ(std::vector<uint8_t>(node->texels, node->texels + 128 * 128), whole);
}

// The size 1024 is a full width, so the ellipse reaches 512 units, one cell, from its centre. Five
// cells fit a test of each cell's corner with the edge included: (100, 100) and its four direct
// neighbours, but not the diagonal (99, 99). A mark of no size leaves even its centre cell alone.
TEST_F(TerrainDecalsTest, ScorchTakesTheCellsInsideTheEllipse) {
    ScorchTerrainCells(100 * 512, 100 * 512, 1024, 1024);
    int32_t scorched = 0;
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i)
        scorched += gTerrainCells[i].light == kScorchLight;
    EXPECT_EQ(scorched, 5);
    EXPECT_EQ(TerrainCellAt(100, 100).light, kScorchLight);
    EXPECT_EQ(TerrainCellAt(99, 100).light, kScorchLight);
    EXPECT_EQ(TerrainCellAt(99, 99).light, 0);
    ClearTerrainScorch(100 * 512, 100 * 512, 1024, 1024);
    EXPECT_EQ(TerrainCellAt(100, 100).light, 0);
    ScorchTerrainCells(50 * 512, 50 * 512, 0, 0);
    EXPECT_EQ(TerrainCellAt(50, 50).light, 0);
}

TEST_F(TerrainDecalsTest, CratersDecalSmallAndScorchLarge) {
    const std::vector<uint8_t> pixels(16 * 16, kImageColour);
    PockMarkTexture texture{16, 16, pixels.data()};
    PockMarkTexture* saved = gPockMarkTexture;
    // The global points at a local texture from here on, so the saved pointer has to be put back
    // before the test returns.
    gPockMarkTexture = &texture;
    // The tile is fetched before the mark is added, since only a tile already in the cache can be
    // painted at once. At 64 texels a side the mark spans texels 28 to 36, so (31, 31) is inside.
    TileCacheNode* node = GetCachedTile(40, 40, 2);
    std::fill(node->texels, node->texels + 64 * 64, 3);
    AddPockMark(10 * 2048 + 1024, 10 * 2048 + 1024, 256);
    EXPECT_EQ(List(10, 10).size(), 1u);
    EXPECT_EQ(node->texels[31 * 64 + 31], kImageColour) << "painted at once on the cached tile";

    // A size of 1024 takes the other branch: the cells are scorched and no decal piece is made.
    // With four cells to a tile, tile corner (20, 20) is cell (80, 80).
    AddPockMark(20 * 2048, 20 * 2048, 1024);
    EXPECT_EQ(TerrainCellAt(80, 80).light, kScorchLight);
    EXPECT_EQ(List(20, 20).size(), 0u);
    gPockMarkTexture = saved;
}

} // namespace
