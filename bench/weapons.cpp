// The weapons of the Wraith's second set, on one core.
// MissilesTick: one tick of 200 homing missiles among 500 units on flat ground, each missile searching
// the squares ahead every 8 ticks and steering toward what it found. Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "../tests/world/WorldScenario.h"
#include "BuildDir.h"
#include "WorldBench.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "objects/BezierTable.h"
#include "objects/FlameShot.h"
#include "objects/MissileKinds.h"
#include "objects/SplineShot.h"
#include "objects/WeaponSpec.h"
#include "render/FrameRender.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/Terrain.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"

namespace {

constexpr float kCentre = 65536.0f;
constexpr float kSpread = 24000.0f;
constexpr int32_t kUnits = 500;
constexpr int32_t kMissiles = 200;
constexpr int32_t kRebuildTicks = 32;

// The n-th of a fixed scatter of points round the centre, at the given height.
void Scatter(int32_t n, float y, float* out) {
    out[0] = kCentre - kSpread / 2 + static_cast<float>((n * 7919) % 1000) * kSpread / 1000.0f;
    out[1] = y;
    out[2] = kCentre - kSpread / 2 + static_cast<float>((n * 104729) % 1000) * kSpread / 1000.0f;
}

// Units of every side standing about, and missiles of every side flying among them at their height,
// each launched without a target so that it searches.
void BuildMissiles() {
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {kKindMissile, 0, 50, 40, 10, 100000, 1,
                                                    -1,           2, 30, 1,  -1, 200,    0x40};
    spec.Set(p);
    const float extents[3] = {5.0f, 5.0f, 20.0f};
    ObjectBank::CopyConstructor copy = nullptr;
    BasicObject* missile =
        MakeMissilePrototype(kKindMissile, extents, 20.0f, nullptr, 0, new scenario::TestArt(), &copy);
    ObjectBank::AddPrototype(kKindMissile, 0, missile, copy);
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = kKindAITank;
    tank->m_flags |= kFlagUnit;
    ObjectBank::AddPrototype(kKindAITank, 0, tank, scenario::CopyWanderer);
    float at[3];
    for (int32_t i = 0; i < kUnits; ++i) {
        Scatter(i, 0.0f, at);
        Player* side = gPlayerTable[i % 6];
        auto* unit = static_cast<AI*>(ObjectBank::Take(kKindAITank, 0));
        unit->Place(side->NewObjectId(), at, i * 97, 0, 0);
        side->AddObject(unit);
    }
    for (int32_t i = 0; i < kMissiles; ++i) {
        Scatter(5000 + i, 150.0f, at);
        Player* side = gPlayerTable[i % 6];
        auto* shot = static_cast<Missile*>(ObjectBank::Take(kKindMissile, 0));
        gCurrentPlayer = side;
        shot->LaunchFromMount(side->NewObjectId(), at, (i * 331) & 0x7ff, 0, 0, &spec, nullptr);
        // Spread over the search period, as missiles fired over time are.
        shot->m_lastSearchTick = gCurrentTick - (i % Missile::kSearchPeriod);
        side->AddObject(shot);
    }
    gCurrentPlayer = nullptr;
}

// Only the missiles move: the units stand, so the tick measured is the missiles'.
void MissilesOnlyTick() {
    for (Player* side = gPlayerList; side; side = side->m_next) {
        gCurrentPlayer = side;
        for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            o->HandleUniverseTick();
    }
    gCurrentPlayer = nullptr;
    ++gCurrentTick;
}

void StartMissileWorld() {
    scenario::StartWorld();
    scenario::FileEffects();
    NewTerrainGrid(); // flat ground at height 0
    gCurrentTick = 1000;
    BuildMissiles();
}

void StopMissileWorld() {
    scenario::StopWorld();
    FreeTerrainGrid();
    gTerrainCells = nullptr;
}

void MissilesTick(benchmark::State& state) {
    InitAngleTables();
    StartMissileWorld();
    int64_t ticks = 0, missiles = 0;
    for (auto _ : state) {
        MissilesOnlyTick();
        if (++ticks % kRebuildTicks == 0) {
            state.PauseTiming();
            missiles += scenario::CountLive(kKindMissile);
            StopMissileWorld();
            StartMissileWorld();
            state.ResumeTiming();
        }
    }
    const int64_t samples = ticks / kRebuildTicks;
    state.counters["missiles_in_flight"] =
        samples ? static_cast<double>(missiles) / static_cast<double>(samples) : 0.0;
    StopMissileWorld();
}
BENCHMARK(MissilesTick)->Unit(benchmark::kMicrosecond);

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
    const std::filesystem::path fixtures = BuildDir() / "fixtures";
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
        state.counters["polygons"] =
            frames ? static_cast<double>(polygons) / static_cast<double>(frames) : 0.0;
    }
    FreeTextureManager();
    FreeRenderPools();
}
BENCHMARK(BeamsDraw)->Unit(benchmark::kMicrosecond);

// ---- end of BeamsDraw -----------------------------------------------------------------------------

} // namespace

int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
