// Fill rate of the software rasterizer into a 640 x 480 8-bit frame with its depth buffer, on one
// core (items_per_second = pixels per second): two triangles covering the frame, flat, colour ramp,
// affine and perspective texture; the time of 10,000 points. RasterModel (the frame in textured,
// see-through, depth-tested polygons, 0x119) and Raster3000SmallTriangles (bench/voodoo's frame of
// small triangles) run beside the software card's BM_PointP8DepthTestWrite and
// BM_Frame3000SmallTriangles, which they are read against.

#include "render/Rasterizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchCard.h"
#include "frame/Display.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"

namespace {

// The two benchmarks of the software card count their work by this same frame size, so a change
// here alters the rates on both sides of the comparison. The pixel count is 64-bit because it is
// multiplied by the iteration count: 640 * 480 = 307,200 items a pass.
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;

// Everything one full-frame drawing needs, held together because the parts point at one another:
// records to pointer lists, coordinates and image, and pointer lists to corners. A copied Scene
// would still point into the one it came from, so build it in place and keep it there while it is
// drawn.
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
        // A multiplicative hash, so that neighbouring texels differ while each run gets the same
        // picture: the cast keeps bits 24 to 31 of the product, giving 0 for i = 0, 158 for i = 1
        // and 60 for i = 2.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        image.pixels = texels.data();
        const float w[4] = {1.0f, 1.0f, 0.5f, 0.5f};
        // The half-pixel margins put every whole coordinate, 0 to 639 across and 0 to 479 down,
        // strictly inside the outer edges, so no pixel of the frame depends on how an outer edge
        // is rounded.
        const float x[4] = {-0.5f, -0.5f, kWidth - 0.5f, kWidth - 0.5f};
        const float y[4] = {-0.5f, kHeight - 0.5f, kHeight - 0.5f, -0.5f};
        const float u[4] = {0.0f, 0.0f, 255.0f, 255.0f}, v[4] = {0.0f, 255.0f, 255.0f, 0.0f};
        for (int32_t i = 0; i < 4; ++i) corners[i] = ScreenVertex{x[i], y[i], 100.0f + 10.0f * i, w[i]};
        const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int32_t t = 0; t < 2; ++t) {
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t c = triangles[t][k];
                pointers[t][k] = &corners[c];
                // Perspective coordinates are stored already multiplied by the vertex's w: corner
                // 2, with u = 255 and w = 0.5, stores 127.5. Without the flag the factor is 1 and
                // u and v go in as they are.
                const float q = (flags & kPolyPerspective) ? w[c] : 1.0f;
                if (flags & kPolyTextured) {
                    coords[t].push_back(u[c] * q);
                    coords[t].push_back(v[c] * q);
                } else {
                    // Untextured polygons get one value a vertex instead of a pair. It rises from
                    // about 16 at corner 0 to about 57.6 at corner 2, well inside a byte.
                    coords[t].push_back(16.0f + 0.05f * x[c] + 0.02f * y[c]);
                }
            }
            PolygonRecord& p = polygons[t];
            p.vertexCount = 3;
            p.vertices = pointers[t];
            p.flags = flags;
            // Taken only after the loop above has pushed this triangle's last value, since a
            // growing vector may move its storage and leave the pointer stale.
            p.coords = coords[t].data();
            // Without the textured flag the field carries the plain number 77 in place of an
            // address, so it must not be followed as a pointer.
            p.texture =
                (flags & kPolyTextured) ? &image : reinterpret_cast<const TextureImage*>(uintptr_t{77});
            p.next = t == 0 ? &polygons[1] : nullptr;
        }
    }
    // The target refers to the vectors' own storage, so depths written in one pass are still there
    // in the next unless the caller refills them.
    RasterTarget Target() {
        return RasterTarget{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
    }
};

