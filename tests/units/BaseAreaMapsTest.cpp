/*
 * Builds walled rings round a map centre on the shared passability grid, lets the base area maps
 * be built from them, and compares the marked cells with a set worked out here from the same ring.
 * The grid, the path finder, the random index and the global maps are shared by the tests, so the
 * fixture resets the first three and each test that reads the global maps builds them first.
 * Further tests cover the ring shape, the obstacle check and the saved record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "frame/SaveStream.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"

namespace {

constexpr BaseCentre kCentre{128, 128};
constexpr int32_t kRadius = 20;
constexpr int32_t kGapStart = 5;

class BaseAreaMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPathPools(0, 0);
        ClearPassabilityGrid();
        gAStarPathFinder.Clear();
        // Multiples of 389 wrapped at the table size give a fixed spread of values from 0 up to
        // but not including 1, so the draws, and with them the kept cells, are the same on each
        // run.
        for (int32_t i = 0; i < kRandomTableSize; ++i)
            gRandomTable[i] = static_cast<float>((i * 389) % kRandomTableSize) / kRandomTableSize;
        gRandomIndex = 0;
    }
    void TearDown() override {
        ClearPassabilityGrid();
        gAStarPathFinder.Clear();
        FreeBitMapSet();
    }
    // Map cells count from the map's own centre, the grid from the world's corner. The top of the
    // radius 20 ring, at kBaseMapCentre + 20 in z, lands on terrain cell (128, 148).
    static int32_t TerrainX(const BaseMapCell& c) { return c.x - kBaseMapCentre + kCentre.x; }
    static int32_t TerrainZ(const BaseMapCell& c) { return c.z - kBaseMapCentre + kCentre.z; }
    // A wall on the ring of radius 20 round the centre, open on the ring cells [start, start + length).
    static void WallWithGap(int32_t start, int32_t length) {
        const std::vector<BaseMapCell>& ring = BaseAreaRing(kRadius);
        for (int32_t i = 0; i < static_cast<int32_t>(ring.size()); ++i)
            if (i < start || i >= start + length)
                SetPlacementBit(TerrainX(ring[static_cast<size_t>(i)]),
                                TerrainZ(ring[static_cast<size_t>(i)]), kPlacementSet);
    }
    // The gap's cells a build may mark: its ends left out when it is longer than 5, and none beside a
    // blocked cell.
    static std::set<std::pair<int, int>> Eligible(int32_t start, int32_t length) {
        // Works out the expected cells apart from the build, in map cells so that they compare
        // directly with Marked(). Eleven cells from 5 lose both ends and leave 6 to 14, nine
        // candidates; five cells are not trimmed, but the two touching the wall still drop out
        // through IsBesideObstacle().
        const std::vector<BaseMapCell>& ring = BaseAreaRing(kRadius);
        const int32_t trim = length > 5 ? 1 : 0;
        std::set<std::pair<int, int>> cells;
        for (int32_t i = start + trim; i < start + length - trim; ++i) {
            const BaseMapCell& c = ring[static_cast<size_t>(i)];
            if (!IsBesideObstacle(TerrainX(c), TerrainZ(c))) cells.emplace(c.x, c.z);
        }
        return cells;
    }
    static std::set<std::pair<int, int>> Marked(const BaseAreaMap& map) {
        std::set<std::pair<int, int>> cells;
        for (int mz = 0; mz < kBaseMapCells; ++mz)
            for (int mx = 0; mx < kBaseMapCells; ++mx)
                if (map.IsMarked(mx, mz)) cells.emplace(mx, mz);
        return cells;
    }
};

TEST_F(BaseAreaMapsTest, RingsAreClosedCirclesWalkedFromTheirTop) {
    for (int32_t r = 16; r <= 39; ++r) {
        const std::vector<BaseMapCell>& ring = BaseAreaRing(r);
        // More than 4r cells, so over 64 at radius 16. Together with steps of at most one cell,
        // diagonals included, this means the ring has no holes, which WallWithGap() relies on: its
        // gap must be the only opening.
        ASSERT_GT(ring.size(), 4u * static_cast<size_t>(r)) << r;
        EXPECT_EQ(ring.front().x, kBaseMapCentre);
        EXPECT_EQ(ring.front().z, kBaseMapCentre + r);
        for (size_t i = 1; i < ring.size(); ++i) {
            EXPECT_LE(std::abs(ring[i].x - ring[i - 1].x), 1) << r << " at " << i;
            EXPECT_LE(std::abs(ring[i].z - ring[i - 1].z), 1) << r << " at " << i;
        }
        EXPECT_LE(std::abs(ring.back().x - ring.front().x), 1) << r << ": back round to the top";
        EXPECT_LE(std::abs(ring.back().z - ring.front().z), 1) << r;
    }
}

// Which stretches of a walled ring are marked, by their length and place, and how many draws it takes.
TEST_F(BaseAreaMapsTest, ShortGapsThatLeadToTheCitadelAreMarked) {
    // The keep percentage matters only where draws are made: gaps of five and six are marked whole
    // at 66 with no draw, while eleven cells cost nine draws even when keep is 0. In the last case
    // the gap covers ring cells 0 to 4, so the walk from the top meets it before any wall.
    struct Case {
        const char* name;
        int32_t start, length, keep;
        bool marked; // the eligible cells, all of them
        int32_t draws;
    } cases[] = {
        {"one cell", kGapStart, 1, 66, false, 0},
        {"two cells, both beside the wall", kGapStart, 2, 66, false, 0},
        {"five cells, whole", kGapStart, 5, 66, true, 0},
        {"six cells, without their ends", kGapStart, 6, 66, true, 0},
        {"eleven cells, all kept", kGapStart, 11, 100, true, 9},
        {"eleven cells, none kept", kGapStart, 11, 0, false, 9},
        {"twenty-five cells: open ground", kGapStart, 25, 100, false, 0},
        {"a gap before the first wall is never reached", 0, 5, 66, false, 0},
    };
    for (const Case& c : cases) {
        ClearPassabilityGrid();
        WallWithGap(c.start, c.length);
        // Starting from 0 makes the index after the build equal to the number of draws it took.
        gRandomIndex = 0;
        gBaseAreaMaps.Build(&kCentre, 1, c.keep);
        ASSERT_EQ(gBaseAreaMaps.Count(), 1);
        const auto marked = Marked(gBaseAreaMaps.Map(0));
        if (c.marked) {
            EXPECT_FALSE(marked.empty()) << c.name;
            EXPECT_EQ(marked, Eligible(c.start, c.length)) << c.name;
        } else {
            EXPECT_TRUE(marked.empty()) << c.name;
        }
        EXPECT_EQ(gRandomIndex, c.draws) << c.name << ": one draw a candidate of a long gap";
    }
    // A keep percentage between takes a share of the eleven.
    ClearPassabilityGrid();
    WallWithGap(kGapStart, 11);
    gBaseAreaMaps.Build(&kCentre, 1, 50);
    // Only strict bounds are checked: some of the candidates are kept and some dropped, without
    // tying the test to which ones.
    const size_t share = Marked(gBaseAreaMaps.Map(0)).size();
    EXPECT_GT(share, 0u);
    EXPECT_LT(share, Eligible(kGapStart, 11).size());
}

TEST_F(BaseAreaMapsTest, AGapThatCannotReachTheCitadelIsLeftAndOpenGroundGetsAnEmptyMap) {
    const BaseCentre centres[2] = {kCentre, {30, 30}};
    // With no wall on the grid there is no gap to find, yet each centre still gets its map, so the
    // count is 2 and the map is empty.
    gBaseAreaMaps.Build(centres, 2, 100);
    ASSERT_EQ(gBaseAreaMaps.Count(), 2);
    EXPECT_EQ(gBaseAreaMaps.Map(0).MarkedCount(), 0);
    // A closed box round the centre.
    WallWithGap(kGapStart, 5);
    // The box stands 5 cells from the centre, well inside the ring of 20. The same five-cell gap
    // is marked in the test above, so only the blocked way to the centre can leave this map empty.
    for (int32_t i = -5; i <= 5; ++i) {
        SetPlacementBit(kCentre.x + i, kCentre.z - 5, kPlacementSet);
        SetPlacementBit(kCentre.x + i, kCentre.z + 5, kPlacementSet);
        SetPlacementBit(kCentre.x - 5, kCentre.z + i, kPlacementSet);
        SetPlacementBit(kCentre.x + 5, kCentre.z + i, kPlacementSet);
    }
    gBaseAreaMaps.Build(&kCentre, 1, 100);
    EXPECT_EQ(gBaseAreaMaps.Map(0).MarkedCount(), 0);
    EXPECT_EQ(gAStarPathFinder.IsSearching(), 0) << "no search left running";
}

TEST_F(BaseAreaMapsTest, ACellBesideTheMapEdgeOrABlockedCellIsBesideAnObstacle) {
    // The cases turn on a distance of one cell, diagonals included: (49, 49) touches the blocked
    // cell and (52, 50) does not. At the map edge only the outermost cells, 0 and 255, count.
    SetPlacementBit(50, 50, kPlacementSet);
    const struct {
        int32_t x, z, beside;
    } cases[] = {{0, 5, 1},   {1, 5, 0},   {254, 9, 0}, {255, 9, 1},
                 {49, 49, 1}, {51, 51, 1}, {52, 50, 0}, {50, 52, 0}};
    for (const auto& c : cases) EXPECT_EQ(IsBesideObstacle(c.x, c.z), c.beside) << c.x << "," << c.z;
}

// The maps come back byte for byte; a count beyond the mission's citadels, a negative one or a cut
// record is refused and the maps already there stay.
TEST_F(BaseAreaMapsTest, SavedMapsComeBackAndBadOnesAreRefused) {
    WallWithGap(kGapStart, 5);
    const BaseCentre centres[2] = {kCentre, {40, 200}};
    gBaseAreaMaps.Build(centres, 2, 66);
    const auto marks = Marked(gBaseAreaMaps.Map(0));
    // Without this, the later comparisons could pass on two empty sets.
    ASSERT_FALSE(marks.empty());
    ScratchFile file;
    SaveStream out;
    out.m_file = file.Get();
    gBaseAreaMaps.Save(out);
    const long size = file.Size();

    // A separate object, so its marks can only have come from the file. It is kept through the
    // damaged loads below, which must leave its two maps in place.
    BaseAreaMaps read;
    SaveStream in;
    in.m_file = file.Rewound();
    ASSERT_TRUE(read.Load(in, 2));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(Marked(read.Map(0)), marks);

    struct Case {
        const char* name;
        long keep; // bytes of the record kept
        int32_t citadels;
        int32_t count; // written in place of the count when not 0
    } cases[] = {
        {"more maps than citadels", size, 1, 0},     {"negative count", size, 2, -1},
        {"a count of a million", size, 2, 1000000},  {"cut in the count", 3, 2, 0},
        {"cut in the second map", size - 100, 2, 0},
    };
    std::vector<char> bytes(static_cast<size_t>(size));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.Rewound()), bytes.size());
    for (const Case& c : cases) {
        ScratchFile damaged;
        SaveStream write;
        write.m_file = damaged.Get();
        if (c.count != 0) {
            // The false count replaces the real one and the rest of the record follows unchanged,
            // so the count alone is wrong. The flush comes before the size is taken, since head
            // tells how many bytes of the original to skip.
            write.WriteInt(c.count);
            std::fflush(damaged.Get());
            const long head = damaged.Size();
            std::fwrite(bytes.data() + head, 1, static_cast<size_t>(size - head), damaged.Get());
        } else {
            std::fwrite(bytes.data(), 1, static_cast<size_t>(c.keep), damaged.Get());
        }
        SaveStream back;
        back.m_file = damaged.Rewound();
        EXPECT_FALSE(read.Load(back, c.citadels)) << c.name;
        EXPECT_NE(back.m_failed, 0) << c.name;
        ASSERT_EQ(read.Count(), 2) << c.name << ": the maps there stay";
        EXPECT_EQ(Marked(read.Map(0)), marks) << c.name;
    }
}

} // namespace
