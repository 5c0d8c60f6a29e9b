#include <gtest/gtest.h>

#include <vector>

#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/SquareMap.h"
#include "world/PassabilityGrid.h"

namespace {

class PassabilityGrid : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NewTerrainGrid()); }
    void TearDown() override {
        FreeTerrainGrid();
        ClearPassabilityGrid();
    }
    static std::vector<std::pair<int, int>> BlockedIn(int x0, int z0, int x1, int z1) {
        std::vector<std::pair<int, int>> cells;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (IsCellBlocked(x, z)) cells.emplace_back(x, z);
        return cells;
    }
};

TEST_F(PassabilityGrid, TheSlopeLimitsAreFiftyFiveDegrees) {
    EXPECT_NEAR(kStraightSlopeLimit, 731.2f, 0.05f);
    EXPECT_NEAR(kDiagonalSlopeLimit, 1034.1f, 0.05f);
}

// The ground marks and the liquids block a cell; the rock flag and the solid mark do not.
TEST_F(PassabilityGrid, BlockingFlagsBlockTheirCell) {
    const struct {
        uint8_t flags;
        bool blocked;
    } cases[] = {{0x01, false}, {0x02, true}, {0x04, true},  {0x08, false}, {0x10, true},
                 {0x20, false}, {0x40, true}, {0x80, false}, {0x21, false}};
    for (const auto& c : cases) {
        TerrainCellAt(100, 100).flags = c.flags;
        BuildPassabilityGrid();
        EXPECT_EQ(IsCellBlocked(100, 100), c.blocked ? 1 : 0) << int(c.flags);
        EXPECT_EQ(BlockedIn(98, 98, 102, 102).size(), c.blocked ? 1u : 0u) << int(c.flags);
        EXPECT_EQ(IsWaterOrLavaCell(100, 100), c.flags & 0x50) << int(c.flags);
    }
    EXPECT_EQ(IsWaterOrLavaCell(-1, 5), 1);
    EXPECT_EQ(IsWaterOrLavaCell(5, 256), 1);
}

// A step of more than 731 along a cell side, or of more than 1034 across a diagonal, blocks every
// cell whose square has that edge.
TEST_F(PassabilityGrid, SteepStepsBlockTheSquaresAroundThem) {
    const struct {
        int16_t height;
        std::vector<std::pair<int, int>> blocked;
    } cases[] = {
        {731, {}},
        {732, {{99, 99}, {100, 99}, {99, 100}, {100, 100}}},
        {-732, {{99, 99}, {100, 99}, {99, 100}, {100, 100}}},
    };
    for (const auto& c : cases) {
        TerrainCellAt(100, 100).height = c.height;
        BuildPassabilityGrid();
        EXPECT_EQ(BlockedIn(97, 97, 103, 103), c.blocked) << c.height;
    }
    TerrainCellAt(100, 100).height = 0;
    // Only the diagonal between (100, 100) and (101, 101) steps: its limit is the longer one.
    for (int x = 100; x <= 101; ++x)
        for (int z = 100; z <= 101; ++z)
            TerrainCellAt(x, z).height = static_cast<int16_t>((x + z - 200) * 517);
    EXPECT_EQ(IsSlopePassable(100, 100, 101, 100), 1);
    EXPECT_EQ(IsSlopePassable(100, 100, 101, 101), 1); // 1034
    EXPECT_EQ(IsSlopePassable(100, 101, 101, 100), 1);
    TerrainCellAt(101, 101).height = static_cast<int16_t>(TerrainCellAt(101, 101).height + 1);
    EXPECT_EQ(IsSlopePassable(100, 100, 101, 101), 0); // 1035
    EXPECT_EQ(IsSlopePassable(101, 101, 100, 100), 0);
    // Cells outside the grid never stop a step.
    EXPECT_EQ(IsSlopePassable(255, 10, 256, 10), 1);
    EXPECT_EQ(IsSlopePassable(-1, 10, 0, 10), 1);
}

TEST_F(PassabilityGrid, TheBorderRingIsAlwaysBlocked) {
    BuildPassabilityGrid();
    for (int i = 0; i < kTerrainSize; ++i) {
        EXPECT_EQ(IsCellBlocked(i, 0), 1);
        EXPECT_EQ(IsCellBlocked(i, 255), 1);
        EXPECT_EQ(IsCellBlocked(0, i), 1);
        EXPECT_EQ(IsCellBlocked(255, i), 1);
    }
    EXPECT_EQ(BlockedIn(1, 1, 254, 254).size(), 0u);
    // A rebuild starts from a clear grid.
    SetPlacementBit(50, 50, kPlacementSet);
    BuildPassabilityGrid();
    EXPECT_EQ(IsCellBlocked(50, 50), 0);
}

// Gates set, clear and flip single cells; cells outside the grid and other modes change nothing.
// The placement test of the sides reads the same bits.
TEST_F(PassabilityGrid, PlacementBitsAreSetClearedAndFlipped) {
    const struct {
        int x, z, mode;
        int after;
    } steps[] = {
        {10, 20, kPlacementSet, 1},
        {10, 20, kPlacementSet, 1},
        {10, 20, kPlacementFlip, 0},
        {10, 20, kPlacementFlip, 1},
        {10, 20, kPlacementClear, 0},
        {10, 20, 3, 0},
        {10, 20, -1, 0},
    };
    for (const auto& s : steps) {
        SetPlacementBit(s.x, s.z, s.mode);
        EXPECT_EQ(IsCellBlocked(s.x, s.z), s.after) << s.mode;
        EXPECT_EQ(TestSquareBit(s.x, s.z) != 0, s.after == 1) << s.mode;
        EXPECT_EQ(BlockedIn(0, 0, 30, 30).size(), static_cast<size_t>(s.after)) << s.mode;
    }
    for (const auto& [x, z] : std::vector<std::pair<int, int>>{{-1, 0}, {256, 3}, {3, -1}, {3, 256}}) {
        SetPlacementBit(x, z, kPlacementSet);
        EXPECT_EQ(IsCellBlocked(x, z), 1); // outside counts as blocked
    }
    EXPECT_EQ(BlockedIn(0, 0, 255, 255).size(), 0u);
}

} // namespace
