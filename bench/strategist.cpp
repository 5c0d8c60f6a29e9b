// The Imperium's strategist. StrategistTick: its Think, tick after tick, over the first soak level
// at minute 10 of its clock with at least 300 units in play (goals: a mean under 0.02 ms, the
// slowest tick, a planning pass, under 0.3 ms), with the mean, the slowest and the mean processor time
// of the thread in counters.
// AttackTargetChoice: one choice of an attack target among 64 citadels (goal: under 0.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "render/WorldSize.h"
#include "sides/AI.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/Player.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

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

// The processor time of this thread: on a busy machine the wall clock also counts the time the thread
// waited for a core.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    double mean = 0.0, slowest = 0.0, cpuMean = 0.0;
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
            const double cpuFrom = ThreadSeconds();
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
            cpuMean = (ThreadSeconds() - cpuFrom) / kTimedTicks;
            state.SetIterationTime(total);
            PostLeaveLoop();
        });
        StartMission();
    }
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["cpu_mean_ms"] = cpuMean * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["units"] = units;
}
BENCHMARK(StrategistTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A building on a hard point, with its own most hit points.
struct Building : BasicObject {
    int32_t GetMaxHitPoints() override { return 1000; }
};

constexpr int32_t kChoiceCitadels = 64;
constexpr int32_t kChoiceTurns = 4; // the scored choice takes four turns of its task

// 64 citadels in an 8 x 8 block over the world, a fifth of them the Imperium's and the others the
// human sides', each with its tower and one to three worn buildings, and attacks on record.
struct ChoiceLevel {
    std::vector<Citadel> citadels = std::vector<Citadel>(kChoiceCitadels);
    std::vector<Citadel*> table;
    std::vector<std::unique_ptr<Upgrade>> upgrades;
    std::vector<std::unique_ptr<Building>> buildings;

    ChoiceLevel() {
        for (int32_t i = 0; i < kChoiceCitadels; ++i) {
            Citadel& c = citadels[static_cast<size_t>(i)];
            c.m_index = i;
            c.m_owner = gPlayerTable[i % 5 == 4 ? kSideImperium : i % 4];
            c.m_baseValue = 1000 * (i % 7);
            const float x = 8000.0f + 15000.0f * static_cast<float>(i % 8);
            const float z = 8000.0f + 15000.0f * static_cast<float>(i / 8);
            const float box[4] = {x - 2048.0f, z - 2048.0f, x + 2048.0f, z + 2048.0f};
            std::copy(box, box + 4, c.m_box);
            const int32_t used = 2 + i % 3;
            for (int32_t s = 0; s < used; ++s) {
                c.m_slotPositions[s][0] = x + 512.0f * static_cast<float>(s);
                c.m_slotPositions[s][2] = z;
                auto building = std::make_unique<Building>();
                building->m_hitPoints = 1000 - 90 * ((i + s) % 11);
                auto upgrade = std::make_unique<Upgrade>();
                upgrade->m_citadel = &c;
                upgrade->m_slot = static_cast<int16_t>(s);
                upgrade->m_type = static_cast<int16_t>(s == 0 ? kUpgradeCitadelTurret : 1 + (i + s) % 10);
                upgrade->m_structure = building.get();
                c.m_slots[s] = upgrade.get();
                if (auto* side = dynamic_cast<CitadelPlayer*>(c.m_owner))
                    ++side->m_upgradeCounts[upgrade->m_type];
                upgrades.push_back(std::move(upgrade));
                buildings.push_back(std::move(building));
            }
            c.m_installed = static_cast<int16_t>(used);
            table.push_back(&c);
        }
    }
    ~ChoiceLevel() {
        for (Citadel& c : citadels)
            for (Upgrade*& slot : c.m_slots) {
                if (slot)
                    if (auto* side = dynamic_cast<CitadelPlayer*>(c.m_owner))
                        --side->m_upgradeCounts[slot->m_type];
                slot = nullptr;
            }
    }
};

void AttackTargetChoice(benchmark::State& state) {
    SoakGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no soak level: run datagen --profile fixtures first");
        return;
    }
    ChoiceLevel level;
    SetMissionCitadels(level.table.data(), kChoiceCitadels);
    gCurrentPlayer = gPlayerTable[kSideImperium];
    auto strategist = std::make_unique<CommanderAI>();
    strategist->Start(gPlayerTable[kSideImperium]->NewObjectId());
    CommanderAI& ai = *strategist;
    for (int32_t i = 0; i < kChoiceCitadels; ++i) {
        ai.m_attackGap[static_cast<size_t>(i)] = i % 3 == 0 ? -1 : 200 * i;
        ai.m_healthLossRate[static_cast<size_t>(i)] = i % 4 == 0 ? -1 : 7 * i;
    }
    for (int32_t row = 0; row < kAttackerKindRows; ++row)
        for (int32_t side = 0; side < kThreatSides; ++side) ai.m_attacksBy[row][side] = 3 * row + side;
    int32_t chosen = -1;
    for (auto _ : state) {
        ai.m_activeTasks = 1u << kTaskAttackWave;
        ai.m_currentTask = kTaskAttackWave;
        ai.m_tasks[kTaskAttackWave].m_phase = 0;
        ai.m_tasks[kTaskAttackWave].m_subPhase = 0;
        ai.m_tasks[kTaskAttackWave].m_repeat = 0;
        const Clock::time_point start = Clock::now();
        for (int32_t turn = 0; turn < kChoiceTurns; ++turn) {
            ai.AttackChooseTarget();
            ++gCurrentTick;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const Citadel* target = ai.m_tasks[kTaskAttackWave].m_citadel;
        chosen = target ? target->m_index : -1;
    }
    state.counters["citadels"] = kChoiceCitadels;
    state.counters["chosen"] = chosen;
    strategist.reset();
    SetMissionCitadels(nullptr, 0);
}
BENCHMARK(AttackTargetChoice)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
