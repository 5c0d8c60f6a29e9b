// The game heap against the C runtime. Two groups of patterns:
// - the game's own traffic: mission start and end, screens of the front end built and closed, the
//   record pools growing in steps and trimming, pack entries read into work buffers and parsed;
// - stress: steady random churn of small records, a queue of command nodes, buffers among churning
//   records. The game does not send such churn to the heap (its pools and the object bank keep records
//   for reuse); these show the price of first fit in address order against the C runtime's per-size
//   caches.
// Each runs in C-heap mode (no locked block) and in locked mode over a 15 MB block; the last lines give
// game time / C-runtime time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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
    bool stress;
    uint32_t slots;
    std::vector<Op> ops;
};

// Hands out slot numbers for a pattern that makes blocks on the fly.
struct Slots {
    uint32_t Take() {
        if (!spare.empty()) {
            uint32_t s = spare.back();
            spare.pop_back();
            return s;
        }
        return count++;
    }
    void Give(uint32_t s) { spare.push_back(s); }
    uint32_t count = 0;
    std::vector<uint32_t> spare;
};

// Mission start and end: thousands of mixed objects (prototypes, instances, model arrays, names) made
// in one go, then all dropped at the end.
Pattern Mission() {
    Pattern p{"mission", false, 20000, {}};
    Rng rng(4);
    for (uint32_t s = 0; s < p.slots; ++s)
        p.ops.push_back({s, rng() % 10 == 0 ? 512 + rng() % 4096 : 16 + rng() % 185});
    std::vector<uint32_t> order(p.slots);
    for (uint32_t s = 0; s < p.slots; ++s) order[s] = s;
    std::shuffle(order.begin(), order.end(), rng.engine);
    for (uint32_t s : order) p.ops.push_back({s, 0});
    return p;
}

// Front-end screens: each makes its widgets (element, list node, often a label text and a dispatcher
// registration) and deletes them, in the order it made them, when the player moves on.
Pattern Screens() {
    Pattern p{"screens", false, 0, {}};
    Rng rng(5);
    Slots slots;
    for (int screen = 0; screen < 400; ++screen) {
        std::vector<uint32_t> made;
        auto make = [&](uint32_t bytes) {
            uint32_t s = slots.Take();
            p.ops.push_back({s, bytes});
            made.push_back(s);
        };
        uint32_t widgets = 30 + rng() % 90;
        for (uint32_t w = 0; w < widgets; ++w) {
            make(80 + rng() % 320); // the element
            make(24);               // its node in the screen's list
            if (rng() % 2) make(8 + rng() % 56);
            if (rng() % 2) make(24), make(20);
        }
        for (uint32_t s : made) p.ops.push_back({s, 0}), slots.Give(s);
    }
    p.slots = slots.count;
    return p;
}

// The adaptive record pools through a series of missions: records are made in grow steps when a pool
// runs dry, returned records are destroyed when far more are free than the running average in use, and
// at mission end the pools delete what they hold. Only these reach the heap.
Pattern Pools() {
    Pattern p{"pools", false, 0, {}};
    Rng rng(6);
    Slots slots;
    struct Pool {
        uint32_t bytes, step, first;
        std::vector<uint32_t> free;
        std::deque<std::pair<int, uint32_t>> inUse; // tick it goes back, slot
        uint32_t made = 0;
        float average = 0;
        bool periodOpen = true;
    };
    std::vector<Pool> pools = {
        {24, 4, 6, {}, {}}, {32, 4, 6, {}, {}}, {48, 1, 3, {}, {}}, {96, 10, 20, {}, {}}};
    for (int mission = 0; mission < 20; ++mission) {
        for (Pool& pool : pools) {
            for (uint32_t i = 0; i < pool.first; ++i) {
                uint32_t s = slots.Take();
                p.ops.push_back({s, pool.bytes});
                pool.free.push_back(s);
            }
            pool.made = pool.first;
            pool.average = static_cast<float>(pool.first);
            pool.periodOpen = true;
        }
        for (int tick = 0; tick < 3000; ++tick) {
            bool battle = (tick / 300) % 2 == 1; // quiet and busy stretches
            for (Pool& pool : pools) {
                uint32_t takes = rng() % (battle ? 12 : 3);
                for (uint32_t t = 0; t < takes; ++t) {
                    pool.periodOpen = false;
                    if (pool.free.empty()) {
                        pool.made += pool.step;
                        for (uint32_t i = 0; i < pool.step; ++i) {
                            uint32_t s = slots.Take();
                            p.ops.push_back({s, pool.bytes});
                            pool.free.push_back(s);
                        }
                    }
                    uint32_t s = pool.free.back();
                    pool.free.pop_back();
                    pool.inUse.push_back({tick + 2 + static_cast<int>(rng() % 8), s});
                }
                while (!pool.inUse.empty() && pool.inUse.front().first <= tick) {
                    uint32_t s = pool.inUse.front().second;
                    pool.inUse.pop_front();
                    if (!pool.periodOpen)
                        pool.average =
                            (pool.average * 9 + static_cast<float>(pool.made - pool.free.size())) * 0.1f;
                    pool.periodOpen = true;
                    if (static_cast<float>(pool.free.size()) > 2 * pool.average) {
                        p.ops.push_back({s, 0});
                        slots.Give(s);
                        --pool.made;
                    } else {
                        pool.free.push_back(s);
                    }
                }
            }
        }
        for (Pool& pool : pools) { // mission end: the takers return everything, the pool deletes all
            for (auto& [back, s] : pool.inUse) pool.free.push_back(s);
            pool.inUse.clear();
            for (uint32_t s : pool.free) p.ops.push_back({s, 0}), slots.Give(s);
            pool.free.clear();
        }
    }
    p.slots = slots.count;
    return p;
}

