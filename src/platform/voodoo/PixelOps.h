#pragma once
// The per-pixel arithmetic of the card: depth encoding and tests, texel decoding, lane arithmetic,
// the combine equation, blending and the 565 write with or without ordered dither. The span loops
// are built from these pieces only, so every specialised loop computes what the general one does.

#include "platform/voodoo/RasterState.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// GCC only: the span loops are compiled for AVX2 under GCC's target pragma, which clang ignores.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
// AVX2 forms of the hottest kernels, compiled for AVX2 function by function (never the whole build)
// and run only where the processor has it.
#define PLAT_PIXEL_AVX2 1
#define PLAT_PIXEL_AVX2_FN [[gnu::target("avx2")]] inline
// The same, for the small pieces the AVX2 loops are built from: always inlined.
#define PLAT_PIXEL_AVX2_INLINE [[gnu::always_inline, gnu::target("avx2")]] inline
#endif

// The helpers below sit in the innermost pixel loops: they are always inlined.
#if defined(__GNUC__)
#define PLAT_PIXEL_INLINE [[gnu::always_inline]] inline
#else
#define PLAT_PIXEL_INLINE inline
#endif

// The shared lookup tables live in this library only: hidden, they are addressed directly rather than
// through the position-independent code's indirection table, which costs a register in every loop.
#if defined(__GNUC__)
#define PLAT_PIXEL_TABLE [[gnu::visibility("hidden")]]
#else
#define PLAT_PIXEL_TABLE
#endif

