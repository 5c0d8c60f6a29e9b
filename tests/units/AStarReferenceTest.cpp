// The finder against a plain A* written here from the rules alone: a queue kept as a vector and
// scanned cell by cell, whole paths as vectors of cells. Every call of a table of searches over
// walled ground must leave the same queue (order, ties, costs, heuristics), the same best path,
// the same count of operations and the same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathFixtures.h"
#include "units/PathPools.h"

namespace {

// A path here carries all its cells. Insert sets heuristic and total, so a default one has no
// cells and zeros, which serves as "none yet" for m_best.
struct RefPath {
    Cells cells;
    float cost = 0.0f, heuristic = 0.0f, total = 0.0f;
};

// Start sets up a search and runs its first call, Step runs each later one. While they return 1,
// m_queue and m_best hold the state between calls; m_out is the result only after a 0. m_spent
// counts the last call's operations.
class ReferenceFinder {
public:
    // 0 when the search has ended (the result in out), else 1.
    int Start(int fx, int fz, int tx, int tz, float limit) {
        // Both early returns below skip Step, which otherwise sets the count, so they must report
        // 0 spent.
        m_spent = 0;
        // Too far apart: the last search's queue stays as it was.
        if (std::abs(fx - tx) >= 64 || std::abs(fz - tz) >= 64) {
            m_out = RefPath{};
            m_out.heuristic = kFailedSearchHeuristic;
            return 0;
        }
        m_queue.clear();
        m_best = RefPath{};
        m_goalX = tx;
        m_goalZ = tz;
        // This is the private two-argument Start, which gives the window's first cell on one axis.
        // It has to come before the grid is read, as m_closed is indexed from it.
        m_x0 = Start(fx, tx);
        m_z0 = Start(fz, tz);
        // Blocked cells begin as closed, so one lookup later covers both blocked and expanded
        // cells. The start is inserted without that lookup, so a blocked start is still searched
        // from.
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) m_closed[x][z] = IsCellBlocked(m_x0 + x, m_z0 + z) != 0;
        // A negative limit means none. A limit of 0 ends the search at its first path, as 0 > 0
        // fails, unless start and goal are one cell.
        m_limit = limit < 0.0f ? FLT_MAX : limit;
        RefPath start;
        start.cells = {{fx, fz}};
        Insert(start);
        // The start path stays in the queue here, and nothing is spent.
        if (fx == tx && fz == tz) {
            m_out = m_queue.front();
            return 0;
        }
        return Step();
    }

    // Expands the front path again and again until the goal, the limit, an empty queue or the
    // allowance ends the call.
    int Step() {
        int spent = 0;
        bool gaveUp = false, reached = false;
        RefPath goal;
        while (!m_queue.empty()) {
            const RefPath p = m_queue.front();
            m_queue.erase(m_queue.begin());
            ++spent;
            // Tested before the goal, so a path that reaches the goal at the limit also fails:
            // with limit 30, cost 30 gives up and 29.9 goes on.
            if (!(m_limit > p.cost)) {
                gaveUp = true;
                break;
            }
            // The heuristic is a distance between whole cells, either 0 or at least 1, so below 1
            // means on the goal.
            if (p.heuristic < 1.0f) {
                goal = p;
                reached = true;
                break;
            }
            const auto [x, z] = p.cells.back();
            m_closed[x - m_x0][z - m_z0] = true;
            // Straight steps come first. The order decides how paths of equal total are queued, so
            // changing it changes the ties the test compares.
            static const int kSteps[8][2] = {{-1, 0},  {0, -1}, {1, 0}, {0, 1},
                                             {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& s : kSteps) {
                const int nx = x + s[0], nz = z + s[1];
                const bool diagonal = s[0] != 0 && s[1] != 0;
                // Expanded cells count as closed for the corner test too: after (5,5) and then
                // (6,5) are expanded, the diagonal from (6,5) to (5,6) is barred by (5,5).
                if (Closed(nx, nz) || (diagonal && (Closed(nx, z) || Closed(x, nz)))) continue;
                const float stepCost = diagonal ? 1.41421f : 1.0f;
                const float newCost = p.cost + stepCost;
                size_t existing = 0;
                while (existing < m_queue.size() && m_queue[existing].cells.back() != std::make_pair(nx, nz))
                    ++existing;
                if (existing < m_queue.size()) {
                    // At most one queued path ends in a cell. The old one keeps its place unless
                    // the new one is cheaper by more than the margin; a refused step spends
                    // nothing, a replacement counts once.
                    if (!(m_queue[existing].cost - newCost > 0.000001f)) continue;
                    m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(existing));
                }
                RefPath next = p;
                next.cells.emplace_back(nx, nz);
                next.cost = newCost;
                Insert(next);
                ++spent;
            }
            // Tested only after a whole expansion: a call at 179 can still take one path and
            // insert eight, which makes 188.
            if (spent >= 180) break;
        }
        m_spent = spent;
        if (gaveUp) {
            m_out = RefPath{};
            m_out.heuristic = kFailedSearchHeuristic;
            return 0;
        }
        // An empty queue ends the search even if the allowance ran out in the same expansion; the
        // result is then the path that came closest.
        if (!reached && !m_queue.empty()) return 1;
        m_out = reached ? goal : m_best;
        return 0;
    }

