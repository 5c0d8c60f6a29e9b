#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "StartUpFixture.h"
#include "TestUnit.h"
#include "mission/GridFile.h"
#include "net/NetSession.h"
#include "render/WorldSize.h"
#include "sides/Player.h"
#include "units/AStarPathFinder.h"
#include "world/LineTests.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kMissionMs = 56000; // 1750 ticks
constexpr int32_t kUnits = 6;
constexpr int32_t kSendTick = 64;
constexpr int32_t kSendEvery = 100; // ticks between two units, 4000 units of travel
constexpr int32_t kReportTick = 1700;
constexpr int32_t kMostLegCells = 40; // start and destination lie this near on both axes
constexpr float kUnitSpeed = 40.0f;

struct Cell {
    int32_t x, z;
};

float Centre(int32_t cell) {
    return static_cast<float>(cell * kCellUnits + kCellUnits / 2);
}

Cell CellAt(const float* p) {
    return {static_cast<int32_t>(p[0]) >> kCellShift, static_cast<int32_t>(p[2]) >> kCellShift};
}

// The shortest way over free cells (straight steps) from one cell to another, both included; empty
// when there is none.
std::vector<Cell> FreeWay(Cell from, Cell to) {
    std::vector<int32_t> cameFrom(kTerrainSize * kTerrainSize, -1);
    std::vector<int32_t> queue{from.z * kTerrainSize + from.x};
    cameFrom[queue[0]] = queue[0];
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t at = queue[head];
        const int32_t x = at % kTerrainSize, z = at / kTerrainSize;
        if (x == to.x && z == to.z) break;
        const Cell steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const Cell& s : steps) {
            const int32_t nx = x + s.x, nz = z + s.z;
            if (IsCellBlocked(nx, nz) || cameFrom[nz * kTerrainSize + nx] >= 0) continue;
            cameFrom[nz * kTerrainSize + nx] = at;
            queue.push_back(nz * kTerrainSize + nx);
        }
    }
    std::vector<Cell> way;
    int32_t at = to.z * kTerrainSize + to.x;
    if (cameFrom[at] < 0) return way;
    for (; cameFrom[at] != at; at = cameFrom[at])
        way.insert(way.begin(), {at % kTerrainSize, at / kTerrainSize});
    way.insert(way.begin(), from);
    return way;
}

bool StraightClear(Cell a, Cell b) {
    const float p[3] = {Centre(a.x), 0.0f, Centre(a.z)}, q[3] = {Centre(b.x), 0.0f, Centre(b.z)};
    return IsStraightPathClear(p, q) != 0;
}

// Free cells round a centre that no straight line joins to a cell, nearest rings first, four cells
// apart, the farthest from that cell first: a unit sent to one of them after those farther away never
// passes one that is taken.
std::vector<Cell> FreeCellsAround(Cell centre, int32_t count, Cell from) {
    std::vector<Cell> cells;
    for (int32_t r = 0; r <= 16 && static_cast<int32_t>(cells.size()) < count; r += 4)
        for (int32_t dz = -r; dz <= r && static_cast<int32_t>(cells.size()) < count; dz += 4)
            for (int32_t dx = -r; dx <= r && static_cast<int32_t>(cells.size()) < count; dx += 4) {
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                const Cell c{centre.x + dx, centre.z + dz};
                bool free = true;
                for (int32_t ez = -1; ez <= 1; ++ez)
                    for (int32_t ex = -1; ex <= 1; ++ex) free = free && !IsCellBlocked(c.x + ex, c.z + ez);
                if (free && !StraightClear(from, c)) cells.push_back(c);
            }
    auto distance = [from](const Cell& c) {
        return (c.x - from.x) * (c.x - from.x) + (c.z - from.z) * (c.z - from.z);
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const Cell& a, const Cell& b) { return distance(a) > distance(b); });
    return cells;
}

