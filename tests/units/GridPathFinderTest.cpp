#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "sides/HumanPlayer.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"
#include "world/BasicObject.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"

namespace {

class GridFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPathPools(0, 0);
        ClearPassabilityGrid();
        Finder().BuildMasterGrid();
        Finder().Clear();
        for (int32_t i = 0; i < kRandomTableSize; ++i)
            gRandomTable[i] = static_cast<float>((i * 389) % kRandomTableSize) / kRandomTableSize;
        gRandomIndex = 0;
    }
    void TearDown() override {
        SetMissionCitadels(nullptr, 0);
        for (int32_t s = 0; s < kSideCount; ++s) {
            delete gPlayerTable[s];
            gPlayerTable[s] = nullptr;
        }
        ClearPassabilityGrid();
        Finder().BuildMasterGrid();
        Finder().Clear();
    }
    static GridPathFinder& Finder() { return gGridPathFinder; }
    // Blocks grid cells (through one fine cell each) and rebuilds the coarse grid.
    static void Block(int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) SetPlacementBit(2 * x + 1, 2 * z, kPlacementSet);
        Finder().BuildMasterGrid();
    }
    // Runs a search to its end; the number of calls it took.
    template <typename Start> static int Run(Start start, Path& out) {
        int calls = 1;
        int32_t id = start(out);
        while (id != 0 && calls < 10000) {
            id = Finder().SearchStep(id, &out);
            ++calls;
        }
        return calls;
    }
    static void MakeSides() {
        for (int32_t s = 0; s < kSideCount; ++s) gPlayerTable[s] = NewSide(s);
        ResetAlliances();
    }
    static int ThreatenedCount() {
        int n = 0;
        for (const auto& row : Finder().m_threatMap)
            for (uint8_t b : row) n += b == kThreatened;
        return n;
    }
};

TEST_F(GridFinderTest, ACoarseCellIsBlockedWhenAnyOfItsFourFineCellsIs) {
    const int fine[][2] = {{20, 30}, {20, 31}, {21, 30}, {21, 31}};
    for (const auto& f : fine) {
        ClearPassabilityGrid();
        SetPlacementBit(f[0], f[1], kPlacementSet);
        Finder().BuildMasterGrid();
        EXPECT_TRUE(Finder().IsMasterBlocked(10, 15)) << f[0] << "," << f[1];
        EXPECT_FALSE(Finder().IsMasterBlocked(11, 15));
        EXPECT_FALSE(Finder().IsMasterBlocked(10, 14));
    }
    // A gate's blocker marks the coarse cell of its fine cell.
    ClearPassabilityGrid();
    Finder().BuildMasterGrid();
    SetPassMapBit(41, 60, kPlacementSet);
    EXPECT_TRUE(Finder().IsMasterBlocked(20, 30));
    SetPassMapBit(40, 61, kPlacementFlip);
    EXPECT_FALSE(Finder().IsMasterBlocked(20, 30));
    SetPassMapBit(-2, 300, kPlacementSet); // off the grid: nothing
}

TEST_F(GridFinderTest, ARouteTooLongForItsCostLimitFailsWithoutASearch) {
    Path out;
    out.AppendPoint(1, 1, 1.0f, 0);
    const int32_t counter = Finder().m_searchCounter;
    EXPECT_EQ(Finder().StartRoute(10, 10, 20, 10, &out, 9.5f), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 10.5f);
    EXPECT_EQ(Finder().m_searchCounter, counter) << "no search was started";
    EXPECT_EQ(Finder().IsSearching(), 0);
    // Within the limit it searches, and a limit reached on the way gives up the same way.
    Block(15, 0, 15, 30);
    Run([](Path& o) { return Finder().StartRoute(10, 10, 20, 10, &o, 12.0f); }, out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 13.0f);
}

