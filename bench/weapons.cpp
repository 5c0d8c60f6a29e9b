// The Wraith's second weapons, on one core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../tests/world/WorldScenario.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "objects/BezierTable.h"
#include "objects/FlameShot.h"
#include "objects/SplineShot.h"
#include "objects/WeaponSpec.h"
#include "render/FrameRender.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"

namespace {

// ---- BeamsDraw ------------------------------------------------------------------------------------
// BeamsDraw: a flame and a spline stream of 30 segments each, chained from a Wraith, drawn in one
// frame: every segment's beam transformed and its triangles put on the frame's list. Reads the beam
// pictures from the fixtures that datagen writes into the build folder. Goal: under 0.3 ms a frame.

constexpr int32_t kBeamSegments = 30;
constexpr float kBeamCentre = 65536.0f;
constexpr float kBeamGap = 40.0f; // one segment's flight a tick

WeaponSpec& BeamSpec(int32_t kind) {
    static WeaponSpec specs[2];
    WeaponSpec& spec = specs[kind == kKindFlameShot ? 0 : 1];
    const int32_t p[WeaponSpec::kParameterCount] = {kind, 0, 40, 40, 20, 1000000, 3, -1, 2, 0, 0, -1, 100, 0};
    spec.Set(p);
    return spec;
}

// Two streams side by side, fired northward from two Wraiths south of the camera's target.
struct BeamScene {
    Wraith flamer, splicer;

    BeamScene() {
        scenario::StartWorld();
        ObjectBank::AddPrototype(kKindFlameShot, 0, new FlameShot(), CopyFlameShot);
        ObjectBank::AddPrototype(kKindSplineShot, 0, new SplineShot(), CopySplineShot);
        Player* side = gPlayerTable[1];
        int32_t kinds[2] = {kKindFlameShot, kKindSplineShot};
        Wraith* owners[2] = {&flamer, &splicer};
        for (int32_t s = 0; s < 2; ++s) {
            Wraith& w = *owners[s];
            w.m_kind = kKindWraith;
            w.m_id = side->NewObjectId();
            w.m_hitPoints = 100;
            const float x = kBeamCentre + (s == 0 ? -400.0f : 400.0f);
            w.m_position[0] = x;
            w.m_position[1] = 100.0f;
            w.m_position[2] = kBeamCentre;
            w.UpdateOrientation();
            // The oldest segment first, farthest out: each newer one a tick's flight nearer the Wraith.
            for (int32_t i = kBeamSegments; i > 0; --i) {
                auto* shot = static_cast<BeamShot*>(ObjectBank::Take(static_cast<uint8_t>(kinds[s]), 0));
                const float at[3] = {x, 300.0f, kBeamCentre + kBeamGap * static_cast<float>(i) * 4.0f};
                shot->LaunchFromMount(side->NewObjectId(), at, 0, 0, 0, &BeamSpec(kinds[s]), &w);
                side->AddObject(shot);
            }
        }
    }
    ~BeamScene() {
        flamer.m_flameShot = nullptr;
        splicer.m_splineShot = nullptr;
        scenario::StopWorld();
    }
};

void BeamsDraw(benchmark::State& state) {
    const std::filesystem::path fixtures = std::filesystem::path(HALVOREN_BUILD_DIR) / "fixtures";
    if (!std::filesystem::exists(fixtures / "halvoren.cln")) {
        state.SkipWithError("no fixtures: run datagen --profile fixtures <build>/fixtures");
        return;
    }
    OpenResourcePackAt((fixtures / "halvoren.cln").c_str());
    InitRenderPools();
    InitTextureManager();
    InitBezierTable();
    gViewDistance = 20000;
    gHalfFieldOfView = 30.0f;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    const float eye[3] = {kBeamCentre, 1200.0f, kBeamCentre - 3000.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 60, 0);
    {
        BeamScene scene;
        gCurrentTick = 10;
        int64_t frames = 0, polygons = 0;
        for (auto _ : state) {
            ResetRenderPools();
            for (BasicObject* o = gPlayerTable[1]->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
                o->Draw();
            ++frames;
            state.PauseTiming();
            for (const PolygonRecord* p = gObjectPolygonList; p; p = p->next) ++polygons;
            state.ResumeTiming();
        }
        state.counters["polygons"] = frames ? static_cast<double>(polygons) / static_cast<double>(frames) : 0.0;
    }
    FreeTextureManager();
    FreeRenderPools();
}
BENCHMARK(BeamsDraw)->Unit(benchmark::kMicrosecond);

// ---- end of BeamsDraw -----------------------------------------------------------------------------

} // namespace

BENCHMARK_MAIN();
