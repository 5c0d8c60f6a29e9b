// The SSE2 and AVX2 forms of the depth run, the masked store and the bilinear weighting against their
// plain scalar forms: every pixel loop shares them, so the loop comparisons alone cannot tell them
// apart. The AVX2 forms are checked where the processor has AVX2.

#include "platform/voodoo/DepthRun.h"
#include "platform/voodoo/PixelOps.h"
#include "platform/voodoo/SpanKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace {

using namespace plat;
using namespace plat::pixel;

#if defined(__SSE2__)
TEST(Lanes, DepthRunMatchesScalarAtTheEncodingEdges) {
    // 1/w values around every boundary of the encoding: below 2^16 of fraction, each power of two,
    // the top of the 32 fraction bits, integer parts (which read as nearest) and the 48-bit wrap.
    const int64_t starts[] = {0,
                              1,
                              0xFFFF,
                              0x10000,
                              0x10001,
                              0x7FFFFFFF,
                              0x80000000ll,
                              0xFFFFFFFFll,
                              0x100000000ll,
                              0xFFFFFFFFFFFFll,
                              0x1000000000000ll,
                              -1,
                              -0x10000,
                              int64_t(1) << 40,
                              (int64_t(1) << 59) + 12345};
    const int64_t steps[] = {0, 1, -1, 0x1234, -0x5678, 0x10000, 0x7FFFFFF, -0x80000000ll, int64_t(1) << 33};
    const bool avx2 = ProcessorHasAvx2();
    std::mt19937 rng(7);
    std::array<uint16_t, kDepthRunMax> stored{};
    for (auto& s : stored) s = uint16_t(rng());
    stored[0] = 0xFFFF;
    stored[1] = 0;
    for (int cmp = 0; cmp < 8; ++cmp) {
        const CmpWindow win = WindowOf(static_cast<Cmp>(cmp));
        for (int64_t w : starts) {
            for (int64_t d : steps) {
                for (int n = 1; n <= kDepthRunMax; ++n) {
                    std::array<uint16_t, kDepthRunMax> a{}, b{};
                    const uint32_t ls = DepthRunScalar(w, d, n, stored.data(), win, a.data());
                    const uint32_t lv = DepthRunSse2(w, d, n, stored.data(), win, b.data());
                    ASSERT_EQ(ls, lv) << "cmp " << cmp << " w " << w << " step " << d << " n " << n;
                    ASSERT_TRUE(std::equal(a.begin(), a.begin() + n, b.begin()))
                        << "cmp " << cmp << " w " << w << " step " << d << " n " << n;
#if defined(PLAT_PIXEL_AVX2)
                    if (avx2) {
                        std::array<uint16_t, kDepthRunMax> c{};
                        ASSERT_EQ(ls, DepthRunAvx2(w, d, n, stored.data(), win, c.data()))
                            << "avx2: cmp " << cmp << " w " << w << " step " << d << " n " << n;
                        ASSERT_TRUE(std::equal(a.begin(), a.begin() + n, c.begin()))
                            << "avx2: cmp " << cmp << " w " << w << " step " << d << " n " << n;
                    }
#endif
                }
            }
        }
    }
    // And plenty of ordinary spans with the stored depth near the incoming one.
    for (int k = 0; k < 20000; ++k) {
        const int64_t w = int64_t(rng() % 0x300000000ull) - 0x10000000;
        const int64_t d = int64_t(int32_t(rng())) >> (rng() % 24);
        std::array<uint16_t, kDepthRunMax> near{};
        for (int i = 0; i < kDepthRunMax; ++i) near[i] = uint16_t(EncodeW(w + d * i) + int(rng() % 5) - 2);
        const CmpWindow win = WindowOf(static_cast<Cmp>(rng() % 8));
        std::array<uint16_t, kDepthRunMax> a{}, b{};
        const int n = 1 + int(rng() % kDepthRunMax);
        const uint32_t ls = DepthRunScalar(w, d, n, near.data(), win, a.data());
        ASSERT_EQ(ls, DepthRunSse2(w, d, n, near.data(), win, b.data()));
        ASSERT_TRUE(std::equal(a.begin(), a.begin() + n, b.begin()));
#if defined(PLAT_PIXEL_AVX2)
        if (avx2) {
            std::array<uint16_t, kDepthRunMax> c{};
            ASSERT_EQ(ls, DepthRunAvx2(w, d, n, near.data(), win, c.data()));
            ASSERT_TRUE(std::equal(a.begin(), a.begin() + n, c.begin()));
        }
#endif
    }
}
#endif

