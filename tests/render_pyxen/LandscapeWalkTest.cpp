// The ground's walk: the tiles under the view's footprint at their levels of detail, drawn far to
// near with the objects standing on each tile right after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "SoftGround.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/LandscapeMesh.h"
#include "render/LandscapeWalk.h"
#include "render/TerrainTiles.h"
#include "render/TileRegistry.h"
#include "render/ViewMatrix.h"

namespace {

// Builds the whole ground for a chosen view and reads the list that comes back: which tiles are in
// it, in what order, and where their triangles are cut. SetUp gives every cell the same one-colour
// picture, so only the view and the heights matter. Look must run before BuildLandscape, since it
// fills the global pyramid, matrix and axis flag from one pose. The tests then follow the list's
// next pointers, and TilesInOrder turns it into tile keys.
class LandscapeWalkTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        InitAngleTables();
        ASSERT_EQ(TerrainTriGeneratorInit(), 1);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        for (int32_t i = 0; i < kTerrainBlocks * kTerrainBlocks; ++i) gTerrainBlockMax[i] = 0;
        for (int32_t level = 0; level < kTileLevels; ++level) {
            m_texels[level].assign(static_cast<size_t>(kTileSides[level]) * kTileSides[level], 40);
            // The image points into m_texels, so the texels are sized first and not resized
            // afterwards.
            m_tables[level] = TextureImage{static_cast<int16_t>(kTileSides[level]),
                                           static_cast<int16_t>(kTileSides[level]), m_texels[level].data()};
        }
        gTerrainTiles = &m_tables[0];
        gTerrainTiles2 = &m_tables[1];
        gTerrainTiles3 = &m_tables[2];
        gTerrainTileCount = 1;
        // Tile 0 is the only picture there is, as the count is 1.
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].tile = 0;
        m_axis = gViewAxisFlag;
        // No objects left on the tiles by an earlier test may turn up in the lists.
        ResetTileRegistry();
    }
    void TearDown() override {
        // These point into the fixture's own members, which are gone after the test.
        gTerrainTiles = gTerrainTiles2 = gTerrainTiles3 = nullptr;
        gTerrainTileCount = 0;
        gViewAxisFlag = m_axis;
        FreeTerrainTriGenerator();
        SoftGroundTest::TearDown();
    }
    // Angles count 2048 to a full turn: yaw 0 looks along +z, 256 is an eighth of a turn and 1024
    // looks along -z.
    static void Look(float x, float y, float z, int16_t pitch, int16_t yaw) {
        const float eye[3] = {x, y, z};
        BuildViewPyramid(&gViewPyramid, eye, 0, pitch, yaw, static_cast<float>(gViewDistance));
        BuildViewMatrix(&gViewMatrix, eye, 0, pitch, yaw);
        SetViewAxisFlag(yaw);
    }
    // The tile keys of the list's ground triangles in list order, each once where it first comes.
    static std::vector<int32_t> TilesInOrder(PolygonRecord* list) {
        std::vector<int32_t> keys;
        for (PolygonRecord* p = list; p; p = p->next) {
            const TileCacheNode* node = TriangleNode(p);
            // Only repeats in a row are dropped. A tile that came back later in the list would
            // give its key again, and the tests that compare with a set rely on that.
            if (node && (keys.empty() || keys.back() != node->key)) keys.push_back(node->key);
        }
        return keys;
    }
    std::vector<uint8_t> m_texels[kTileLevels];
    TextureImage m_tables[kTileLevels];
    int32_t m_axis = 0;
};

