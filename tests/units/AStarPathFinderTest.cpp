#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/SaveStream.h"
#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"

namespace {

class AStarTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPathPools(0, 0);
        ClearPassabilityGrid();
        Finder().Clear();
    }
    void TearDown() override {
        ClearPassabilityGrid();
        Finder().Clear();
    }
    static AStarPathFinder& Finder() { return gAStarPathFinder; }
    static void Block(int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) SetPlacementBit(x, z, kPlacementSet);
    }
    static void Free(int x, int z) { SetPlacementBit(x, z, kPlacementClear); }
    // Runs a search as the units do, without their bound; the number of calls it took.
    static int Search(AStarPathFinder& finder, int fx, int fz, int tx, int tz, Path& out,
                      float limit = -1.0f) {
        int calls = 1;
        int32_t id = finder.StartSearch(static_cast<uint8_t>(fx), static_cast<uint8_t>(fz),
                                        static_cast<uint8_t>(tx), static_cast<uint8_t>(tz), &out, limit);
        while (id != 0 && calls < 1000) {
            id = finder.SearchStep(id, &out);
            ++calls;
        }
        return calls;
    }
    // Every step of the path is one of the eight, onto a free cell, and no diagonal passes a blocked
    // corner.
    static void ExpectWalkable(const Cells& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const auto [x, z] = cells[i];
            EXPECT_FALSE(IsCellBlocked(x, z)) << x << "," << z;
            if (i == 0) continue;
            const auto [px, pz] = cells[i - 1];
            EXPECT_LE(std::abs(x - px), 1);
            EXPECT_LE(std::abs(z - pz), 1);
            EXPECT_FALSE(x == px && z == pz);
            if (x != px && z != pz) {
                EXPECT_FALSE(IsCellBlocked(x, pz) || IsCellBlocked(px, z)) << x << "," << z;
            }
        }
    }
};

TEST_F(AStarTest, AnOpenSearchGoesStraightToTheGoal) {
    Path out;
    Search(Finder(), 100, 100, 110, 100, out);
    EXPECT_EQ(Finder().IsSearching(), 0);
    const Cells cells = CellsOf(out);
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells.front(), std::make_pair(100, 100));
    EXPECT_EQ(cells.back(), std::make_pair(110, 100));
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(out.m_cost, 10.0f);
    ExpectWalkable(cells);

    // Diagonal steps cost 1.41421.
    Search(Finder(), 20, 20, 25, 25, out);
    EXPECT_EQ(CellsOf(out).size(), 6u);
    EXPECT_FLOAT_EQ(out.m_cost, 5 * 1.41421f);
}

// Start and goal 63 cells apart on an axis are searched; 64 apart end at once with heuristic 65.
TEST_F(AStarTest, OnlyCellsWithinOneWindowAreSearched) {
    struct Case {
        int fx, fz, tx, tz;
        bool searched;
    } cases[] = {
        {100, 100, 163, 100, true}, {100, 100, 164, 100, false}, {163, 100, 100, 100, true},
        {100, 37, 100, 100, true},  {100, 36, 100, 100, false},  {10, 10, 200, 200, false},
    };
    for (const Case& c : cases) {
        Finder().Clear();
        Path out;
        AppendCells(out, {{1, 1}});
        const int calls = Search(Finder(), c.fx, c.fz, c.tx, c.tz, out);
        if (c.searched) {
            EXPECT_EQ(out.m_heuristic, 0.0f) << c.fx << "," << c.fz << " " << c.tx << "," << c.tz;
            EXPECT_EQ(CellsOf(out).back(), std::make_pair(c.tx, c.tz));
            EXPECT_EQ(Finder().m_searchCounter, 2);
        } else {
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(out.m_heuristic, kFailedSearchHeuristic);
            EXPECT_TRUE(out.IsEmpty());
            EXPECT_EQ(Finder().m_searchCounter, 1); // no search was started
        }
        EXPECT_EQ(Finder().IsSearching(), 0);
    }
}

