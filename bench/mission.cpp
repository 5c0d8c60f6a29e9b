// The sample mission on the headless backend. MissionStart: from StartMission to the first frame
// of the sample level (manual time), with the C heap's growth over it in the counter heap_bytes
// (goals: under 300 ms, within the 15 MB block the game allows). MissionFrame: one mission frame,
// tick and render, with the card on one thread (goal: under 4 ms), with the polygons of its 3D list.
// HeadlessMinute: one simulated minute of the sample mission on the headless backend, a frame a tick
// with drawing off, as the soak and network runs go (goal: under 2 s), with the ticks it ran.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>

#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game brought up once over the generated sample data, the sample level chosen.
struct SampleGame : HeadlessGame {
    SampleGame() : HeadlessGame("sahara.lfl") {
        if (ready) CopyTextInto(gLevelName, "sahara.lfl");
    }
    void PrepareSides() { static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Bench", "Bench"); }
};

SampleGame& Game() {
    static SampleGame game;
    return game;
}

void MissionStart(benchmark::State& state) {
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    size_t heapBytes = 0;
    for (auto _ : state) {
        game.PrepareSides();
        const size_t before = mallinfo2().uordblks;
        const Clock::time_point start = Clock::now();
        Clock::time_point firstFrame = start;
        // One idle step draws the first frame; the next pass of the loop leaves.
        game.h->At(1, [&] {
            firstFrame = Clock::now();
            heapBytes = mallinfo2().uordblks - before;
            PostLeaveLoop();
        });
        StartMission();
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
    }
    state.counters["heap_bytes"] = static_cast<double>(heapBytes);
}
BENCHMARK(MissionStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void MissionFrame(benchmark::State& state) {
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    GameCard().SetThreadCount(1);
    game.PrepareSides();
    int32_t polygons = 0;
    game.h->At(1, [&] {
        for (auto _ : state) {
            plat::GetClock().Sleep(32); // one tick of the virtual clock
            FrameCallback();
        }
        for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) ++polygons;
        PostLeaveLoop();
    });
    StartMission();
    GameCard().SetThreadCount(plat::Voodoo3D::DefaultThreadCount());
    state.counters["polygons"] = polygons; // the last frame's 3D list
}
BENCHMARK(MissionFrame)->Unit(benchmark::kMillisecond);

void HeadlessMinute(benchmark::State& state) {
    constexpr uint32_t kMinuteMs = 60000;
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    game.h->m_drawEvery = 0;
    int32_t ticks = 0;
    for (auto _ : state) {
        game.PrepareSides();
        Clock::time_point start{};
        int32_t firstTick = 0;
        // Timed from the first pass of the loop, when the mission is set up, to a minute of its clock.
        game.h->At(1, [&] {
            start = Clock::now();
            firstTick = gCurrentTick;
            game.h->At(kMinuteMs, [&] {
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
                ticks = gCurrentTick - firstTick;
                PostLeaveLoop();
            });
        });
        StartMission();
    }
    game.h->m_drawEvery = 1;
    state.counters["ticks"] = ticks;
}
BENCHMARK(HeadlessMinute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
