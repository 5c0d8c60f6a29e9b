#include <gtest/gtest.h>

#include "EndedProcess.h"
#include "display/TestSupport.h"
#include "frame/ExitCodes.h"
#include "platform/process/Process.h"
#include "render/CraterDig.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"

namespace {

constexpr uint8_t kPlainLight = 40;

class CraterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) {
            gTerrainCells[i].light = kPlainLight;
            gTerrainCells[i].height = 1000;
            gTerrainCells[i].digAllowance = 100;
        }
    }
    void TearDown() override { FreeTerrainGrid(); }
    static int32_t DarkCells() {
        int32_t n = 0;
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) n += gTerrainCells[i].light == kCraterLight;
        return n;
    }
    // The middle of cell (column, row).
    static float Mid(int32_t cell) { return 512.0f * static_cast<float>(cell) + 256.0f; }
};

TEST_F(CraterTest, MarksStartAtACellsSizeAndNeverGoDarker) {
    // Below a cell's size no mark is made, however the stamp would fall.
    for (float x : {Mid(100), Mid(100) + 200.0f, 100.0f * 512.0f})
        for (int32_t size : {0, 1, 300, 511}) AddPockMark(x, Mid(100), size);
    EXPECT_EQ(DarkCells(), 0);
    // A mark a little larger than a cell darkens the cells inside its ellipse (at exactly 512 the
    // four cells it visits lie on the ellipse's edge, outside it).
    AddPockMark(Mid(100), Mid(100), 600);
    EXPECT_GT(DarkCells(), 0);
    EXPECT_EQ(TerrainCellAt(100, 100).light, kCraterLight);
    const int32_t dark = DarkCells();
    for (int32_t i = 0; i < 5; ++i) AddPockMark(Mid(100), Mid(100), 600);
    EXPECT_EQ(DarkCells(), dark);
    EXPECT_EQ(TerrainCellAt(100, 100).light, kCraterLight);
}

TEST_F(CraterTest, LiquidAnywhereUnderTheSquareTakesNoMarkButBlockedGroundDoes) {
    TerrainCellAt(102, 100).flags = kTerrainLiquidB | kTerrainSolid;
    AddPockMark(Mid(100), Mid(100), 3000); // square: columns 97..102
    EXPECT_EQ(DarkCells(), 0);
    AddPockMark(Mid(100), Mid(100), 2000); // columns 98..101: the liquid lies outside
    EXPECT_GT(DarkCells(), 0);
    TerrainCellAt(50, 50).flags = kTerrainBlocked | kTerrainSolid;
    AddPockMark(Mid(50), Mid(50), 1024);
    EXPECT_EQ(TerrainCellAt(50, 50).light, kCraterLight);
}

TEST_F(CraterTest, TheLiquidTestAtTheWorldsEdgeLooksAtNoCellBeyondIt) {
    // Liquid along the far edges: a square that wrapped would find it.
    for (int32_t k = 0; k < kTerrainSize; ++k) {
        TerrainCellAt(255, k).flags = kTerrainLiquidA | kTerrainSolid;
        TerrainCellAt(k, 255).flags = kTerrainLiquidA | kTerrainSolid;
    }
    AddPockMark(10.0f, 10.0f, 2048);
    EXPECT_EQ(TerrainCellAt(0, 0).light, kCraterLight);
    // Nor does the darkening wrap: the far edges stay as they were.
    for (int32_t k = 0; k < kTerrainSize; ++k) {
        EXPECT_EQ(TerrainCellAt(255, k).light, kPlainLight);
        EXPECT_EQ(TerrainCellAt(k, 255).light, kPlainLight);
    }
    // Far outside the world nothing is read and nothing fails.
    AddPockMark(-1e9f, 5e9f, 4096);
    AddPockMark(1e30f, 0.0f, 1 << 30);
}