// Nothing is cleared between passes: the flag sets given here ask for neither depth test nor depth
// write, so each pass does the same work over the last one's pixels.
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
        // The top 24 bits of the seed over 2^24 give a value from 0 up to but not including 1,
        // which a float holds exactly. The fixed seed gives the same points in every run.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int32_t i = 0; i < kPoints; ++i) {
        const float z = 300.0f + 14000.0f * next();
        // Scaling by z keeps the spread even at every distance: x / z stays within 0.5 either side
        // of the axis and y / z within 0.35. At z = 1000 that is 500 across and 350 down.
        points[3 * i + 0] = (next() - 0.5f) * z;
        points[3 * i + 1] = (next() - 0.5f) * z * 0.7f;
        points[3 * i + 2] = z;
    }
    // With the point kind the record's fields change meaning: the count is of points, vertices
    // leads to packed x, y, z floats, coords to one alive byte a point, and texture holds the
    // number 200. The casts hold only together with that flag.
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
        // Each pass starts from the same depths, not from those the last pass left, and the refill
        // is kept out of the time.
        std::fill(depth.begin(), depth.end(), 0xFFFF);
        state.ResumeTiming();
        RasterizePolygonList(RasterTarget{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth},
                             &record);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

constexpr uint32_t kModelFlags = kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyTransparent;

