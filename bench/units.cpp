// The ground units' path finding: 200 units over a 256 x 256 world with walls each search once for
// a way to a goal 20 to 63 cells away, as the units do it (a start and further steps, 20 calls at
// most). The goal is all 200 within 10 ms on one core. The argument is the number of walls (a
// quarter as many square blocks come with them): 0 is open ground, 200 blocks about a tenth of it.
//
// One tick of 200 units on move orders: each unit's think, its step and its contacts, with the
// paths their thinks find round walls. The goal is a tick within 0.5 ms on one core.
//
// The worst tick of target search: two lines of 100 tanks and soldiers 8000 apart, every unit scanning
// its squares at once with line of sight; the goal is under 2 ms, with the sight tests counted. And one
// tick of a battle of 200 tanks and soldiers in the thick of it, with their shots and effects; the goal
// is under 2 ms on one core.
//
// One tick of an air fight: 50 bombers on their runs across 50 enemy gunships (plain flying units of
// the gunship kind where no gunship class is filed), the tail guns armed; the goal is under 1 ms.
//
// The computer opponent's planning: one complete flight with the threat map and its 15 extra paths on
// the 128 x 128 coarse grid over walled ground, under 0.5 ms; and the path maps of the sample terrain
// with a wall of blocked cells with gaps round each of 16 citadels, base-area maps included, under
// 50 ms, with the A* searches of the gaps counted.
#include <benchmark/benchmark.h>

#include "../tests/TestUnit.h"
#include "../tests/units/AirRaid.h"
#include "../tests/units/Battle.h"
#include "../tests/world/WorldScenario.h"
#include "SampleTerrain.h"
#include "WorldBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "mission/GridFile.h"
#include "mission/GridServices.h"
#include "objects/Citadel.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "units/BaseAreaMaps.h"
#include "units/GridPathFinder.h"

#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/UnitSight.h"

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

// Walls across the units' ground (cells 64 to 192), each with two gaps.
void BuildWalledGround() {
    ClearPassabilityGrid();
    for (int32_t x = 72; x <= 184; x += 14)
        for (int32_t z = 64; z <= 192; ++z)
            if (z != 90 + x % 28 && z != 166 - x % 28) SetPlacementBit(x, z, kPlacementSet);
}

float CellCentre(int32_t cell) {
    return static_cast<float>(cell * kCellUnits + kCellUnits / 2);
}

// A MOVE_TO to a free cell 20 to 59 cells away along x, across walls.
void SendOn(AI* unit, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> reach(20, 59), side(0, 1), rows(-20, 20);
    const int32_t cx = static_cast<int32_t>(unit->m_position[0]) >> kCellShift;
    const int32_t cz = static_cast<int32_t>(unit->m_position[2]) >> kCellShift;
    for (int32_t tries = 0; tries < 8; ++tries) {
        const int32_t d = reach(random);
        const int32_t x = std::clamp(cx + (side(random) ? d : -d), 64, 192);
        const int32_t z = std::clamp(cz + rows(random), 64, 192);
        if (IsCellBlocked(x, z)) continue;
        const float destination[3] = {CellCentre(x), 0.0f, CellCentre(z)};
        unit->SetOrderAt(0, kOrderMoveTo, nullptr, destination, 0, 0, 0);
        return;
    }
}

void Tick200Units(benchmark::State& state) {
    scenario::StartWorld();
    InitPathPools(1000, 2000);
    gAStarPathFinder.Clear();
    BuildWalledGround();
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int32_t> cell(64, 192);
    const float extents[3] = {40.0f, 40.0f, 40.0f};
    auto* prototype = new TestUnit(extents, 60.0f, nullptr, 0, new scenario::TestArt());
    prototype->m_kind = kKindSoldier;
    ObjectBank::AddPrototype(kKindSoldier, 0, prototype, CopyTestUnit);
    std::vector<TestUnit*> units;
    while (static_cast<int32_t>(units.size()) < kUnits) {
        const float at[3] = {CellCentre(cell(random)), 0.0f, CellCentre(cell(random))};
        auto* unit = static_cast<TestUnit*>(ObjectBank::Take(kKindSoldier, 0));
        if (IsCellBlocked(static_cast<int32_t>(at[0]) >> kCellShift,
                          static_cast<int32_t>(at[2]) >> kCellShift) ||
            !unit->IsSpaceFree(at)) {
            ObjectBank::Return(unit);
            continue;
        }
        Player* side = gPlayerTable[units.size() % 6];
        unit->Place(side->NewObjectId(), at, 0, 0, 0);
        side->AddObject(unit);
        SendOn(unit, random);
        units.push_back(unit);
    }
    // Units whose orders are done, and those that stood still for 32 ticks pressed against another,
    // are sent on between ticks, so that all 200 stay on their way.
    std::vector<int32_t> still(units.size(), 0);
    std::vector<float> lastX(units.size(), 0.0f);
    auto steer = [&] {
        for (size_t i = 0; i < units.size(); ++i) {
            TestUnit* unit = units[i];
            still[i] = lastX[i] == unit->m_position[0] ? still[i] + 1 : 0;
            lastX[i] = unit->m_position[0];
            if (unit->m_order->m_code == kOrderGuardActive || still[i] >= 32) {
                unit->ClearOrdersUpTo(UINT8_MAX);
                SendOn(unit, random);
                still[i] = 0;
            }
        }
    };
    for (int32_t t = 0; t < 256; ++t) {
        steer();
        RunTicksUntil(gCurrentTick + 1);
    }
    const int32_t searchesBefore = gAStarPathFinder.m_searchCounter;
    int64_t ticks = 0, moving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steer();
        state.ResumeTiming();
        RunTicksUntil(gCurrentTick + 1);
        ++ticks;
        for (TestUnit* unit : units) moving += unit->m_lastTickInstruction == kStepToGoal;
    }
    state.counters["searches_per_tick"] =
        static_cast<double>(gAStarPathFinder.m_searchCounter - searchesBefore) / static_cast<double>(ticks);
    state.counters["stepping_units"] = static_cast<double>(moving) / static_cast<double>(ticks);
    gAStarPathFinder.Clear();
    ClearPassabilityGrid();
    scenario::StopWorld();
}