// Pack entries read whole into a work buffer, parsed into a few lasting records (names, nodes, arrays),
// the buffer dropped; now and then the parsed records are dropped together (a mission ends).
Pattern Loads() {
    Pattern p{"loads", false, 0, {}};
    Rng rng(7);
    Slots slots;
    std::vector<uint32_t> kept;
    for (int file = 0; file < 4000; ++file) {
        uint32_t buffer = slots.Take();
        p.ops.push_back({buffer, 2048 + rng() % 63488});
        uint32_t records = 5 + rng() % 36;
        for (uint32_t r = 0; r < records; ++r) {
            uint32_t s = slots.Take();
            p.ops.push_back({s, 16 + rng() % 81});
            kept.push_back(s);
        }
        p.ops.push_back({buffer, 0});
        slots.Give(buffer);
        if (file % 200 == 199) {
            for (uint32_t s : kept) p.ops.push_back({s, 0}), slots.Give(s);
            kept.clear();
        }
    }
    for (uint32_t s : kept) p.ops.push_back({s, 0});
    p.slots = slots.count;
    return p;
}

// Stress: records of 16-200 bytes live a while and die in random order around a steady population.
Pattern Churn() {
    Pattern p{"churn", true, 4000, {}};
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

// Stress: command nodes queued a few ticks ahead and released in the order they ran.
Pattern Queue() {
    Pattern p{"queue", true, 64, {}};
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

// Stress: work buffers of 1-8 KB taken and dropped soon, among small records that churn as above.
Pattern Buffers() {
    Pattern p{"buffers", true, 512, {}};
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

std::vector<Pattern>& Patterns() {
    static std::vector<Pattern> all = {Mission(), Screens(), Pools(), Loads(), Churn(), Queue(), Buffers()};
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
        // One figure per benchmark: the best of its repetitions, the least disturbed by other work on
        // the machine.
        for (const Run& r : runs)
            if (r.aggregate_name == "min") m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nGame heap time / C runtime time (below 1.00: the game heap is faster)\n");
        bool stress = false;
        for (const Pattern& p : Patterns()) {
            if (p.stress != stress || &p == &Patterns().front()) {
                stress = p.stress;
                std::printf(stress ? " stress, not the game's traffic:\n" : " the game's traffic:\n");
            }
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

void Repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

int main(int argc, char** argv) {
    // C-heap mode first: once a locked block has come and gone the heap stays in its after-shutdown mode.
    for (const char* mode : {"cheap", "locked"}) {
        bool locked = std::strcmp(mode, "locked") == 0;
        for (const Pattern& p : Patterns()) {
            std::string base = std::string(p.name) + "/" + mode;
            Repeated(benchmark::RegisterBenchmark((base + "/malloc").c_str(),
                                                  [&p](benchmark::State& s) { Run<CRuntime>(s, p); }));
            if (locked)
                Repeated(benchmark::RegisterBenchmark((base + "/game").c_str(),
                                                      [&p](benchmark::State& s) { RunLocked<Game>(s, p); }));
            else
                Repeated(benchmark::RegisterBenchmark((base + "/game").c_str(),
                                                      [&p](benchmark::State& s) { Run<Game>(s, p); }));
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::free(gLockedBlock);
    return 0;
}
