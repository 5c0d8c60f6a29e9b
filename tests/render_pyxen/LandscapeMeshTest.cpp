// The ground's tile meshes: two triangles for a flat tile, wedges round the centre for a split one,
// edge points shared with the neighbours and levelled where only one of two tiles uses them.
#include <gtest/gtest.h>

#include <vector>

#include "SoftGround.h"
#include "render/LandscapeMesh.h"
#include "render/TileCache.h"

namespace {

// Builds single ground tiles and reads back the triangles they add to gLandscape's buffers. Build
// notes where the polygon cursor stands, builds the tile and returns the cell masks of the records
// added since. Tiles built one after another share edge points through the current row and through
// m_saved, so a test calls StartLandscapeRow when its next tile is to stand alone. ForceFlags must
// come before the build, as it overwrites the split flags of the cached tile that the build then
// uses.
class LandscapeMeshTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        ASSERT_EQ(TerrainTriGeneratorInit(), 1);
        ResetLandscapeBuffers();
        StartLandscapeRow();
    }
    void TearDown() override {
        FreeTerrainTriGenerator();
        SoftGroundTest::TearDown();
    }
    // Builds one tile and returns its triangles' cell masks in the order made.
    std::vector<uint32_t> Build(int32_t tileX, int32_t tileZ, int32_t level, float ex = 0, float ez = -5000) {
        PolygonRecord* first = gLandscape.polygons.cursor;
        const float offset[2] = {ex, ez};
        EXPECT_TRUE(BuildLandscapeTile(nullptr, nullptr, level, tileX, tileZ, offset, false, false, m_saved));
        std::vector<uint32_t> masks;
        // New records lie one after another, so those from the old cursor up to the new one are
        // this tile's.
        for (PolygonRecord* p = first; p < gLandscape.polygons.cursor; ++p) masks.push_back(TriangleCells(p));
        return masks;
    }
    static void ForceFlags(int32_t tileX, int32_t tileZ, int32_t level, uint32_t flags) {
        // The cache is asked in cells, four to a tile side: tile 6 starts at cell 24.
        GetCachedTile(4 * tileX, 4 * tileZ, level)->splitFlags = flags;
    }
    ScreenVertex* m_saved[kTileEdgePoints] = {};
};

TEST_F(LandscapeMeshTest, AFlatTileIsTwoTriangles) {
    const auto masks = Build(3, 4, 1);
    // One bit a cell, four bits a row, lowest z in the low digit. The two masks together give
    // 0xffff and have only 0x1248 in common, the cells on the diagonal.
    EXPECT_EQ(masks, (std::vector<uint32_t>{0x137f, 0xfec8}));
    const PolygonRecord& p = gLandscape.polygons.start[0];
    EXPECT_EQ(p.flags, kLandscapeNearFlags);
    EXPECT_EQ(p.texture, &TriangleNode(&p)->image);
    EXPECT_EQ(p.vertices[0]->x, 3 * 2048.0f);
    EXPECT_EQ(p.vertices[0]->z, 4 * 2048.0f);
    EXPECT_EQ(p.vertices[1]->z, 5 * 2048.0f);
    // Two coordinates a corner, so 4 and 5 are the third corner's.
    EXPECT_FLOAT_EQ(p.coords[0], 0.15f);
    EXPECT_FLOAT_EQ(p.coords[5], 0.15f);
    EXPECT_FLOAT_EQ(p.coords[4], 127.5f);
    EXPECT_EQ(m_saved[0]->z, 5 * 2048.0f) << "the high-z side is saved for the next row";
}

TEST_F(LandscapeMeshTest, ASplitTileWithoutPointsIsOneTriangleAWedgeInTheEyesOrder) {
    struct Case {
        float ex, ez;
        std::vector<uint32_t> masks;
    };
    // The wedge on the side the offset points to comes first and the opposite one last, with the
    // other two between them.
    const Case cases[] = {
        {0, 5000, {0xf600, 0x8cc8, 0x1331, 0x6f}},  // high-z, high-x, low-x, low-z
        {-5000, 0, {0x1331, 0x6f, 0xf600, 0x8cc8}}, // low-x, low-z, high-z, high-x
        {0, -5000, {0x6f, 0x8cc8, 0x1331, 0xf600}}, // low-z, high-x, low-x, high-z
        {5000, 0, {0x8cc8, 0x6f, 0xf600, 0x1331}},  // high-x, low-z, high-z, low-x
    };
    int32_t x = 0;
    for (const Case& c : cases) {
        ForceFlags(x, 0, 2, kSplitTile);
        StartLandscapeRow();
        EXPECT_EQ(Build(x, 0, 2, c.ex, c.ez), c.masks) << c.ex << "," << c.ez;
        // Skipping a tile keeps each case clear of the edge and the forced flags of the one
        // before.
        x += 2;
    }
    EXPECT_EQ(gLandscape.polygons.start[0].flags, kLandscapeFarFlags);
}