TEST_F(AStarTest, AStartOnTheGoalIsTheOneCellPathAndSpendsNothing) {
    Path out;
    const int64_t before = Finder().m_queueOperations;
    EXPECT_EQ(Finder().StartSearch(40, 50, 40, 50, &out, -1.0f), 0);
    EXPECT_EQ(CellsOf(out), (Cells{{40, 50}}));
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(Finder().m_queueOperations, before);
    EXPECT_EQ(Finder().m_searchCounter, 2);
    EXPECT_EQ(Finder().IsSearching(), 0);
    // Its start path stays queued, as it is part of the finder's sum.
    ASSERT_FALSE(Finder().m_queue.IsEmpty());
    EXPECT_EQ(Finder().m_queue.m_firstPath->LastX(), 40);
}

TEST_F(AStarTest, AGoalThatCannotBeReachedGivesThePathThatCameClosest) {
    struct Case {
        const char* name;
        int goalX, goalZ;
        std::vector<std::array<int, 4>> blocks;
        std::pair<int, int> closest;
        float heuristic;
    } cases[] = {
        {"blocked goal", 60, 50, {{60, 50, 60, 50}}, {59, 50}, 1.0f},
        {"walled in",
         60,
         50,
         {{58, 48, 62, 48}, {58, 52, 62, 52}, {58, 48, 58, 52}, {62, 48, 62, 52}},
         {57, 50},
         3.0f},
    };
    for (const auto& c : cases) {
        ClearPassabilityGrid();
        for (const auto& b : c.blocks) Block(b[0], b[1], b[2], b[3]);
        Path out;
        Search(Finder(), 40, 50, c.goalX, c.goalZ, out);
        EXPECT_EQ(CellsOf(out).back(), c.closest) << c.name;
        EXPECT_EQ(out.m_heuristic, c.heuristic) << c.name;
        EXPECT_GE(out.m_heuristic, 1.0f) << c.name;
        ExpectWalkable(CellsOf(out));
    }
}

// Two free cells that touch only at a corner, both side cells blocked: no step between them.
TEST_F(AStarTest, NoDiagonalStepPassesABlockedCorner) {
    Block(40, 40, 60, 60);
    Free(50, 50);
    Free(51, 51);
    Path out;
    Search(Finder(), 50, 50, 51, 51, out);
    EXPECT_EQ(CellsOf(out), (Cells{{50, 50}}));
    EXPECT_FLOAT_EQ(out.m_heuristic, std::sqrt(2.0f));
    // With one side cell free the way leads round the corner.
    Free(51, 50);
    Search(Finder(), 50, 50, 51, 51, out);
    EXPECT_EQ(CellsOf(out), (Cells{{50, 50}, {51, 50}, {51, 51}}));
}

TEST_F(AStarTest, WallsAreWalkedRound) {
    Block(80, 60, 80, 255); // a wall with its only end at z = 60
    Path out;
    Search(Finder(), 70, 80, 90, 80, out);
    EXPECT_EQ(out.m_heuristic, 0.0f);
    const Cells cells = CellsOf(out);
    ExpectWalkable(cells);
    EXPECT_EQ(cells.back(), std::make_pair(90, 80));
    bool passedBelow = false;
    for (const auto& [x, z] : cells) passedBelow = passedBelow || z < 60;
    EXPECT_TRUE(passedBelow);
}