TEST(Lanes, MaskedStoreWritesOnlyTheMarkedPixels) {
    std::mt19937 rng(11);
    for (int k = 0; k < 2000; ++k) {
        const int n = 1 + int(rng() % 16);
        uint32_t mask = rng() & 0xFFFF;
        if (k % 3 == 0) mask = 0xFFFF; // whole groups of eight
        std::array<uint16_t, 20> src{}, a{}, b{};
        for (size_t i = 0; i < src.size(); ++i) {
            src[i] = uint16_t(rng());
            a[i] = b[i] = uint16_t(rng());
        }
        StoreMaskedScalar(a.data(), src.data(), mask, n);
        StoreMasked(b.data(), src.data(), mask, n);
        // The whole arrays agree, so nothing past n was touched either.
        ASSERT_EQ(a, b) << "n " << n << " mask " << mask;
    }
}

TEST(Lanes, BilinearWeightingMatchesTheWordForm) {
    std::mt19937 rng(3);
    auto texel = [&] { return Spread(uint32_t(rng())); };
    // Extreme texels with every fraction, then random ones.
    const uint64_t black = 0, white = Spread(0xFFFFFFFFu);
    for (uint32_t fx = 0; fx < 256; ++fx) {
        for (uint32_t fy = 0; fy < 256; fy += 5) {
            ASSERT_EQ(Bilerp4(white, black, black, white, fx, fy),
                      Bilerp4Scalar(white, black, black, white, fx, fy));
            ASSERT_EQ(Bilerp4(white, white, white, white, fx, fy), white);
        }
    }
    for (int k = 0; k < 100000; ++k) {
        const uint64_t a = texel(), b = texel(), c = texel(), d = texel();
        const uint32_t fx = rng() & 255, fy = rng() & 255;
        ASSERT_EQ(Bilerp4(a, b, c, d, fx, fy), Bilerp4Scalar(a, b, c, d, fx, fy));
    }
}

#if defined(PLAT_PIXEL_AVX2)
TEST(Lanes, PairedAvx2BilinearWeightingMatchesTheWordForm) {
    if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(5);
    const uint64_t black = 0, white = Spread(0xFFFFFFFFu);
    for (int k = 0; k < 100000; ++k) {
        uint64_t ta[4], tb[4];
        for (int i = 0; i < 4; ++i) {
            ta[i] = k < 256 ? (i == 0 || i == 3 ? white : black) : Spread(uint32_t(rng()));
            tb[i] = Spread(uint32_t(rng()));
        }
        // Every fraction at the extremes first, then random ones; the two pixels' fractions differ.
        const uint32_t fxa = k < 256 ? uint32_t(k) : rng() & 255,
                       fya = k < 256 ? 255 - uint32_t(k) : rng() & 255;
        const uint32_t fxb = rng() & 255, fyb = rng() & 255;
        uint64_t outA = 0, outB = 0;
        Bilerp4x2Avx2(ta, fxa, fya, tb, fxb, fyb, outA, outB);
        ASSERT_EQ(outA, Bilerp4Scalar(ta[0], ta[1], ta[2], ta[3], fxa, fya)) << k;
        ASSERT_EQ(outB, Bilerp4Scalar(tb[0], tb[1], tb[2], tb[3], fxb, fyb)) << k;
    }
}
#endif

} // namespace