std::vector<AI*> BattleUnits() {
    std::vector<AI*> units;
    for (Player* side : gPlayerTable)
        for (BasicObject* o = side->m_units.NextLiveInList(); o; o = o->NextLiveInList())
            if (auto* unit = dynamic_cast<AI*>(o)) units.push_back(unit);
    return units;
}

void TargetScan200(benchmark::State& state) {
    battle::Start();
    battle::LineUp(100, 8000.0f);
    const std::vector<AI*> units = BattleUnits();
    int64_t scans = 0, found = 0;
    const int64_t sightBefore = gSightTests;
    for (auto _ : state) {
        for (AI* unit : units) found += unit->SearchForTarget(unit->TargetFlagMask(), 1) != nullptr;
        ++scans;
    }
    state.counters["units"] = static_cast<double>(units.size());
    state.counters["sight_tests"] =
        static_cast<double>(gSightTests - sightBefore) / static_cast<double>(scans);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(scans);
    battle::Stop();
}

// The battle is run to its thick (the lines 4000 apart have closed and fire) and then measured a tick at a
// time; a fresh battle is set up when one side is worn down below half.
void Battle200Tick(benchmark::State& state) {
    auto start = [] {
        battle::Start();
        battle::LineUp(100, 4000.0f, 150.0f);
        for (int32_t t = 0; t < 96; ++t) RunTicksUntil(gCurrentTick + 1);
    };
    start();
    int64_t ticks = 0, alive = 0, shots = 0, effects = 0, restarts = 0;
    for (auto _ : state) {
        RunTicksUntil(gCurrentTick + 1);
        ++ticks;
        state.PauseTiming();
        const int32_t units = static_cast<int32_t>(BattleUnits().size());
        alive += units;
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList()) {
                shots += (o->m_flags & kFlagProjectile) != 0;
                effects += (o->m_flags & kFlagProjectile) == 0;
            }
        if (units < 100) {
            battle::Stop();
            start();
            ++restarts;
        }
        state.ResumeTiming();
    }
    const auto perTick = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(ticks); };
    state.counters["units"] = perTick(alive);
    state.counters["shots"] = perTick(shots);
    state.counters["effects"] = perTick(effects);
    state.counters["restarts"] = static_cast<double>(restarts);
    battle::Stop();
}

// The bombers of side 0 fly north across the Imperium's gunships, which hover in a band across their
// way; a fresh fight is set up when half the bombers have gone.
void AirTick100(benchmark::State& state) {
    constexpr int32_t kEach = 50;
    auto start = [] {
        battle::Start();
        battle::FileBombers();
        for (Player* side : gPlayerTable)
            side->m_weaponSpecs[battle::kTailGunEntry - 1] =
                side->m_weaponSpecs[battle::kTailGunBoostedEntry - 1];
        for (int32_t i = 0; i < kEach; ++i) {
            const float x = 40000.0f + 1000.0f * static_cast<float>(i);
            battle::LaunchBomber(0, x, 30000.0f, x, 100000.0f);
            battle::PlaceGunship(kSideImperium, x + 500.0f, 36000.0f + 200.0f * static_cast<float>(i % 5),
                                 3600.0f);
        }
        auto* human = static_cast<HumanPlayer*>(gPlayerTable[0]);
        human->m_present = 1;
        human->m_viewed = &battle::Watcher();
        for (int32_t t = 0; t < 32; ++t) RunTicksUntil(gCurrentTick + 1);
    };
    auto count = [](uint8_t kind) {
        int32_t n = 0;
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side->m_units.NextLiveInList(); o; o = o->NextLiveInList())
                n += o->m_kind == kind;
        return n;
    };
    start();
    int64_t ticks = 0, bombers = 0, gunships = 0, restarts = 0;
    for (auto _ : state) {
        RunTicksUntil(gCurrentTick + 1);
        ++ticks;
        state.PauseTiming();
        const int32_t flying = count(kKindBomber);
        bombers += flying;
        gunships += count(kKindAav);
        if (flying < kEach / 2) {
            battle::Stop();
            start();
            ++restarts;
        }
        state.ResumeTiming();
    }
    const auto perTick = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(ticks); };
    state.counters["bombers"] = perTick(bombers);
    state.counters["gunships"] = perTick(gunships);
    state.counters["restarts"] = static_cast<double>(restarts);
    battle::Stop();
}

} // namespace