// The window is centred on the two cells and clamped to the grid.
TEST_F(AStarTest, TheWindowIsClampedToTheGrid) {
    struct Case {
        int fx, fz, tx, tz, xStart, zStart;
    } cases[] = {
        {100, 100, 110, 120, 73, 78}, {2, 3, 10, 12, 0, 0},      {250, 240, 240, 250, 192, 192},
        {101, 100, 102, 100, 70, 68}, {0, 255, 63, 200, 0, 192},
    };
    for (const Case& c : cases) {
        Path out;
        Finder().IsReachable(static_cast<uint8_t>(c.fx), static_cast<uint8_t>(c.fz),
                             static_cast<uint8_t>(c.tx), static_cast<uint8_t>(c.tz));
        EXPECT_EQ(Finder().m_windowXStart, c.xStart) << c.fx << " " << c.tx;
        EXPECT_EQ(Finder().m_windowZStart, c.zStart) << c.fz << " " << c.tz;
        EXPECT_EQ(Finder().m_windowXEnd, c.xStart + 64);
        EXPECT_EQ(Finder().m_windowZEnd, c.zStart + 64);
    }
}

TEST_F(AStarTest, ACostLimitEndsTheSearch) {
    Path out;
    Search(Finder(), 100, 100, 110, 100, out, 5.0f);
    EXPECT_EQ(out.m_heuristic, kFailedSearchHeuristic);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(Finder().IsSearching(), 0);
    Search(Finder(), 100, 100, 110, 100, out, 10.5f);
    EXPECT_EQ(out.m_heuristic, 0.0f);
    Search(Finder(), 100, 100, 110, 100, out, -1.0f);
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(Finder().m_costLimit, FLT_MAX);
}

// A call spends at most 180 operations and one expansion more; a long search takes several calls.
TEST_F(AStarTest, EachCallSpendsItsAllowance) {
    Block(120, 70, 120, 130);
    Path out;
    int64_t before = Finder().m_queueOperations;
    int32_t id = Finder().StartSearch(100, 100, 140, 100, &out, -1.0f);
    int calls = 1;
    while (id != 0) {
        EXPECT_LE(Finder().m_queueOperations - before, 180 + 8);
        EXPECT_EQ(Finder().IsSearching(), id);
        before = Finder().m_queueOperations;
        id = Finder().SearchStep(id, &out);
        ++calls;
    }
    EXPECT_GT(calls, 3);
    EXPECT_EQ(out.m_heuristic, 0.0f);
    ExpectWalkable(CellsOf(out));
    // A finder with nothing running has nothing to go on with.
    EXPECT_EQ(Finder().SearchStep(5, &out), 0);
    EXPECT_EQ(out.m_heuristic, kFailedSearchHeuristic);
}

TEST_F(AStarTest, AnAbandonedSearchLeavesTheFinderIdle) {
    Block(120, 70, 120, 130);
    Path out;
    const int32_t id = Finder().StartSearch(100, 100, 140, 100, &out, -1.0f);
    ASSERT_NE(id, 0);
    Finder().AbandonSearch(id + 1); // another caller's: nothing changes
    EXPECT_EQ(Finder().IsSearching(), id);
    Finder().AbandonSearch(id);
    EXPECT_EQ(Finder().IsSearching(), 0);
    Search(Finder(), 100, 100, 105, 100, out);
    EXPECT_EQ(CellsOf(out).size(), 6u);
}

TEST_F(AStarTest, SearchesTakeNoRecordFromTheHeap) {
    InitPathPools(1000, 2000);
    Block(120, 70, 120, 130);
    Block(100, 120, 140, 120);
    const PathPoolCounts before = gPathPoolCounts;
    Path out;
    for (int i = 0; i < 20; ++i) Search(Finder(), 100 + i, 100, 140, 110 - i, out);
    EXPECT_EQ(gPathPoolCounts.pathsMade, before.pathsMade);
    EXPECT_EQ(gPathPoolCounts.nodesMade, before.nodesMade);
}

