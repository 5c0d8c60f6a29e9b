// The Imperium's strategist. StrategistTick: its Think, tick after tick, over the first soak level
// at minute 10 of its clock with at least 300 units in play (goals: a mean under 0.02 ms, the
// slowest tick, a planning pass, under 0.3 ms), with the mean and the slowest in counters.
// AttackTargetChoice: one choice of an attack target among 64 citadels (goal: under 0.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/Player.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
// The strategist's own header: the stand-in's, or the class that replaces it.
#if __has_include("sides/CommanderAI.h")
#include "sides/CommanderAI.h"
#endif
#if __has_include("sides/AI.h")
#include "sides/AI.h"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kMinuteTenMs = 10 * 60 * 1000;
constexpr int32_t kUnitsInPlay = 300;
constexpr int32_t kTimedTicks = 4096; // 128 planning passes
constexpr int32_t kStatModel = 3;

// The game brought up once over the generated soak levels; no frame is drawn.
struct SoakGame : HeadlessGame {
    SoakGame() : HeadlessGame("soak01.lfl") {
        if (ready) h->m_drawEvery = 0;
    }
};

SoakGame& Game() {
    static SoakGame game;
    return game;
}

int32_t UnitsInPlay() {
    int32_t n = 0;
    for (Player* side = gPlayerList; side; side = side->m_next)
        for (BasicObject* o = side->m_units.m_sideNext; o; o = o->m_sideNext) ++n;
    return n;
}

// Tops the units in play up to the goal with Imperial soldiers in rows on free ground south of the
// valley, where no citadel stands.
void TopUpUnits() {
    Player* imperium = gPlayerTable[kSideImperium];
    const auto model = static_cast<int16_t>(imperium->GetStat(kKindSoldier, kStatModel, 0));
    for (int32_t i = UnitsInPlay(), k = 0; i < kUnitsInPlay; ++i, ++k) {
        BasicObject* soldier = ObjectBank::Take(kKindSoldier, model);
        if (!soldier) return;
        const float at[3] = {(100.0f + static_cast<float>(k % 40)) * kCellSize, 0.0f,
                             (205.0f + static_cast<float>(k / 40)) * kCellSize};
        soldier->Place(imperium->NewObjectId(), at, 0, 0, 0);
        imperium->AddObject(soldier);
    }
}

void StrategistTick(benchmark::State& state) {
    SoakGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no soak level: run datagen --profile fixtures first");
        return;
    }
    double mean = 0.0, slowest = 0.0;
    int32_t units = 0;
    for (auto _ : state) {
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Bench", "Bench");
        CopyTextInto(gLevelName, "soak01.lfl");
        ClearLflOverrides(); // the level's own settings: the Imperium on
        game.h->At(kMinuteTenMs, [&] {
            auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
            if (!imperium || !imperium->m_strategist) {
                state.SkipWithError("the soak level has no strategist");
                PostLeaveLoop();
                return;
            }
            TopUpUnits();
            units = UnitsInPlay();
            // Think alone, tick after tick from minute 10: the world stands still meanwhile.
            const int32_t from = gCurrentTick;
            double total = 0.0;
            for (int32_t i = 0; i < kTimedTicks; ++i) {
                const Clock::time_point start = Clock::now();
                imperium->m_strategist->Think();
                const double took = std::chrono::duration<double>(Clock::now() - start).count();
                total += took;
                slowest = std::max(slowest, took);
                ++gCurrentTick;
            }
            gCurrentTick = from;
            mean = total / kTimedTicks;
            state.SetIterationTime(total);
            PostLeaveLoop();
        });
        StartMission();
    }
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["units"] = units;
}
BENCHMARK(StrategistTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The choice of an attack target among 64 citadels belongs to the strategist's tasks; the stand-in
// strategist has none, so there is nothing to time until they are in.
void AttackTargetChoice(benchmark::State& state) {
    state.SkipWithError("the strategist has no attack target choice yet");
    for (auto _ : state) {
    }
}
BENCHMARK(AttackTargetChoice);

} // namespace

BENCHMARK_MAIN();
