#include "render/Terrain.h"
#include "render/WorldSize.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TerrainGrid : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NewTerrainGrid()); }
    void TearDown() override { FreeTerrainGrid(); }
    // Heights that differ at every corner, so that a wrong corner or triangle shows.
    static void Bumpy() {
        for (int32_t z = 0; z < kTerrainSize; ++z)
            for (int32_t x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = static_cast<int16_t>((x * 37 + z * 91) % 700 - 200);
    }
};

TEST_F(TerrainGrid, FlatGroundHasItsHeightAndAnUpwardNormalEverywhere) {
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].height = 300;
    for (float x : {0.0f, 100.5f, 511.9f, 70000.0f, -1.0f, kWorldSize})
        for (float z : {0.0f, 256.0f, 99999.0f, -3000.0f}) {
            EXPECT_EQ(GetTerrainHeight(x, z), 300.0f) << x << "," << z;
            EXPECT_EQ(GetTerrainHeightFast(x, z), 300.0f);
            float n[3];
            GetTerrainNormal(n, x, z);
            EXPECT_EQ(n[0], 0.0f);
            EXPECT_EQ(n[1], 1.0f);
            EXPECT_EQ(n[2], 0.0f);
        }
}

TEST_F(TerrainGrid, HeightMeetsTheCornersAndBothTrianglesAgreeOnTheDiagonal) {
    Bumpy();
    // Corners of cells give the cells' heights.
    for (int32_t cx : {0, 3, 200})
        for (int32_t cz : {0, 8, 101})
            EXPECT_EQ(GetTerrainHeight(cx * kCellSize, cz * kCellSize), TerrainCellAt(cx, cz).height);
    // Even cell (2, 4): diagonal fx = fz; odd cell (3, 4): diagonal fx + fz = 512. Approaching the
    // diagonal from either side gives the value on it.
    const float even = GetTerrainHeight(2 * kCellUnits + 200.0f, 4 * kCellUnits + 200.0f);
    EXPECT_NEAR(GetTerrainHeight(2 * kCellUnits + 200.01f, 4 * kCellUnits + 199.99f), even, 0.05f);
    EXPECT_NEAR(GetTerrainHeight(2 * kCellUnits + 199.99f, 4 * kCellUnits + 200.01f), even, 0.05f);
    const float odd = GetTerrainHeight(3 * kCellUnits + 100.0f, 4 * kCellUnits + 412.0f);
    EXPECT_NEAR(GetTerrainHeight(3 * kCellUnits + 99.99f, 4 * kCellUnits + 411.99f), odd, 0.05f);
    EXPECT_NEAR(GetTerrainHeight(3 * kCellUnits + 100.01f, 4 * kCellUnits + 412.01f), odd, 0.05f);
}

// Flat ground with one raised corner, at cell (10, 20): the diagonals of the four cells around it
// all run through it, so the triangle a point falls in decides its height. Each cell is sampled on
// both sides of both diagonals; a swapped parity or a swapped side gives other heights and slopes.
TEST_F(TerrainGrid, EachTriangleOfACellCarriesItsOwnPlane) {
    TerrainCellAt(10, 20).height = 512;
    struct Case {
        int32_t cx; // cell column in row 20: 10 even, 9 odd
        float fx, fz;
        float height, slopeX, slopeZ; // height and its rise per unit along x and z
    };
    const Case cases[] = {
        // Even cell, diagonal (0, 0) to (512, 512); the raised corner is its (0, 0).
        {10, 100, 300, 212, 0, -1},
        {10, 300, 100, 212, -1, 0},
        {10, 400, 300, 112, -1, 0},
        {10, 300, 400, 112, 0, -1},
        // Odd cell, diagonal (512, 0) to (0, 512); the raised corner is its (512, 0).
        {9, 100, 300, 100, 1, 0},
        {9, 300, 100, 300, 1, 0},
        {9, 400, 300, 212, 0, -1},
        {9, 300, 400, 112, 0, -1},
    };
    for (const Case& c : cases) {
        const float x = c.cx * 512.0f + c.fx, z = 20 * 512.0f + c.fz;
        EXPECT_EQ(GetTerrainHeight(x, z), c.height) << c.cx << ": " << c.fx << "," << c.fz;
        float n[3];
        GetTerrainNormal(n, x, z);
        const float length = std::sqrt(c.slopeX * c.slopeX + 1 + c.slopeZ * c.slopeZ);
        EXPECT_NEAR(n[0], -c.slopeX / length, 1e-6f) << c.cx << ": " << c.fx << "," << c.fz;
        EXPECT_NEAR(n[1], 1 / length, 1e-6f) << c.cx << ": " << c.fx << "," << c.fz;
        EXPECT_NEAR(n[2], -c.slopeZ / length, 1e-6f) << c.cx << ": " << c.fx << "," << c.fz;
    }
}

