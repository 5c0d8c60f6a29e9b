// The software ground's storage: the cache's capacities and texel block follow the view options, the
// shade tables move colours only within their group of 16, and freeing is safe at any time.
#include <gtest/gtest.h>

#include <vector>

#include "SoftGround.h"
#include "frame/GameHeap.h"
#include "render/LandscapeMesh.h"
#include "render/TerrainRenderBuffers.h"

namespace {

// Checks how the tile cache is sized, carved up, reset and freed, together with the shade tables
// and dither noise built beside it. ComputeTileCacheCapacities turns the view options into node
// counts for four levels, and InitTerrainRenderBuffers lays all their texels out in one block. The
// fixture tests expect that storage to be built already, and tests that free it work on the same
// globals. A replaceable allocator lets the last test refuse each allocation in turn.
struct CapacityCase {
    int32_t viewDistance;
    float halfFieldOfView;
    int32_t capacities[kTileCacheLevels];
};

TEST(TileCacheCapacities, FollowTheViewDistanceAndFieldOfView) {
    const CapacityCase cases[] = {
        {16000, 30.0f, {10, 75, 125, 128}},  // the defaults: 125 + 1,000,000 / 262,144
        {15000, 30.0f, {10, 75, 125, 125}},  // exactly 15000 adds nothing
        {20000, 30.0f, {10, 75, 125, 220}},  // 125 + 95
        {16000, 31.0f, {15, 116, 193, 198}}, // wider than 30 degrees scales every level
        {10000, 20.0f, {10, 75, 125, 125}},
        {2000000000, 30.0f, {10, 75, 125, 4096}}, // never more nodes than the world has tiles
    };
    for (const CapacityCase& c : cases) {
        int32_t got[kTileCacheLevels];
        ComputeTileCacheCapacities(c.viewDistance, c.halfFieldOfView, got);
        for (int32_t i = 0; i < kTileCacheLevels; ++i)
            EXPECT_EQ(got[i], c.capacities[i])
                << c.viewDistance << " " << c.halfFieldOfView << " level " << i;
    }
}

using TerrainStorageTest = SoftGroundTest;

TEST_F(TerrainStorageTest, HighAndLowDetailCarveOneTexelBlock) {
    // The block is the sum of capacity times side squared: 10 x 65,536 + 75 x 16,384 + 125 x 4,096
    // + 128 x 1,024 = 2,527,232 bytes.
    EXPECT_EQ(gTileTexelBytes, 2527232u);
    const int32_t sizes[] = {256, 128, 64, 32};
    const float extents[] = {255.5f, 127.5f, 63.5f, 31.5f};
    uint8_t* next = gTileTexelBlock;
    // Level 3's texels come first, then 2, 1 and 0, each level's nodes in array order.
    for (int32_t level = kTileCacheLevels - 1; level >= 0; --level) {
        const TileCacheLevel& l = gTileCache[level];
        EXPECT_EQ(l.size, sizes[level]);
        EXPECT_EQ(l.texExtent, extents[level]);
        EXPECT_EQ(l.lruHead, &l.nodes[0]);
        EXPECT_EQ(l.lruTail, &l.nodes[l.capacity - 1]);
        for (int32_t i = 0; i < l.capacity; ++i) {
            EXPECT_EQ(l.nodes[i].key, kUnusedTileKey);
            EXPECT_EQ(l.nodes[i].texels, next);
            next += l.size * l.size;
        }
    }
    // Ending exactly on the block's end proves that the levels neither overlap nor leave a gap.
    EXPECT_EQ(next, gTileTexelBlock + gTileTexelBytes);
    EXPECT_EQ(gTileTexelBlock[0], 0);

    gTerrainDetail = 0;
    ASSERT_EQ(InitTerrainRenderBuffers(), 1);
    // The same capacities with sides 128, 64, 32 and 32 give 163,840 + 307,200 + 128,000 + 131,072
    // = 730,112. The smallest level is not halved again.
    EXPECT_EQ(gTileTexelBytes, 730112u);
    EXPECT_EQ(gTileCache[0].size, 128);
    EXPECT_EQ(gTileCache[3].size, 32);
}

TEST_F(TerrainStorageTest, ShadeTablesKeepColoursInTheirGroup) {
    for (auto table : {gShadeRampsClamped, gShadeRampsAlternating}) {
        for (int32_t k = 0; k < 256; ++k) {
            EXPECT_EQ(table[0][k], k);
            EXPECT_EQ(table[1][k], k) << "level 0 is the identity";
            EXPECT_EQ(table[17][k], table[16][k]);
            for (int32_t row = 1; row < kShadeRows; ++row) {
                // Colours 144 to 175 and 240 to 255 are left unshaded at every row.
                if ((k >= 144 && k <= 175) || k >= 240) {
                    EXPECT_EQ(table[row][k], k);
                }
                EXPECT_EQ(table[row][k] & 0xf0, k & 0xf0);
            }
        }
    }
    // Colour 35 at levels 3, 4 and 5 (rows 4, 5 and 6).
    EXPECT_EQ(gShadeRampsClamped[4][35], 32);
    EXPECT_EQ(gShadeRampsAlternating[4][35], 32);
    // Colour 35 is three above the bottom of its group, 32, so level 3 just reaches it and level 4
    // would land on 31, in the next group. The clamped table stays at 32 from there on, while the
    // alternating one goes back up to 33 and then to 32 at level 5.
    EXPECT_EQ(gShadeRampsClamped[5][35], 32);
    EXPECT_EQ(gShadeRampsAlternating[5][35], 33);
    EXPECT_EQ(gShadeRampsClamped[6][35], 32);
    EXPECT_EQ(gShadeRampsAlternating[6][35], 32);
    EXPECT_EQ(gShadeRampsClamped[3][35], 33);
}

TEST_F(TerrainStorageTest, DitherNoiseRepeatsEveryMissionStart) {
    std::vector<uint8_t> first(gDitherNoise, gDitherNoise + kDitherNoiseBytes);
    for (uint8_t n : first) EXPECT_EQ(n & 0x0f, 0);
    // Building again without a free in between must also rewind the noise index, or the same noise
    // would be read from a different place.
    ASSERT_EQ(InitTerrainRenderBuffers(), 1);
    EXPECT_EQ(std::vector<uint8_t>(gDitherNoise, gDitherNoise + kDitherNoiseBytes), first);
    EXPECT_EQ(gDitherNoiseIndex, 0);
}

TEST_F(TerrainStorageTest, FreeingTwiceOrUnbuiltDoesNothing) {
    FreeTerrainRenderBuffers();
    FreeTerrainRenderBuffers();
    EXPECT_EQ(gTileTexelBlock, nullptr);
    EXPECT_EQ(gShadeRampsClamped, nullptr);
    EXPECT_EQ(gDecalRingCursor, nullptr);
    for (const TileCacheLevel& l : gTileCache) {
        EXPECT_EQ(l.nodes, nullptr);
        EXPECT_EQ(l.lruHead, nullptr);
    }
}

TEST_F(TerrainStorageTest, ResetEmptiesTheChainsAndDecalLists) {
    // The links are dirtied by hand first, so the checks cannot pass on what the setup left
    // behind. An empty decal list is a head linked to itself both ways, whereas an empty cache
    // chain ends in null.
    gTileCache[2].buckets[5].chainNext = &gTileCache[2].nodes[0];
    gDecalLists[3].listNext = &gDecalRing[0];
    ResetTileCacheLists();
    EXPECT_EQ(gTileCache[2].buckets[5].chainNext, nullptr);
    EXPECT_EQ(gDecalLists[3].listNext, &gDecalLists[3]);
    EXPECT_EQ(gDecalLists[3].listPrev, &gDecalLists[3]);
    EXPECT_EQ(gDecalRing[kDecalRingSize - 1].ringNext, &gDecalRing[0]);
}

// The storage taken piece by piece, the allocation after `gAllowed` refused: whatever stood is freed.
int32_t gAllowed = 0;
// The count keeps falling below zero after the first refusal, so every later request is refused
// too.
void* AllowSome(uint32_t bytes) {
    return gAllowed-- > 0 ? GameAlloc(bytes) : nullptr;
}

// Each round allows one more allocation than the last and frees whatever was built, until a round
// succeeds. The default allocator is put back before the free, and the final build shows that the
// failures left nothing that blocks a fresh start.
TEST_F(TerrainStorageTest, AFailedAllocationAnywhereLeavesWhatStoodToTheFree) {
    FreeTerrainRenderBuffers();
    int32_t pieces = 0;
    for (;; ++pieces) {
        gAllowed = pieces;
        SetTerrainAllocator(AllowSome);
        const int32_t built = InitTerrainRenderBuffers();
        SetTerrainAllocator(nullptr);
        FreeTerrainRenderBuffers();
        if (built) break;
    }
    // This guards the test itself: if the build ignored the replaced allocator, round 0 would
    // succeed and no failure would have been tried.
    EXPECT_GT(pieces, 5);
    EXPECT_EQ(gTileTexelBlock, nullptr);
    gAllowed = 0;
    SetTerrainAllocator(AllowSome);
    EXPECT_EQ(TerrainTriGeneratorInit(), 0);
    SetTerrainAllocator(nullptr);
    FreeTerrainTriGenerator();
    ASSERT_EQ(InitTerrainRenderBuffers(), 1);
}

} // namespace
