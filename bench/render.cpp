// One frame of the terrain view at the farthest view distance the settings offer (20,000 units),
// with 100 models in view: from the start of the frame (pools reset) to the card's swap, on one
// core. The counters give the polygons of the frame and the split of its time between the
// transform (models and ground through the pipeline), the render list's own work and the card.
// TerrainFrameWithSprites adds 50 camera-facing sprites playing an animation, each with a ground
// spot under it, drawn after the frame list as a mission frame draws them.

#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/render/TerrainScene.h"
#include "frame/LittleEndian.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/Sprite3D.h"
#include "render/TextureLoad.h"

namespace {

using Clock = std::chrono::steady_clock;
using terrain_scene::Pose;
using terrain_scene::Scene;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void TerrainFrame(benchmark::State& state) {
    gViewDistance = 20000;
    Scene scene;
    const Pose pose{65536, 1400, 65536, 60, 200};
    plat::Voodoo3D& card = GameCard();
    double transform = 0, draw = 0;
    int64_t frames = 0, polygons = 0, triangles = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ResetRenderPools();
        Scene::Look(pose);
        scene.SubmitCubes(pose, 100);
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
        const Clock::time_point built = Clock::now();
        Scene::Draw();
        card.Swap(false);
        const Clock::time_point drawn = Clock::now();
        transform += Ms(built - start);
        draw += Ms(drawn - built);
        polygons += Scene::PolygonsInFrame();
        for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) triangles += p->vertexCount - 2;
        ++frames;
    }
    // The render list's own share: the same list walked with the card closed, which then draws nothing.
    card.Close();
    const int32_t walks = 200;
    const Clock::time_point start = Clock::now();
    for (int32_t i = 0; i < walks; ++i) GlideDrawSpriteList(gFramePolygonList);
    const double list = Ms(Clock::now() - start) / walks;
    card.Open();
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["polygons"] = static_cast<double>(polygons) / n;
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    state.counters["transform_ms"] = transform / n;
    state.counters["list_ms"] = list;
    state.counters["card_ms"] = draw / n - list;
    state.counters["frame_ms"] = (transform + draw) / n;
}
BENCHMARK(TerrainFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An eight-frame explosion of 32 x 32 texels on the see-through index, and a spot texture.
struct SpriteSet {
    Sequence sequence;
    std::vector<Sprite3D> sprites = std::vector<Sprite3D>(50);
    std::vector<uint8_t> spotTexels = std::vector<uint8_t>(32 * 32, 8);

    SpriteSet() {
        constexpr int32_t kFrames = 8, kSide = 32;
        sequence.SetShape(kFrames, 1, 16, 300.0f, kSequenceLoop | kSequenceBright);
        std::vector<uint8_t> file(16 + kFrames * kSide * kSide, 254);
        const int32_t header[4] = {kSide, kSide, kFrames, kSide * kSide};
        for (int32_t i = 0; i < 4; ++i) Put32(file.data() + 4 * i, static_cast<uint32_t>(header[i]));
        for (int32_t f = 0; f < kFrames; ++f)
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x) {
                    const int32_t dx = x - 16, dy = y - 16, r = 3 + f * 12 / kFrames;
                    if (dx * dx + dy * dy <= r * r)
                        file[16 + (f * kSide + y) * kSide + x] = static_cast<uint8_t>(200 + f * 4 + (x & 3));
                }
        sequence.ReadFrames(file.data(), static_cast<uint32_t>(file.size()));
        for (Sprite3D& s : sprites) {
            LinkSprite3DParts(&s);
            InitSprite3D(&s);
            SetSprite3DSize(&s, kSide, kSide, 300.0f);
        }
        TextureImage spot{};
        if (MakeTexture(&spot, spotTexels.data(), kSide, kSide, kTexCallerPixels))
            gSpotTexture = static_cast<TextureRecord*>(const_cast<void*>(spot.pixels));
    }
    ~SpriteSet() { gSpotTexture = nullptr; }

    // The sprites on the ground in a ring ahead of the camera, each at its own point of the animation,
    // and a spot under each.
    void Submit(const Pose& pose, int32_t tick) {
        for (int32_t i = 0; i < static_cast<int32_t>(sprites.size()); ++i) {
            const int32_t angle = pose.yaw + (i * 53) % 280 - 140;
            const float distance = 1200.0f + static_cast<float>((i * 397) % 8000);
            const float x = pose.x + SinOf(angle) * distance, z = pose.z + CosOf(angle) * distance;
            const float p[3] = {x, GetTerrainHeight(x, z) + 150.0f, z};
            sequence.SetFrame(&sprites[i], 0, static_cast<uint32_t>(tick + i * 3));
            DrawSprite3D(p, &sprites[i]);
            AddGroundShadow(p, 270.0f);
        }
    }
};

void TerrainFrameWithSprites(benchmark::State& state) {
    gViewDistance = 20000;
    Scene scene;
    InitShadow();
    SpriteSet set;
    const Pose pose{65536, 1400, 65536, 60, 200};
    plat::Voodoo3D& card = GameCard();
    double transform = 0, draw = 0;
    int64_t frames = 0, sprites = 0, spots = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ResetRenderPools();
        ResetShadowLists();
        ClearPendingGlideSprites();
        Scene::Look(pose);
        scene.SubmitCubes(pose, 100);
        set.Submit(pose, static_cast<int32_t>(frames));
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
        const Clock::time_point built = Clock::now();
        Scene::Draw();
        DrawShadowPolygons();
        DrawLightSpots();
        DrawLightPolygons();
        DrawPendingGlideSprites();
        card.Swap(false);
        const Clock::time_point drawn = Clock::now();
        transform += Ms(built - start);
        draw += Ms(drawn - built);
        for (const PolygonRecord* p = gPendingSprites; p; p = p->next) ++sprites;
        for (const PolygonRecord* p = gSpotList; p; p = p->next) ++spots;
        ++frames;
    }
    // With HALVOREN_RENDER_DUMP naming a folder the last frame goes there, to be looked at.
    Scene::DumpBackBuffer("terrain_frame_with_sprites");
    ClearPendingGlideSprites();
    FreeShadow();
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["sprites"] = static_cast<double>(sprites) / n;
    state.counters["spot_triangles"] = static_cast<double>(spots) / n;
    state.counters["transform_ms"] = transform / n;
    state.counters["card_ms"] = draw / n;
    state.counters["frame_ms"] = (transform + draw) / n;
}
BENCHMARK(TerrainFrameWithSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