TEST_F(LandscapeMeshTest, AllPointsGiveThirtyTwoTrianglesThatTurnOneWay) {
    // The 25 low bits, one for each point of the tile's 5 x 5 grid. Its 16 cells then give two
    // triangles each.
    ForceFlags(6, 6, 0, 0x1ffffff);
    const auto masks = Build(6, 6, 0);
    ASSERT_EQ(masks.size(), 32u);
    uint32_t covered = 0;
    for (uint32_t m : masks) covered |= m;
    EXPECT_EQ(covered, 0xffffu);
    for (const PolygonRecord* p = gLandscape.polygons.start; p < gLandscape.polygons.cursor; ++p) {
        const ScreenVertex &a = *p->vertices[0], &b = *p->vertices[1], &c = *p->vertices[2];
        // The cross product's sign is the way the triangle turns: corners (0, 0), (0, 1), (1, 0)
        // give 0 * 0 - 1 * 1 = -1. A triangle without area gives 0 and fails too.
        EXPECT_LT((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x), 0.0f);
    }
    // The 96 corners of the 32 triangles are shared points, not copies.
    EXPECT_EQ(gLandscape.pools.vertices.Used(), 25);
}

TEST_F(LandscapeMeshTest, AMidpointOnlyTheLeftTileUsesIsLevelledForBoth) {
    FlatGround(0);
    TerrainCellAt(44, 42).height = 30; // sample (4, 2) of tile (10, 10), (0, 2) of tile (11, 10)
    Build(10, 10, 0);
    const ScreenVertex* shared = nullptr;
    // The point is found by its place: the border at x = 11 * 2048, two cells of 512 up in z.
    for (PolygonRecord* p = gLandscape.polygons.start; p < gLandscape.polygons.cursor; ++p)
        for (int32_t k = 0; k < 3; ++k)
            if (p->vertices[k]->x == 11 * 2048.0f && p->vertices[k]->z == 10 * 2048.0f + 1024.0f)
                shared = p->vertices[k];
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->y, 30.0f);
    PolygonRecord* second = gLandscape.polygons.cursor;
    // No new row is started here, so this tile takes over the left one's edge points. Levelling
    // moves the shared vertex itself, which is why the pointer found above sees the change.
    Build(11, 10, 3); // threshold 60: the right tile does not need the point
    EXPECT_EQ(shared->y, 0.0f) << "levelled onto the edge, for the left tile's triangles too";
    EXPECT_EQ(gLandscape.polygons.cursor - second, 2);
}

TEST_F(LandscapeMeshTest, MarkedAndBeyondRangeTilesCarryTheirFlags) {
    const float offset[2] = {0, 0};
    ScreenVertex* saved[kTileEdgePoints];
    ASSERT_TRUE(BuildLandscapeTile(nullptr, nullptr, 0, 1, 1, offset, true, true, saved));
    EXPECT_EQ(gLandscape.polygons.start[0].flags, kLandscapeNearFlags | kPolyFar | kPolyDepthWrite);
    ASSERT_TRUE(BuildLandscapeTile(nullptr, nullptr, 3, 2, 1, offset, false, false, saved));
    // The flat tile before it took records 0 and 1, so record 2 is the first of this one.
    EXPECT_EQ(gLandscape.polygons.start[2].flags, kLandscapeFarFlags);
}

TEST_F(LandscapeMeshTest, AFullBufferStopsAddingTiles) {
    int32_t built = 0;
    const float offset[2] = {0, 0};
    ScreenVertex* saved[kTileEdgePoints];
    for (int32_t i = 0; i < 1000; ++i) {
        ForceFlags(i % 64, i / 64, 1, 0x1ffffff);
        // A new row for each tile stops it from sharing its neighbour's edge, so each takes the
        // full 25 vertices and the count at the end is a plain division.
        StartLandscapeRow();
        if (!BuildLandscapeTile(nullptr, nullptr, 1, i % 64, i / 64, offset, false, false, saved)) break;
        ++built;
    }
    EXPECT_EQ(built, kLandscapeVertices / 25);
    EXPECT_LE(gLandscape.pools.vertices.Used(), kLandscapeVertices);
    FreeTerrainTriGenerator();
    // Freeing twice must do no harm: TearDown frees once more after this. Without buffers a build
    // then answers false.
    FreeTerrainTriGenerator();
    EXPECT_EQ(gLandscape.polygons.start, nullptr);
    EXPECT_FALSE(BuildLandscapeTile(nullptr, nullptr, 1, 0, 0, offset, false, false, saved));
}

} // namespace