namespace plat::pixel {

// 1/w in 16.32 fixed point to the 16-bit W-buffer value: 4 bits of exponent (leading zeros of the
// fraction), 12 bits of inverted mantissa, so nearer (larger 1/w) is smaller. Bits above the 16
// integer bits are not seen at all: 1/w = 65536 (2^48) has no visible bit and lands at 0xFFFF.
// Written without branches: along a span the cases mix freely and would defeat prediction.
PLAT_PIXEL_INLINE uint32_t EncodeW(int64_t w1632) {
    const uint64_t v = static_cast<uint64_t>(w1632) & 0xFFFFFFFFFFFFull;
    const uint32_t f = static_cast<uint32_t>(v);
    // Bit 15 set changes nothing where the count matters (f >= 2^16) and keeps the count defined.
    const uint32_t lz = static_cast<uint32_t>(std::countl_zero(f | 0x8000u));
    uint32_t out = (lz << 12) | ((~(f << (lz + 1))) >> 20);
    out = f < 0x10000u ? 0xFFFFu : out;
    return (v >> 32) ? 0u : out;
}

// A comparison of a (incoming) with b (stored), both 0..65535, as a window on d = b - a taken modulo
// 2^17: it passes when (d - lo) mod 2^17 <= len. One subtraction and one compare, whatever the function.
constexpr CmpWindow WindowOf(Cmp cmp) {
    switch (cmp) {
    case Cmp::Never:
        return {65536, 0}; // d is never +-65536
    case Cmp::Less:
        return {1, 65534};
    case Cmp::Equal:
        return {0, 0};
    case Cmp::LEqual:
        return {0, 65535};
    case Cmp::Greater:
        return {-65535, 65534};
    case Cmp::NotEqual:
        return {1, 131070};
    case Cmp::GEqual:
        return {-65535, 65535};
    case Cmp::Always:
        return {0, 131071};
    }
    return {65536, 0};
}

PLAT_PIXEL_INLINE bool Passes(CmpWindow w, int a, int b) {
    return (static_cast<uint32_t>(b - a - w.lo) & 0x1FFFFu) <= w.len;
}

PLAT_PIXEL_INLINE int Clamp255(int64_t fixed12) {
    int64_t v = fixed12 >> 12;
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

PLAT_PIXEL_INLINE int Clamp8(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

PLAT_PIXEL_INLINE uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

inline int ChA(uint32_t c) {
    return int(c >> 24);
}
inline int ChR(uint32_t c) {
    return int((c >> 16) & 0xFF);
}
inline int ChG(uint32_t c) {
    return int((c >> 8) & 0xFF);
}
inline int ChB(uint32_t c) {
    return int(c & 0xFF);
}

PLAT_PIXEL_INLINE uint32_t Expand565(uint16_t p) {
    uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

PLAT_PIXEL_INLINE uint16_t Pack565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Rows [rowLo, rowHi) of a buffer set to one value over width pixels: the first row filled, the others
// copied from it in whole blocks rather than stored pixel by pixel.
inline void FillRows(uint16_t* buffer, int stride, int width, int rowLo, int rowHi, uint16_t value) {
    if (rowLo >= rowHi || width <= 0) return;
    uint16_t* const first = buffer + static_cast<size_t>(rowLo) * stride;
    for (int x = 0; x < width; ++x) first[x] = value;
    for (int y = rowLo + 1; y < rowHi; ++y)
        std::memcpy(buffer + static_cast<size_t>(y) * stride, first,
                    static_cast<size_t>(width) * sizeof(uint16_t));
}

// Ordered 4x4 dither, 8 bits to 5 and to 6: index (y & 3) * 4 + (x & 3), then the channel value.
using DitherTable = std::array<std::array<uint8_t, 256>, 16>;
PLAT_PIXEL_TABLE extern const DitherTable kDither5;
PLAT_PIXEL_TABLE extern const DitherTable kDither6;

PLAT_PIXEL_INLINE uint16_t Pack565Dither(uint32_t c, int x, int y) {
    int m = ((y & 3) << 2) | (x & 3);
    return static_cast<uint16_t>((kDither5[m][ChR(c)] << 11) | (kDither6[m][ChG(c)] << 5) |
                                 kDither5[m][ChB(c)]);
}

// ---- texels ----------------------------------------------------------------------------------------

inline uint32_t Expand4(uint32_t v) {
    return v * 17;
}

inline uint32_t DecodeNcc(const NccTable& t, uint32_t byte, uint32_t alpha) {
    int y = t.y[byte >> 4];
    const auto& i = t.i[(byte >> 2) & 3];
    const auto& q = t.q[byte & 3];
    return Argb(int(alpha), Clamp8(y + i[0] + q[0]), Clamp8(y + i[1] + q[1]), Clamp8(y + i[2] + q[2]));
}

// Texel number idx of the bound level as 0xAARRGGBB; formats without alpha give alpha 255.
inline uint32_t FetchAny(const RasterState& st, uint32_t idx) {
    const uint8_t* p = st.texBase;
    switch (st.format) {
    case TexFormat::P8:
        return st.palette[p[idx]];
    case TexFormat::Ap88:
        return (uint32_t(p[2 * idx + 1]) << 24) | (st.palette[p[2 * idx]] & 0xFFFFFF);
    case TexFormat::Rgb565:
        return Expand565(uint16_t(p[2 * idx] | (p[2 * idx + 1] << 8)));
    case TexFormat::Rgb332: {
        uint32_t v = p[idx], r = v >> 5, g = (v >> 2) & 7, b = v & 3;
        return Argb(255, int((r << 5) | (r << 2) | (r >> 1)), int((g << 5) | (g << 2) | (g >> 1)),
                    int(b * 85));
    }
    case TexFormat::Yiq422:
        return DecodeNcc(*st.ncc, p[idx], 255);
    case TexFormat::Alpha8:
        return Argb(p[idx], p[idx], p[idx], p[idx]);
    case TexFormat::Intensity8:
        return Argb(255, p[idx], p[idx], p[idx]);
    case TexFormat::AlphaIntensity44: {
        int i = int(Expand4(p[idx] & 15u));
        return Argb(int(Expand4(p[idx] >> 4)), i, i, i);
    }
    case TexFormat::Argb8332: {
        uint32_t v = p[2 * idx], r = v >> 5, g = (v >> 2) & 7, b = v & 3;
        return Argb(p[2 * idx + 1], int((r << 5) | (r << 2) | (r >> 1)), int((g << 5) | (g << 2) | (g >> 1)),
                    int(b * 85));
    }
    case TexFormat::Ayiq8422:
        return DecodeNcc(*st.ncc, p[2 * idx], p[2 * idx + 1]);
    case TexFormat::Argb1555: {
        uint32_t v = uint32_t(p[2 * idx] | (p[2 * idx + 1] << 8));
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return Argb((v & 0x8000) ? 255 : 0, int((r << 3) | (r >> 2)), int((g << 3) | (g >> 2)),
                    int((b << 3) | (b >> 2)));
    }
    case TexFormat::Argb4444: {
        uint32_t v = uint32_t(p[2 * idx] | (p[2 * idx + 1] << 8));
        return Argb(int(Expand4(v >> 12)), int(Expand4((v >> 8) & 15)), int(Expand4((v >> 4) & 15)),
                    int(Expand4(v & 15)));
    }
    case TexFormat::AlphaIntensity88:
        return Argb(p[2 * idx + 1], p[2 * idx], p[2 * idx], p[2 * idx]);
    }
    return 0;
}

enum class TexKind : uint8_t { None, P8, Ap88, Rgb565, Any };

template <TexKind TK> PLAT_PIXEL_INLINE uint32_t Fetch(const RasterState& st, uint32_t idx) {
    const uint8_t* p = st.texBase;
    if constexpr (TK == TexKind::P8) {
        return st.palette[p[idx]];
    } else if constexpr (TK == TexKind::Ap88) {
        return (uint32_t(p[2 * idx + 1]) << 24) | (st.palette[p[2 * idx]] & 0xFFFFFF);
    } else if constexpr (TK == TexKind::Rgb565) {
        return Expand565(uint16_t(p[2 * idx] | (p[2 * idx + 1] << 8)));
    } else {
        return FetchAny(st, idx);
    }
}

// Float 1/256-texel coordinate to an integer, truncated toward zero; NaN and values out of range give
// INT32_MIN on every machine (the x86 conversion's own answer), never undefined behaviour.
PLAT_PIXEL_INLINE int32_t ToFix(float v) {
#if defined(__SSE2__)
    return _mm_cvttss_si32(_mm_set_ss(v));
#else
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
#endif
}

// Texel column or row: wrapping keeps the low bits (andMask = size - 1), clamping pins to the edges
// (andMask = all ones); either way the result lies in 0..mask.
PLAT_PIXEL_INLINE int TexelIndex(int c, int andMask, int mask) {
    c &= andMask;
    c = c < 0 ? 0 : c;
    return c > mask ? mask : c;
}

PLAT_PIXEL_INLINE uint64_t Spread(uint32_t c) {
    uint64_t v = c;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}

PLAT_PIXEL_INLINE uint32_t Gather(uint64_t v) {
    v &= 0x00FF00FF00FF00FFull;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(v | (v >> 16));
}

PLAT_PIXEL_INLINE uint64_t Lerp4(uint64_t a, uint64_t b, uint32_t f) {
    return ((a * (256 - f) + b * f) >> 8) & 0x00FF00FF00FF00FFull;
}

#if defined(__SSE2__) && defined(__x86_64__)
#define PLAT_PIXEL_SSE2_LANES 1
// The bilinear weighting in 16-bit lanes: each pair of neighbours interleaved and multiplied by
// (256 - f, f) with one multiply-add. Every product and sum stays far inside 32 bits and is floored
// by the same shift, so the result is exactly that of the 64-bit form below.
struct LerpWeights {
    alignas(16) int16_t w[256][8];
};
PLAT_PIXEL_TABLE extern const LerpWeights kLerpWeights;

PLAT_PIXEL_INLINE __m128i WeightsOf(uint32_t f) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights.w[f & 255]));
}

PLAT_PIXEL_INLINE uint64_t Bilerp4(uint64_t t00, uint64_t t01, uint64_t t10, uint64_t t11, uint32_t fx,
                                   uint32_t fy) {
    const __m128i wx = WeightsOf(fx);
    const __m128i top = _mm_madd_epi16(_mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<int64_t>(t00)),
                                                          _mm_cvtsi64_si128(static_cast<int64_t>(t01))),
                                       wx);
    const __m128i bot = _mm_madd_epi16(_mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<int64_t>(t10)),
                                                          _mm_cvtsi64_si128(static_cast<int64_t>(t11))),
                                       wx);
    // top in lanes 0-3, bottom in 4-7, then each channel's pair side by side.
    const __m128i rows = _mm_packs_epi32(_mm_srli_epi32(top, 8), _mm_srli_epi32(bot, 8));
    const __m128i mixed = _mm_madd_epi16(_mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8)), WeightsOf(fy));
    const __m128i out = _mm_srli_epi32(mixed, 8);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi32(out, out)));
}
#endif