TEST_F(AStarTest, ReachabilityFillsThroughStraightSteps) {
    struct Case {
        const char* name;
        int fx, fz, tx, tz;
        int answer;
    } cases[] = {
        {"open", 100, 100, 120, 130, 1},
        {"from a blocked cell", 90, 90, 100, 100, 0},
        {"to a blocked cell beside a free one", 100, 100, 110, 100, 1},
        {"walled in", 100, 100, 130, 130, 0},
        {"only a diagonal between", 140, 140, 141, 141, 0},
        {"63 apart", 100, 100, 163, 100, 1},
        {"64 apart", 100, 100, 164, 100, 0},
        {"64 apart with the target in the clamped window", 66, 100, 2, 100, 0},
        {"itself", 100, 100, 100, 100, 1},
        {"itself blocked", 90, 90, 90, 90, 0},
    };
    Block(90, 90, 90, 90);
    Block(110, 100, 110, 100);
    Block(128, 128, 132, 128);
    Block(128, 132, 132, 132);
    Block(128, 128, 128, 132);
    Block(132, 128, 132, 132);
    Block(139, 139, 142, 142);
    Free(140, 140);
    Free(141, 141);
    for (const Case& c : cases) {
        EXPECT_EQ(Finder().IsReachable(static_cast<uint8_t>(c.fx), static_cast<uint8_t>(c.fz),
                                       static_cast<uint8_t>(c.tx), static_cast<uint8_t>(c.tz)),
                  c.answer)
            << c.name;
        EXPECT_EQ(Finder().m_fillTargetX, c.tx) << c.name;
        EXPECT_EQ(Finder().m_fillTargetZ, c.tz) << c.name;
    }
}

// A target out of reach makes the fill visit every free cell of the window; its stack holds them all.
TEST_F(AStarTest, TheFillCoversAWholeWindow) {
    Block(149, 149, 151, 151);
    EXPECT_EQ(Finder().IsReachable(100, 100, 150, 150), 0);
    int marked = 0;
    for (int z = Finder().m_windowZStart; z < Finder().m_windowZEnd; ++z)
        for (int x = Finder().m_windowXStart; x < Finder().m_windowXEnd; ++x)
            marked += (Finder().m_workingGrid[z][x >> 3] >> (x & 7)) & 1;
    EXPECT_EQ(marked, 64 * 64);
    // Scattered blocks make the fill push most cells from several sides.
    ClearPassabilityGrid();
    for (int x = 68; x < 132; ++x)
        for (int z = 68; z < 132; ++z)
            if (x % 3 == 0 && z % 3 == 0) SetPlacementBit(x, z, kPlacementSet);
    Block(131, 131, 131, 131);
    EXPECT_EQ(Finder().IsReachable(70, 70, 131, 131), 1); // a blocked target beside a reached cell
    // A diagonal line of blocks cannot be crossed by straight steps.
    for (int x = 68; x < 132; ++x) SetPlacementBit(x, 200 - x, kPlacementSet);
    EXPECT_EQ(Finder().IsReachable(70, 70, 131, 131), 0);
}

TEST_F(AStarTest, TheSumTakesTheWorkingGridTheFieldsAndTheQueuedEnds) {
    EXPECT_EQ(Finder().Checksum(), 1);   // the counter of a cleared finder
    Finder().m_workingGrid[0][0] = 0xff; // byte 0 is left out
    EXPECT_EQ(Finder().Checksum(), 1);
    Finder().m_workingGrid[0][1] = 3;
    Finder().m_workingGrid[255][31] = 4;
    EXPECT_EQ(Finder().Checksum(), 8); // between searches too
    Finder().m_currentSearch = 1;
    EXPECT_EQ(Finder().Checksum(), 9);
    Finder().m_fillTargetX = 10;
    Finder().m_reserved = 100;
    Finder().m_costLimit = 1.0f;
    EXPECT_EQ(Finder().Checksum(), 119 + static_cast<int32_t>(std::bit_cast<uint32_t>(1.0f)));
    Finder().Clear();

    Path out;
    Finder().StartSearch(30, 40, 30, 40, &out, -1.0f);
    // The counter, then the window: x from 0 (clamped) to 64, z from 8 to 72.
    const uint32_t fields = 2u + 0 + 64 + 8 + 72;
    // The search ends at once, its start path left queued: its cell counts twice, as the first and the
    // last queued, and so do the window's rows copied into the working grid.
    EXPECT_EQ(Finder().m_currentSearch, 0);
    uint32_t grid = 0;
    for (int32_t i = 1; i < 256 * 32; ++i) grid += (&Finder().m_workingGrid[0][0])[i];
    EXPECT_EQ(static_cast<uint32_t>(Finder().Checksum()),
              fields + std::bit_cast<uint32_t>(FLT_MAX) + 2u * (30 + 40) + grid);
}