// The sample level on the headless backend, as a player starts it. From tick 64 on, six test units
// of the Imperium appear one after another on one side of the obstacle between the two bases and are
// sent by MOVE_TO to the other side, where no straight way leads: they must find the crossing. The
// world's sums are taken every 128th tick.
struct SampleMissionUnits : StartUpFixture {
    std::vector<int32_t> sums;
    int32_t arrived = 0;
    int32_t onBlockedCells = 0;
    bool legFound = false;
    bool reported = false;
    Cell start{0, 0};
    bool needsPath = true; // every unit's destination
    std::vector<TestUnit*> units;
    std::vector<Cell> destinations;

    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        h->m_drawEvery = 0;
        return true;
    }

    // A leg across the obstacle: along the free way from the Imperium's start to the human start, the
    // first stretch of at most kMostLegCells cells a side whose ends no straight line joins, with
    // room for the units' destinations at its far end.
    bool FindLeg() {
        const std::vector<Cell> way = FreeWay(CellAt(gImperiumStart), CellAt(gStartSlotPositions[0]));
        for (size_t i = 0; i < way.size(); ++i) {
            size_t j = i + 1;
            while (j + 1 < way.size() && std::abs(way[j + 1].x - way[i].x) <= kMostLegCells &&
                   std::abs(way[j + 1].z - way[i].z) <= kMostLegCells)
                ++j;
            if (j >= way.size() || StraightClear(way[i], way[j])) continue;
            destinations = FreeCellsAround(way[j], kUnits, way[i]);
            if (static_cast<int32_t>(destinations.size()) < kUnits) continue;
            start = way[i];
            return true;
        }
        return false;
    }

    // The next unit appears at the leg's start and is sent to its destination. One at a time, so that
    // none presses against another: the base unit has no reaction to a touch.
    void SendUnit() {
        const size_t k = units.size();
        const float extents[3] = {40.0f, 40.0f, 40.0f};
        auto* unit = new TestUnit(extents, 60.0f, nullptr, 0, nullptr);
        unit->m_kind = kKindAITank;
        unit->m_testSpeed = kUnitSpeed;
        const float at[3] = {Centre(start.x), 0.0f, Centre(start.z)};
        Player* imperium = gPlayerTable[kSideImperium];
        unit->Place(imperium->NewObjectId(), at, 0, 0, 0);
        imperium->AddObject(unit);
        const float to[3] = {Centre(destinations[k].x), 0.0f, Centre(destinations[k].z)};
        needsPath = needsPath && !unit->CanWalkStraightTo(to[0], to[2]);
        unit->SetOrderAt(0, kOrderMoveTo, nullptr, to, 0, 0, 0);
        units.push_back(unit);
    }

    void RunMission(int32_t* exitCode) {
        int32_t next = 128;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission) {
                if (!legFound && gCurrentTick >= kSendTick) legFound = FindLeg();
                if (legFound && static_cast<int32_t>(units.size()) < kUnits &&
                    gCurrentTick >= kSendTick + kSendEvery * static_cast<int32_t>(units.size()))
                    SendUnit();
                for (TestUnit* unit : units) {
                    const Cell c = CellAt(unit->m_position);
                    onBlockedCells += IsCellBlocked(c.x, c.z);
                }
                if (gCurrentTick >= next) {
                    sums.push_back(ComputeWorldChecksum());
                    next += 128;
                }
                if (gCurrentTick >= kReportTick && !reported) {
                    reported = true;
                    for (size_t k = 0; k < units.size(); ++k) {
                        const TestUnit* unit = units[k];
                        const float dx = unit->m_position[0] - Centre(destinations[k].x);
                        const float dz = unit->m_position[2] - Centre(destinations[k].z);
                        arrived += unit->m_order->m_code == kOrderGuardActive &&
                                   std::fabs(dx) <= kUnitSpeed + 1.0f && std::fabs(dz) <= kUnitSpeed + 1.0f;
                    }
                    units.clear(); // the mission's end deletes them with their side
                }
            }
            h->At(32, sample);
        };
        h->At(0, sample);
        h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
        *exitCode = Run({"sahara.lfl"});
    }
};

TEST_F(SampleMissionUnits, ChildRun) {
    if (!std::getenv("HALVOREN_UNITS_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\n", JoinChecksums(sums).c_str());
}

TEST_F(SampleMissionUnits, CrossTheObstacleTheSameWayInTwoProcesses) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sums.size(), 13u);
    ASSERT_TRUE(legFound && needsPath) << "no leg across the obstacle between the bases";
    EXPECT_EQ(arrived, kUnits);
    EXPECT_EQ(onBlockedCells, 0);

    const ChildRun child = RunChildTest("HALVOREN_UNITS_CHILD=1", "SampleMissionUnits.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
}

} // namespace