#if defined(PLAT_PIXEL_AVX2)
// Two pixels' weighting at once, one in each half of the register, by the same steps as Bilerp4.
PLAT_PIXEL_AVX2_FN void Bilerp4x2Avx2(const uint64_t ta[4], uint32_t fxa, uint32_t fya, const uint64_t tb[4],
                                      uint32_t fxb, uint32_t fyb, uint64_t& outA, uint64_t& outB) {
    // (Lambdas would not inherit the function's target: the halves are joined in line.)
    const __m256i wx = _mm256_inserti128_si256(_mm256_castsi128_si256(WeightsOf(fxa)), WeightsOf(fxb), 1);
    const __m256i wy = _mm256_inserti128_si256(_mm256_castsi128_si256(WeightsOf(fya)), WeightsOf(fyb), 1);
    // Per half, 64-bit lane 0: t00 (then t01), lane 1: t10 (then t11).
    const __m256i t0 = _mm256_set_epi64x(static_cast<int64_t>(tb[2]), static_cast<int64_t>(tb[0]),
                                         static_cast<int64_t>(ta[2]), static_cast<int64_t>(ta[0]));
    const __m256i t1 = _mm256_set_epi64x(static_cast<int64_t>(tb[3]), static_cast<int64_t>(tb[1]),
                                         static_cast<int64_t>(ta[3]), static_cast<int64_t>(ta[1]));
    const __m256i top = _mm256_madd_epi16(_mm256_unpacklo_epi16(t0, t1), wx);
    const __m256i bot = _mm256_madd_epi16(_mm256_unpackhi_epi16(t0, t1), wx);
    const __m256i rows = _mm256_packs_epi32(_mm256_srli_epi32(top, 8), _mm256_srli_epi32(bot, 8));
    const __m256i mixed = _mm256_madd_epi16(_mm256_unpacklo_epi16(rows, _mm256_bsrli_epi128(rows, 8)), wy);
    const __m256i out = _mm256_srli_epi32(mixed, 8);
    const __m256i packed = _mm256_packs_epi32(out, out);
    outA = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(packed)));
    outB = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_extracti128_si256(packed, 1)));
}
#endif