TEST_F(GridFinderTest, ARouteGoesRoundAWallToItsGoal) {
    Block(60, 20, 60, 100);
    Path out;
    const int calls = Run([](Path& o) { return Finder().StartRoute(50, 60, 70, 60, &o, -1.0f); }, out);
    EXPECT_GT(calls, 1) << "spread over several calls";
    const Cells cells = CellsOf(out);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(50, 60));
    EXPECT_EQ(cells.back(), std::make_pair(70, 60));
    for (size_t i = 1; i < cells.size(); ++i) {
        EXPECT_FALSE(Finder().IsMasterBlocked(cells[i].first, cells[i].second));
        EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1);
        EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1);
    }
    EXPECT_TRUE(
        std::any_of(cells.begin(), cells.end(), [](auto c) { return c.second > 100 || c.second < 20; }));
    // A route onto its own start is the one-cell path at once.
    EXPECT_EQ(Finder().StartRoute(5, 5, 5, 5, &out, -1.0f), 0);
    EXPECT_EQ(CellsOf(out), (Cells{{5, 5}}));
}

// A wander of 10 keeps only paths longer than 9; a flight of 14 only ends more than 8 cells from its
// start and at least 13 from the away cell. Both keep collecting: more than 16 before a worse path may
// end them, at most a hundred.
TEST_F(GridFinderTest, FlightsAndWandersCollectPathsThatReachTheirGoals) {
    Path out;
    Run([](Path& o) { return Finder().StartWander(64, 64, 10.0f, &o); }, out);
    ASSERT_GE(Finder().m_lastFinished, 16);
    ASSERT_LT(Finder().m_lastFinished, kMaxFinishedPaths);
    for (int32_t i = 0; i <= Finder().m_lastFinished; ++i) EXPECT_GT(Finder().m_finished[i]->m_cost, 9.0f);
    EXPECT_GT(out.m_cost, 9.0f);
    EXPECT_EQ(Finder().m_extraPaths, 15);

    Run([](Path& o) { return Finder().StartFlee(64, 64, 66, 64, 14.0f, &o, -1.0f); }, out);
    ASSERT_GE(Finder().m_lastFinished, 0);
    for (int32_t i = 0; i <= Finder().m_lastFinished; ++i) {
        const Path& p = *Finder().m_finished[i];
        const int mx = p.LastX() - 64, mz = p.LastZ() - 64, ax = p.LastX() - 66, az = p.LastZ() - 64;
        EXPECT_GT(mx * mx + mz * mz, 64);
        EXPECT_GT(std::sqrt(static_cast<float>(ax * ax + az * az)), 13.0f);
    }
    // A flight or wander shorter than a cell is the start cell.
    EXPECT_EQ(Finder().StartFlee(64, 64, 66, 64, 0.5f, &out, -1.0f), 0);
    EXPECT_EQ(CellsOf(out), (Cells{{64, 64}}));
}

// A flight ends at the first popped path 4 or more worse than the first finished one, once more than
// sixteen are finished; a route (no extra paths) once more than one is.
TEST_F(GridFinderTest, ASearchStopsAtTheFirstPathFarWorseThanTheBest) {
    struct Case {
        const char* name;
        bool flight;
        int32_t fewest;
    } cases[] = {{"flight", true, 16}, {"route", false, 1}};
    for (const Case& c : cases) {
        Path out;
        Run(
            [&](Path& o) {
                return c.flight ? Finder().StartFlee(64, 64, 60, 64, 6.0f, &o, -1.0f)
                                : Finder().StartRoute(64, 64, 80, 70, &o, -1.0f);
            },
            out);
        EXPECT_GE(Finder().m_lastFinished, c.fewest) << c.name;
        EXPECT_LT(Finder().m_lastFinished, kMaxFinishedPaths - 1) << c.name << ": not stopped by the cap";
        EXPECT_FALSE(Finder().m_queue.IsEmpty()) << c.name << ": not stopped by running dry";
    }
}

TEST_F(GridFinderTest, TheRandomPickDrawsOnceAndNeverTakesTheLastOfSeveral) {
    Path out;
    EXPECT_EQ(Finder().RandomResult(&out), 0) << "none finished";
    const Cells ends = {{3, 4}, {5, 6}, {7, 8}};
    for (int32_t count = 1; count <= 3; ++count) {
        Finder().ClearFinished();
        for (int32_t i = 0; i < count; ++i) {
            Path* p = TakePath();
            p->AppendPoint(static_cast<uint8_t>(ends[i].first), static_cast<uint8_t>(ends[i].second), 0.0f,
                           0);
            Finder().m_finished[++Finder().m_lastFinished] = p;
        }
        for (int32_t draw = 0; draw < 20; ++draw) {
            const int32_t index = gRandomIndex;
            ASSERT_EQ(Finder().RandomResult(&out), 1);
            EXPECT_EQ(gRandomIndex, index + 1) << "one draw";
            const Cells got = CellsOf(out);
            if (count <= 2) {
                EXPECT_EQ(got.front(), ends[0]) << count;
            } else {
                EXPECT_NE(got.front(), ends[2]);
            }
        }
    }
    Finder().ClearFinished();
}

