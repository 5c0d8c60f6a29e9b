// The Wraith's control step on the owner's machine, once a tick for every tick of a frame. The goals:
// a step over open ground (WraithControlStep) within 2 us, and a step head-on into a wall, where every
// turn, tilt and the reversal are tried (WraithDeflect), within 30 us.
#include <benchmark/benchmark.h>

#include "../tests/world/WorldScenario.h"
#include "WorldBench.h"

#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"

namespace {

constexpr float kAt = 20000.0f;

struct Field {
    Field() {
        scenario::StartWorld();
        NewTerrainGrid();
        side = static_cast<HumanPlayer*>(gPlayerTable[0]);
        auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        spec->m_shotKind = kKindLaserShot;
        side->m_wraithSpecs[0] = spec;
        const float extents[3] = {100.0f, 50.0f, 150.0f};
        wraith = new Wraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
        side->m_wraith = side->m_vehicle = wraith;
        const float at[3] = {kAt, 0.0f, kAt};
        wraith->Place(side->NewObjectId(), at, 0, 0, 0);
        wraith->m_hitPoints = 1000;
        wraith->m_speed = 60.0f;
    }
    ~Field() {
        FreeTerrainGrid();
        gTerrainCells = nullptr;
        scenario::StopWorld();
    }
    HumanPlayer* side = nullptr;
    Wraith* wraith = nullptr;
};

// Driving forward and turning on open ground; the pose is put back now and then so it stays there.
void WraithControlStep(benchmark::State& state) {
    Field field;
    Wraith& w = *field.wraith;
    w.PressForward(1.0f);
    w.PressTurnLeft(0.5f);
    int32_t tick = 0;
    for (auto _ : state) {
        w.ControlStep(tick);
        if ((++tick & 255) == 0) {
            w.m_drawnPosition[0] = w.m_drawnPosition[2] = kAt;
        }
        benchmark::DoNotOptimize(w.m_velocity[0]);
    }
}
BENCHMARK(WraithControlStep);

// Pressed against a wall of blocked cells as wide as the world: no turn is free, so every try is made.
void WraithDeflect(benchmark::State& state) {
    Field field;
    Wraith& w = *field.wraith;
    const int32_t row = static_cast<int32_t>(kAt + 200.0f) >> 9;
    for (int32_t c = 0; c < kTerrainSize; ++c)
        for (int32_t r = row; r < row + 4; ++r) TerrainCellAt(c, r).flags = kTerrainTankA;
    for (auto _ : state) {
        w.m_velocity[0] = 0.0f;
        w.m_velocity[2] = 40.0f;
        w.ControlStep(0);
        benchmark::DoNotOptimize(w.m_velocity[2]);
    }
}
BENCHMARK(WraithDeflect);

} // namespace

int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
