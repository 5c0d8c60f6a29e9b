// One frame of the terrain view at the farthest view distance the settings offer (20,000 units),
// with 100 models in view: from the start of the frame (pools reset) to the card's swap, on one
// core. The counters give the polygons of the frame and the split of its time between the
// transform (models and ground through the pipeline), the render list's own work and the card.

#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/render/TerrainScene.h"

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
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix);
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

} // namespace

BENCHMARK_MAIN();
