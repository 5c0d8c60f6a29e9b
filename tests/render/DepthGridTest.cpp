#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "display/TestSupport.h"
#include "frame/GameHeap.h"
#include "platform/process/DebugOutput.h"
#include "render/DepthGrid.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"

namespace {

class DepthGridTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_TRUE(NewTerrainGrid());
    }
    void TearDown() override {
        FreeDepthGrid();
        FreeTerrainGrid();
        InTempFolder::TearDown();
    }
    // Terrain cells [c0, c1) x [r0, r1) become liquid of the first kind.
    static void Liquid(int32_t c0, int32_t c1, int32_t r0, int32_t r1, uint8_t flag = kTerrainLiquidA) {
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c) TerrainCellAt(c, r).flags = flag | kTerrainSolid;
    }
    // The cache file as a tool would write it from the grid in memory.
    static std::vector<uint8_t> CacheBytes() {
        std::vector<uint8_t> bytes;
        for (DepthBlock* block : gDepthBlocks)
            for (int i = 0; i < 4; ++i) bytes.push_back(block && i == 0 ? 1 : 0);
        for (DepthBlock* block : gDepthBlocks)
            if (block) bytes.insert(bytes.end(), block->bytes, block->bytes + kDepthBlockBytes);
        return bytes;
    }
    static int32_t Blocks() {
        int32_t n = 0;
        for (DepthBlock* block : gDepthBlocks) n += block != nullptr;
        return n;
    }
    // The world point at the centre of depth cell (x, z).
    static float Centre(int32_t cell) { return 256.0f * static_cast<float>(cell) + 128.0f; }
};

TEST_F(DepthGridTest, AWorldWithoutLiquidHasNoBlocksAndIsDryEverywhere) {
    TerrainCellAt(10, 10).flags = kTerrainBlocked | kTerrainSolid; // rock is not liquid
    BuildDepthGrid();
    EXPECT_EQ(Blocks(), 0);
    for (float v : {0.0f, 5000.5f, 65536.0f, 131071.0f}) EXPECT_EQ(GetGroundDepth(v, v), 0.0f);
    EXPECT_EQ(CacheBytes(), std::vector<uint8_t>(4096, 0));
}

TEST_F(DepthGridTest, ALakeIsMeasuredFromItsShoreAndCappedAt15) {
    Liquid(100, 120, 100, 120, kTerrainLiquidB); // 40 depth cells a side: X and Z 200..239
    BuildDepthGrid();
    for (int32_t k = 0; k < 14; ++k) {
        EXPECT_EQ(GetDepthCell(200 + k, 220), k + 1) << k;
        EXPECT_EQ(GetDepthCell(239 - k, 220), k + 1) << k;
    }
    EXPECT_EQ(GetDepthCell(214, 220), 15);
    EXPECT_EQ(GetDepthCell(219, 219), 15);
    EXPECT_EQ(GetDepthCell(199, 220), 0);
    EXPECT_EQ(GetDepthCell(200, 200), 1); // a corner touches dry ground on two sides
    EXPECT_EQ(GetGroundDepth(Centre(220), Centre(220)), -120.0f);
    EXPECT_EQ(GetGroundDepth(Centre(200), Centre(220)), -8.0f);
    // Halfway between the centres of a 1 and a 2 the surface lies between them.
    EXPECT_EQ(GetGroundDepth(Centre(200) + 128.0f, Centre(220)), -12.0f);
}

TEST_F(DepthGridTest, TheWorldsEdgeIsNeitherShoreNorLiquid) {
    Liquid(0, 4, 100, 140); // X 0..7 along the west edge, Z 200..279
    BuildDepthGrid();
    EXPECT_EQ(GetDepthCell(0, 240), 8); // measured from the dry cells at X = 8, not from the edge
    EXPECT_EQ(GetDepthCell(7, 240), 1);
    EXPECT_EQ(GetDepthCell(0, 200), 1);
}

