// Fill rate of the software rasterizer into a 640 x 480 8-bit frame with its depth buffer, on one
// core (items_per_second = pixels per second): two triangles covering the frame, flat, colour ramp,
// affine and perspective texture; and the time of 10,000 points.

#include "render/Rasterizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "frame/Display.h"
#include "render/FrameRender.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;

struct Scene {
    std::vector<uint8_t> frame = std::vector<uint8_t>(kFramePixels);
    std::vector<uint16_t> depth = std::vector<uint16_t>(kFramePixels, 0xFFFF);
    std::vector<uint8_t> texels = std::vector<uint8_t>(256 * 256);
    TextureImage image{256, 256, nullptr};
    ScreenVertex corners[4];
    ScreenVertex* pointers[2][3];
    std::vector<float> coords[2];
    PolygonRecord polygons[2]{};

    // The frame in two triangles; u, v run over the texture (0..255) and w falls to the right.
    explicit Scene(uint32_t flags) {
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        image.pixels = texels.data();
        const float w[4] = {1.0f, 1.0f, 0.5f, 0.5f};
        const float x[4] = {-0.5f, -0.5f, kWidth - 0.5f, kWidth - 0.5f};
        const float y[4] = {-0.5f, kHeight - 0.5f, kHeight - 0.5f, -0.5f};
        const float u[4] = {0.0f, 0.0f, 255.0f, 255.0f}, v[4] = {0.0f, 255.0f, 255.0f, 0.0f};
        for (int32_t i = 0; i < 4; ++i) corners[i] = ScreenVertex{x[i], y[i], 100.0f + 10.0f * i, w[i]};
        const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int32_t t = 0; t < 2; ++t) {
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t c = triangles[t][k];
                pointers[t][k] = &corners[c];
                const float q = (flags & kPolyPerspective) ? w[c] : 1.0f;
                if (flags & kPolyTextured) {
                    coords[t].push_back(u[c] * q);
                    coords[t].push_back(v[c] * q);
                } else {
                    coords[t].push_back(16.0f + 0.05f * x[c] + 0.02f * y[c]);
                }
            }
            PolygonRecord& p = polygons[t];
            p.vertexCount = 3;
            p.vertices = pointers[t];
            p.flags = flags;
            p.coords = coords[t].data();
            p.texture =
                (flags & kPolyTextured) ? &image : reinterpret_cast<const TextureImage*>(uintptr_t{77});
            p.next = t == 0 ? &polygons[1] : nullptr;
        }
    }
    RasterTarget Target() {
        return RasterTarget{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
    }
};

void RunFill(benchmark::State& state, uint32_t flags) {
    Scene scene(flags);
    for (auto _ : state) {
        RasterizePolygonList(scene.Target(), &scene.polygons[0]);
        benchmark::DoNotOptimize(scene.frame.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

void RasterFlat(benchmark::State& state) {
    RunFill(state, 0);
}
void RasterGouraud(benchmark::State& state) {
    RunFill(state, kPolyColourRamp);
}
void RasterAffine(benchmark::State& state) {
    RunFill(state, kPolyTextured);
}
void RasterPerspective(benchmark::State& state) {
    RunFill(state, kPolyTextured | kPolyPerspective);
}

// 10,000 live points scattered over the view at distances that give every square size.
void PlotPoints10000(benchmark::State& state) {
    constexpr int32_t kPoints = 10000;
    gViewScale = 1.0f;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    std::vector<float> points(3 * kPoints);
    std::vector<uint8_t> alive(kPoints, 1);
    uint32_t seed = 61;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int32_t i = 0; i < kPoints; ++i) {
        const float z = 300.0f + 14000.0f * next();
        points[3 * i + 0] = (next() - 0.5f) * z;
        points[3 * i + 1] = (next() - 0.5f) * z * 0.7f;
        points[3 * i + 2] = z;
    }
    PolygonRecord record{};
    record.vertexCount = kPoints;
    record.vertices = reinterpret_cast<ScreenVertex**>(points.data());
    record.flags = kPolyPointKind;
    record.coords = reinterpret_cast<float*>(alive.data());
    record.texture = reinterpret_cast<const TextureImage*>(uintptr_t{200});
    std::vector<uint8_t> frame(kFramePixels);
    std::vector<uint16_t> depth(kFramePixels);
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(depth.begin(), depth.end(), 0xFFFF);
        state.ResumeTiming();
        RasterizePolygonList(RasterTarget{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth},
                             &record);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(RasterFlat);
BENCHMARK(RasterGouraud);
BENCHMARK(RasterAffine);
BENCHMARK(RasterPerspective);
BENCHMARK(PlotPoints10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
