#include <gtest/gtest.h>

#include <cmath>

#include "frame/SaveStream.h"
#include "units/Path.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"
#include "units/PathQueue.h"

namespace {

// A queue that wanders a length of 100: every path's total is then 100 + its penalty, so a test
// sets the totals through the penalties. Paths are told apart by their single cell's x.
class WanderQueue : public ::testing::Test {
protected:
    WanderQueue() : m_queue(16) { m_queue.Reset(0, 0, 100.0f, 1); }
    Path* Add(int id, int penalty) {
        Path* path = TakePath();
        path->AppendPoint(static_cast<uint8_t>(id), 0, 0.0f, penalty);
        m_queue.Insert(path);
        return path;
    }
    std::vector<int> Order() const {
        std::vector<int> ids;
        for (const Path* p = m_queue.m_firstPath; p; p = p->Next()) ids.push_back(p->LastX());
        return ids;
    }
    PathQueue m_queue;
};

// Where a path goes among the queued totals: in front or behind when it lies outside them, else by
// the scan from the nearer end, which puts it in front of equals seen from the front and behind them
// seen from the back (never in front of the first or behind the last). The queued paths went in by
// the same rule, so equals among them stand in that rule's order too.
TEST_F(WanderQueue, InsertScansFromTheNearerEnd) {
    struct Case {
        const char* name;
        std::vector<int> totals;
        int total;
        std::vector<int> order; // ids; the new path is 99
    } cases[] = {
        {"empty", {}, 5, {99}},
        {"cheapest", {3, 5}, 2, {99, 0, 1}},
        {"dearest", {3, 5}, 6, {0, 1, 99}},
        {"equal to the first, last dearer", {3, 5}, 3, {0, 99, 1}},
        {"equal to the last, first cheaper", {3, 5}, 5, {0, 99, 1}},
        {"alone and equal", {3}, 3, {0, 99}},
        {"all equal", {3, 3, 3}, 3, {0, 2, 99, 1}},
        {"nearer the front", {1, 2, 2, 9}, 2, {0, 99, 2, 1, 3}},
        {"nearer the back", {1, 8, 8, 9}, 8, {0, 2, 1, 99, 3}},
        {"halfway", {1, 2, 3}, 2, {0, 1, 99, 2}},
    };
    for (const Case& c : cases) {
        m_queue.Reset(0, 0, 100.0f, 1);
        for (size_t i = 0; i < c.totals.size(); ++i) Add(static_cast<int>(i), c.totals[i]);
        Path* added = Add(99, c.total);
        EXPECT_EQ(added->m_total, 100.0f + static_cast<float>(c.total)) << c.name;
        EXPECT_EQ(Order(), c.order) << c.name;
        EXPECT_EQ(m_queue.m_lastPath->m_next, nullptr) << c.name;
        EXPECT_EQ(m_queue.m_firstPath->m_prev, nullptr) << c.name;
    }
}

TEST_F(WanderQueue, PopTakesTheCheapestAndResetEmptiesTheQueue) {
    Add(1, 4);
    Add(2, 2);
    Add(3, 6);
    Path* first = m_queue.PopFront();
    EXPECT_EQ(first->LastX(), 2);
    EXPECT_EQ(first->m_next, nullptr);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3}));
    ReleasePath(first);
    const int32_t paths = FreePathCount();
    m_queue.Reset(4, 5, 0.0f, 0);
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(m_queue.m_lastPath, nullptr);
    EXPECT_EQ(FreePathCount(), paths + 2);
    EXPECT_TRUE(m_queue.m_bestPath->IsEmpty());
    EXPECT_EQ(m_queue.m_fleeDistance, 0.0f);
    EXPECT_EQ(m_queue.m_wanderLength, -1.0f);
}

// Mode 1 with 10: the heuristic is 10 minus the cost, so every path without penalty totals 10.
TEST(PathQueue, WanderingPathsAllTotalTheLength) {
    PathQueue queue(8);
    queue.Reset(0, 0, 10.0f, 1);
    EXPECT_EQ(queue.m_fleeDistance, -1.0f);
    for (float cost : {0.0f, 3.0f, 12.0f}) {
        Path* path = TakePath();
        path->AppendPoint(1, 1, cost, 0);
        queue.Insert(path);
        EXPECT_EQ(path->m_heuristic, 10.0f - cost);
        EXPECT_EQ(path->m_total, 10.0f);
    }
    // The best path is the one whose heuristic is lowest: the dearest.
    EXPECT_EQ(queue.m_bestPath->m_heuristic, -2.0f);
}