    std::vector<RefPath> m_queue;
    RefPath m_best, m_out;
    int m_spent = 0;

private:
    static int Start(int a, int b) {
        // Cells 100 and 110 give 105 - 32 = 73; 250 and 240 give 213, which is clamped to 192.
        // Cells 100 and 163 give 100, so the window of 64 just holds both.
        int start = (a + b + 1) / 2 - 32;
        if (start < 0) start = 0;
        if (start + 64 >= 256) start = 192;
        return start;
    }
    bool Closed(int x, int z) const {
        // The bounds come first, so m_closed is never indexed outside the window.
        return x < m_x0 || x >= m_x0 + 64 || z < m_z0 || z >= m_z0 + 64 || m_closed[x - m_x0][z - m_z0];
    }
    void Insert(RefPath path) {
        const auto [ex, ez] = path.cells.back();
        const auto dx = static_cast<float>(ex - m_goalX), dz = static_cast<float>(ez - m_goalZ);
        path.heuristic = std::sqrt(dx * dx + dz * dz);
        path.total = path.cost + path.heuristic;
        size_t at = m_queue.size();
        if (!m_queue.empty()) {
            const float d1 = path.total - m_queue.front().total, d2 = m_queue.back().total - path.total;
            // Equal totals differ by +0, whose sign bit is clear, so a tie with the front goes
            // behind it and not before it.
            if (std::signbit(d1)) {
                at = 0;
            } else if (std::signbit(d2)) {
                at = m_queue.size();
            } else if (d2 > d1) {
                // Nearer the front's total, the scan runs from the front and stops before equals:
                // 12 into 10, 12, 12, 20 goes to index 1.
                for (at = 1; at < m_queue.size() && m_queue[at].total < path.total; ++at) {
                }
            } else if (m_queue.size() > 1) {
                // Otherwise it runs from the back and stops behind equals, but stays before the
                // last path: 18 into 10, 18, 18, 20 goes to index 3.
                size_t i = m_queue.size() - 1;
                while (i > 0 && m_queue[i - 1].total > path.total) --i;
                at = i;
            }
        }
        m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(at), path);
        // The nearest path wins, then the cheaper; on a full tie the earlier one stays.
        if (m_best.cells.empty() || m_best.heuristic > path.heuristic ||
            (m_best.heuristic == path.heuristic && path.cost < m_best.cost))
            m_best = path;
    }

    int m_goalX = 0, m_goalZ = 0, m_x0 = 0, m_z0 = 0;
    float m_limit = 0.0f;
    bool m_closed[64][64] = {};
};

// Costs are compared exactly, so the reference has to add the same step costs in the same order as
// the finder.
void ExpectSamePath(const Path& path, const RefPath& ref, const std::string& where) {
    EXPECT_EQ(CellsOf(path), ref.cells) << where;
    EXPECT_EQ(path.m_cost, ref.cost) << where;
    EXPECT_EQ(path.m_heuristic, ref.heuristic) << where;
    EXPECT_EQ(path.m_penalty, 0) << where;
}