TEST_F(DepthGridTest, GroundDepthOutsideTheGridIsZeroAndTheCentreWeighsItsLowerNeighbourByNothing) {
    Liquid(0, 256, 0, 256);
    BuildDepthGrid();
    EXPECT_EQ(GetGroundDepth(65536.0f + 128.0f, 65536.0f + 128.0f), -120.0f);
    for (float v : {-1.0f, -300.0f, 131072.0f, 200000.0f, 3e9f, -3e9f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(GetGroundDepth(v, 65536.0f), 0.0f) << v;
        EXPECT_EQ(GetGroundDepth(65536.0f, v), 0.0f) << v;
    }
    // Exactly at a centre only the cell itself counts, whatever lies below it.
    FreeDepthGrid();
    FreeTerrainGrid();
    ASSERT_TRUE(NewTerrainGrid());
    Liquid(100, 120, 100, 120);
    BuildDepthGrid();
    ASSERT_EQ(GetDepthCell(201, 220), 2);
    EXPECT_EQ(GetGroundDepth(Centre(201), Centre(220)), -16.0f);
    EXPECT_EQ(GetGroundDepth(Centre(201) - 64.0f, Centre(220)), -14.0f); // a quarter of the way to the 1
}

TEST_F(DepthGridTest, NibblesOfOneByteAreWrittenApart) {
    DepthBlock block{};
    SetBlockNibble(&block, 3, 5, 9);
    SetBlockNibble(&block, 3, 4, 6);
    EXPECT_EQ(block.bytes[3 * 8 + 2], 0x96);
    EXPECT_EQ(GetBlockNibble(&block, 3, 5), 9);
    EXPECT_EQ(GetBlockNibble(&block, 3, 4), 6);
    SetBlockNibble(&block, 3, 5, 1);
    EXPECT_EQ(block.bytes[3 * 8 + 2], 0x16);
}

TEST_F(DepthGridTest, TheCacheFileIsReadInsteadOfBuildingWhenWhole) {
    Liquid(100, 120, 100, 120);
    BuildDepthGrid();
    const std::vector<uint8_t> cache = CacheBytes();
    std::vector<int32_t> built;
    for (int32_t x = 190; x < 250; ++x) built.push_back(GetDepthCell(x, 215));
    FreeDepthGrid();
    WriteFile("grids/depths/lake.dph", cache);
    // The terrain is dry now: the values can only come from the file.
    FreeTerrainGrid();
    ASSERT_TRUE(NewTerrainGrid());
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "lake.grd");
    LoadDepthGrid();
    std::vector<int32_t> read;
    for (int32_t x = 190; x < 250; ++x) read.push_back(GetDepthCell(x, 215));
    EXPECT_EQ(read, built);
    EXPECT_EQ(Blocks(), 9);
}

TEST_F(DepthGridTest, ACacheShorterThanItsWordsPromiseIsDroppedAndTheGridBuilt) {
    Liquid(100, 120, 100, 120);
    BuildDepthGrid();
    std::vector<uint8_t> cache = CacheBytes();
    FreeDepthGrid();
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "lake.grd");
    const struct {
        std::vector<uint8_t> bytes;
        const char* warning;
    } bad[] = {
        {std::vector<uint8_t>(cache.begin(), cache.end() - 1), // the last block short by a byte
         "Depth cache grids\\depths\\lake.dph ends before block 9 of those its table names"},
        {std::vector<uint8_t>(cache.begin(), cache.begin() + 4096 + 128), // one block of nine
         "Depth cache grids\\depths\\lake.dph ends before block 2 of"},
        {std::vector<uint8_t>(4095, 0), "Depth cache grids\\depths\\lake.dph is too short for its table"},
        {{}, "Depth cache grids\\depths\\lake.dph is too short for its table"},
    };
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    for (const auto& [bytes, warning] : bad) {
        WriteFile("grids/depths/lake.dph", bytes);
        said.clear();
        EXPECT_EQ(ReadDepthGridFile("grids\\depths\\lake.dph"), 0) << bytes.size();
        ASSERT_EQ(said.size(), 1u) << bytes.size();
        EXPECT_EQ(said[0].rfind(warning, 0), 0u) << said[0];
        EXPECT_EQ(Blocks(), 0);
        LoadDepthGrid();
        EXPECT_EQ(GetDepthCell(214, 220), 15) << bytes.size();
        EXPECT_EQ(GetDepthCell(200, 220), 1);
    }
    EXPECT_EQ(ReadDepthGridFile("grids\\depths\\missing.dph"), 0);
    // A whole file of zero words is read: no liquid anywhere, and nothing to say.
    WriteFile("grids/depths/lake.dph", std::vector<uint8_t>(4096, 0));
    said.clear();
    LoadDepthGrid();
    EXPECT_EQ(Blocks(), 0);
    EXPECT_TRUE(said.empty());
    // Bytes past the named blocks are said, and the blocks still read.
    cache.push_back(7);
    WriteFile("grids/depths/lake.dph", cache);
    EXPECT_EQ(ReadDepthGridFile("grids\\depths\\lake.dph"), 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Depth cache grids\\depths\\lake.dph holds bytes past the 9 blocks", 0), 0u)
        << said[0];
    plat::SetDebugOutputSink(nullptr);
}

} // namespace
