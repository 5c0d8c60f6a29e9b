// One frame of the terrain view at the farthest view distance the settings offer (20,000 units),
// with 100 models in view: from the start of the frame (pools reset) to the card's swap, on one
// core. The counters give the polygons of the frame and the split of its time between the
// transform (models and ground through the pipeline), the render list's own work and the card.
// TerrainFrameWithSprites adds 50 camera-facing sprites playing an animation, each with a ground
// spot under it, drawn after the frame list as a mission frame draws them.
// OverlayFrameRestore: what a HUD frame copies back from the overlay picture (the 200 x 24 message
// strip, the status strip, the panel strip and a cursor square); OverlayShow: the picture into both
// buffers; RadarMapTexture: the radar's map sent at a new origin and drawn as a 32-corner disc;
// DepthGridBuild: the depth grid built from the sample terrain.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../tests/render/TerrainScene.h"
#include "BriefRun.h"
#include "SampleTerrain.h"
#include "frame/LittleEndian.h"
#include "mission/GridFile.h"
#include "render/DepthGrid.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/Sprite3D.h"
#include "render/TerrainLoad.h"
#include "render/TextureLoad.h"
#include "render/TexturePalette.h"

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
BENCHMARK(TerrainFrame)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(2.0));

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
BENCHMARK(TerrainFrameWithSprites)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(2.0));

// A card with a frame picture of the HUD's kind: panels top and bottom round a see-through view.
struct OverlayCard {
    std::vector<uint8_t> picture = std::vector<uint8_t>(kOverlayWidth * kOverlayHeight, 254);
    OverlayCard() {
        plat::Voodoo3D& card = GameCard();
        if (card.IsOpen()) card.Close();
        OpenGlideWindow();
        InitTextureManager();
        LoadScreenTileTextures();
        card.SetDepthMode(plat::DepthMode::WBuffer);
        card.SetDepthMask(true);
        card.Clear(0, 0, 0xFFFF);
        for (int32_t y = 0; y < kOverlayHeight; ++y)
            for (int32_t x = 0; x < kOverlayWidth; ++x)
                if (y < 56 || y >= 336)
                    picture[y * kOverlayWidth + x] = static_cast<uint8_t>(112 + (x + y) % 16);
        for (uint32_t i = 0; i < 256; ++i) gOverlayPalette[i] = gTexturePalette[i] = i * 0x010203u;
        card.Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
        gOverlayPalette[254] = 0xFF00FF;
        gHudOverlayPixels = picture.data();
    }
    ~OverlayCard() {
        gHudOverlayPixels = nullptr;
        FreeTextureManager();
    }
};

void RestoreStrip(const uint8_t* picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const BlitRect strip{left, top, right, bottom};
    GameCard().SetDepthMask(true);
    GlideBlitImageRect(strip, strip, BlitImage{kOverlayWidth, kOverlayHeight, picture}, 1.0f);
}

void OverlayFrameRestore(benchmark::State& state) {
    OverlayCard overlay;
    GlideShowOverlayScreen();
    int32_t frame = 0;
    for (auto _ : state) {
        RestoreStrip(overlay.picture.data(), 220, 440, 420, 464); // the message strip
        RestoreStrip(overlay.picture.data(), 220, 474, 421, 480); // the status strip
        RestoreStrip(overlay.picture.data(), 541, 328, 640, 338); // the panel strip
        SetOverlayDirtyRect(100 + frame % 400, 380 + frame % 90);
        RestoreOverlayRect(overlay.picture.data());
        GameCard().Finish();
        ++frame;
    }
}
BENCHMARK(OverlayFrameRestore)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(1.0));

void OverlayShow(benchmark::State& state) {
    OverlayCard overlay;
    for (auto _ : state) GlideShowOverlayScreen();
}
BENCHMARK(OverlayShow)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(1.0));

void RadarMapTexture(benchmark::State& state) {
    OverlayCard overlay;
    std::vector<uint8_t> texels(kMapTextureSide * kMapTextureSide);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 7);
    const TextureImage image{kMapTextureSide, kMapTextureSide, texels.data()};
    ScreenVertex corners[32];
    ScreenVertex* list[32];
    float coords[64];
    for (int32_t i = 0; i < 32; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 32.0f;
        corners[i] =
            ScreenVertex{505.0f + 64.0f * std::sin(angle), 423.0f - 64.0f * std::cos(angle), 0.5f, 0};
        list[i] = &corners[i];
        coords[2 * i] = 128.0f + 128.0f * std::sin(angle);
        coords[2 * i + 1] = 128.0f - 128.0f * std::cos(angle);
    }
    PolygonRecord disc{};
    disc.vertexCount = 32;
    disc.vertices = list;
    disc.coords = coords;
    disc.texture = &image;
    int32_t origin = 0;
    for (auto _ : state) {
        GlideDrawMapTexture(&disc, ++origin, 0);
        GameCard().Finish();
    }
    int32_t drawn = 0;
    for (int32_t y = 340; y < 480; ++y)
        for (int32_t x = 430; x < 580; ++x) drawn += GameCard().PixelAt(plat::FrameBuffer::Back, x, y) != 0;
    state.counters["pixels"] = drawn;
}
BENCHMARK(RadarMapTexture)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(1.0));

void DepthGridBuild(benchmark::State& state) {
    if (!LoadSampleTerrain(state)) return;
    int64_t blocks = 0;
    for (auto _ : state) {
        BuildDepthGrid();
        for (const DepthBlock* block : gDepthBlocks) blocks += block != nullptr;
    }
    state.counters["blocks"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
    FreeDepthGrid();
    FreeTerrain();
    FreeTextureManager();
}
BENCHMARK(DepthGridBuild)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(1.0));

} // namespace

BENCHMARK_MAIN();