// Walls, bent walls and blocks as the units meet them, then the border ring.
void BuildWalls(std::mt19937& random, int walls) {
    ClearPassabilityGrid();
    std::uniform_int_distribution<int> cell(1, 254), length(4, 40), kind(0, 3);
    for (int w = 0; w < walls; ++w) {
        int x = cell(random), z = cell(random);
        // Kind 0 runs along x, 1 along z, 2 turns from x to z halfway, 3 runs diagonally. A bent
        // wall of length 9 takes 4 steps in x, then 5 in z.
        const int k = kind(random), n = length(random);
        for (int i = 0; i < n; ++i) {
            SetPlacementBit(x, z, kPlacementSet);
            if (k == 0 || (k == 2 && i < n / 2)) {
                ++x;
            } else if (k == 1 || k == 2) {
                ++z;
            } else {
                ++x;
                ++z;
            }
        }
        if (w % 4 == 0)
            for (int bx = 0; bx < 4; ++bx)
                for (int bz = 0; bz < 4; ++bz) SetPlacementBit(x + bx + 3, z + bz, kPlacementSet);
    }
    for (int i = 0; i < 256; ++i) {
        SetPlacementBit(i, 0, kPlacementSet);
        SetPlacementBit(i, 255, kPlacementSet);
        SetPlacementBit(0, i, kPlacementSet);
        SetPlacementBit(255, i, kPlacementSet);
    }
}

TEST(AStarReference, EveryCallMatchesAPlainSearch) {
    InitPathPools(1000, 2000);
    AStarPathFinder& finder = gAStarPathFinder;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(1, 254), away(-63, 63);
    ReferenceFinder ref;
    Path out;
    const PathPoolCounts poolsBefore = gPathPoolCounts;
    for (const int walls : {0, 120, 400}) {
        BuildWalls(random, walls);
        finder.Clear();
        // Taken with the queue empty, so free and queued paths must add up to this number after
        // every call.
        const int freeBefore = FreePathCount();
        for (int s = 0; s < 40; ++s) {
            const int fx = cell(random), fz = cell(random);
            // A few goals out of reach of the window, a few on the start, some cost limits.
            const int tx = s % 13 == 5 ? fx + 64 : std::clamp(fx + away(random), 1, 254);
            const int tz = s % 17 == 3 ? fz : std::clamp(fz + away(random), 1, 254);
            const float limit = s % 7 == 2 ? 30.0f : -1.0f;
            const std::string where = std::to_string(walls) + " walls, search " + std::to_string(s);
            int64_t ops = finder.m_queueOperations;
            // The cap at 255 keeps the goal within a byte. From fx 200 the far goal 264 becomes
            // 255, only 55 away, and is searched like the others.
            int32_t id = finder.StartSearch(static_cast<uint8_t>(fx), static_cast<uint8_t>(fz),
                                            static_cast<uint8_t>(std::min(tx, 255)), static_cast<uint8_t>(tz),
                                            &out, limit);
            int running = ref.Start(fx, fz, std::min(tx, 255), tz, limit);
            for (int call = 0;; ++call) {
                // Both must end in the same call, or the loop would go on stepping a search that
                // one side has finished.
                ASSERT_EQ(id != 0, running != 0) << where << " call " << call;
                EXPECT_EQ(finder.m_queueOperations - ops, ref.m_spent) << where;
                // The queue in order, ties included, and the best path so far.
                std::vector<const Path*> queued;
                for (const Path* p = finder.m_queue.m_firstPath; p; p = p->Next()) queued.push_back(p);
                ASSERT_EQ(queued.size(), ref.m_queue.size()) << where << " call " << call;
                for (size_t i = 0; i < queued.size(); ++i) {
                    ExpectSamePath(*queued[i], ref.m_queue[i], where + " queued " + std::to_string(i));
                    EXPECT_EQ(queued[i]->m_total, ref.m_queue[i].total) << where;
                }
                if (running) ExpectSamePath(*finder.m_queue.m_bestPath, ref.m_best, where + " best");
                // The pool holds every path the queue does not.
                EXPECT_EQ(FreePathCount() + static_cast<int>(queued.size()), freeBefore) << where;
                if (!running) break;
                ops = finder.m_queueOperations;
                id = finder.SearchStep(id, &out);
                running = ref.Step();
            }
            ExpectSamePath(out, ref.m_out, where + " result");
            // A failed result has no cells and its reference total was never computed, so totals
            // are compared only for real paths.
            if (!ref.m_out.cells.empty()) {
                EXPECT_EQ(out.m_total, ref.m_out.total) << where;
            }
            // The EXPECT checks do not stop the test, so this ends it at the first search that
            // differs.
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_EQ(gPathPoolCounts.pathsMade, poolsBefore.pathsMade);
    EXPECT_EQ(gPathPoolCounts.nodesMade, poolsBefore.nodesMade);
    // The finder and the grid are global, so they are emptied for the tests that follow.
    finder.Clear();
    ClearPassabilityGrid();
}

} // namespace