// The same weighting in 64-bit words only.
PLAT_PIXEL_INLINE uint64_t Bilerp4Scalar(uint64_t t00, uint64_t t01, uint64_t t10, uint64_t t11, uint32_t fx,
                                         uint32_t fy) {
    return Lerp4(Lerp4(t00, t01, fx), Lerp4(t10, t11, fx), fy);
}

#if !defined(PLAT_PIXEL_SSE2_LANES)
PLAT_PIXEL_INLINE uint64_t Bilerp4(uint64_t t00, uint64_t t01, uint64_t t10, uint64_t t11, uint32_t fx,
                                   uint32_t fy) {
    return Bilerp4Scalar(t00, t01, t10, t11, fx, fy);
}
#endif

// ---- combine ---------------------------------------------------------------------------------------

// A 0..255 factor as a multiplier out of 256: 0 stays 0 and 255 becomes 256.
PLAT_PIXEL_INLINE int Scale256(int f) {
    return f + (f >> 7);
}

struct CombineIn {
    uint32_t local; // colour unit: local colour; alpha unit: unused
    uint32_t other;
    int localA;
    int otherA;
    int texA;
};

inline int FactorValue(CombineFactor f, int localC, const CombineIn& in) {
    switch (f) {
    case CombineFactor::Zero:
        return 0;
    case CombineFactor::Local:
        return localC;
    case CombineFactor::OtherAlpha:
        return in.otherA;
    case CombineFactor::LocalAlpha:
        return in.localA;
    case CombineFactor::TextureAlpha:
        return in.texA;
    case CombineFactor::One:
        return 255;
    case CombineFactor::OneMinusLocal:
        return 255 - localC;
    case CombineFactor::OneMinusOtherAlpha:
        return 255 - in.otherA;
    case CombineFactor::OneMinusLocalAlpha:
        return 255 - in.localA;
    case CombineFactor::OneMinusTextureAlpha:
        return 255 - in.texA;
    }
    return 0;
}