TEST_F(CraterTest, DiggingSpendsTheAllowanceAsTheLoweringSays) {
    // A centre on cell (100, 100)'s corner at the ground's height: that cell is lowered by the full depth.
    TerrainCellAt(100, 100).digAllowance = 3; // may go down 6
    TerrainCellAt(101, 100).digAllowance = 10;
    const float centre[3] = {100.0f * 512.0f, 1000.0f, 100.0f * 512.0f};
    DigCrater(centre, 10.0f, 2);
    EXPECT_EQ(TerrainCellAt(100, 100).height, 1000 - 6);
    EXPECT_EQ(TerrainCellAt(100, 100).digAllowance, 0);
    // One cell away: 10 x (1 - 1 / 3.414...) = 7.07, so 7 comes off and 4 of the allowance.
    EXPECT_EQ(TerrainCellAt(101, 100).height, 1000 - 7);
    EXPECT_EQ(TerrainCellAt(101, 100).digAllowance, 6);
    // Out past radius + 1.414 cells nothing changes: the square's corners keep their heights.
    EXPECT_EQ(TerrainCellAt(103, 103).height, 1000);
    EXPECT_EQ(TerrainCellAt(97, 97).height, 1000);
    EXPECT_EQ(TerrainCellAt(104, 100).height, 1000);
    // An amount of 5 on an allowance of 10 lowers by 5 and leaves 7.
    TerrainCellAt(150, 150).digAllowance = 10;
    const float flat[3] = {150.0f * 512.0f, 1000.0f, 150.0f * 512.0f};
    DigCrater(flat, 5.9f, 0);
    EXPECT_EQ(TerrainCellAt(150, 150).height, 995);
    EXPECT_EQ(TerrainCellAt(150, 150).digAllowance, 7);
}

TEST_F(CraterTest, SolidCellsAndSpentAllowancesKeepTheirHeights) {
    TerrainCellAt(60, 60).flags = kTerrainLiquidA | kTerrainSolid;
    TerrainCellAt(61, 60).flags = kTerrainBlocked | kTerrainSolid;
    TerrainCellAt(60, 61).digAllowance = 0;
    const float centre[3] = {60.0f * 512.0f, 1000.0f, 60.0f * 512.0f};
    DigCrater(centre, 300.0f, 3);
    EXPECT_EQ(TerrainCellAt(60, 60).height, 1000);
    EXPECT_EQ(TerrainCellAt(61, 60).height, 1000);
    EXPECT_EQ(TerrainCellAt(60, 61).height, 1000);
    EXPECT_LT(TerrainCellAt(61, 61).height, 1000);
    // A negative depth raises no ground but gives allowance back.
    const float other[3] = {20.0f * 512.0f, 1000.0f, 20.0f * 512.0f};
    DigCrater(other, -10.0f, 0);
    EXPECT_EQ(TerrainCellAt(20, 20).height, 1000);
    EXPECT_EQ(TerrainCellAt(20, 20).digAllowance, 105);
}

TEST_F(CraterTest, ACraterAtTheEdgeTouchesOnlyTheGridsCells) {
    const float corner[3] = {100.0f, 1000.0f, 100.0f};
    DigCrater(corner, 50.0f, 4);
    EXPECT_LT(TerrainCellAt(0, 0).height, 1000);
    for (int32_t k = 0; k < kTerrainSize; ++k) {
        ASSERT_EQ(TerrainCellAt(255, k).height, 1000) << k;
        ASSERT_EQ(TerrainCellAt(k, 255).height, 1000) << k;
    }
    const float far[3] = {131000.0f, 1000.0f, 131000.0f};
    DigCrater(far, 50.0f, 4);
    EXPECT_LT(TerrainCellAt(255, 255).height, 1000);
    EXPECT_EQ(TerrainCellAt(1, 10).height, 1000);
    // Nothing is read for a centre outside any cell, or a radius that would overflow.
    const float nowhere[3] = {3e9f, 0.0f, -3e9f};
    DigCrater(nowhere, 50.0f, 4);
    DigCrater(corner, 50.0f, INT32_MAX);
}

TEST_F(CraterTest, GroundAtTheLowestHeightIsNotDugThroughToTheTop) {
    TerrainCellAt(30, 30).height = INT16_MIN + 3;
    const float centre[3] = {30.0f * 512.0f, static_cast<float>(INT16_MIN), 30.0f * 512.0f};
    DigCrater(centre, 100.0f, 0);
    EXPECT_EQ(TerrainCellAt(30, 30).height, INT16_MIN);
}

class CraterTextureTest : public InTempFolder {};

TEST_F(CraterTextureTest, TheTextureLoadsOrTheProcessEnds) {
    PackWriter pack;
    pack.Add("data\\pockmark.bmp", MakeBmp8(16, 8, 5));
    UsePack(pack);
    ASSERT_EQ(InitPockMarkTexture(), 1);
    ASSERT_NE(gPockMarkTexture, nullptr);
    EXPECT_EQ(gPockMarkTexture->width, 16);
    EXPECT_EQ(gPockMarkTexture->height, 8);
    EXPECT_EQ(gPockMarkTexture->pixels[0], 5);
    FreePockMarkTexture();
    EXPECT_EQ(gPockMarkTexture, nullptr);
    plat::SetTerminateThrows(true);
    int32_t code = 0;
    try {
        ProcessEndScope ending;
        SetPockMarkTexture("data\\missing.bmp");
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kExitNoCraterTexture);
    FreePockMarkTexture();
}

} // namespace
