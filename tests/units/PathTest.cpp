/*
 * Checks the linked way-point path: cells fill nodes of 32, and the same chain is then walked,
 * simplified, copied, reversed, measured, pooled and saved. Expected cells mostly come from one
 * generated line, whose lengths are picked to fall on or just past a node's end. Path nodes and
 * records come from free lists kept in global state, so the counts compared here are taken
 * relative to a reading made in the same test. The save tests write a record by hand in the
 * stream's order, which lets a header disagree with the nodes that follow it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/SaveStream.h"
#include "units/Path.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"

namespace {

// The x alone tells the cells apart up to 256 of them, so a lost or swapped cell shows in a
// comparison. The remainder keeps z within a byte: cell 130 would be (130, 4).
Cells Line(int n) {
    Cells cells;
    for (int i = 0; i < n; ++i) cells.emplace_back(i, 2 * i % 256);
    return cells;
}

TEST(Path, TheThirtyThirdPointStartsASecondNode) {
    Path path;
    EXPECT_TRUE(path.IsEmpty());
    // An empty path already owns one node, so first and last are never null here and the first 32
    // cells need no other node.
    EXPECT_EQ(path.m_firstNode, path.m_lastNode);
    AppendCells(path, Line(32));
    EXPECT_EQ(path.m_firstNode, path.m_lastNode);
    AppendCells(path, {{7, 9}});
    ASSERT_NE(path.m_firstNode, path.m_lastNode);
    EXPECT_EQ(path.m_firstNode->m_points.count, 32);
    EXPECT_EQ(path.m_lastNode->m_points.count, 1);
    EXPECT_EQ(path.m_firstNode->Next(), path.m_lastNode);
    EXPECT_EQ(path.m_lastNode->m_prev, path.m_firstNode);
    EXPECT_EQ(path.LastX(), 7);
    EXPECT_EQ(path.LastZ(), 9);
    EXPECT_EQ(path.PointCount(), 33);
    EXPECT_FLOAT_EQ(path.m_cost, 33.0f);
}

// A walk reads from its start index on, across the nodes, and stops at the last count.
TEST(Path, WalksReadFromTheirStartAcrossNodes) {
    struct Case {
        // The start is an index into the first node only. With 33 points, start 31 reads one cell
        // there and one in the next node; with 64 points, start 32 equals the first node's count,
        // so the walk ends at once and does not cross over.
        int points, start, read;
    } cases[] = {{1, 1, 0}, {1, 0, 1}, {0, 0, 0}, {33, 0, 33}, {33, 31, 2}, {64, 1, 63}, {64, 32, 0}};
    for (const Case& c : cases) {
        Path path;
        AppendCells(path, Line(c.points));
        PathWalk walk(path.m_firstNode, static_cast<uint8_t>(c.start));
        Cells read;
        for (uint8_t x = 0, z = 0; walk.Next(x, z);) read.emplace_back(x, z);
        const Cells all = Line(c.points);
        EXPECT_EQ(read, Cells(all.end() - c.read, all.end())) << c.points << " from " << c.start;
    }
}

TEST(Path, SimplifyKeepsTheEndsAndTheTurnsBeyondTheRadius) {
    struct Case {
        const char* name;
        Cells path;
        // Straight-line distances show which cell is kept: in the "radius" case (1, 2) is about
        // 2.24 cells from the start and (1, 3) about 3.16, so it is the last cell inside that
        // stays. A radius of 0 leaves just the ends and the turns. A single point comes back
        // twice, as both start and end.
        float radius;
        Cells kept;
    } cases[] = {
        {"straight", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.0f, {{0, 0}, {3, 3}}},
        {"L", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 0.0f, {{0, 0}, {2, 0}, {2, 2}}},
        {"one point", {{5, 6}}, 0.0f, {{5, 6}, {5, 6}}},
        {"two points", {{5, 6}, {5, 7}}, 0.0f, {{5, 6}, {5, 7}}},
        {"zigzag", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 0.0f, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}},
        // The turn at (1, 0) lies within 3 cells of the start; (1, 2) marks where the radius is crossed.
        {"radius",
         {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 6}},
         3.0f,
         {{0, 0}, {1, 2}, {1, 4}, {3, 6}}},
        // Crossing the radius at a turn marks the turn once.
        {"radius at a turn", {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {2, 4}}, 2.5f, {{0, 0}, {0, 2}, {2, 4}}},
    };
    for (const Case& c : cases) {
        Path path;
        AppendCells(path, c.path);
        path.Simplify(c.radius);
        EXPECT_EQ(CellsOf(path), c.kept) << c.name;
    }
    Path empty;
    // The doubling of a lone point must not happen here: with no point there is nothing to repeat.
    empty.Simplify(0.0f);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(Path, CopiesReuseTheirNodesAndGiveBackTheRest) {
    // The node count at the end of the test needs the nodes given up to land in the free list.
    InitPathPools(0, 0);
    Path longer, shorter;
    AppendCells(longer, Line(70));
    longer.m_heuristic = 3.5f;
    longer.m_total = 80.0f;
    longer.m_penalty = 4;
    AppendCells(shorter, Line(5));
    shorter.CopyFrom(longer);
    EXPECT_EQ(CellsOf(shorter), Line(70));
    // 70 cells fill two nodes and leave 6 for a third; going back two links from the last node
    // must then reach the first, which proves there are exactly three.
    EXPECT_EQ(shorter.m_lastNode->m_points.count, 6);
    EXPECT_EQ(shorter.m_lastNode->m_prev->m_prev, shorter.m_firstNode);
    EXPECT_EQ(shorter.m_cost, 70.0f);
    EXPECT_EQ(shorter.m_heuristic, 3.5f);
    EXPECT_EQ(shorter.m_total, 80.0f);
    EXPECT_EQ(shorter.m_penalty, 4);

    Path five;
    AppendCells(five, Line(5));
    // Read after both paths are built, so that the copy alone can change it: going from three
    // nodes to one gives back two.
    const int32_t freeNodes = FreePathNodeCount();
    shorter.CopyFrom(five);
    EXPECT_EQ(CellsOf(shorter), Line(5));
    EXPECT_EQ(shorter.m_firstNode, shorter.m_lastNode);
    EXPECT_EQ(shorter.m_firstNode->m_next, nullptr);
    EXPECT_EQ(FreePathNodeCount(), freeNodes + 2);

    const Path copy(longer);
    EXPECT_EQ(CellsOf(copy), Line(70));
}

TEST(Path, ReverseAndLength) {
    Path path, reversed;
    AppendCells(path, Line(40));
    path.m_heuristic = 2.0f;
    reversed.ReverseFrom(path);
    const Cells line = Line(40);
    EXPECT_EQ(CellsOf(reversed), Cells(line.rbegin(), line.rend()));
    EXPECT_EQ(reversed.m_cost, path.m_cost);
    EXPECT_EQ(reversed.m_heuristic, 2.0f);
    // Source and target are the same path, so the cells must be read before they are overwritten.
    // 40 cells span two nodes, which makes the reversal cross a node border as well.
    reversed.ReverseFrom(reversed);
    EXPECT_EQ(CellsOf(reversed), line);

    Path bent;
    AppendCells(bent, {{0, 0}, {3, 4}, {3, 5}, {4, 6}});
    EXPECT_FLOAT_EQ(bent.Length(), 5.0f + 1.0f + std::sqrt(2.0f));
    // Appending elsewhere in this file costs one a cell whatever the distance (33 cells cost 33),
    // which would make 4 here. The equality therefore relies on the Length call above having
    // stored its result, about 7.41, as the cost.
    EXPECT_FLOAT_EQ(bent.m_cost, bent.Length());
}

TEST(PathPools, RecordsGoBackToTheListsUntilThePoolsAreFreed) {
    InitPathPools(3, 5);
    const int32_t paths = FreePathCount(), nodes = FreePathNodeCount();
    // At least, not exactly: earlier tests in the same process may have left more records in the
    // lists.
    EXPECT_GE(paths, 3);
    EXPECT_GE(nodes, 5);
    const PathPoolCounts before = gPathPoolCounts;
    Path* path = TakePath();
    EXPECT_EQ(FreePathCount(), paths - 1);
    AppendCells(*path, Line(40));
    path->m_heuristic = 7.0f;
    path->m_penalty = 2;
    // A path keeps its first node even while it lies in the free list, so 40 cells draw only the
    // second node from the node list.
    EXPECT_EQ(FreePathNodeCount(), nodes - 1);
    ReleasePath(path);
    EXPECT_EQ(FreePathCount(), paths);
    EXPECT_EQ(FreePathNodeCount(), nodes);
    // Reading the path after its release works only while the pools are on, since the record then
    // goes back to the list instead of being deleted.
    EXPECT_TRUE(path->IsEmpty());
    EXPECT_EQ(path->m_firstNode->m_next, nullptr);
    EXPECT_EQ(path->m_heuristic, 0.0f);
    EXPECT_EQ(path->m_penalty, 0);
    EXPECT_EQ(gPathPoolCounts.pathsMade, before.pathsMade);
    EXPECT_EQ(gPathPoolCounts.nodesMade, before.nodesMade);

    // The source was emptied by its release, so the copy starts empty too.
    Path* copy = TakePath(path);
    EXPECT_TRUE(copy->IsEmpty());
    AppendCells(*copy, Line(3));
    FreePathPools();
    EXPECT_EQ(FreePathCount(), 0);
    EXPECT_EQ(FreePathNodeCount(), 0);
    // Read after the pools are freed, so that only the release below counts.
    const int32_t deleted = gPathPoolCounts.pathsDeleted;
    ReleasePath(copy); // with the pools off it is deleted
    EXPECT_EQ(gPathPoolCounts.pathsDeleted, deleted + 1);
    EXPECT_EQ(FreePathCount(), 0);
    // An empty list makes what is asked of it.
    Path* made = TakePath();
    EXPECT_EQ(gPathPoolCounts.pathsMade, before.pathsMade + 1);
    ReleasePath(made);
    // The pools are global, so they are stocked again for whatever test runs next.
    InitPathPools(10, 20);
}

// A path record as the save stream holds one, for the bad ones.
struct NodeRecord {
    int count, readPosition;
};
// The node count is passed apart from the records, so a header can promise more nodes than follow.
// Each node takes two single characters and then room for all 32 x and z pairs, 64 bytes, however
// few are in use.
void WritePathRecord(std::FILE* file, int nodes, const std::vector<NodeRecord>& records) {
    SaveStream out;
    out.m_file = file;
    out.WriteFloat(1.0f).WriteFloat(2.0f).WriteFloat(3.0f).WriteInt(0).WriteInt(nodes);
    for (const NodeRecord& r : records) {
        out.WriteChar(static_cast<char>(r.count)).WriteChar(static_cast<char>(r.readPosition));
        char cells[64] = {};
        out.WriteCharArray(cells, 64);
    }
}

TEST(Path, SavedPathsReadBack) {
    Path path;
    // A step cost with a fraction makes the total a rounded sum, which must come back exactly, as
    // the plain equality below demands.
    AppendCells(path, Line(70), 1.41421f);
    path.m_heuristic = 4.25f;
    path.m_total = 103.0f;
    path.m_penalty = -3;
    path.m_firstNode->m_points.readPosition = 12;
    ScratchFile file;
    SaveStream out;
    out.m_file = file.Get();
    path.Save(out);
    SaveStream in;
    in.m_file = file.Rewound();
    Path read;
    // The target starts with cells of its own, which loading must replace and not extend.
    AppendCells(read, Line(3));
    ASSERT_TRUE(read.Load(in));
    EXPECT_EQ(in.m_failed, 0);
    EXPECT_EQ(CellsOf(read), Line(70));
    EXPECT_EQ(read.m_cost, path.m_cost);
    EXPECT_EQ(read.m_heuristic, 4.25f);
    EXPECT_EQ(read.m_total, 103.0f);
    EXPECT_EQ(read.m_penalty, -3);
    EXPECT_EQ(read.m_firstNode->m_points.readPosition, 12);
    EXPECT_EQ(read.m_lastNode->m_points.count, 6);
    EXPECT_EQ(read.m_lastNode->m_next, nullptr);
}

// Counts and read positions past a node's 32 way-points, no node at all, a node count past any
// grid, a full path with a short node inside, or a cut record: refused, and the path left empty.
TEST(Path, BadSavedPathsAreRefused) {
    struct Case {
        const char* name;
        int nodes;
        std::vector<NodeRecord> records;
        bool cut;
    } cases[] = {
        {"count 33", 1, {{33, 0}}, false},
        {"count 255", 1, {{255, 0}}, false},
        {"read position 33", 1, {{5, 33}}, false},
        {"no node", 0, {}, false},
        {"negative node count", -1, {}, false},
        {"huge node count", 1 << 20, {{32, 0}}, false},
        {"short inner node", 2, {{31, 0}, {5, 0}}, false},
        {"cut", 2, {{32, 0}, {5, 0}}, true},
    };
    for (const Case& c : cases) {
        ScratchFile file;
        WritePathRecord(file.Get(), c.nodes, c.records);
        if (c.cut) {
            // Ten bytes off the end fall among the last node's cells, so both counts are read
            // whole and only the failing read can give the cut away.
            const long size = file.Size();
            std::vector<char> bytes(static_cast<size_t>(size - 10));
            std::fread(bytes.data(), 1, bytes.size(), file.Rewound());
            // Reopening for writing empties the file, which is why its bytes were read out first.
            std::FILE* cut = std::freopen(nullptr, "w+b", file.Get());
            ASSERT_NE(cut, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), cut);
        }
        SaveStream in;
        in.m_file = file.Rewound();
        Path path;
        // Two nodes beforehand, so a refusal has to drop the old cells and the extra node along
        // with anything already loaded.
        AppendCells(path, Line(40));
        EXPECT_FALSE(path.Load(in)) << c.name;
        EXPECT_NE(in.m_failed, 0) << c.name;
        EXPECT_TRUE(path.IsEmpty()) << c.name;
        EXPECT_EQ(path.m_firstNode->m_next, nullptr) << c.name;
        EXPECT_EQ(path.m_cost, 0.0f) << c.name;
    }
    // The largest and fullest paths a finder makes read back.
    ScratchFile file;
    // A read position of 32 is still valid and means the node is read to its end; 33 is the first
    // one refused.
    WritePathRecord(file.Get(), 2, {{32, 32}, {32, 32}});
    SaveStream in;
    in.m_file = file.Rewound();
    Path path;
    EXPECT_TRUE(path.Load(in));
    EXPECT_EQ(path.PointCount(), 64);
}

} // namespace