void GridFlee(benchmark::State& state) {
    InitPathPools(4096, 8192);
    std::mt19937 random(35);
    BuildWorld(random, 200);
    gGridPathFinder.BuildMasterGrid();
    gGridPathFinder.Clear();
    std::uniform_int_distribution<int32_t> cell(8, 119);
    Path out;
    int64_t calls = 0, finished = 0;
    for (auto _ : state) {
        uint8_t fromX = 0, fromZ = 0;
        do {
            fromX = static_cast<uint8_t>(cell(random));
            fromZ = static_cast<uint8_t>(cell(random));
        } while (gGridPathFinder.IsMasterBlocked(fromX, fromZ));
        int32_t id = gGridPathFinder.StartThreatFlee(fromX, fromZ, static_cast<uint8_t>(fromX + 2), fromZ,
                                                     14.0f, &out, kSideImperium, -1, -1.0f, -1);
        ++calls;
        while (id != 0) {
            id = gGridPathFinder.SearchStep(id, &out);
            ++calls;
        }
        finished += gGridPathFinder.m_lastFinished + 1;
        benchmark::DoNotOptimize(out.m_cost);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(calls) / n;
    state.counters["finished"] = static_cast<double>(finished) / n;
    gGridPathFinder.Clear();
}

// Sixteen citadels in a 4 x 4 pattern over the sample terrain, each walled at 24 cells with four
// gaps of about five cells; the wall is the ground mark that blocks the passability grid.
constexpr int32_t kBaseCitadels = 16;
constexpr int32_t kWallRadius = 24;

void WallCitadels(Citadel (&citadels)[kBaseCitadels], Citadel* (&table)[kBaseCitadels]) {
    for (int32_t i = 0; i < kBaseCitadels; ++i) {
        const int32_t cx = 32 + 64 * (i % 4), cz = 32 + 64 * (i / 4);
        Citadel& c = citadels[i];
        const float x = static_cast<float>(cx * kCellSize), z = static_cast<float>(cz * kCellSize);
        c.m_claim[0] = x - 1000.0f;
        c.m_claim[1] = z - 1000.0f;
        c.m_claim[2] = x + 1000.0f;
        c.m_claim[3] = z + 1000.0f;
        c.m_centre[0] = x;
        c.m_centre[2] = z;
        table[i] = &c;
        for (int32_t a = 0; a < 2048; ++a) {
            if (a % 512 < 48) continue; // a gap every quarter turn
            const double angle = a * 3.14159265358979 / 1024.0;
            const auto wx = static_cast<int32_t>(std::lround(cx + kWallRadius * std::cos(angle)));
            const auto wz = static_cast<int32_t>(std::lround(cz + kWallRadius * std::sin(angle)));
            TerrainCellAt(wx, wz).flags |= kTerrainTankA;
        }
    }
    SetMissionCitadels(table, kBaseCitadels);
}

void BuildPathMaps(benchmark::State& state) {
    if (!LoadSampleTerrain(state)) return;
    InitPathPools(4096, 8192);
    Citadel citadels[kBaseCitadels];
    Citadel* table[kBaseCitadels] = {};
    WallCitadels(citadels, table);
    int64_t searches = 0, marked = 0;
    for (auto _ : state) {
        BuildGridPathMaps();
        searches += gAStarPathFinder.m_searchCounter - 1;
        for (int32_t i = 0; i < gBaseAreaMaps.Count(); ++i) marked += gBaseAreaMaps.Map(i).MarkedCount();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["searches"] = static_cast<double>(searches) / n;
    state.counters["marked"] = static_cast<double>(marked) / n;
    SetMissionCitadels(nullptr, 0);
    FreeBitMapSet();
    FreeTerrain();
    FreeTextureManager();
}

BENCHMARK(AirTick100)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridFlee)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildPathMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(TargetScan200)->Unit(benchmark::kMicrosecond);
BENCHMARK(Battle200Tick)->Unit(benchmark::kMicrosecond);
BENCHMARK(PathFind200Units)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Tick200Units)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
