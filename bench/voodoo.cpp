// Fill rate of the software 3D card at 640 x 480 (items_per_second = pixels per second), and the time
// of one frame of 3,000 small textured triangles: on one core, and (the _AllCores cases) on the
// threads the card picks for this machine. The "threads" counter names the threads drawing.

#include "BenchCard.h"
#include "platform/voodoo/Voodoo3D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace plat;

constexpr int kPixels = Voodoo3D::kWidth * Voodoo3D::kHeight;

VVertex Vx(float x, float y, float oow, float s, float t, float r, float g, float b, float a) {
    VVertex v;
    v.x = x;
    v.y = y;
    v.oow = oow;
    v.sow = s * oow;
    v.tow = t * oow;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    return v;
}

struct Card : BenchCard {
    using BenchCard::BenchCard;

    void ColorFrom(CombineOther other, CombineFactor factor = CombineFactor::One) {
        card.SetColorCombine(CombineFn::ScaleOther, factor, CombineLocal::Iterated, other, false);
    }
    void AlphaFrom(CombineOther other) {
        card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant, other, false);
    }

    // The whole screen as two triangles, in perspective (1/w from 0.02 at the left to 0.01 at the
    // right) with the texture repeated twice across it.
    void FullScreen() {
        const VVertex a = Vx(0, 0, 0.02f, 0, 0, 255, 0, 0, 128);
        const VVertex b = Vx(640, 0, 0.01f, 512, 0, 0, 255, 0, 128);
        const VVertex c = Vx(640, 480, 0.01f, 512, 384, 0, 0, 255, 128);
        const VVertex d = Vx(0, 480, 0.02f, 0, 384, 255, 255, 255, 128);
        card.DrawTriangle(a, b, c);
        card.DrawTriangle(a, c, d);
        card.Finish();
    }
};

void CountThreads(benchmark::State& state, const Card& c) {
    state.counters["threads"] = c.card.ThreadCount();
}

void BM_FlatGouraud(benchmark::State& state) {
    Card c;
    c.card.SetDepthMode(DepthMode::Off);
    c.ColorFrom(CombineOther::Iterated);
    c.card.SetChromaKey(false);
    for (auto _ : state) c.FullScreen();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    CountThreads(state, c);
}
BENCHMARK(BM_FlatGouraud);

void PointP8DepthTestWrite(benchmark::State& state, KernelPath path) {
    Card c;
    c.card.SetKernelPath(path);
    c.ColorFrom(CombineOther::Texture);
    c.card.SetTextureFilter(TexFilter::Point);
    c.card.SetDepthFunction(
        Cmp::LEqual); // the same surface again each pass: the test passes, depth is written
    c.card.SetTextureClamp(TexClamp::Wrap, TexClamp::Wrap);
    for (auto _ : state) c.FullScreen();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    CountThreads(state, c);
}

void BM_PointP8DepthTestWrite(benchmark::State& state) {
    PointP8DepthTestWrite(state, Voodoo3D::BestKernelPath());
}
BENCHMARK(BM_PointP8DepthTestWrite);

void BM_PointP8DepthTestWrite_Baseline(benchmark::State& state) {
    PointP8DepthTestWrite(state, KernelPath::Baseline);
}
BENCHMARK(BM_PointP8DepthTestWrite_Baseline);

void BilinearAlphaBlend(benchmark::State& state, int threads, KernelPath path = Voodoo3D::BestKernelPath()) {
    Card c(threads);
    c.card.SetKernelPath(path);
    c.ColorFrom(CombineOther::Texture);
    c.AlphaFrom(CombineOther::Iterated);
    c.card.SetTextureFilter(TexFilter::Bilinear);
    c.card.SetTextureClamp(TexClamp::Wrap, TexClamp::Wrap);
    c.card.SetAlphaBlend(true);
    c.card.SetDepthFunction(Cmp::LEqual);
    c.card.SetDepthMask(false);
    for (auto _ : state) c.FullScreen();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    CountThreads(state, c);
}

void BM_BilinearAlphaBlend(benchmark::State& state) {
    BilinearAlphaBlend(state, 1);
}
BENCHMARK(BM_BilinearAlphaBlend);

void BM_BilinearAlphaBlend_Baseline(benchmark::State& state) {
    BilinearAlphaBlend(state, 1, KernelPath::Baseline);
}
BENCHMARK(BM_BilinearAlphaBlend_Baseline);

void BM_BilinearAlphaBlend_AllCores(benchmark::State& state) {
    BilinearAlphaBlend(state, Voodoo3D::DefaultThreadCount());
}
BENCHMARK(BM_BilinearAlphaBlend_AllCores)->UseRealTime();

