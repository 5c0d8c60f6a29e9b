// The sample mission on the headless backend. MissionStart: from StartMission to the first frame
// of the sample level (manual time), with the C heap's growth over it in the counter heap_bytes
// (goals: under 300 ms, within the 15 MB block the game allows). MissionFrame: one mission frame,
// tick and render, with the card on one thread (goal: under 4 ms), with the polygons of its 3D list.
// HeadlessMinute: one simulated minute of the sample mission on the headless backend, a frame a tick
// with drawing off, as the soak and network runs go (goal: under 2 s), with the ticks it ran.
// BusyMissionFrame and BusyMissionTick: the busy level (datagen --profile busy build/busy), two
// armies of a hundred units each in battle, a frame on one core, tick and drawing (goal: 8 ms), and
// a tick alone (goal: 2 ms), each over the first ten seconds of the battle; both with the heap the
// mission holds at their end in heap_bytes (within the 15 MB the game allows) and the units left
// standing in units.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>

#include "BuildDir.h"
#include "HeadlessGame.h"
#include "SampleMission.h"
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
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kSampleLevel = "sahara.lfl";
constexpr const char* kBusyLevel = "busy.lfl";

// The busy profile's data holds the sample level too: where it was written, one game serves every
// benchmark here.
const char* DataFolder() {
    return fs::exists(BuildDir() / "busy" / "grids" / kBusyLevel) ? "busy" : "fixtures";
}

// The game brought up once over the generated sample data, the sample level chosen.
struct SampleGame : HeadlessGame {
    SampleGame() : HeadlessGame(kSampleLevel, DataFolder()) {
        ClearLflOverrides(); // the level's own switches: the Imperium plays
        Choose(kSampleLevel);
    }
    void PrepareSides() { static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Bench", "Bench"); }
    bool Has(const char* level) const { return ready && fs::exists(folder / "grids" / level); }
    void Choose(const char* level) {
        if (ready) CopyTextInto(gLevelName, level);
    }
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
    game.Choose(kSampleLevel);
    TimeMissionStarts(state, *game.h, [&] { game.PrepareSides(); });
}
BENCHMARK(MissionStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void MissionFrame(benchmark::State& state) {
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    game.Choose(kSampleLevel);
    GameCard().SetThreadCount(1);
    game.PrepareSides();
    int32_t polygons = 0;
    RunMissionFrames(state, *game.h, [&] { polygons = FramePolygonCount(); });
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
    game.Choose(kSampleLevel);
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

// About ten seconds of the battle: the armies close and fight throughout.
constexpr int64_t kBusyTicks = 320;

int32_t UnitsStanding() {
    int32_t units = 0;
    for (const Player* side : gPlayerTable)
        if (side)
            for (const BasicObject* o = side->m_units.m_sideNext; o; o = o->m_sideNext) ++units;
    return units;
}

// A frame of the busy level, a tick and (with `draw`) the drawing, from its first tick on.
void BusyMission(benchmark::State& state, bool draw) {
    SampleGame& game = Game();
    if (!game.Has(kBusyLevel)) {
        state.SkipWithError("no busy level: run datagen --profile busy build/busy first");
        return;
    }
    game.Choose(kBusyLevel);
    GameCard().SetThreadCount(1);
    game.h->m_drawEvery = draw ? 1 : 0;
    game.PrepareSides();
    size_t heapBytes = 0;
    int32_t units = 0;
    const size_t before = mallinfo2().uordblks;
    RunMissionFrames(state, *game.h, [&] {
        heapBytes = mallinfo2().uordblks - before;
        units = UnitsStanding();
    });
    game.h->m_drawEvery = 1;
    GameCard().SetThreadCount(plat::Voodoo3D::DefaultThreadCount());
    state.counters["heap_bytes"] = static_cast<double>(heapBytes);
    state.counters["units"] = units;
}

void BusyMissionFrame(benchmark::State& state) {
    BusyMission(state, true);
}
BENCHMARK(BusyMissionFrame)->Unit(benchmark::kMillisecond)->Iterations(kBusyTicks);

void BusyMissionTick(benchmark::State& state) {
    BusyMission(state, false);
}
BENCHMARK(BusyMissionTick)->Unit(benchmark::kMillisecond)->Iterations(kBusyTicks);

} // namespace

BENCHMARK_MAIN();