TEST_F(GridFinderTest, TakeResultPicksAPathThatTurnsAwayFromTheRoute) {
    const Cells ends = {{30, 20}, {10, 20}, {10, 21}};
    for (const auto& [x, z] : ends) {
        Path* p = TakePath();
        p->AppendPoint(20, 20, 0.0f, 0);
        p->AppendPoint(static_cast<uint8_t>(x), static_cast<uint8_t>(z), 1.0f, 0);
        Finder().m_finished[++Finder().m_lastFinished] = p;
    }
    Path route, out;
    route.AppendPoint(20, 20, 0.0f, 0);
    route.AppendPoint(30, 20, 1.0f, 0);
    // Only the paths back the way the route came turn by more than the threshold; the walk looks at
    // all but one of the three, so it always meets one of them.
    for (int tries = 0; tries < 10; ++tries) {
        out.Clear();
        ASSERT_EQ(Finder().TakeResult(route, &out, 600), 1);
        EXPECT_EQ(CellsOf(out).back().first, 10);
    }
    out.Clear();
    out.AppendPoint(99, 99, 0.0f, 0);
    EXPECT_EQ(Finder().TakeResult(route, &out, 5000), 0);
    EXPECT_EQ(CellsOf(out), (Cells{{99, 99}})) << "untouched";
    // A one-cell route measures from a run of 1 and does not fail.
    Path still;
    still.AppendPoint(20, 20, 0.0f, 0);
    EXPECT_EQ(Finder().TakeResult(still, &out, 100), 1);
    // The divergent ends: the route's end first, then the finished paths' in index order.
    float positions[4][3] = {};
    EXPECT_EQ(Finder().ListDivergentEnds(route, positions, 4, 600), 3);
    EXPECT_EQ(positions[0][0], 30.0f * 1024);
    EXPECT_EQ(positions[1][0], 10.0f * 1024);
    EXPECT_EQ(positions[1][2], 20.0f * 1024);
    Finder().ClearFinished();
    EXPECT_EQ(Finder().HasNoFinishedPaths(), 1);
}

TEST_F(GridFinderTest, TheThreatMapCoversHostileCitadelsAndEnemyWraiths) {
    MakeSides();
    Citadel citadels[4];
    Citadel* table[4] = {&citadels[0], &citadels[1], &citadels[2], &citadels[3]};
    const float places[4][2] = {
        {100.0f, 100.0f}, {60000.0f, 60000.0f}, {30000.0f, 30000.0f}, {90000.0f, 9000.0f}};
    for (int i = 0; i < 4; ++i) {
        citadels[i].m_position[0] = places[i][0];
        citadels[i].m_position[2] = places[i][1];
    }
    citadels[0].m_owner = gPlayerTable[1]; // a corner: only its clipped 4 x 4 block
    citadels[1].m_owner = gPlayerTable[4]; // the Imperium is the natives' ally
    citadels[2].m_owner = gPlayerTable[2]; // spared below
    SetMissionCitadels(table, 4);          // the last has no owner
    Finder().MarkThreats(kSideNatives, 2);
    EXPECT_EQ(ThreatenedCount(), 16);
    EXPECT_EQ(Finder().m_threatMap[3][3], kThreatened);
    EXPECT_EQ(Finder().m_threatMap[4][0], 0);
    EXPECT_EQ(Finder().ThreatAt(7, 7), kThreatened) << "a threat cell covers 2 x 2 grid cells";
    EXPECT_EQ(Finder().ThreatAt(8, 7), 0);
    Finder().MarkThreats(kSideNatives, -1);
    EXPECT_EQ(ThreatenedCount(), 16 + 49);

    // A live Wraith of another side in play, allied or not; never the side's own.
    SetMissionCitadels(nullptr, 0);
    BasicObject wraiths[2];
    for (int s = 0; s < 2; ++s) {
        auto* human = static_cast<HumanPlayer*>(gPlayerTable[s]);
        human->m_wraith = &wraiths[s];
        human->m_active = 1;
        wraiths[s].m_hitPoints = 10;
        wraiths[s].m_position[0] = 50000.0f + 20000.0f * s;
        wraiths[s].m_position[2] = 50000.0f;
    }
    gAlliances[0][1] = gAlliances[1][0] = 1;
    Finder().MarkThreats(0, -1);
    EXPECT_EQ(ThreatenedCount(), 49);
    EXPECT_EQ(Finder().m_threatMap[24][34], kThreatened);
    wraiths[1].m_hitPoints = 0;
    Finder().MarkThreats(0, -1);
    EXPECT_EQ(ThreatenedCount(), 0);
    static_cast<HumanPlayer*>(gPlayerTable[0])->m_wraith = nullptr;
    static_cast<HumanPlayer*>(gPlayerTable[1])->m_wraith = nullptr;
}

