#pragma once
// The main of the benchmarks that make world objects: the world's parts filled in as the game's
// start-up fills them, then the runs.
#include <benchmark/benchmark.h>

#include "mission/WorldParts.h"

inline int RunWorldBenchmarks(int argc, char** argv) {
    InstallWorldParts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