TEST(PathQueue, HeuristicsGoToFleeFromOrWander) {
    struct Case {
        const char* name;
        float value;
        int mode;
        Cells path;
        float cost;
        float heuristic;
    } cases[] = {
        {"to the goal", 0.0f, 0, {{13, 14}}, 0.0f, 5.0f},
        {"to the goal from afar", 0.0f, 0, {{10, 10}, {40, 50}}, 0.0f, std::sqrt(1600.0f + 900.0f)},
        // Fleeing 20 cells from (10, 10): near the start the path is pushed on by 8 - its way so far.
        {"flee near the start", 20.0f, 0, {{10, 10}, {13, 14}}, 0.0f, 20.0f - 5.0f + (8.0f - 5.0f)},
        {"flee beyond 8", 20.0f, 0, {{10, 10}, {16, 18}}, 0.0f, 20.0f - 10.0f},
        {"flee at 8 exactly", 20.0f, 0, {{10, 10}, {10, 18}}, 0.0f, 12.0f},
        {"wander", 30.0f, 1, {{3, 3}}, 7.5f, 22.5f},
        // Zero and -0 count as off: a plain search.
        {"flee -0", -0.0f, 0, {{13, 14}}, 0.0f, 5.0f},
        {"wander 0", 0.0f, 1, {{13, 14}}, 9.0f, 5.0f},
    };
    for (const Case& c : cases) {
        PathQueue queue(4);
        queue.Reset(10, 10, c.value, c.mode);
        Path path;
        AppendCells(path, c.path, 0.0f);
        path.m_cost = c.cost;
        EXPECT_FLOAT_EQ(queue.Heuristic(path), c.heuristic) << c.name;
    }
}

TEST_F(WanderQueue, RelaxReplacesOnlyAClearlyDearerPath) {
    EXPECT_EQ(m_queue.Relax(nullptr, 5.0f, 0), 0);
    struct Case {
        float existingCost;
        int existingPenalty;
        float newCost;
        int newPenalty;
        int kept;
    } cases[] = {
        {0.000001f, 0, 0.0f, 0, 1}, // exactly 0.000001 dearer: kept
        {0.000003f, 0, 0.0f, 0, 0}, {5.0f, 0, 5.0f, 0, 1}, {5.0f, 2, 6.0f, 0, 0},
        {4.0f, 0, 3.0f, 2, 1},      {3.0f, 0, 4.0f, 0, 1},
    };
    for (const Case& c : cases) {
        m_queue.Reset(0, 0, 100.0f, 1);
        Add(1, 0);
        Path* existing = TakePath();
        existing->AppendPoint(2, 0, c.existingCost, c.existingPenalty);
        m_queue.Insert(existing);
        Add(3, 0);
        const int32_t freePaths = FreePathCount();
        EXPECT_EQ(m_queue.Relax(existing, c.newCost, c.newPenalty), c.kept) << c.existingCost;
        EXPECT_EQ(Order(), c.kept ? (std::vector<int>{1, 3, 2}) : (std::vector<int>{1, 3}))
            << c.existingCost << " " << c.existingPenalty;
        EXPECT_EQ(FreePathCount(), freePaths + (c.kept ? 0 : 1));
    }
}

TEST(PathQueue, TheBestPathIsTheNearestThenTheCheapest) {
    PathQueue queue(8);
    queue.Reset(20, 20, 0.0f, 0);
    auto insert = [&](Cells cells) {
        Path* path = TakePath();
        AppendCells(*path, cells);
        queue.Insert(path);
    };
    insert({{10, 20}});
    EXPECT_EQ(CellsOf(*queue.m_bestPath), (Cells{{10, 20}}));
    insert({{10, 20}, {11, 20}, {12, 20}});
    insert({{10, 21}, {11, 20}}); // further than the last: not taken
    EXPECT_EQ(CellsOf(*queue.m_bestPath), (Cells{{10, 20}, {11, 20}, {12, 20}}));
    insert({{11, 20}, {12, 20}}); // as near and cheaper
    EXPECT_EQ(CellsOf(*queue.m_bestPath), (Cells{{11, 20}, {12, 20}}));
    insert({{12, 20}, {12, 20}}); // as near and as cheap: the first stays
    EXPECT_EQ(CellsOf(*queue.m_bestPath), (Cells{{11, 20}, {12, 20}}));
    EXPECT_EQ(queue.m_bestPath->m_heuristic, 8.0f);
    EXPECT_EQ(queue.m_bestPath->m_cost, 2.0f);
}

// A saved queue reads back with its goal, its modes, its best path and its paths in their order,
// ties included.
TEST_F(WanderQueue, SavedQueuesReadBackInTheirOrder) {
    for (int penalty : {5, 3, 3, 3, 1, 5, 3}) Add(penalty * 10 + static_cast<int>(Order().size()), penalty);
    m_queue.m_reserved = 7;
    const std::vector<int> order = Order();
    ScratchFile file;
    SaveStream out;
    out.m_file = file.Get();
    m_queue.Save(out);

    PathQueue read(16);
    SaveStream in;
    in.m_file = file.Rewound();
    ASSERT_TRUE(read.Load(in));
    std::vector<int> readOrder;
    for (const Path* p = read.m_firstPath; p; p = p->Next()) readOrder.push_back(p->LastX());
    EXPECT_EQ(readOrder, order);
    EXPECT_EQ(read.m_reserved, 7);
    EXPECT_EQ(read.m_wanderLength, 100.0f);
    EXPECT_EQ(read.m_fleeDistance, -1.0f);
    EXPECT_EQ(CellsOf(*read.m_bestPath), CellsOf(*m_queue.m_bestPath));
    for (const Path *a = read.m_firstPath, *b = m_queue.m_firstPath; a && b; a = a->Next(), b = b->Next()) {
        EXPECT_EQ(a->m_total, b->m_total);
        EXPECT_EQ(a->m_heuristic, b->m_heuristic);
    }
}