// One mission-like frame: the view cleared, then 3,000 small textured triangles (10 x 10 pixel
// quads split in two) with the 3D list's state: darkened texture, texture alpha, alpha blend, W-buffer
// LESS with writes, ordered dither, chroma key.
void Frame3000SmallTriangles(benchmark::State& state, int threads,
                             KernelPath path = Voodoo3D::BestKernelPath()) {
    Card c(threads);
    c.card.SetKernelPath(path);
    c.ColorFrom(CombineOther::Texture, CombineFactor::OneMinusLocal);
    c.AlphaFrom(CombineOther::Texture);
    c.card.SetTextureFilter(TexFilter::Point);
    c.card.SetAlphaBlend(true);
    c.card.SetDither(true);
    c.card.SetDepthFunction(Cmp::Less);
    std::vector<VVertex> tris;
    for (int i = 0; i < 1500; ++i) {
        const float x = float((i % 50) * 12 + 10) + 0.3125f, y = float((i / 50) * 15 + 10) + 0.5625f;
        const float w = 0.01f + 0.0001f * float(i % 37);
        const float s = float(i % 16) * 16, t = float(i % 11) * 16;
        const VVertex a = Vx(x, y, w, s, t, 10, 20, 30, 255),
                      b = Vx(x + 10, y, w, s + 32, t, 40, 30, 20, 255);
        const VVertex cc = Vx(x + 10, y + 10, w, s + 32, t + 32, 0, 0, 0, 255);
        const VVertex d = Vx(x, y + 10, w, s, t + 32, 60, 60, 60, 255);
        tris.insert(tris.end(), {a, b, cc, a, cc, d});
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        c.card.Clear(0xAF9471, 0, 0xFFFF);
        for (size_t i = 0; i < tris.size(); i += 3) c.card.DrawTriangle(tris[i], tris[i + 1], tris[i + 2]);
        c.card.Finish();
        pixels += 1500 * 100;
    }
    state.SetItemsProcessed(pixels);
    state.counters["triangles"] = double(tris.size() / 3);
    CountThreads(state, c);
}

void BM_Frame3000SmallTriangles(benchmark::State& state) {
    Frame3000SmallTriangles(state, 1);
}
BENCHMARK(BM_Frame3000SmallTriangles)->Unit(benchmark::kMillisecond);

// The same frame on one core with the build's own kernels rather than the widest the processor has.
void BM_Frame3000SmallTriangles_Baseline(benchmark::State& state) {
    Frame3000SmallTriangles(state, 1, KernelPath::Baseline);
}
BENCHMARK(BM_Frame3000SmallTriangles_Baseline)->Unit(benchmark::kMillisecond);

void BM_Frame3000SmallTriangles_AllCores(benchmark::State& state) {
    Frame3000SmallTriangles(state, Voodoo3D::DefaultThreadCount());
}
BENCHMARK(BM_Frame3000SmallTriangles_AllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: a plain loop writing point-sampled palette texels with a 16-bit depth test and write,
// no perspective, no key, nothing else. The card's loops are read against it.
void BM_ReferencePlainLoop(benchmark::State& state) {
    std::vector<uint16_t> colour(size_t(Voodoo3D::kStridePixels) * Voodoo3D::kHeight);
    std::vector<uint16_t> depth(colour.size(), 0xFFFF);
    std::vector<uint8_t> texels(256 * 256);
    std::vector<uint32_t> palette(256);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);
    for (int i = 0; i < 256; ++i) palette[i] = uint32_t(i) * 0x10101u;
    const uint16_t z = 0x1234; // the same surface again each pass, as in the card's depth benchmark
    for (auto _ : state) {
        for (int y = 0; y < Voodoo3D::kHeight; ++y) {
            uint16_t* c = colour.data() + size_t(y) * Voodoo3D::kStridePixels;
            uint16_t* d = depth.data() + size_t(y) * Voodoo3D::kStridePixels;
            uint32_t u = uint32_t(y) << 16, v = 0;
            for (int x = 0; x < Voodoo3D::kWidth; ++x, u += 3000, v += 700) {
                if (!(z <= d[x])) continue;
                d[x] = z;
                const uint32_t t = palette[texels[((v >> 16) & 255) * 256 + ((u >> 16) & 255)]];
                c[x] = uint16_t(((t >> 8) & 0xF800) | ((t >> 5) & 0x7E0) | ((t >> 3) & 0x1F));
            }
        }
        benchmark::DoNotOptimize(colour.data());
        benchmark::DoNotOptimize(depth.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_ReferencePlainLoop);

} // namespace

BENCHMARK_MAIN();
