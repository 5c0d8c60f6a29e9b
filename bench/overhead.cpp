// RevealExploredMap: one reveal of radius 15000 round the middle of a 334 x 334 explored map under
// the fog of war (goal: under 20 us). OverheadMapFrame: one frame of the sample mission with the
// overhead map open, its small 3D view included, with the card on one thread (goal: under 4 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

void RevealExplored(benchmark::State& state) {
    constexpr int32_t kSide = 334;
    gFogOfWar = 1;
    for (OverlayMapTexture* t : {&gGohScreenTexture, &gOHMMapDataTexture}) {
        t->width = t->height = kSide;
        t->texBits = static_cast<uint8_t*>(GameAlloc(kSide * kSide));
        std::memset(t->texBits, 9, kSide * kSide);
    }
    float x = 60000.0f;
    for (auto _ : state) {
        RevealExploredMap(x, 65536.0f, kRevealRadius);
        x = x > 70000.0f ? 60000.0f : x + 100.0f; // a Wraith on the move
        benchmark::DoNotOptimize(gGohScreenTexture.texBits);
    }
    FreeGlideMapBitmaps();
}
BENCHMARK(RevealExplored)->Name("RevealExploredMap")->Unit(benchmark::kMicrosecond);

void OverheadMapFrame(benchmark::State& state) {
    HeadlessGame game("sahara.lfl");
    if (!game.ready) {
        state.SkipWithError("no sample level: run datagen --profile fixtures first");
        return;
    }
    plat::HeadlessHarness* h = game.h;
    CopyTextInto(gLevelName, "sahara.lfl");
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Bench", "Bench");
    GameCard().SetThreadCount(1);
    int32_t mode = 0;
    h->At(1, [&] {
        LocalHumanSide()->OpenOverheadMap();
        mode = gGameMode;
        for (auto _ : state) {
            plat::GetClock().Sleep(32);
            FrameCallback();
        }
        PostLeaveLoop();
    });
    StartMission();
    GameCard().SetThreadCount(plat::Voodoo3D::DefaultThreadCount());
    state.counters["map_mode"] = mode == kModeOverheadMap ? 1 : 0;
}
BENCHMARK(OverheadMapFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
