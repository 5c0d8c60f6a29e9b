// The game heap against the C runtime on the game's own traffic: small records, command nodes,
// buffers of a few KB, in the orders the game makes and drops them. Run in C-heap mode (no locked
// block) and in locked mode over a 15 MB block; the last lines give game time / C-runtime time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frame/GameHeap.h"

namespace {

constexpr uint32_t kLockedBytes = 0xf00000;

struct Rng {
    explicit Rng(uint32_t seed) : engine(seed) {}
    uint32_t operator()() { return static_cast<uint32_t>(engine()); }
    std::mt19937 engine;
};

struct Op {
    uint32_t slot;
    uint32_t bytes; // 0: release the slot
};

struct Pattern {
    const char* name;
    uint32_t slots;
    std::vector<Op> ops;
};

// Records of 16-200 bytes live a while and die in random order around a steady population.
Pattern Records() {
    Pattern p{"records", 4000, {}};
    Rng rng(1);
    std::vector<bool> used(p.slots);
    for (uint32_t s = 0; s < 2000; ++s) p.ops.push_back({s, 16 + rng() % 185}), used[s] = true;
    for (int i = 0; i < 200000; ++i) {
        uint32_t s = rng() % p.slots;
        p.ops.push_back({s, used[s] ? 0 : 16 + rng() % 185});
        used[s] = !used[s];
    }
    for (uint32_t s = 0; s < p.slots; ++s)
        if (used[s]) p.ops.push_back({s, 0});
    return p;
}

// Command nodes queued a few ticks ahead and released in the order they ran.
Pattern Commands() {
    Pattern p{"commands", 64, {}};
    Rng rng(2);
    uint32_t head = 0, tail = 0;
    for (int i = 0; i < 200000; ++i) {
        if (head - tail < 40 && (head - tail < 8 || rng() % 2)) {
            static const uint32_t kSizes[3] = {24, 32, 48};
            p.ops.push_back({head++ % p.slots, kSizes[rng() % 3]});
        } else {
            p.ops.push_back({tail++ % p.slots, 0});
        }
    }
    while (tail != head) p.ops.push_back({tail++ % p.slots, 0});
    return p;
}

// Work buffers of 1-8 KB taken and dropped soon, among longer-lived small records.
Pattern Buffers() {
    Pattern p{"buffers", 512, {}};
    Rng rng(3);
    std::vector<bool> used(p.slots);
    for (int i = 0; i < 100000; ++i) {
        uint32_t s = rng() % 16; // few buffers at a time
        bool big = rng() % 4 == 0;
        if (!big) s = 16 + rng() % (p.slots - 16);
        uint32_t bytes = big ? 1024 + rng() % 7169 : 16 + rng() % 185;
        p.ops.push_back({s, used[s] ? 0 : bytes});
        used[s] = !used[s];
    }
    for (uint32_t s = 0; s < p.slots; ++s)
        if (used[s]) p.ops.push_back({s, 0});
    return p;
}

// A mission load: thousands of mixed objects made in one go, then all dropped at the end.
Pattern Mission() {
    Pattern p{"mission", 20000, {}};
    Rng rng(4);
    for (uint32_t s = 0; s < p.slots; ++s)
        p.ops.push_back({s, rng() % 10 == 0 ? 512 + rng() % 4096 : 16 + rng() % 185});
    std::vector<uint32_t> order(p.slots);
    for (uint32_t s = 0; s < p.slots; ++s) order[s] = s;
    std::shuffle(order.begin(), order.end(), rng.engine);
    for (uint32_t s : order) p.ops.push_back({s, 0});
    return p;
}

std::vector<Pattern>& Patterns() {
    static std::vector<Pattern> all = {Records(), Commands(), Buffers(), Mission()};
    return all;
}

struct CRuntime {
    static void* Alloc(uint32_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};
struct Game {
    static void* Alloc(uint32_t n) { return GameAlloc(n); }
    static void Free(void* p) { GameFree(p); }
};

template <class Heap> void Run(benchmark::State& state, const Pattern& pattern) {
    std::vector<void*> slots(pattern.slots);
    for (auto _ : state) {
        for (const Op& op : pattern.ops) {
            if (op.bytes) {
                char* p = static_cast<char*>(Heap::Alloc(op.bytes));
                p[0] = 1; // touch it as the caller would
                slots[op.slot] = p;
            } else {
                Heap::Free(slots[op.slot]);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pattern.ops.size()));
}

void* gLockedBlock = nullptr;

template <class Heap> void RunLocked(benchmark::State& state, const Pattern& pattern) {
    if (!gLockedBlock) gLockedBlock = std::aligned_alloc(4096, kLockedBytes);
    InitGameHeapOnBlock(gLockedBlock, kLockedBytes);
    Run<Heap>(state, pattern);
    state.counters["overflow_blocks"] = InspectGameHeap().cHeapBlocks;
    ShutdownGameHeap();
}

// Collects the mean time of each run and prints game / C runtime for every pattern and mode.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // One figure per benchmark: the plain run, or the median when runs are repeated.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nGame heap time / C runtime time (below 1.00: the game heap is faster)\n");
        for (const Pattern& p : Patterns()) {
            for (const char* mode : {"cheap", "locked"}) {
                std::string base = std::string(p.name) + "/" + mode;
                auto c = m_times.find(base + "/malloc");
                auto g = m_times.find(base + "/game");
                if (c == m_times.end() || g == m_times.end()) continue;
                std::printf("  %-18s %.2f\n", base.c_str(), g->second / c->second);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    // C-heap mode first: once a locked block has come and gone the heap stays in its after-shutdown mode.
    for (const char* mode : {"cheap", "locked"}) {
        bool locked = std::strcmp(mode, "locked") == 0;
        for (const Pattern& p : Patterns()) {
            std::string base = std::string(p.name) + "/" + mode;
            benchmark::RegisterBenchmark((base + "/malloc").c_str(),
                                         [&p](benchmark::State& s) { Run<CRuntime>(s, p); });
            if (locked)
                benchmark::RegisterBenchmark((base + "/game").c_str(),
                                             [&p](benchmark::State& s) { RunLocked<Game>(s, p); });
            else
                benchmark::RegisterBenchmark((base + "/game").c_str(),
                                             [&p](benchmark::State& s) { Run<Game>(s, p); });
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::free(gLockedBlock);
    return 0;
}
