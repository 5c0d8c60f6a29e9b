// The object bank's full load of the sample world's models: every prototype of every kind with model
// files, text models and collision files read, centred and measured. One iteration is the whole load;
// the goal is under 50 ms on one core. The slowest model sets are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BuildDir.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"
#include "mission/WorldParts.h"
#include "platform/fs/GameFs.h"
#include "render/ModelBitmapCache.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"

namespace {

std::map<std::string, double> gSlowest; // stem -> longest load seen, in ms

void ObjectBankLoad(benchmark::State& state) {
    const char* env = std::getenv("HALVOREN_FIXTURES");
    const std::filesystem::path folder = env ? std::filesystem::path(env) : BuildDir() / "fixtures";
    if (!std::filesystem::exists(folder / "models2")) {
        state.SkipWithError("no sample models: run datagen --profile fixtures first");
        return;
    }
    plat::Fs().SetRoot(folder.string());
    OpenResourcePackAt((folder / "halvoren.cln").c_str());
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    int64_t prototypes = 0;
    for (auto _ : state) {
        ResetModelBitmapCache();
        for (int32_t k = 0; k < count; ++k) {
            const ObjectKindEntry& e = kinds[k];
            for (int16_t i = 0; e.stems && i < e.capacity; ++i) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(ObjectBank::MakePrototype(e.kind, i));
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                double& worst = gSlowest[e.stems[i]];
                worst = std::max(worst, ms);
                ++prototypes;
            }
        }
        state.PauseTiming();
        ObjectBank::FreeAll();
        FreeModelBitmapCache();
        FreeAllBitmaps();
        state.ResumeTiming();
    }
    state.counters["prototypes_per_load"] =
        static_cast<double>(prototypes) / static_cast<double>(state.iterations());
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot("");
}

} // namespace

BENCHMARK(ObjectBankLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    InstallWorldParts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [stem, ms] : gSlowest) order.emplace_back(ms, stem);
    std::sort(order.rbegin(), order.rend());
    std::printf("slowest model sets:\n");
    for (size_t i = 0; i < order.size() && i < 5; ++i)
        std::printf("  %-6s %.3f ms\n", order[i].second.c_str(), order[i].first);
    benchmark::Shutdown();
    return 0;
}