TEST_F(LandscapeWalkTest, LevelsByDistanceAndTheRange) {
    struct Case {
        float distance;
        int32_t level;
        bool beyond;
    };
    // The levels change at 1.5, 3 and 6 tile sides. The last two cases lie either side of the
    // range: the tile's far corner is 1024 further on, about 14061 away at 13000 and about 14560
    // at 13500, against 14500.
    const Case cases[] = {{0, 0, false},    {3071, 0, false},  {3072, 1, false},  {6143, 1, false},
                          {6144, 2, false}, {12287, 2, false}, {12288, 3, false}, {13000, 3, false},
                          {13500, 3, true}}; // a far corner past 16000 - 1500
    const float centre = 10 * 2048 + 1024;
    for (const Case& c : cases) {
        bool beyond = false;
        EXPECT_EQ(GetTileLevel(&beyond, 10, 10, centre + c.distance, centre), c.level) << c.distance;
        EXPECT_EQ(beyond, c.beyond) << c.distance;
    }
}

// The results are those of cutting off the fraction and then taking one more off anything below
// zero. So -2.0 gives -3, while -0.0 is not below zero and stays 0.
TEST_F(LandscapeWalkTest, RoundDownLowersNegativeValues) {
    EXPECT_EQ(RoundDown(2.5f), 2);
    EXPECT_EQ(RoundDown(-0.5f), -1);
    EXPECT_EQ(RoundDown(-2.0f), -3) << "whole negative values go one lower";
    EXPECT_EQ(RoundDown(-0.0f), 0);
}

TEST_F(LandscapeWalkTest, RowsModeDrawsTheEyesRowLastAndItsTileLast) {
    // The middle of tile 32, so the eye stands well inside one tile: 32 * 2048 + 1024 = 66560.
    const float eye = 32 * 2048 + 1024;
    Look(eye, 2500, eye, 300, 0); // along +z, steeply down: rows mode
    ASSERT_EQ(gViewAxisFlag, 1);
    PolygonRecord* list = BuildLandscape(gViewPyramid, gViewMatrix, 0);
    ASSERT_NE(list, nullptr);
    const auto keys = TilesInOrder(list);
    ASSERT_GT(keys.size(), 4u);
    EXPECT_EQ(keys.back(), TileKey(32, 32));
    // The low half of a key is the tile's row. Neighbours in the same row have equal values, so
    // the rows may stay level but not rise.
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LE(keys[i] & 0xffff, keys[i - 1] & 0xffff) << "far rows first";
    std::set<int32_t> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << "each tile once";
}

TEST_F(LandscapeWalkTest, AnObjectOnTwoTilesIsDrawnOnceAfterTheNearer) {
    const float eye = 32 * 2048 + 1024;
    Look(eye, 2500, eye, 300, 0);
    PolygonRecord object{};
    // With a radius of 100 round x = 67584 the object reaches over the border between columns 32
    // and 33, but stays inside row 33.
    const float where[3] = {33 * 2048, 0, 33 * 2048 + 1024}; // on tiles (32, 33) and (33, 33)
    ASSERT_TRUE(RegisterPolygonsWithTiles(where, 100, &object, &object));
    PolygonRecord* list = BuildLandscape(gViewPyramid, gViewMatrix, 0);
    int32_t seen = 0;
    const TileCacheNode* before = nullptr;
    // The list is linked one way only, so the record before is carried along to tell which tile
    // the object follows.
    for (PolygonRecord *p = list, *previous = nullptr; p; previous = p, p = p->next)
        if (p == &object) {
            ++seen;
            before = previous ? TriangleNode(previous) : nullptr;
        }
    EXPECT_EQ(seen, 1);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->key, TileKey(32, 33)) << "the eye's column comes after the one right of it";
}

TEST_F(LandscapeWalkTest, AcrossADiagonalTheTilesStayTheSame) {
    const float eye = 40 * 2048 + 700;
    Look(eye, 2000, eye, 150, 256);
    const auto rows = TilesInOrder(BuildLandscape(gViewPyramid, gViewMatrix, 0));
    // At an eighth of a turn the view lies between the two axes, so the other mode must find the
    // same tiles and change only their order. TearDown puts the flag back.
    gViewAxisFlag ^= 1;
    const auto columns = TilesInOrder(BuildLandscape(gViewPyramid, gViewMatrix, 0));
    EXPECT_NE(rows, columns);
    EXPECT_EQ(std::set<int32_t>(rows.begin(), rows.end()), std::set<int32_t>(columns.begin(), columns.end()));
}

