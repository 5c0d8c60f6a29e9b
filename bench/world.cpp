// Simulation ticks per second of a busy world, headless: 500 wandering tanks lobbing shells,
// about 200 of them in flight at any time. The goal is at least 5,000 ticks a second on one core
// (160 times real time).
#include <benchmark/benchmark.h>

#include "../tests/world/WorldScenario.h"
#include "WorldBench.h"
#include "world/ObjectKinds.h"

namespace {

void WorldTicks(benchmark::State& state) {
    scenario::StartWorld();
    // Tanks that outlast the run keep the world at full size.
    int32_t* record = reinterpret_cast<int32_t*>(scenario::TankRecord());
    const int32_t hitPoints = record[0];
    record[0] = 100000000;
    scenario::Populate(static_cast<int32_t>(state.range(0)), static_cast<float>(state.range(1)));
    scenario::Run(256); // let the shells fill the air
    int64_t ticks = 0;
    int64_t shells = 0, samples = 0;
    for (auto _ : state) {
        RunTicksUntil(gCurrentTick + 1);
        ++ticks;
        if ((ticks & 63) == 0) {
            shells += scenario::CountLive(kKindMortarShell);
            ++samples;
        }
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(ticks) * 0.032, benchmark::Counter::kIsRate);
    state.counters["movers"] = static_cast<double>(scenario::CountLive(kKindAITank));
    state.counters["shells_in_flight"] = samples ? static_cast<double>(shells) / samples : 0.0;
    scenario::StopWorld();
    record[0] = hitPoints;
}

} // namespace

// Second argument: the side of the square the tanks roam, dense (60000) or spread (120000).
BENCHMARK(WorldTicks)->Args({500, 60000})->Args({500, 120000})->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