// Writes the finder, reads it into another.
bool SaveAndLoad(const AStarPathFinder& from, AStarPathFinder& into) {
    ScratchFile file;
    SaveStream out;
    out.m_file = file.Get();
    from.Save(out);
    SaveStream in;
    in.m_file = file.Rewound();
    return into.Load(in) && in.m_failed == 0;
}

// A search saved while it runs goes on in a fresh finder as it would have gone on: the same
// answers call by call, the same sums, the same path.
TEST_F(AStarTest, ASavedSearchRunsOnInAFreshFinder) {
    Block(120, 70, 120, 130);
    Block(110, 85, 130, 85);
    Path out, fromSaved;
    int32_t id = Finder().StartSearch(100, 100, 140, 90, &out, -1.0f);
    ASSERT_NE(id, 0);
    id = Finder().SearchStep(id, &out);
    ASSERT_NE(id, 0);
    auto fresh = std::make_unique<AStarPathFinder>();
    ASSERT_TRUE(SaveAndLoad(Finder(), *fresh));
    EXPECT_EQ(fresh->Checksum(), Finder().Checksum());
    int32_t freshId = id;
    while (id != 0) {
        id = Finder().SearchStep(id, &out);
        freshId = fresh->SearchStep(freshId, &fromSaved);
        EXPECT_EQ(freshId, id);
        EXPECT_EQ(fresh->Checksum(), Finder().Checksum());
    }
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(CellsOf(fromSaved), CellsOf(out));
    EXPECT_EQ(fromSaved.m_cost, out.m_cost);

    // An idle finder saves its fields only: restored, it has none of the last search's leftovers,
    // which the finder it was saved from still sums.
    auto idle = std::make_unique<AStarPathFinder>();
    ASSERT_TRUE(SaveAndLoad(Finder(), *idle));
    EXPECT_NE(idle->Checksum(), Finder().Checksum());
    EXPECT_EQ(idle->m_searchCounter, Finder().m_searchCounter);
    EXPECT_EQ(idle->m_windowXStart, Finder().m_windowXStart);
    EXPECT_TRUE(idle->m_queue.IsEmpty());
}