// Over open ground the terrain is ignored, and a way round the threat is cheaper than through it; a
// penalty limit drops the paths that enter it.
TEST_F(GridFinderTest, AnOpenRouteGoesRoundTheThreats) {
    MakeSides();
    Block(0, 0, 127, 60); // ignored by the open route
    Citadel citadel;
    Citadel* table[1] = {&citadel};
    citadel.m_owner = gPlayerTable[kSideImperium];
    citadel.m_position[0] = 30.0f * 1024;
    citadel.m_position[2] = 40.0f * 1024;
    SetMissionCitadels(table, 1);
    Path out;
    Run([](Path& o) { return Finder().StartOpenRoute(10, 40, 50, 40, &o, 0, -1, -1.0f, -1); }, out);
    ASSERT_EQ(CellsOf(out).back(), std::make_pair(50, 40));
    EXPECT_EQ(out.m_penalty, 0);
    for (const auto& [x, z] : CellsOf(out)) EXPECT_EQ(Finder().ThreatAt(x, z), 0) << x << "," << z;
    // On the terrain grid the same route cannot reach its goal: the best path comes back.
    Run([](Path& o) { return Finder().StartThreatRoute(10, 80, 10, 40, &o, 0, -1, -1.0f, -1); }, out);
    EXPECT_GE(out.m_heuristic, 1.0f);
    // A goal inside the threat cannot be reached under a penalty limit.
    Run([](Path& o) { return Finder().StartOpenRoute(10, 40, 30, 40, &o, 0, -1, -1.0f, 200); }, out);
    EXPECT_GE(out.m_heuristic, 1.0f);
    EXPECT_TRUE(Finder().HasNoFinishedPaths());
}

bool SaveAndLoad(const GridPathFinder& from, GridPathFinder& into) {
    ScratchFile file;
    SaveStream out;
    out.m_file = file.Get();
    from.Save(out);
    SaveStream in;
    in.m_file = file.Rewound();
    return into.Load(in) && in.m_failed == 0;
}

// A flight saved while it runs, with paths already finished, goes on in a fresh finder as it would
// have gone on: the same answers call by call, the same sums, the same pick.
TEST_F(GridFinderTest, ASavedFlightRunsOnInAFreshFinder) {
    Block(70, 40, 70, 90);
    Path out, fromSaved;
    int32_t id = Finder().StartFlee(64, 64, 60, 64, 14.0f, &out, -1.0f);
    while (id != 0 && Finder().HasNoFinishedPaths()) id = Finder().SearchStep(id, &out);
    ASSERT_NE(id, 0) << "still searching with a path finished";
    auto fresh = std::make_unique<GridPathFinder>();
    ASSERT_TRUE(SaveAndLoad(Finder(), *fresh));
    std::memcpy(fresh->m_masterGrid, Finder().m_masterGrid, sizeof fresh->m_masterGrid);
    EXPECT_EQ(fresh->Checksum(), Finder().Checksum());
    const int32_t index = gRandomIndex;
    int32_t freshId = id;
    while (id != 0) {
        id = Finder().SearchStep(id, &out);
        freshId = fresh->SearchStep(freshId, &fromSaved);
        EXPECT_EQ(freshId, id);
        EXPECT_EQ(fresh->Checksum(), Finder().Checksum());
    }
    EXPECT_EQ(fresh->m_lastFinished, Finder().m_lastFinished);
    gRandomIndex = index;
    Path a, b;
    Finder().RandomResult(&a);
    gRandomIndex = index;
    fresh->RandomResult(&b);
    EXPECT_EQ(CellsOf(a), CellsOf(b));
    fresh->ReleasePathSearch();

    // An idle finder saves its fields only: restored, it has none of the last search's leftovers,
    // which the finder it was saved from still sums, until the next search starts both afresh.
    auto idle = std::make_unique<GridPathFinder>();
    ASSERT_TRUE(SaveAndLoad(Finder(), *idle));
    std::memcpy(idle->m_masterGrid, Finder().m_masterGrid, sizeof idle->m_masterGrid);
    EXPECT_NE(idle->Checksum(), Finder().Checksum());
    EXPECT_EQ(idle->m_searchCounter, Finder().m_searchCounter);
    EXPECT_TRUE(idle->HasNoFinishedPaths());
    Path next;
    ASSERT_NE(Finder().StartFlee(64, 64, 60, 64, 14.0f, &next, -1.0f), 0);
    ASSERT_NE(idle->StartFlee(64, 64, 60, 64, 14.0f, &next, -1.0f), 0);
    EXPECT_EQ(idle->Checksum(), Finder().Checksum());
    idle->ReleasePathSearch();
}