// The frame's two triangles again, depth-tested: each pass is nearer than the last, so every pixel
// passes the test and is written.
void RasterModel(benchmark::State& state) {
    Scene scene(kModelFlags);
    uint16_t z = 65000;
    for (auto _ : state) {
        // Passes draw at 65000 down to 1000, then start over. The depths must be refilled at that
        // point, or 65000 would be tested against the 1000 left behind. The refill is timed, but
        // comes only once in 64,001 passes.
        if (z < 1000) {
            z = 65000;
            std::fill(scene.depth.begin(), scene.depth.end(), 0xFFFF);
        }
        // Both triangles reach these corners through their pointer lists, so changing the four
        // moves the whole frame.
        for (ScreenVertex& v : scene.corners) v.z = z;
        --z;
        RasterizePolygonList(scene.Target(), &scene.polygons[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

// 1,500 quads of 10 x 10 pixels as 3,000 textured triangles over a cleared frame.
void Raster3000SmallTriangles(benchmark::State& state) {
    // Only the frame, depth buffer and texture of this scene are used; its own two polygons are
    // not drawn.
    Scene scene(kModelFlags);
    constexpr int32_t kQuads = 1500;
    // Sized in full beforehand, because the records keep addresses into these vectors: for each
    // quad 4 corners, 6 corner pointers, 12 coordinates and 2 records.
    std::vector<ScreenVertex> corners(4 * kQuads);
    std::vector<ScreenVertex*> pointers(6 * kQuads);
    std::vector<float> coords(12 * kQuads);
    std::vector<PolygonRecord> polygons(2 * kQuads);
    for (int32_t i = 0; i < kQuads; ++i) {
        // Fifty quads a row in cells of 12 x 15, so none overlap and all stay in the frame: the
        // last ends near 608, 456. Quad 73 is column 23 of row 1, at 286.3125, 25.5625.
        const float x = static_cast<float>((i % 50) * 12 + 10) + 0.3125f;
        const float y = static_cast<float>((i / 50) * 15 + 10) + 0.5625f;
        const float z = 1000.0f + static_cast<float>(i % 37);
        // The largest s is 210 and the largest t 160, so with 31 added the coordinates stay inside
        // the 256 x 256 texture.
        const float s = static_cast<float>(i % 16) * 14, t = static_cast<float>(i % 11) * 16;
        ScreenVertex* q = &corners[4 * i];
        q[0] = {x, y, z, 0};
        q[1] = {x, y + 10, z, 0};
        q[2] = {x + 10, y + 10, z, 0};
        q[3] = {x + 10, y, z, 0};
        const float u[4] = {s, s, s + 31, s + 31}, v[4] = {t, t + 31, t + 31, t};
        const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int32_t k = 0; k < 2; ++k) {
            PolygonRecord& p = polygons[2 * i + k];
            // Each triangle has its own slice: quad 2, k = 1 is record 5, with pointers 15 to 17
            // and coordinates 30 to 35.
            ScreenVertex** list = &pointers[6 * i + 3 * k];
            float* uv = &coords[12 * i + 6 * k];
            for (int32_t j = 0; j < 3; ++j) {
                list[j] = &q[triangles[k][j]];
                uv[2 * j] = u[triangles[k][j]];
                uv[2 * j + 1] = v[triangles[k][j]];
            }
            p.vertexCount = 3;
            p.vertices = list;
            p.flags = kModelFlags;
            p.coords = uv;
            p.texture = &scene.image;
            p.next = 2 * i + k + 1 < 2 * kQuads ? &polygons[2 * i + k + 1] : nullptr;
        }
    }
    for (auto _ : state) {
        // The clearing is inside the timing here, as the card's Clear is in
        // BM_Frame3000SmallTriangles, so the two times cover the same kind of work.
        std::memset(scene.frame.data(), 0, scene.frame.size());
        std::fill(scene.depth.begin(), scene.depth.end(), 0xFFFF);
        RasterizePolygonList(scene.Target(), &polygons[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 100);
    state.counters["triangles"] = 2.0 * kQuads;
}

// The software card's two yardsticks, as bench/voodoo sets them up.
plat::VVertex CardVertex(float x, float y, float oow, float s, float t) {
    plat::VVertex v;
    v.x = x;
    v.y = y;
    v.oow = oow;
    v.sow = s * oow;
    v.tow = t * oow;
    v.r = v.g = v.b = 128;
    v.a = 255;
    return v;
}

struct Card : BenchCard {
    Card() {
        card.SetKernelPath(plat::Voodoo3D::BestKernelPath());
        card.SetTextureFilter(plat::TexFilter::Point);
    }
};

void BM_PointP8DepthTestWrite(benchmark::State& state) {
    using namespace plat;
    Card c;
    c.card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Iterated,
                           CombineOther::Texture, false);
    // The loop never clears the depth buffer and draws the same depths each pass, so equal depths
    // have to pass; with Less the later passes would be rejected.
    c.card.SetDepthFunction(Cmp::LEqual);
    c.card.SetTextureClamp(TexClamp::Wrap, TexClamp::Wrap);
    const VVertex a = CardVertex(0, 0, 0.02f, 0, 0), b = CardVertex(640, 0, 0.01f, 512, 0);
    const VVertex cc = CardVertex(640, 480, 0.01f, 512, 384), d = CardVertex(0, 480, 0.02f, 0, 384);
    for (auto _ : state) {
        c.card.DrawTriangle(a, b, cc);
        c.card.DrawTriangle(a, cc, d);
        c.card.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

void BM_Frame3000SmallTriangles(benchmark::State& state) {
    using namespace plat;
    Card c;
    c.card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
                           CombineOther::Texture, false);
    c.card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                           CombineOther::Texture, false);
    c.card.SetAlphaBlend(true);
    c.card.SetDither(true);
    // Less can be used here because every pass begins by clearing the depth to 0xFFFF.
    c.card.SetDepthFunction(Cmp::Less);
    std::vector<VVertex> tris;
    for (int i = 0; i < 1500; ++i) {
        // The same grid as in Raster3000SmallTriangles, so both draw quads of the same size in the
        // same places.
        const float x = float((i % 50) * 12 + 10) + 0.3125f, y = float((i / 50) * 15 + 10) + 0.5625f;
        const float w = 0.01f + 0.0001f * float(i % 37);
        const float s = float(i % 16) * 16, t = float(i % 11) * 16;
        const VVertex a = CardVertex(x, y, w, s, t), b = CardVertex(x + 10, y, w, s + 32, t);
        const VVertex cc = CardVertex(x + 10, y + 10, w, s + 32, t + 32),
                      d = CardVertex(x, y + 10, w, s, t + 32);
        tris.insert(tris.end(), {a, b, cc, a, cc, d});
    }
    for (auto _ : state) {
        c.card.Clear(0xAF9471, 0, 0xFFFF);
        for (size_t i = 0; i < tris.size(); i += 3) c.card.DrawTriangle(tris[i], tris[i + 1], tris[i + 2]);
        c.card.Finish();
    }
    state.SetItemsProcessed(state.iterations() * 1500 * 100);
}

} // namespace

BENCHMARK(RasterFlat);
BENCHMARK(RasterGouraud);
BENCHMARK(RasterAffine);
BENCHMARK(RasterPerspective);
BENCHMARK(PlotPoints10000)->Unit(benchmark::kMicrosecond);
// Each rasterizer benchmark is registered just before the card benchmark it is read against, so
// their results print side by side.
BENCHMARK(RasterModel);
BENCHMARK(BM_PointP8DepthTestWrite);
BENCHMARK(Raster3000SmallTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame3000SmallTriangles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
