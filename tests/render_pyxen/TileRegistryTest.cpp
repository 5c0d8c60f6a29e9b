// The tile registry: objects' polygon lists filed under the tiles they cover, taken once by the
// first of their tiles the ground reaches, and the tiles marked whose ground could hide them.
#include <gtest/gtest.h>

#include "SoftGround.h"
#include "render/TileRegistry.h"
#include "render/ViewMatrix.h"

namespace {

class TileRegistryTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        for (int32_t i = 0; i < kTerrainBlocks * kTerrainBlocks; ++i) gTerrainBlockMax[i] = 0;
        m_pyramid = gViewPyramid;
        m_axis = gViewAxisFlag;
        gViewPyramid.eye[0] = 10 * 2048 + 1000;
        gViewPyramid.eye[1] = 500;
        gViewPyramid.eye[2] = 10 * 2048 + 1000;
        gViewAxisFlag = 0;
        ResetTileRegistry();
        for (int32_t i = 0; i < 4; ++i) m_polygons[i] = PolygonRecord{};
    }
    void TearDown() override {
        gViewPyramid = m_pyramid;
        gViewAxisFlag = m_axis;
        SoftGroundTest::TearDown();
    }
    static void SetBlockMax(int32_t tileX, int32_t tileZ, int16_t height) {
        gTerrainBlockMax[tileZ * kTerrainBlocks + tileX] = height;
    }
    bool File(int32_t object, float x, float z, float radius, float y = 0.0f) {
        const float p[3] = {x, y, z};
        return RegisterPolygonsWithTiles(p, radius, &m_polygons[object], &m_polygons[object]);
    }
    PolygonRecord m_polygons[4];

private:
    ViewPyramid m_pyramid{};
    int32_t m_axis = 0;
};

TEST_F(TileRegistryTest, AnObjectInOneTileIsTakenOnce) {
    ASSERT_TRUE(File(0, 3 * 2048 + 1000, 4 * 2048 + 1000, 100));
    PolygonRecord *head = nullptr, *tail = nullptr;
    PeekTilePolygons(&head, &tail, 3, 4);
    EXPECT_EQ(head, &m_polygons[0]) << "peeking leaves it";
    TakeTilePolygons(&head, &tail, 3 + 64, 4); // indices wrap
    EXPECT_EQ(head, &m_polygons[0]);
    EXPECT_EQ(tail, &m_polygons[0]);
    TakeTilePolygons(&head, &tail, 3, 4);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
}

TEST_F(TileRegistryTest, TwoObjectsOnATileComeBackNewestFirst) {
    File(0, 3 * 2048 + 500, 4 * 2048 + 500, 100);   // A
    File(1, 3 * 2048 + 1500, 4 * 2048 + 1500, 100); // B
    PolygonRecord *head = nullptr, *tail = nullptr;
    TakeTilePolygons(&head, &tail, 3, 4);
    EXPECT_EQ(head, &m_polygons[1]);
    EXPECT_EQ(m_polygons[1].next, &m_polygons[0]);
    EXPECT_EQ(tail, &m_polygons[0]);
    EXPECT_EQ(m_polygons[0].next, nullptr);
}

TEST_F(TileRegistryTest, AnObjectOnFourTilesLeavesThemAllWhenOneIsTaken) {
    File(0, 6 * 2048, 6 * 2048, 200);
    PolygonRecord *head = nullptr, *tail = nullptr;
    TakeTilePolygons(&head, &tail, 6, 5);
    EXPECT_EQ(head, &m_polygons[0]);
    for (auto [x, z] : {std::pair{5, 5}, std::pair{5, 6}, std::pair{6, 6}, std::pair{6, 5}}) {
        TakeTilePolygons(&head, &tail, x, z);
        EXPECT_EQ(head, nullptr) << x << "," << z;
    }
}

TEST_F(TileRegistryTest, MarksTheTallTilesOfTheSquareOrBetweenItAndTheEye) {
    // The eye's row lies in the object's range of rows: the tall tiles of its own square.
    gViewPyramid.eye[2] = 12 * 2048 + 500;
    SetBlockMax(10, 12, 800);
    SetBlockMax(11, 12, 100);
    File(0, 11 * 2048, 12 * 2048 + 1000, 300, 400);
    EXPECT_EQ(IsTileMarked(10, 12), 1);
    EXPECT_EQ(IsTileMarked(11, 12), 0) << "lower than the eye and the object's bottom";

    // The eye off to one side (tile 10, 10) of an object on columns 13..15, rows 15..17: on each
    // column the tiles from the line of sight on are tested, on the eye's nearest column the square's.
    ResetTileRegistry();
    EXPECT_EQ(IsTileMarked(10, 12), 0);
    gViewPyramid.eye[2] = 10 * 2048 + 1000;
    SetBlockMax(14, 14, 900);
    SetBlockMax(13, 14, 900);
    SetBlockMax(12, 16, 900);
    File(0, 14 * 2048 + 1024, 16 * 2048 + 1024, 2000, 5000);
    EXPECT_EQ(IsTileMarked(14, 14), 1);
    EXPECT_EQ(IsTileMarked(13, 14), 0);
    EXPECT_EQ(IsTileMarked(12, 16), 0);
    MarkTile(14, 14);
    int32_t count = 0;
    for (int32_t x = 0; x < 64; ++x)
        for (int32_t z = 0; z < 64; ++z) count += IsTileMarked(x, z);
    EXPECT_EQ(count, 1) << "marked once";
}

TEST_F(TileRegistryTest, TheLimitsHold) {
    // Past 500 marks, marking stops.
    for (int32_t i = 0; i < 600; ++i) MarkTile(i % 64, i / 64);
    EXPECT_EQ(IsTileMarked(499 % 64, 499 / 64), 1);
    EXPECT_EQ(IsTileMarked(500 % 64, 500 / 64), 0);
    // An object that would overrun the 1000 entries is refused whole.
    ResetTileRegistry();
    int32_t filed = 0;
    while (File(0, 2048.0f * (1 + 2 * (filed % 30)), 2048.0f * (1 + 2 * (filed / 30)), 500))
        ++filed; // four each
    EXPECT_EQ(filed, 250);
    PolygonRecord *head = nullptr, *tail = nullptr;
    TakeTilePolygons(&head, &tail, 0, 0);
    EXPECT_EQ(head, &m_polygons[0]);
}

} // namespace
