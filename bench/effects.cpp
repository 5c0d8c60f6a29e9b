// The effects and the shots, on one core.
// EffectsTick: one simulation tick of a busy battlefield's effects: 100 explosions, 300 debris chunks,
// 200 smoke puffs, 50 particle sprays of 300 points and 20 fires alive. Goal: under 1 ms.
// ShotsTick: one tick of 1000 shots in flight among 200 units, each shot searching its neighbour
// squares and testing its box against the ground. Goal: under 1 ms.
// EffectsDraw: the EffectsTick scene drawn into the frame's lists (camera-facing sprites sorted far to
// near, point records for the sprays) from a camera that sees it all. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/world/WorldScenario.h"
#include "WorldBench.h"
#include "frame/Display.h"
#include "frame/LittleEndian.h"
#include "objects/ParticleSet.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/Sequence.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"
#include "world/ObjectKinds.h"

namespace {

constexpr float kCentre = 65536.0f;
constexpr float kSpread = 12000.0f; // the scene's side, within the camera's view
constexpr int32_t kRebuildTicks = 32;

// The n-th of a fixed scatter of points round the centre, at the given height.
void Scatter(int32_t n, float y, float* out) {
    out[0] = kCentre - kSpread / 2 + static_cast<float>((n * 7919) % 1000) * kSpread / 1000.0f;
    out[1] = y;
    out[2] = kCentre + 2000.0f + static_cast<float>((n * 104729) % 1000) * kSpread / 1000.0f;
}

// Sequences with frames of 16 x 16 texels, so the sprites have textures to draw; the explosions'
// own look lasts the whole benchmark.
struct Looks {
    Sequence blast;
    Looks() {
        Frames(blast, 8, 1000000, 300.0f, 28);
        for (int32_t i = 0; i < kExplosionSequenceCount; ++i)
            Give(kExplosionSequenceSpecs[i], gExplosionSequences[i]);
        for (int32_t i = 0; i < kEarthSequences; ++i) Give(kEarthSequenceSpecs[i], gDebrisSequences[i]);
        for (int32_t i = 0; i < kSmokeSequenceCount; ++i) Give(kSmokeSequenceSpecs[i], gSmokeSequences[i]);
        Give(kFireSequenceSpec, gFireSequence);
    }
    static void Frames(Sequence& s, int32_t frames, int32_t ticks, float width, uint8_t flags) {
        constexpr int32_t kSide = 16;
        s.SetShape(frames, 1, ticks, width, flags);
        std::vector<uint8_t> file(16 + static_cast<size_t>(frames) * kSide * kSide, 200);
        const int32_t header[4] = {kSide, kSide, frames, kSide * kSide};
        for (int32_t i = 0; i < 4; ++i) Put32(file.data() + 4 * i, static_cast<uint32_t>(header[i]));
        s.ReadFrames(file.data(), static_cast<uint32_t>(file.size()));
    }
    static void Give(const EffectSequenceSpec& spec, Sequence*& slot) {
        delete slot;
        slot = new Sequence();
        Frames(*slot, spec.framesPerDirection, spec.ticks, spec.width, spec.flags);
    }
};

const SprayParams kSparks{0,      0.001f, 0.002f, 0.0f, 0.2f, 0.0f, 360.0f,
                          -90.0f, 90.0f,  300,    1000, 160,  190,  30};

// The scene of EffectsTick, made for side 1 with its ids.
void BuildEffects(const Sequence& blast) {
    std::memset(gVisibilityGrid, 1, sizeof gVisibilityGrid);
    Player* side = gPlayerTable[1];
    float at[3];
    for (int32_t i = 0; i < 100; ++i) {
        Scatter(i, 300.0f, at);
        auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
        e->StartWithSequence(side->NewObjectId(), at, &blast,
                             {.sourceKind = kKindAITank, .smokeKind = i % 5 == 0 ? 2 : 0});
        side->AddObject(e);
    }
    for (int32_t i = 0; i < 300; ++i) {
        Scatter(1000 + i, 3000.0f, at);
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        chunk->StartRandom(side->NewObjectId(), at, 0, 30.0f, static_cast<float>(i % 7 - 3), 10.0f,
                           static_cast<float>(i % 5 - 2), 3, 0, kChunkRests);
        side->AddObject(chunk);
    }
    for (int32_t i = 0; i < 200; ++i) {
        Scatter(2000 + i, 500.0f, at);
        auto* puff = static_cast<SmokePuff*>(ObjectBank::Take(kKindSmokePuff, 0));
        puff->Start(side->NewObjectId(), at, &kSmokeSets[kSmokeA]);
        side->AddObject(puff);
    }
    const float still[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < 50; ++i) {
        Scatter(3000 + i, 800.0f, at);
        auto* spray = static_cast<ParticleSpray*>(ObjectBank::Take(kKindParticleSpray, 0));
        spray->Start(side->NewObjectId(), at, still, 400.0f, kSparks, i * 41, 0, 0);
        side->AddObject(spray);
    }
    for (int32_t i = 0; i < 20; ++i) {
        Scatter(4000 + i, 0.0f, at);
        auto* fire = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
        fire->Start(side->NewObjectId(), at, 300.0f, 400.0f, -1);
        side->AddObject(fire);
    }
}

// The world's effects with a fresh scene: the sides, the prototypes and the sequences again.
struct EffectsWorld {
    Looks* looks = nullptr;
    EffectsWorld() { Build(); }
    ~EffectsWorld() { Tear(); }
    void Build() {
        scenario::StartWorld();
        scenario::FileEffects();
        looks = new Looks();
        gCurrentTick = 1000;
        BuildEffects(looks->blast);
    }
    void Tear() {
        scenario::StopWorld(); // frees the effect sequences with the bank
        delete looks;
        looks = nullptr;
    }
    void Rebuild() {
        Tear();
        Build();
    }
};

void Tick() {
    for (Player* side = gPlayerList; side; side = side->m_next) {
        gCurrentPlayer = side;
        side->HandleUniverseTick();
    }
    gCurrentPlayer = nullptr;
    ++gCurrentTick;
}

int32_t CountLiveOf(uint8_t kind) {
    return scenario::CountLive(kind);
}

void EffectsTick(benchmark::State& state) {
    InitAngleTables();
    InitTextureManager();
    EffectsWorld world;
    int64_t ticks = 0, objects = 0;
    for (auto _ : state) {
        Tick();
        if (++ticks % kRebuildTicks == 0) {
            state.PauseTiming();
            for (uint8_t kind :
                 {kKindExplosion, kKindDebrisChunk, kKindSmokePuff, kKindParticleSpray, kKindFire})
                objects += CountLiveOf(kind);
            world.Rebuild();
            state.ResumeTiming();
        }
    }
    const int64_t samples = ticks / kRebuildTicks;
    state.counters["effects_alive"] =
        samples ? static_cast<double>(objects) / static_cast<double>(samples) : 0.0;
    FreeTextureManager();
}
BENCHMARK(EffectsTick)->Unit(benchmark::kMicrosecond);

// Shots flying east at a height the units do not reach, through their squares.
void BuildShots() {
    std::memset(gVisibilityGrid, 1, sizeof gVisibilityGrid);
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {
        kKindLaserShot, 0, 50, 40, 10, 100000, 1, -1, 2, 30, 1, -1, 200, 0};
    spec.Set(p);
    const float extents[3] = {5.0f, 5.0f, 20.0f};
    auto* laser = new Shot(extents, 20.0f, nullptr, 0, new scenario::TestArt());
    laser->m_kind = kKindLaserShot;
    ObjectBank::AddPrototype(kKindLaserShot, 0, laser, CopyShot);
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = kKindAITank;
    tank->m_flags |= kFlagUnit;
    ObjectBank::AddPrototype(kKindAITank, 0, tank, scenario::CopyWanderer);
    float at[3];
    for (int32_t i = 0; i < 200; ++i) {
        Scatter(i, 0.0f, at);
        Player* side = gPlayerTable[i % 6];
        auto* unit = static_cast<AI*>(ObjectBank::Take(kKindAITank, 0));
        unit->Place(side->NewObjectId(), at, i * 97, 0, 0);
        side->AddObject(unit);
    }
    for (int32_t i = 0; i < 1000; ++i) {
        Scatter(5000 + i, 600.0f, at);
        at[0] -= 2000.0f;
        Player* side = gPlayerTable[i % 6];
        auto* shot = static_cast<Shot*>(ObjectBank::Take(kKindLaserShot, 0));
        shot->LaunchFromMount(side->NewObjectId(), at, 512 + (i % 64) - 32, 0, 0, &spec, nullptr);
        side->AddObject(shot);
    }
}

// Only the shots move: the units stand, so the tick measured is the shots'.
void ShotsOnlyTick() {
    for (Player* side = gPlayerList; side; side = side->m_next) {
        gCurrentPlayer = side;
        for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            o->HandleUniverseTick();
    }
    gCurrentPlayer = nullptr;
    ++gCurrentTick;
}

void ShotsTick(benchmark::State& state) {
    InitAngleTables();
    scenario::StartWorld();
    scenario::FileEffects();
    BuildShots();
    int64_t ticks = 0, shots = 0;
    for (auto _ : state) {
        ShotsOnlyTick();
        if (++ticks % kRebuildTicks == 0) {
            state.PauseTiming();
            shots += scenario::CountLive(kKindLaserShot);
            scenario::StopWorld();
            scenario::StartWorld();
            scenario::FileEffects();
            BuildShots();
            state.ResumeTiming();
        }
    }
    const int64_t samples = ticks / kRebuildTicks;
    state.counters["shots_in_flight"] =
        samples ? static_cast<double>(shots) / static_cast<double>(samples) : 0.0;
    scenario::StopWorld();
}
BENCHMARK(ShotsTick)->Unit(benchmark::kMicrosecond);

// Every effect's draw, from a camera south of the scene looking north over it.
void EffectsDraw(benchmark::State& state) {
    InitAngleTables();
    InitRenderPools();
    InitTextureManager();
    gViewDistance = 20000;
    gHalfFieldOfView = 30.0f;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    SetSpriteRoll(0);
    const float eye[3] = {kCentre, 1500.0f, kCentre - 2000.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 60, 0);
    EffectsWorld world;
    Tick(); // every effect under way
    int64_t frames = 0, sprites = 0, points = 0;
    for (auto _ : state) {
        ResetRenderPools();
        ClearPendingGlideSprites();
        for (Player* side = gPlayerList; side; side = side->m_next)
            for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList()) o->Draw();
        ++frames;
        state.PauseTiming();
        for (const PolygonRecord* s = gPendingSprites; s; s = s->next) ++sprites;
        for (const PolygonRecord* s = gObjectPolygonList; s; s = s->next)
            points += s->flags & kPolyPointKind ? 1 : 0;
        state.ResumeTiming();
    }
    ClearPendingGlideSprites();
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(frames);
    state.counters["point_sets"] = static_cast<double>(points) / static_cast<double>(frames);
    world.Tear();
    FreeTextureManager();
    FreeRenderPools();
    world.Build(); // the destructor tears down again
}
BENCHMARK(EffectsDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