// The queue's cell table names the queued paths and nothing else: while a search runs, after a saved
// search is read back, once a new search has begun elsewhere (no cell of the old one left behind)
// and after a clear.
TEST_F(GridFinderTest, TheCellTableNamesTheQueuedPathsOnly) {
    const auto expectTableMatchesQueue = [](const GridPathFinder& finder, const char* when) {
        std::vector<const Path*> expected(kGridCells * kGridCells, nullptr);
        for (const Path* p = finder.m_queue.m_firstPath; p; p = p->Next())
            expected[p->LastX() * kGridCells + p->LastZ()] = p;
        int mismatched = 0;
        for (int32_t x = 0; x < kGridCells; ++x)
            for (int32_t z = 0; z < kGridCells; ++z)
                mismatched += finder.m_queue.PathAt(x, z) != expected[x * kGridCells + z];
        EXPECT_EQ(mismatched, 0) << when;
    };
    Block(70, 40, 70, 90);
    Path out;
    int32_t id = Finder().StartFlee(64, 64, 60, 64, 14.0f, &out, -1.0f);
    id = Finder().SearchStep(id, &out);
    ASSERT_NE(id, 0);
    ASSERT_FALSE(Finder().m_queue.IsEmpty());
    expectTableMatchesQueue(Finder(), "running");
    auto fresh = std::make_unique<GridPathFinder>();
    ASSERT_TRUE(SaveAndLoad(Finder(), *fresh));
    expectTableMatchesQueue(*fresh, "read back");
    fresh->ReleasePathSearch();

    ASSERT_NE(Finder().StartWander(20, 100, 30.0f, &out), 0);
    expectTableMatchesQueue(Finder(), "a new search");
    Finder().Clear();
    expectTableMatchesQueue(Finder(), "cleared");
}

