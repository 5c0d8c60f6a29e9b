#include "platform/voodoo/SpanKernels.h"

#include "platform/voodoo/DepthRun.h"
#include "platform/voodoo/PixelOps.h"

#include <climits>
#include <utility>

namespace plat {
namespace pixel {

namespace {

constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// floor(c * max / 255 + m / 16): averaged over the 16 thresholds this is the exact scaled value, and
// 0 and 255 stay black and full.
template <int Max> constexpr DitherTable MakeDither() {
    DitherTable t{};
    for (int m = 0; m < 16; ++m) {
        for (int c = 0; c < 256; ++c) t[m][c] = uint8_t((c * Max * 16 + kBayer[m] * 255) / (255 * 16));
    }
    return t;
}

constexpr uint64_t Expand5(uint64_t v) {
    return (v << 3) | (v >> 2);
}

constexpr std::array<uint64_t, 1024> MakeLanesRedBlue() {
    std::array<uint64_t, 1024> t{};
    for (uint64_t i = 0; i < 1024; ++i) t[i] = (Expand5(i >> 5) << 32) | Expand5(i & 31);
    return t;
}

constexpr std::array<uint64_t, 64> MakeLanesGreen() {
    std::array<uint64_t, 64> t{};
    for (uint64_t g = 0; g < 64; ++g) t[g] = ((g << 2) | (g >> 4)) << 16;
    return t;
}

template <bool Inverse> constexpr std::array<uint16_t, 256> MakeScale() {
    std::array<uint16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int f = Inverse ? 255 - c : c;
        t[c] = uint16_t(f + (f >> 7));
    }
    return t;
}

} // namespace

#if defined(PLAT_PIXEL_SSE2_LANES)
constexpr LerpWeights MakeLerpWeights() {
    LerpWeights t{};
    for (int f = 0; f < 256; ++f) {
        for (int k = 0; k < 4; ++k) {
            t.w[f][2 * k] = int16_t(256 - f);
            t.w[f][2 * k + 1] = int16_t(f);
        }
    }
    return t;
}
constinit const LerpWeights kLerpWeights = MakeLerpWeights();
#endif

constinit const DitherTable kDither5 = MakeDither<31>();
constinit const DitherTable kDither6 = MakeDither<63>();
constinit const std::array<uint64_t, 1024> kLanesRedBlue = MakeLanesRedBlue();
constinit const std::array<uint64_t, 64> kLanesGreen = MakeLanesGreen();
constinit const std::array<uint16_t, 256> kScale256 = MakeScale<false>();
constinit const std::array<uint16_t, 256> kScale256Inverse = MakeScale<true>();

} // namespace pixel

namespace {

// The kernels a loop is built from: the build's own (SSE2 on x86-64), or AVX2 where the processor has
// it. Both give the same pixels.
enum class Isa : uint8_t { Base, Avx2 };

namespace base_kernels {
constexpr Isa kIsa = Isa::Base;
#include "platform/voodoo/SpanLoops.inc"
} // namespace base_kernels

#if defined(PLAT_PIXEL_AVX2)
// Only the functions defined here are compiled for AVX2 (the headers' helpers above keep the build's
// own target), so nothing outside these loops needs the processor to have it.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2_kernels {
constexpr Isa kIsa = Isa::Avx2;
#include "platform/voodoo/SpanLoops.inc"
} // namespace avx2_kernels
#pragma GCC pop_options
#endif

} // namespace

bool ProcessorHasAvx2() {
#if defined(PLAT_PIXEL_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool DirectTexels(const RasterState& st, bool forceGeneral) {
    return !forceGeneral && st.textured && st.format == TexFormat::P8 && st.wrapS == st.wrapT &&
           !st.bilinear && !st.blend && !st.dither && !st.needAlpha &&
           st.colorUnit.fn == CombineFn::ScaleOther && st.colorUnit.factor == CombineFactor::One &&
           st.colorUnit.other == CombineOther::Texture && !st.colorUnit.invert;
}

PixelLoops SelectLoops(const RasterState& st, bool forceGeneral, KernelPath path) {
#if defined(PLAT_PIXEL_AVX2)
    if (path == KernelPath::Avx2 && ProcessorHasAvx2()) return avx2_kernels::Select(st, forceGeneral);
#else
    (void)path;
#endif
    return base_kernels::Select(st, forceGeneral);
}

} // namespace plat