inline int CombineChannel(const CombineUnit& u, int local, int other, const CombineIn& in) {
    int f = Scale256(FactorValue(u.factor, local, in));
    int v = 0;
    switch (u.fn) {
    case CombineFn::Zero:
        v = 0;
        break;
    case CombineFn::Local:
        v = local;
        break;
    case CombineFn::LocalAlpha:
        v = in.localA;
        break;
    case CombineFn::ScaleOther:
        v = (other * f) >> 8;
        break;
    case CombineFn::ScaleOtherAddLocal:
        v = ((other * f) >> 8) + local;
        break;
    case CombineFn::ScaleOtherAddLocalAlpha:
        v = ((other * f) >> 8) + in.localA;
        break;
    case CombineFn::ScaleOtherMinusLocal:
        v = ((other - local) * f) >> 8;
        break;
    case CombineFn::ScaleOtherMinusLocalAddLocal:
        v = (((other - local) * f) >> 8) + local;
        break;
    case CombineFn::ScaleOtherMinusLocalAddLocalAlpha:
        v = (((other - local) * f) >> 8) + in.localA;
        break;
    case CombineFn::MinusLocalAddLocal:
        v = ((-local * f) >> 8) + local;
        break;
    case CombineFn::MinusLocalAddLocalAlpha:
        v = ((-local * f) >> 8) + in.localA;
        break;
    }
    v = Clamp8(v);
    return u.invert ? 255 - v : v;
}

inline uint32_t CombineColor(const CombineUnit& u, const CombineIn& in) {
    return Argb(0, CombineChannel(u, ChR(in.local), ChR(in.other), in),
                CombineChannel(u, ChG(in.local), ChG(in.other), in),
                CombineChannel(u, ChB(in.local), ChB(in.other), in));
}

inline int CombineAlpha(const CombineUnit& u, const CombineIn& in) {
    return CombineChannel(u, in.localA, in.otherA, in);
}

// A 565 pixel in 16-bit lanes (alpha lane 0), and back: the lane forms of Spread(Expand565(p)) and
// Pack565(Gather(l)).
// Lanes of a 565 pixel from two small tables: red and blue by (r5 << 5 | b5), green by g6.
PLAT_PIXEL_TABLE extern const std::array<uint64_t, 1024> kLanesRedBlue;
PLAT_PIXEL_TABLE extern const std::array<uint64_t, 64> kLanesGreen;

PLAT_PIXEL_INLINE uint64_t Lanes565(uint16_t p) {
    return kLanesRedBlue[((p >> 6) & 0x3E0) | (p & 0x1F)] | kLanesGreen[(p >> 5) & 0x3F];
}

PLAT_PIXEL_INLINE uint16_t Pack565Lanes(uint64_t l) {
    return static_cast<uint16_t>(((l >> 24) & 0xF800) | ((l >> 13) & 0x07E0) | ((l >> 3) & 0x001F));
}

// Scale256(c) and Scale256(255 - c) by table.
PLAT_PIXEL_TABLE extern const std::array<uint16_t, 256> kScale256;
PLAT_PIXEL_TABLE extern const std::array<uint16_t, 256> kScale256Inverse;

PLAT_PIXEL_INLINE uint64_t BlendLanes(uint64_t src, uint16_t dst565, int alpha) {
    const uint64_t f = kScale256[alpha & 0xFF];
    return ((src * f + Lanes565(dst565) * (256 - f)) >> 8) & 0x00FF00FF00FF00FFull;
}

// src over dst by the source alpha, per channel, out of 256.
PLAT_PIXEL_INLINE uint32_t BlendOver(uint32_t src, uint16_t dst565, int alpha) {
    uint32_t f = uint32_t(Scale256(alpha));
    uint64_t s = Spread(src), d = Spread(Expand565(dst565));
    return Gather((s * f + d * (256 - f)) >> 8);
}

} // namespace plat::pixel
