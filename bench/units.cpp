// The ground units' path finding: 200 units over a 256 x 256 world with walls each search once for
// a way to a goal 20 to 63 cells away, as the units do it (a start and further steps, 20 calls at
// most). The goal is all 200 within 10 ms on one core. The argument is the number of walls (a
// quarter as many square blocks come with them): 0 is open ground, 200 blocks about a tenth of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"

namespace {

constexpr int32_t kUnits = 200;
constexpr int32_t kCallBound = 20;

struct Search {
    uint8_t fromX, fromZ, toX, toZ;
};

// Walls of 4 to 40 cells, most of them straight, some of them bent, and a few blocks; then the
// border ring.
void BuildWorld(std::mt19937& random, int32_t walls) {
    ClearPassabilityGrid();
    std::uniform_int_distribution<int32_t> cell(1, kTerrainSize - 2), length(4, 40), coin(0, 3);
    for (int32_t wall = 0; wall < walls; ++wall) {
        int32_t x = cell(random), z = cell(random);
        const int32_t kind = coin(random);
        const int32_t n = length(random);
        for (int32_t i = 0; i < n; ++i) {
            SetPlacementBit(x, z, kPlacementSet);
            if (kind == 0)
                ++x;
            else if (kind == 1)
                ++z;
            else if (kind == 2)
                (i < n / 2 ? ++x : ++z);
            else
                (++x, ++z);
        }
    }
    for (int32_t block = 0; block < walls / 4; ++block) {
        const int32_t x0 = cell(random), z0 = cell(random), w = coin(random) + 3;
        for (int32_t x = x0; x < x0 + w; ++x)
            for (int32_t z = z0; z < z0 + w; ++z) SetPlacementBit(x, z, kPlacementSet);
    }
    for (int32_t i = 0; i < kTerrainSize; ++i) {
        SetPlacementBit(i, 0, kPlacementSet);
        SetPlacementBit(i, kTerrainSize - 1, kPlacementSet);
        SetPlacementBit(0, i, kPlacementSet);
        SetPlacementBit(kTerrainSize - 1, i, kPlacementSet);
    }
}

// Each unit on a free cell, its goal a free cell 20 to 63 cells away on the farther axis.
std::vector<Search> MakeSearches(std::mt19937& random) {
    std::uniform_int_distribution<int32_t> cell(1, kTerrainSize - 2), away(20, 63), offset(-63, 63),
        sign(0, 1);
    std::vector<Search> searches;
    while (static_cast<int32_t>(searches.size()) < kUnits) {
        const int32_t x = cell(random), z = cell(random);
        if (IsCellBlocked(x, z)) continue;
        const int32_t far = away(random) * (sign(random) ? 1 : -1), near = offset(random);
        const bool alongX = sign(random);
        const int32_t gx = x + (alongX ? far : near), gz = z + (alongX ? near : far);
        if (IsCellBlocked(gx, gz)) continue;
        // Units search from their goal back to themselves.
        searches.push_back({static_cast<uint8_t>(gx), static_cast<uint8_t>(gz), static_cast<uint8_t>(x),
                            static_cast<uint8_t>(z)});
    }
    return searches;
}

void PathFind200Units(benchmark::State& state) {
    InitPathPools(1000, 2000);
    std::mt19937 random(20240611);
    BuildWorld(random, static_cast<int32_t>(state.range(0)));
    const std::vector<Search> searches = MakeSearches(random);
    AStarPathFinder& finder = gAStarPathFinder;
    finder.Clear();
    Path out;
    int64_t rounds = 0, failed = 0, bounded = 0, calls = 0, steps = 0;
    const int64_t operationsBefore = finder.m_queueOperations;
    const PathPoolCounts poolsBefore = gPathPoolCounts;
    for (auto _ : state) {
        for (const Search& s : searches) {
            int32_t id = finder.StartSearch(s.fromX, s.fromZ, s.toX, s.toZ, &out, -1.0f);
            int32_t made = 1;
            while (id != 0 && made < kCallBound) {
                id = finder.SearchStep(id, &out);
                ++made;
            }
            calls += made;
            if (id != 0) {
                finder.AbandonSearch(id);
                ++bounded;
            } else if (out.m_heuristic > 1.0f) {
                ++failed;
            } else {
                steps += out.PointCount() - 1;
            }
        }
        ++rounds;
    }
    const auto perRound = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(rounds); };
    state.counters["queue_ops"] = perRound(finder.m_queueOperations - operationsBefore);
    state.counters["calls"] = perRound(calls);
    state.counters["failed"] = perRound(failed);
    state.counters["bounded"] = perRound(bounded);
    state.counters["path_cells"] = perRound(steps);
    state.counters["records_made"] = static_cast<double>(gPathPoolCounts.pathsMade - poolsBefore.pathsMade +
                                                         gPathPoolCounts.nodesMade - poolsBefore.nodesMade);
    finder.Clear();
    ClearPassabilityGrid();
}

} // namespace

BENCHMARK(PathFind200Units)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