// A finder record whose window leaves the grid, whose queue's window differs, whose queued paths end
// outside the window or two in one cell, or that is cut: refused, and the finder left cleared.
TEST_F(AStarTest, BadSavedFindersAreRefused) {
    Block(120, 70, 120, 130);
    Path out;
    const int32_t id = Finder().StartSearch(100, 100, 140, 90, &out, -1.0f);
    ASSERT_NE(id, 0);
    struct Case {
        const char* name;
        void (*damage)(AStarPathFinder&);
    } cases[] = {
        {"window past the grid",
         [](AStarPathFinder& f) { f.m_windowXStart = f.m_queue.m_windowXStart = 193; }},
        {"window end apart from its start",
         [](AStarPathFinder& f) { f.m_windowZEnd = f.m_queue.m_windowZEnd += 1; }},
        {"negative window",
         [](AStarPathFinder& f) {
             f.m_windowZStart = f.m_queue.m_windowZStart = -64;
             f.m_windowZEnd = f.m_queue.m_windowZEnd = 0;
         }},
        {"queue on another window",
         [](AStarPathFinder& f) {
             f.m_queue.m_windowXStart += 1;
             f.m_queue.m_windowXEnd += 1;
         }},
        {"queued path outside the window",
         [](AStarPathFinder& f) {
             f.m_windowXStart = f.m_queue.m_windowXStart = 150;
             f.m_windowXEnd = f.m_queue.m_windowXEnd = 214;
         }},
        {"two queued paths in one cell",
         [](AStarPathFinder& f) {
             Path* first = f.m_queue.m_firstPath;
             first->Next()->m_lastNode->m_points.x[first->Next()->m_lastNode->m_points.count - 1] =
                 first->LastX();
             first->Next()->m_lastNode->m_points.z[first->Next()->m_lastNode->m_points.count - 1] =
                 first->LastZ();
         }},
        {"idle with a window in the grid's middle",
         [](AStarPathFinder& f) {
             f.m_currentSearch = 0;
             f.m_windowXEnd = f.m_queue.m_windowXEnd = 7;
         }},
    };
    for (const Case& c : cases) {
        auto damaged = std::make_unique<AStarPathFinder>();
        ASSERT_TRUE(SaveAndLoad(Finder(), *damaged));
        c.damage(*damaged);
        auto read = std::make_unique<AStarPathFinder>();
        read->m_searchCounter = 77;
        ScratchFile file;
        SaveStream save;
        save.m_file = file.Get();
        damaged->Save(save);
        SaveStream in;
        in.m_file = file.Rewound();
        EXPECT_FALSE(read->Load(in)) << c.name;
        EXPECT_NE(in.m_failed, 0) << c.name;
        EXPECT_EQ(read->IsSearching(), 0) << c.name;
        EXPECT_EQ(read->m_searchCounter, 1) << c.name;
        EXPECT_TRUE(read->m_queue.IsEmpty()) << c.name;
        EXPECT_EQ(read->Checksum(), 1) << c.name;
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
        auto read = std::make_unique<AStarPathFinder>();
        EXPECT_FALSE(read->Load(in)) << cut;
    }
}

} // namespace

namespace {

// The grid view: 256 lines of 256, highest z first and highest x first; the path's cells, its turns,
// its start and the goal marked over the blocked cells.
TEST_F(AStarTest, TheGridViewShowsThePathOverTheGrid) {
    BuildPassabilityGrid(); // no terrain: the border ring alone
    Block(10, 20, 10, 20);
    Path path;
    AppendCells(path, {{5, 5}, {6, 5}, {7, 5}, {7, 6}, {7, 7}});
    const std::string name = ::testing::TempDir() + "astar_grid.txt";
    Finder().DumpGrid(&path, 9, 9, name.c_str());
    std::FILE* file = std::fopen(name.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    char line[300];
    while (std::fgets(line, sizeof line, file)) lines.emplace_back(line);
    std::fclose(file);
    std::remove(name.c_str());
    ASSERT_EQ(lines.size(), 256u);
    for (const std::string& l : lines) ASSERT_EQ(l.size(), 257u); // with its line end
    const auto at = [&lines](int x, int z) {
        return lines[static_cast<size_t>(255 - z)][static_cast<size_t>(255 - x)];
    };
    EXPECT_EQ(at(5, 5), 'S');
    EXPECT_EQ(at(6, 5), 'P');
    EXPECT_EQ(at(7, 5), 'C'); // the turn
    EXPECT_EQ(at(7, 6), 'P');
    EXPECT_EQ(at(7, 7), 'C'); // the end
    EXPECT_EQ(at(9, 9), 'G');
    EXPECT_EQ(at(10, 20), 'X');
    EXPECT_EQ(at(0, 100), 'X');
    EXPECT_EQ(at(100, 255), 'X');
    EXPECT_EQ(at(100, 100), ' ');
    // Reading a path moves no read position of its.
    EXPECT_EQ(path.m_firstNode->m_points.readPosition, 0);
}

} // namespace