TEST_F(TerrainGrid, NormalIsPerpendicularToTheTriangleUnderThePoint) {
    Bumpy();
    for (float x : {1100.0f, 1400.0f, 1700.0f, 5000.0f})
        for (float z : {2100.0f, 2400.0f, 2500.0f}) {
            float n[3];
            GetTerrainNormal(n, x, z);
            EXPECT_GT(n[1], 0.0f);
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
            // A small step inside the same triangle moves along the plane.
            const float h = GetTerrainHeight(x, z), hx = GetTerrainHeight(x + 2, z),
                        hz = GetTerrainHeight(x, z + 2);
            EXPECT_NEAR(n[0] * 2 + n[1] * (hx - h), 0.0f, 1e-3f) << x << "," << z;
            EXPECT_NEAR(n[2] * 2 + n[1] * (hz - h), 0.0f, 1e-3f) << x << "," << z;
        }
}

TEST_F(TerrainGrid, CoordinatesWrapOntoTheGrid) {
    Bumpy();
    EXPECT_EQ(GetTerrainHeight(kWorldSize, 700.0f), GetTerrainHeight(0.0f, 700.0f));
    EXPECT_EQ(GetTerrainHeight(kWorldSize + 300.0f, 700.0f), GetTerrainHeight(300.0f, 700.0f));
    // x = -1 is column 255 at fx = 511.
    EXPECT_EQ(GetTerrainHeight(-1.0f, 700.0f), GetTerrainHeight(255 * kCellUnits + 511.0f, 700.0f));
    // x = -512 is taken as cell 254 at fx = 512: the height of cell 255 at fx = 0.
    EXPECT_EQ(GetTerrainHeight(-kCellSize, 700.0f), GetTerrainHeight(255 * kCellSize, 700.0f));
    // Coordinates far outside or not numbers still sample some cell.
    EXPECT_TRUE(std::isfinite(GetTerrainHeight(1.0e20f, -1.0e20f)));
    // Not a number reads a cell too (the answer is no number either), without an out-of-range index.
    EXPECT_TRUE(std::isnan(GetTerrainHeight(NAN, 5.0f)));
}

TEST_F(TerrainGrid, ObjectLightFadesAboveTheGroundAndNeverPassesFour) {
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].objectLight = 255;
    EXPECT_EQ(GetTerrainLight(1000.0f, 10.0f, 1000.0f), 4);
    EXPECT_EQ(GetTerrainLight(1000.0f, 4000.0f, 1000.0f), 0);
    EXPECT_EQ(GetTerrainLight(1000.0f, 9000.0f, 1000.0f), 0);
    EXPECT_LT(GetTerrainLight(1000.0f, 3900.0f, 1000.0f), 4);
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].objectLight = 40;
    EXPECT_EQ(GetTerrainLight(1000.0f, 0.0f, 1000.0f), 2);
}

TEST_F(TerrainGrid, TileWordsIgnoreTheRotationAndNameNothingPastTheTable) {
    TextureImage tiles[3] = {{32, 32, nullptr}, {32, 32, nullptr}, {32, 32, nullptr}};
    gTerrainTiles = tiles;
    gTerrainTileCount = 3;
    TerrainCellAt(1, 2).tile = 0xC002; // tile 2 turned three quarters
    EXPECT_EQ(GetTerrainTile(600.0f, 1100.0f), &tiles[2]);
    TerrainCellAt(1, 2).tile = 0x0005;
    EXPECT_EQ(GetTerrainTile(600.0f, 1100.0f), nullptr);
    gTerrainTiles = nullptr;
    gTerrainTileCount = 0;
}

TEST(TerrainWithoutGrid, QueriesAnswerForFlatGround) {
    FreeTerrainGrid();
    EXPECT_EQ(GetTerrainHeight(5000.0f, 5000.0f), 0.0f);
    float n[3];
    GetTerrainNormal(n, 1.0f, 1.0f);
    EXPECT_EQ(n[1], 1.0f);
    EXPECT_EQ(GetTerrainTile(1.0f, 1.0f), nullptr);
}

} // namespace