TEST_F(LandscapeWalkTest, PastTheWorldsEdgeTheGroundRepeatsAndOneRowBuildsNone) {
    Look(100, 2500, 100, 200, 1024); // at the world's corner looking along -z
    const auto keys = TilesInOrder(BuildLandscape(gViewPyramid, gViewMatrix, 0));
    ASSERT_FALSE(keys.empty());
    for (int32_t key : keys) {
        EXPECT_LT(key >> 16, 64);
        // A row of -1 left as it is would read 65535 here, so this also shows that tiles below the
        // world's edge are brought back into it.
        EXPECT_LT(key & 0xffff, 64);
    }
    // A footprint made by hand: every z lies between 100 and 1900, inside row 0, while x runs over
    // several columns. Such a single row gives no list at all.
    ViewPyramid flat{};
    const float points[5][3] = {
        {1000, 500, 100}, {5000, 0, 1500}, {-3000, 0, 1500}, {-3000, 0, 1900}, {5000, 0, 1900}};
    std::copy(points[0], points[0] + 3, flat.eye);
    for (int32_t i = 0; i < 4; ++i) std::copy(points[i + 1], points[i + 1] + 3, flat.corners[i]);
    EXPECT_EQ(BuildLandscape(flat, gViewMatrix, 0), nullptr);
    EXPECT_EQ(gLandscapeList, nullptr);
}

// Looking level along the ground, the tiles reach past the view distance: their triangles are cut at
// the ground's far plane (the view distance and 512 more), new corners lying on it exactly.
TEST_F(LandscapeWalkTest, TheGroundIsCutAtItsFarPlane) {
    const float eye = 32 * 2048 + 1024;
    Look(eye, 300, eye, 0, 0);
    // With a view distance of 16000 the plane lies at 16512.
    const float far = static_cast<float>(gViewDistance) + 512.0f;
    int32_t corners = 0, onThePlane = 0;
    for (PolygonRecord* p = BuildLandscape(gViewPyramid, gViewMatrix, 0); p; p = p->next)
        for (int32_t i = 0; i < p->vertexCount; ++i) {
            ++corners;
            EXPECT_LE(p->vertices[i]->z, far);
            // Compared exactly on purpose: a new corner must be given the plane's own z, not one
            // that interpolation leaves a little short. The comparison adds 1 for each such
            // corner.
            onThePlane += p->vertices[i]->z == far;
        }
    // An empty list would pass the loop without checking anything, so a least number of corners is
    // asked for.
    EXPECT_GT(corners, 100);
    EXPECT_GT(onThePlane, 4);
}

// A far triangle (levels 2 and 3, drawn without perspective) that the near or far plane cuts goes on
// as its fan of triangles: no polygon without perspective keeps more than three corners. The window is
// wider than the view, so that only the two planes cut.
TEST_F(LandscapeWalkTest, CutFarTrianglesGoOnAsTheirFans) {
    // SetUp puts the usual window back before the next test.
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, -1.0e5f, 1.0e5f, -1.0e5f, 1.0e5f);
    const float eye = 32 * 2048 + 1024;
    Look(eye, 300, eye, 0, 0);
    const float far = static_cast<float>(gViewDistance) + 512.0f;
    int32_t flatOnThePlane = 0;
    for (PolygonRecord* p = BuildLandscape(gViewPyramid, gViewMatrix, 0); p; p = p->next) {
        // Triangles with perspective may keep the extra corners a cut gives them, so they are left
        // out.
        if (p->flags & kPolyPerspective) continue;
        EXPECT_LE(p->vertexCount, 3);
        for (int32_t i = 0; i < p->vertexCount; ++i) flatOnThePlane += p->vertices[i]->z == far;
    }
    // Uncut triangles have three corners anyway, so the limit above means something only if the
    // plane did cut some.
    EXPECT_GT(flatOnThePlane, 4) << "the far plane cut triangles drawn without perspective";
}

} // namespace
