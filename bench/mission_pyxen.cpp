// The earlier build's sample mission from its loose files on the headless backend, everything drawn
// by the software rasterizer on one core. PyxenMissionStart: from StartMission to the first frame of
// the sample level (manual time; the tile packs already written by an earlier start), with the C
// heap's growth over it in heap_bytes (goals: under 100 ms, within 15 MB). PyxenMissionFrame: one
// mission frame, tick and drawing (goal: under 3 ms, and at most 0.8 of bench_mission's MissionFrame
// run alternately with it), with the polygons of its 3D list. The game runs in a copy of the sample
// data, where the missions write their packs and logs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../tests/CopyGameData.h"
#include "BuildDir.h"
#include "HeadlessGame.h"
#include "SampleMission.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/TextCopy.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/display2d/Display2D.h"
#include "render/SoftFrameBuffer.h"
#include "sides/HumanPlayer.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleLevel = "sahara.lfl";
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480, kScreenBits = 8;

// The sample data copied into a folder of this run's own, which the game then reads (the shared
// folder named by HALVOREN_FIXTURES is only read). Empty when there is no sample data.
struct DataCopy {
    fs::path copy;
    DataCopy() {
        const char* env = std::getenv("HALVOREN_FIXTURES");
        const fs::path from = env ? fs::path(env) : BuildDir() / "fixtures";
        if (!fs::exists(from / "grids" / kSampleLevel)) return;
        copy = fs::temp_directory_path() / ("mission-pyxen-bench-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        CopyGameData(from, copy);
        unsetenv("HALVOREN_FIXTURES");
    }
    ~DataCopy() {
        std::error_code ignored;
        if (!copy.empty()) fs::remove_all(copy, ignored);
    }
};

// The game brought up once over the copy, the sample level chosen.
struct SampleGame : DataCopy, HeadlessGame {
    SampleGame() : HeadlessGame(kSampleLevel, copy.c_str()) {
        if (!ready) return;
        ClearLflOverrides(); // the level's own switches: the Imperium plays
        CopyTextInto(gLevelName, kSampleLevel);
    }
    ~SampleGame() { CloseErrorLog(); }
    // Before each start: the local side, and the 8-bit mode's surfaces the software drawing draws into
    // (a mission's end lets them go, as the program's shell makes them again).
    void Prepare() {
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Bench", "Bench");
        display->SetMode(kScreenWidth, kScreenHeight, kScreenBits);
        display->CreateFlipChain(1);
        PublishSurfaces(display->Primary(), display->Back(), 1);
        gScreenWidth = kScreenWidth;
        gScreenHeight = kScreenHeight;
    }
    // One mission started and left at its first frame: the tile packs are written for the next.
    void Warm() {
        Prepare();
        h->At(1, [] { PostLeaveLoop(); });
        StartMission();
    }
};

int64_t gViewsDrawn = 0;

SampleGame& Game() {
    static SampleGame game;
    return game;
}

void PyxenMissionStart(benchmark::State& state) {
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    game.Warm();
    TimeMissionStarts(state, *game.h, [&] { game.Prepare(); });
}
BENCHMARK(PyxenMissionStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void PyxenMissionFrame(benchmark::State& state) {
    SampleGame& game = Game();
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    game.Prepare();
    int32_t polygons = 0;
    gViewsDrawn = 0;
    gViewDrawnHook = [](const uint8_t*, int32_t) { ++gViewsDrawn; };
    RunMissionFrames(state, *game.h, [&] { polygons = FramePolygonCount(); });
    state.counters["polygons"] = polygons; // the last frame's 3D list
    gViewDrawnHook = nullptr;
    if (gViewsDrawn < state.iterations()) state.SkipWithError("frames went undrawn");
}
BENCHMARK(PyxenMissionFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