// The queued count must fit the queue, every queued path must have a cell, and the order must rise.
TEST(PathQueue, BadSavedQueuesAreRefused) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> penalties; // one single-cell path each; -1: an empty path
    } cases[] = {
        {"negative count", -1, {}},
        {"count past the capacity", 5, {1, 1, 1, 1, 1}},
        {"empty queued path", 2, {1, -1}},
        {"falling totals", 2, {3, 1}},
        {"fewer paths than counted", 3, {1, 2}},
    };
    for (const Case& c : cases) {
        ScratchFile file;
        SaveStream out;
        out.m_file = file.Get();
        out.WriteChar(0).WriteChar(0).WriteInt(0).WriteFloat(-1.0f).WriteFloat(100.0f);
        Path().Save(out);
        out.WriteInt(c.count);
        for (int penalty : c.penalties) {
            Path path;
            if (penalty >= 0) path.AppendPoint(1, 1, 0.0f, penalty);
            path.Save(out);
        }
        PathQueue queue(4);
        queue.Reset(0, 0, 0.0f, 0);
        SaveStream in;
        in.m_file = file.Rewound();
        const int32_t paths = FreePathCount();
        EXPECT_FALSE(queue.Load(in)) << c.name;
        EXPECT_NE(in.m_failed, 0) << c.name;
        EXPECT_TRUE(queue.IsEmpty()) << c.name;
        EXPECT_GE(FreePathCount(), paths) << c.name; // nothing read is lost to the pool
    }
}

} // namespace

namespace {

// The order the queue's rule gives, kept the plain way: a list scanned from the nearer end.
void PlainInsert(std::vector<const Path*>& order, const Path* path) {
    const float total = path->m_total;
    if (order.empty()) {
        order.push_back(path);
        return;
    }
    const float d1 = total - order.front()->m_total;
    const float d2 = order.back()->m_total - total;
    size_t at = order.size();
    if (std::signbit(d1)) {
        at = 0;
    } else if (std::signbit(d2)) {
        at = order.size();
    } else if (d2 > d1) {
        at = 1;
        while (at < order.size() && order[at]->m_total < total) ++at;
    } else {
        size_t after = order.size() - 1; // one past the next-to-last
        while (after > 0 && order[after - 1]->m_total > total) --after;
        at = after == 0 ? order.size() : after;
    }
    order.insert(order.begin() + static_cast<long>(at), path);
}

// The queue files its paths by buckets of totals; whatever the totals (ties, negative, far past the
// buckets' range, both zeros), its order is the plain rule's, through inserts, pops and replacements.
TEST(PathQueue, TheOrderIsThePlainRulesWhateverTheTotals) {
    PathQueue queue(100000);
    queue.Reset(128, 128, 0.0f, 0);
    std::vector<const Path*> order;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const float costs[] = {0.0f, -0.0f, 0.5f, 1.41421f, 2.82842f, -3.0f, 250.0f, 1000.0f, 0.015625f, 31.99f};
    const int penalties[] = {-400, 0, 0, 0, 1, 2, 300};
    for (int step = 0; step < 20000; ++step) {
        const uint32_t op = next(100);
        if (op < 55 || order.empty()) {
            Path* path = TakePath();
            path->AppendPoint(static_cast<uint8_t>(124 + next(9)), static_cast<uint8_t>(124 + next(9)),
                              costs[next(10)], penalties[next(7)]);
            queue.Insert(path);
            PlainInsert(order, path);
        } else if (op < 80) {
            Path* path = queue.PopFront();
            ASSERT_EQ(path, order.front()) << step;
            order.erase(order.begin());
            ReleasePath(path);
        } else {
            const size_t at = next(static_cast<uint32_t>(order.size()));
            Path* path = const_cast<Path*>(order[at]);
            ASSERT_EQ(queue.Relax(path, -1.0e9f, 0), 0);
            order.erase(order.begin() + static_cast<long>(at));
        }
        std::vector<const Path*> walked;
        for (const Path* p = queue.m_firstPath; p; p = p->Next()) walked.push_back(p);
        ASSERT_EQ(walked, order) << step;
        ASSERT_EQ(queue.m_lastPath, order.empty() ? nullptr : order.back());
    }
}

} // namespace