// Records with more finished paths than a search keeps, a bad extra-path count, a queued path off the
// grid or two in one cell, or cut anywhere: refused, and the finder left cleared.
TEST_F(GridFinderTest, BadSavedFindersAreRefused) {
    Path out;
    int32_t id = Finder().StartWander(64, 64, 10.0f, &out);
    while (id != 0 && Finder().m_lastFinished < 1) id = Finder().SearchStep(id, &out);
    ASSERT_NE(id, 0);
    struct Case {
        const char* name;
        void (*damage)(GridPathFinder&);
    } cases[] = {
        {"a hundred and one finished", [](GridPathFinder& f) { f.m_lastFinished = kMaxFinishedPaths; }},
        {"finished count below none", [](GridPathFinder& f) { f.m_lastFinished = -2; }},
        {"negative extra paths", [](GridPathFinder& f) { f.m_extraPaths = -1; }},
        {"huge extra paths", [](GridPathFinder& f) { f.m_extraPaths = 1 << 30; }},
        {"queued path off the grid",
         [](GridPathFinder& f) {
             Path* p = f.m_queue.m_lastPath;
             p->m_lastNode->m_points.x[p->m_lastNode->m_points.count - 1] = 200;
         }},
        {"two queued paths in one cell",
         [](GridPathFinder& f) {
             Path* first = f.m_queue.m_firstPath;
             Path* second = first->Next();
             second->m_lastNode->m_points.x[second->m_lastNode->m_points.count - 1] = first->LastX();
             second->m_lastNode->m_points.z[second->m_lastNode->m_points.count - 1] = first->LastZ();
         }},
    };
    for (const Case& c : cases) {
        // The damage goes into the record only: each case writes it from a copy of the state.
        ScratchFile original;
        SaveStream save;
        save.m_file = original.Get();
        Finder().Save(save);
        auto damaged = std::make_unique<GridPathFinder>();
        SaveStream in;
        in.m_file = original.Rewound();
        ASSERT_TRUE(damaged->Load(in));
        const int32_t lastFinished = damaged->m_lastFinished;
        c.damage(*damaged);
        ScratchFile file;
        SaveStream bad;
        bad.m_file = file.Get();
        // A count the record claims beyond the paths it holds still writes the paths there are.
        // The finder keeps its true count, so that every path it read goes back to the pools.
        const int32_t claimed = damaged->m_lastFinished;
        damaged->m_lastFinished = lastFinished;
        const int32_t written = std::min(claimed, lastFinished);
        bad.WriteInt(damaged->m_searchCounter).WriteInt(damaged->m_currentSearch);
        bad.WriteFloat(damaged->m_costLimit)
            .WriteInt(damaged->m_penaltyLimit)
            .WriteFloat(damaged->m_nearBestMargin);
        damaged->m_queue.Save(bad);
        bad.WriteCharArray(reinterpret_cast<const char*>(&damaged->m_workingGrid[0][0]), kGridBytes);
        bad.WriteCharArray(reinterpret_cast<const char*>(&damaged->m_threatMap[0][0]),
                           kThreatCells * kThreatCells);
        bad.WriteInt(claimed).WriteInt(damaged->m_extraPaths);
        for (int32_t i = 0; i <= written; ++i) damaged->m_finished[i]->Save(bad);
        damaged->ReleasePathSearch();
        auto read = std::make_unique<GridPathFinder>();
        read->m_searchCounter = 77;
        SaveStream back;
        back.m_file = file.Rewound();
        EXPECT_FALSE(read->Load(back)) << c.name;
        EXPECT_NE(back.m_failed, 0) << c.name;
        EXPECT_EQ(read->IsSearching(), 0) << c.name;
        EXPECT_EQ(read->m_searchCounter, 1) << c.name;
        EXPECT_TRUE(read->m_queue.IsEmpty()) << c.name;
        EXPECT_TRUE(read->HasNoFinishedPaths()) << c.name;
        read->ReleasePathSearch();
    }
    // Every cut of a running search's record is refused.
    ScratchFile whole;
    SaveStream save;
    save.m_file = whole.Get();
    Finder().Save(save);
    const long size = whole.Size();
    std::vector<char> bytes(static_cast<size_t>(size));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), whole.Rewound()), bytes.size());
    for (long cut = 0; cut < size; cut += 1 + cut / 8) {
        ScratchFile file;
        std::fwrite(bytes.data(), 1, static_cast<size_t>(cut), file.Get());
        SaveStream in;
        in.m_file = file.Rewound();
        auto read = std::make_unique<GridPathFinder>();
        EXPECT_FALSE(read->Load(in)) << cut;
        read->ReleasePathSearch();
    }
}

TEST_F(GridFinderTest, TheSumTakesBothGridsButTheirFirstBytes) {
    const int32_t base = Finder().Checksum();
    Finder().m_workingGrid[0][0] = 0xff;
    Finder().m_masterGrid[0][0] = 0xff;
    EXPECT_EQ(Finder().Checksum(), base);
    Finder().m_workingGrid[0][1] = 3;
    EXPECT_EQ(Finder().Checksum(), base + 3); // between searches too
    Finder().m_currentSearch = 1;
    Finder().m_masterGrid[127][15] = 4;
    Finder().m_lastFinished = 2; // from -1
    Finder().m_extraPaths += 5;
    EXPECT_EQ(Finder().Checksum(), base + 3 + 1 + 4 + 3 + 5);
    Finder().m_lastFinished = -1;
    Finder().m_currentSearch = 0;
}

} // namespace
