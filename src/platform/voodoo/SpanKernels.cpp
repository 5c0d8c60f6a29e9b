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

using namespace pixel;

// How the colour combine unit is set: the settings the game uses, or anything else. TexDirect is
// Tex for an opaque, undithered palette texture with no alpha test, written from the palette's
// finished 565 pixels.
enum class ColorKind : uint8_t { Iter, Const, Tex, TexDark, TexDirect, Any };

inline uint32_t SelectOther(CombineOther o, uint32_t iter, uint32_t tex, uint32_t constant) {
    return o == CombineOther::Iterated ? iter : o == CombineOther::Texture ? tex : constant;
}

inline int SelectOtherAlpha(CombineOther o, int iterA, uint32_t tex, uint32_t constant) {
    return o == CombineOther::Iterated ? iterA : o == CombineOther::Texture ? ChA(tex) : ChA(constant);
}

constexpr int kRun = 16;

// s/w and t/w divided by 1/w: the texture position in 1/256 texel.
PLAT_PIXEL_INLINE void Project(float s, float t, float oow, int64_t& u, int64_t& v) {
    const float inv = 1.0f / oow;
    u = ToFix(s * inv);
    v = ToFix(t * inv);
}

inline int AlphaOf(const RasterState& st, int iterA, uint32_t tex) {
    switch (st.alphaSource) {
    case AlphaSource::Iterated:
        return iterA;
    case AlphaSource::Texture:
        return ChA(tex);
    case AlphaSource::Constant:
        return ChA(st.constant);
    case AlphaSource::Zero:
        return 0;
    case AlphaSource::Combine:
        break;
    }
    CombineIn ai;
    ai.local = 0;
    ai.other = 0;
    ai.localA = st.alphaUnit.local == CombineLocal::Iterated ? iterA : ChA(st.constant);
    ai.otherA = SelectOtherAlpha(st.alphaUnit.other, iterA, tex, st.constant);
    ai.texA = ChA(tex);
    return CombineAlpha(st.alphaUnit, ai);
}

// Texture addressing: both axes clamped, both wrapped, or one of each (read from the state).
enum class Addr : uint8_t { Clamp, Wrap, Mixed };

// The bound texture, copied out of the state once per span so that the loop keeps it in registers.
struct TexCtx {
    const uint8_t* base;
    const uint64_t* lanes;
    const uint32_t* pal565Key;
    int wShift, wMask, hMask, sAnd, tAnd;

    explicit TexCtx(const RasterState& st)
        : base(st.texBase), lanes(st.paletteLanes), pal565Key(st.palette565Key), wShift(st.wShift),
          wMask(st.wMask), hMask(st.hMask), sAnd(st.sAnd), tAnd(st.tAnd) {}

    template <Addr A> PLAT_PIXEL_INLINE int Column(int c) const {
        if constexpr (A == Addr::Wrap) return c & wMask;
        if constexpr (A == Addr::Clamp) return c < 0 ? 0 : c > wMask ? wMask : c;
        return TexelIndex(c, sAnd, wMask);
    }
    template <Addr A> PLAT_PIXEL_INLINE int Row(int c) const {
        if constexpr (A == Addr::Wrap) return c & hMask;
        if constexpr (A == Addr::Clamp) return c < 0 ? 0 : c > hMask ? hMask : c;
        return TexelIndex(c, tAnd, hMask);
    }
    template <Addr A> PLAT_PIXEL_INLINE uint32_t Index(int32_t u, int32_t v) const {
        return uint32_t((Row<A>(v >> 8) << wShift) + Column<A>(u >> 8));
    }
};

// Texel in 16-bit lanes, straight from the lane palette where the format has one.
template <TexKind TK>
PLAT_PIXEL_INLINE uint64_t FetchLanes(const RasterState& st, const TexCtx& tc, uint32_t idx) {
    if constexpr (TK == TexKind::P8) {
        return tc.lanes[tc.base[idx]];
    } else if constexpr (TK == TexKind::Ap88) {
        return (tc.lanes[tc.base[2 * idx]] & 0x0000FFFFFFFFFFFFull) | (uint64_t(tc.base[2 * idx + 1]) << 48);
    } else {
        return Spread(Fetch<TK>(st, idx));
    }
}

// Four texels around the sample point weighted by its 8-bit fraction, in lanes. Coordinates wrap
// modulo 2^32 rather than overflow.
template <TexKind TK, Addr A>
PLAT_PIXEL_INLINE uint64_t BilinearLanes(const RasterState& st, const TexCtx& tc, int32_t u, int32_t v) {
    u = static_cast<int32_t>(static_cast<uint32_t>(u) - 128u);
    v = static_cast<int32_t>(static_cast<uint32_t>(v) - 128u);
    const uint32_t fx = uint32_t(u) & 255, fy = uint32_t(v) & 255;
    const int cx = u >> 8, cy = v >> 8;
    const int x0 = tc.Column<A>(cx), x1 = tc.Column<A>(cx + 1);
    const uint32_t r0 = uint32_t(tc.Row<A>(cy) << tc.wShift), r1 = uint32_t(tc.Row<A>(cy + 1) << tc.wShift);
    return Bilerp4(FetchLanes<TK>(st, tc, r0 + x0), FetchLanes<TK>(st, tc, r0 + x1),
                   FetchLanes<TK>(st, tc, r1 + x0), FetchLanes<TK>(st, tc, r1 + x1), fx, fy);
}

// State read by every pixel, copied out once per span or triangle.
struct Ctx {
    bool depthOn, toBias, plainDepth, depthWrite, needAlpha, alphaTest, chroma, dither, alphaFromTexture,
        alphaFromIterated, listed;
    int bias, biasRef, alphaRef;
    CmpWindow depthWindow, alphaWindow;
    uint32_t chromaRgb, constant;
    uint64_t chromaLanes;

    explicit Ctx(const RasterState& st)
        : depthOn(st.depthMode != DepthMode::Off), toBias(st.depthMode == DepthMode::WBufferCompareToBias),
          plainDepth(!toBias && st.bias == 0), depthWrite(depthOn && st.depthWrite), needAlpha(st.needAlpha),
          alphaTest(st.alphaCmp != Cmp::Always), chroma(st.chroma), dither(st.dither),
          alphaFromTexture(st.alphaSource == AlphaSource::Texture),
          alphaFromIterated(st.alphaSource == AlphaSource::Iterated), bias(st.bias),
          biasRef(st.bias < 0        ? 0
                  : st.bias > 0xFFFF ? 0xFFFF
                                     : st.bias),
          alphaRef(st.alphaRef), depthWindow(st.depthWindow), alphaWindow(st.alphaWindow),
          chromaRgb(st.chromaRgb), constant(st.constant), chromaLanes(Spread(st.chromaRgb)) {
        // The game's 3D list: chroma key, alpha from the texture untested, depth written, dither.
        listed = chroma && needAlpha && alphaFromTexture && !alphaTest && depthWrite && dither;
    }
};

// An iterated channel (12 fraction bits) as 0..255; spans whose iterators stay in range skip the clamp.
template <bool Clamp> PLAT_PIXEL_INLINE int Chan(int64_t v) {
    if constexpr (Clamp) return Clamp255(v);
    return static_cast<int>(v >> 12);
}

// The iterated colour of a span. Where the span stays in range the three channels share one 64-bit
// word (21 bits each, 12 of them fraction): one addition steps all three, and since every value along
// the span is in range, the lanes never disturb each other.
template <bool Clamp> struct IterRgb {
    int64_t r, g, b, dr, dg, db;
    explicit IterRgb(const SpanIn& s) : r(s.r), g(s.g), b(s.b), dr(s.drdx), dg(s.dgdx), db(s.dbdx) {}
    PLAT_PIXEL_INLINE void Step() { r += dr, g += dg, b += db; }
    void Skip(int n) { r += dr * n, g += dg * n, b += db * n; }
    PLAT_PIXEL_INLINE int R() const { return Clamp255(r); }
    PLAT_PIXEL_INLINE int G() const { return Clamp255(g); }
    PLAT_PIXEL_INLINE int B() const { return Clamp255(b); }
};

template <> struct IterRgb<false> {
    uint64_t p, d;
    // The steps alone; wherever a span has two pixels or more they lie within +-2^20.
    int32_t dr, dg, db;
    explicit IterRgb(const SpanIn& s)
        : p((uint64_t(s.r) << 42) + (uint64_t(s.g) << 21) + uint64_t(s.b)),
          d((uint64_t(s.drdx) << 42) + (uint64_t(s.dgdx) << 21) + uint64_t(s.dbdx)), dr(int32_t(s.drdx)),
          dg(int32_t(s.dgdx)), db(int32_t(s.dbdx)) {}
    PLAT_PIXEL_INLINE void Step() { p += d; }
    void Skip(int n) { p += d * uint64_t(n); }
    PLAT_PIXEL_INLINE int R() const { return int(p >> 54) & 0xFF; }
    PLAT_PIXEL_INLINE int G() const { return int(p >> 33) & 0xFF; }
    PLAT_PIXEL_INLINE int B() const { return int(p >> 12) & 0xFF; }
};

// Texel lanes darkened channel by channel: texel x (1 - iterated / 255), out of 256.
#if defined(PLAT_PIXEL_SSE2_LANES)
// Scale256(255 - c) placed in the lane of its channel.
template <int Shift> constexpr std::array<uint64_t, 256> MakeDarkLanes() {
    std::array<uint64_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = uint64_t((255 - c) + ((255 - c) >> 7)) << Shift;
    return t;
}
constinit const std::array<uint64_t, 256> kDarkRed = MakeDarkLanes<32>();
constinit const std::array<uint64_t, 256> kDarkGreen = MakeDarkLanes<16>();
constinit const std::array<uint64_t, 256> kDarkBlue = MakeDarkLanes<0>();
#endif

template <bool Clamp> PLAT_PIXEL_INLINE uint64_t DarkenLanes(uint64_t tex, const IterRgb<Clamp>& it) {
#if defined(PLAT_PIXEL_SSE2_LANES)
    // Each lane times its factor (the alpha lane times 256) stays below 2^16: the 16-bit products
    // are the 64-bit ones.
    const uint64_t f = kDarkRed[it.R()] | kDarkGreen[it.G()] | kDarkBlue[it.B()] | (uint64_t(256) << 48);
    const __m128i p = _mm_mullo_epi16(_mm_cvtsi64_si128(static_cast<int64_t>(tex)),
                                      _mm_cvtsi64_si128(static_cast<int64_t>(f)));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_epi16(p, 8)));
#else
    const uint64_t fr = kScale256Inverse[it.R()], fg = kScale256Inverse[it.G()],
                   fb = kScale256Inverse[it.B()];
    return ((((tex >> 32) & 0xFF) * fr >> 8) << 32) | ((((tex >> 16) & 0xFF) * fg >> 8) << 16) |
           ((tex & 0xFF) * fb >> 8) | (tex & 0x00FF000000000000ull);
#endif
}

PLAT_PIXEL_INLINE uint16_t Pack565DitherLanes(uint64_t l, int x, int y) {
    const int m = ((y & 3) << 2) | (x & 3);
    return static_cast<uint16_t>((kDither5[m][(l >> 32) & 0xFF] << 11) |
                                 (kDither6[m][(l >> 16) & 0xFF] << 5) | kDither5[m][l & 0xFF]);
}

// The pixels of one run whose texels stay in 16-bit lanes through the key, darkening, blend and
// write (the colour is the texture, plain or darkened). Inside: every sample of the run lies in the
// texture, so the texel index needs no wrapping or clamping. Listed: the state of the game's 3D list
// (chroma key, alpha from the texture with no alpha test, depth written, dither), fixed at compile
// time. Steps x, rgb and a past the run.
#if defined(PLAT_PIXEL_SSE2_LANES)
// Per alpha: Scale256(alpha) in the low four 16-bit lanes, 256 less it in the high four.
struct BlendWeights {
    alignas(16) int16_t w[256][8];
};
constexpr BlendWeights MakeBlendWeights() {
    BlendWeights t{};
    for (int a = 0; a < 256; ++a) {
        for (int k = 0; k < 4; ++k) {
            t.w[a][k] = int16_t(a + (a >> 7));
            t.w[a][k + 4] = int16_t(256 - (a + (a >> 7)));
        }
    }
    return t;
}
constinit const BlendWeights kBlendWeights = MakeBlendWeights();

// The 3D list's run with every channel in range, in SSE2 lanes throughout: the same arithmetic as
// DarkenLanes, Lanes565, BlendLanes and the dither tables, whose products all stay below 2^16. The
// iterated colour steps in 32-bit lanes (b, g, r, 0); a zero channel gives the factor 256, so the
// alpha lane passes the darkening unchanged.
template <TexKind TK, Addr A, ColorKind CK, bool Blend, bool Inside>
PLAT_PIXEL_INLINE void ListedRunSse2(const RasterState& st, const Ctx& c, const TexCtx& tc, uint16_t* crow,
                                     uint16_t* drow, const uint16_t* dzs, uint32_t live, int x, int xEnd,
                                     int y, const IterRgb<false>& rgb, uint64_t uv, uint64_t duv) {
    const uint8_t* const dither5 = kDither5[(y & 3) << 2].data();
    const uint8_t* const dither6 = kDither6[(y & 3) << 2].data();
    constexpr uint64_t kField = 0x1FFFFF;
    __m128i it = _mm_setr_epi32(int(rgb.p & kField), int((rgb.p >> 21) & kField), int(rgb.p >> 42), 0);
    const __m128i dit = _mm_setr_epi32(rgb.db, rgb.dg, rgb.dr, 0);
    const __m128i c255 = _mm_set1_epi32(255);
    const __m128i spread = _mm_setr_epi16(2048, 1, 1, 0, 0, 0, 0, 0);
    const __m128i fields = _mm_setr_epi16(int16_t(0xF800), 0x07E0, int16_t(0xF800), 0, 0, 0, 0, 0);
    const __m128i widen = _mm_setr_epi16(264, 8320, 264, 0, 0, 0, 0, 0);
    // Local copies, which the stores below cannot be thought to change.
    const TexCtx tcl = tc;
    const uint64_t key = c.chromaLanes;
    for (int i = 0; x < xEnd; ++x, ++i, it = _mm_add_epi32(it, dit), uv += duv) {
        if (!((live >> i) & 1)) continue;
        const int32_t tu = static_cast<int32_t>(static_cast<uint32_t>(uv >> 32) - 0x80000000u);
        const int32_t tv = static_cast<int32_t>(static_cast<uint32_t>(uv) - 0x80000000u);
        uint64_t lanes;
        if constexpr (Inside) {
            lanes = FetchLanes<TK>(st, tcl, uint32_t(((tv >> 8) << tcl.wShift) + (tu >> 8)));
        } else {
            lanes = FetchLanes<TK>(st, tcl, tcl.Index<A>(tu, tv));
        }
        if (((lanes ^ key) & 0x000000FF00FF00FFull) == 0) continue;
        __m128i out = _mm_cvtsi64_si128(static_cast<int64_t>(lanes));
        if constexpr (CK == ColorKind::TexDark) {
            const __m128i inv = _mm_sub_epi32(c255, _mm_srli_epi32(it, 12));
            const __m128i f = _mm_add_epi32(inv, _mm_srli_epi32(inv, 7));
            out = _mm_srli_epi16(_mm_mullo_epi16(out, _mm_packs_epi32(f, f)), 8);
        }
        if constexpr (Blend) {
            __m128i d = _mm_shufflelo_epi16(_mm_cvtsi32_si128(crow[x]), 0);
            d = _mm_mulhi_epu16(_mm_and_si128(_mm_mullo_epi16(d, spread), fields), widen);
            const __m128i w =
                _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendWeights.w[(lanes >> 48) & 0xFF]));
            const __m128i prod = _mm_mullo_epi16(_mm_unpacklo_epi64(out, d), w);
            out = _mm_srli_epi16(_mm_add_epi16(prod, _mm_srli_si128(prod, 8)), 8);
        }
        drow[x] = dzs[i];
        const int k = (x & 3) << 8;
        crow[x] = static_cast<uint16_t>((dither5[k + _mm_extract_epi16(out, 2)] << 11) |
                                        (dither6[k + _mm_extract_epi16(out, 1)] << 5) |
                                        dither5[k + _mm_extract_epi16(out, 0)]);
    }
}
#endif

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend, bool Clamp, bool Inside, bool Listed>
PLAT_PIXEL_INLINE void LaneRun(const RasterState& st, const Ctx& c, const TexCtx& tc, uint16_t* crow,
                               uint16_t* drow, const uint16_t* dzs, uint32_t live, int& x, int xEnd, int y,
                               IterRgb<Clamp>& rgb, int64_t& a, int64_t dadx, uint64_t uv, uint64_t duv) {
#if defined(PLAT_PIXEL_SSE2_LANES)
    if constexpr (Listed && !Clamp && !Bil) {
        const int n = xEnd - x;
        ListedRunSse2<TK, A, CK, Blend, Inside>(st, c, tc, crow, drow, dzs, live, x, xEnd, y, rgb, uv, duv);
        x = xEnd;
        rgb.Skip(n);
        a += dadx * n;
        return;
    }
#endif
    const uint8_t* const dither5 = kDither5[(y & 3) << 2].data();
    const uint8_t* const dither6 = kDither6[(y & 3) << 2].data();
    int64_t ai = a; // unread, and so dropped, where alpha comes from the texture
    a += dadx * (xEnd - x);
    for (int i = 0; x < xEnd; ++x, ++i, rgb.Step(), ai += dadx, uv += duv) {
        if (!((live >> i) & 1)) continue;
        const int32_t tu = static_cast<int32_t>(static_cast<uint32_t>(uv >> 32) - 0x80000000u);
        const int32_t tv = static_cast<int32_t>(static_cast<uint32_t>(uv) - 0x80000000u);
        uint64_t lanes;
        if constexpr (Bil) {
            lanes = BilinearLanes<TK, A>(st, tc, tu, tv);
        } else if constexpr (Inside) {
            lanes = FetchLanes<TK>(st, tc, uint32_t(((tv >> 8) << tc.wShift) + (tu >> 8)));
        } else {
            lanes = FetchLanes<TK>(st, tc, tc.Index<A>(tu, tv));
        }
        if ((Listed || c.chroma) && ((lanes ^ c.chromaLanes) & 0x000000FF00FF00FFull) == 0) continue;
        uint64_t out = lanes;
        if constexpr (CK == ColorKind::TexDark) out = DarkenLanes<Clamp>(lanes, rgb);
        if constexpr (Listed) {
            if constexpr (Blend) out = BlendLanes(out, crow[x], int(lanes >> 48) & 0xFF);
        } else if (c.needAlpha) {
            const int alpha = c.alphaFromTexture ? int(lanes >> 48) & 0xFF
                              : c.alphaFromIterated
                                  ? Chan<Clamp>(ai)
                                  : AlphaOf(st, Chan<Clamp>(ai), uint32_t(lanes >> 24) & 0xFF000000u);
            if (c.alphaTest && !Passes(c.alphaWindow, alpha, c.alphaRef)) continue;
            if constexpr (Blend) out = BlendLanes(out, crow[x], alpha);
        }
        if (Listed || c.depthWrite) drow[x] = dzs[i];
        if (Listed || c.dither) {
            const int k = x & 3;
            crow[x] = static_cast<uint16_t>((dither5[k * 256 + ((out >> 32) & 0xFF)] << 11) |
                                            (dither6[k * 256 + ((out >> 16) & 0xFF)] << 5) |
                                            dither5[k * 256 + (out & 0xFF)]);
        } else {
            crow[x] = Pack565Lanes(out);
        }
    }
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend, bool Clamp>
inline void SpanBody(const RasterState& st, const Ctx& c, const SpanIn& in) {
    const int y = in.y;
    uint16_t* const crow = st.color + static_cast<size_t>(y) * st.stride;
    uint16_t* const drow = st.depth + static_cast<size_t>(y) * st.stride;
    const TexCtx tc(st);
    const int64_t dadx = in.dadx, dwdx = in.dwdx;
    int64_t a = in.a, w = in.w;
    IterRgb<Clamp> rgb(in);
    // Texels stay in 16-bit lanes through the key, darkening, blend and write when the colour is the
    // texture, plain or darkened.
    constexpr bool kLanes = TK != TexKind::None && (CK == ColorKind::Tex || CK == ColorKind::TexDark);
    const bool listed = !Bil && c.listed;

    // Texture coordinates are divided by 1/w exactly at the ends of runs of kRun pixels and stepped
    // linearly in between.
    float oowEnd = in.oow, sEnd = in.s, tEnd = in.t;
    int64_t uEnd = 0, vEnd = 0;
    if constexpr (TK != TexKind::None) Project(sEnd, tEnd, oowEnd, uEnd, vEnd);

    for (int x = in.x0; x < in.x1;) {
        const int n = in.x1 - x < kRun ? in.x1 - x : kRun;
        const int64_t u0 = uEnd, v0 = vEnd;
        int64_t du = 0, dv = 0;
        if constexpr (TK != TexKind::None) {
            const float fn = static_cast<float>(n);
            oowEnd = oowEnd + in.doowdx * fn;
            sEnd = sEnd + in.dsdx * fn;
            tEnd = tEnd + in.dtdx * fn;
            Project(sEnd, tEnd, oowEnd, uEnd, vEnd);
            // Exact truncating division: the quotients are far from the next integer at this size.
            const double fnd = static_cast<double>(n);
#if defined(PLAT_PIXEL_SSE2_LANES)
            // Both quotients from one packed division: the same correctly rounded results.
            const __m128d q = _mm_div_pd(
                _mm_set_pd(static_cast<double>(vEnd - v0), static_cast<double>(uEnd - u0)), _mm_set1_pd(fnd));
            du = _mm_cvttsd_si64(q);
            dv = _mm_cvttsd_si64(_mm_unpackhi_pd(q, q));
#else
            du = static_cast<int64_t>(static_cast<double>(uEnd - u0) / fnd);
            dv = static_cast<int64_t>(static_cast<double>(vEnd - v0) / fnd);
#endif
        }
        // Depth first, for the whole run: a mask of the pixels that pass and their depth values.
        uint32_t live = (1u << n) - 1;
        uint16_t dzs[kRun];
        if (c.depthOn && c.plainDepth) {
            live = DepthRun(w, dwdx, n, drow + x, c.depthWindow, dzs);
            w += dwdx * n;
        } else if (c.depthOn) {
            live = 0;
            const uint16_t* dp = drow + x;
            for (int i = 0; i < n; ++i, w += dwdx) {
                int dz = static_cast<int>(EncodeW(w));
                if (c.bias != 0) {
                    dz += c.bias;
                    dz = dz < 0 ? 0 : dz;
                    dz = dz > 0xFFFF ? 0xFFFF : dz;
                }
                dzs[i] = static_cast<uint16_t>(dz);
                live |= uint32_t(Passes(c.depthWindow, c.toBias ? c.biasRef : dz, dp[i])) << i;
            }
        }
        if (live == 0) {
            x += n;
            rgb.Skip(n);
            a += dadx * n;
            continue;
        }
        const int xEnd = x + n;
        // u and v share one word, each offset by 2^31 so that both stay positive along the run.
        uint64_t uv = (uint64_t(u0 + 0x80000000ll) << 32) + uint64_t(v0 + 0x80000000ll);
        const uint64_t duv = (uint64_t(du) << 32) + uint64_t(dv);
        if constexpr (CK == ColorKind::TexDirect) {
            // Every pixel of the run is fetched (a texel read has no effect), then the pixels that
            // pass and are not keyed are stored together.
            uint16_t cs[kRun];
            uint32_t keep = live;
            for (int i = 0; i < n; ++i, uv += duv) {
                const int32_t tu = static_cast<int32_t>(static_cast<uint32_t>(uv >> 32) - 0x80000000u);
                const int32_t tv = static_cast<int32_t>(static_cast<uint32_t>(uv) - 0x80000000u);
                const uint32_t e = tc.pal565Key[tc.base[tc.Index<A>(tu, tv)]];
                cs[i] = static_cast<uint16_t>(e);
                keep &= ~((e >> 16) << i);
            }
            StoreMasked(crow + x, cs, keep, n);
            if (c.depthWrite) StoreMasked(drow + x, dzs, keep, n);
            x = xEnd;
            continue;
        }
        if constexpr (kLanes) {
            // Where the whole run samples inside the texture no coordinate needs wrapping or
            // clamping: both are then the identity, and the texel index is a shift and an add.
            bool inside = false;
            if constexpr (A != Addr::Wrap) {
                const int64_t uLimit = int64_t(tc.wMask + 1) << 8, vLimit = int64_t(tc.hMask + 1) << 8;
                const int64_t uLast = u0 + du * (n - 1), vLast = v0 + dv * (n - 1);
                inside = uint64_t(u0) < uint64_t(uLimit) && uint64_t(uLast) < uint64_t(uLimit) &&
                         uint64_t(v0) < uint64_t(vLimit) && uint64_t(vLast) < uint64_t(vLimit);
            }
            if (listed && inside)
                LaneRun<TK, Bil, A, CK, Blend, Clamp, true, true>(st, c, tc, crow, drow, dzs, live, x, xEnd,
                                                                  y, rgb, a, dadx, uv, duv);
            else if (listed)
                LaneRun<TK, Bil, A, CK, Blend, Clamp, false, true>(st, c, tc, crow, drow, dzs, live, x, xEnd,
                                                                   y, rgb, a, dadx, uv, duv);
            else if (inside)
                LaneRun<TK, Bil, A, CK, Blend, Clamp, true, false>(st, c, tc, crow, drow, dzs, live, x, xEnd,
                                                                   y, rgb, a, dadx, uv, duv);
            else
                LaneRun<TK, Bil, A, CK, Blend, Clamp, false, false>(st, c, tc, crow, drow, dzs, live, x, xEnd,
                                                                    y, rgb, a, dadx, uv, duv);
            continue;
        }
        for (int i = 0; x < xEnd; ++x, ++i, rgb.Step(), a += dadx, uv += duv) {
            if (!((live >> i) & 1)) continue;

            const int32_t tu = static_cast<int32_t>(static_cast<uint32_t>(uv >> 32) - 0x80000000u);
            const int32_t tv = static_cast<int32_t>(static_cast<uint32_t>(uv) - 0x80000000u);
            uint32_t tex = 0;
            if constexpr (TK != TexKind::None) {
                if constexpr (Bil) {
                    tex = Gather(BilinearLanes<TK, A>(st, tc, tu, tv));
                } else if constexpr (TK == TexKind::P8) {
                    tex = st.palette[tc.base[tc.Index<A>(tu, tv)]];
                } else {
                    tex = Fetch<TK>(st, tc.Index<A>(tu, tv));
                }
            }

            uint32_t other, color;
            if constexpr (CK == ColorKind::Iter) {
                other = color = Argb(0, rgb.R(), rgb.G(), rgb.B());
            } else if constexpr (CK == ColorKind::Const) {
                other = c.constant;
                color = c.constant & 0xFFFFFF;
            } else if constexpr (CK == ColorKind::Tex) {
                other = tex;
                color = tex & 0xFFFFFF;
            } else if constexpr (CK == ColorKind::TexDark) {
                other = tex;
                color = Argb(0, (ChR(tex) * Scale256(255 - rgb.R())) >> 8,
                             (ChG(tex) * Scale256(255 - rgb.G())) >> 8,
                             (ChB(tex) * Scale256(255 - rgb.B())) >> 8);
            } else {
                const uint32_t iter = Argb(0, rgb.R(), rgb.G(), rgb.B());
                const int iterA = Clamp255(a);
                const CombineUnit& cu = st.colorUnit;
                CombineIn ci;
                ci.local = cu.local == CombineLocal::Iterated ? iter : c.constant;
                ci.other = other = SelectOther(cu.other, iter, tex, c.constant);
                ci.localA = st.alphaUnit.local == CombineLocal::Iterated ? iterA : ChA(c.constant);
                ci.otherA = SelectOtherAlpha(st.alphaUnit.other, iterA, tex, c.constant);
                ci.texA = ChA(tex);
                color = CombineColor(cu, ci);
            }
            if (c.chroma && ((other ^ c.chromaRgb) & 0xFFFFFF) == 0) continue;

            int alpha = 255;
            if (c.needAlpha) {
                alpha = AlphaOf(st, Chan<Clamp>(a), tex);
                if (c.alphaTest && !Passes(c.alphaWindow, alpha, c.alphaRef)) continue;
            }

            if (c.depthWrite) drow[x] = dzs[i];
            if constexpr (Blend) color = BlendOver(color, crow[x], alpha);
            crow[x] = c.dither ? Pack565Dither(color, x, y) : Pack565(color);
        }
    }
}

// An edge stepped down the rows: the first pixel column at or right of the edge on the current row,
// kept exactly with an integer remainder (column = ceil(num / den), num = column * den - rem).
struct EdgeWalk {
    int64_t column = 0, rem = 0, den = 1, stepColumns = 0, stepRem = 0;

    void Start(const TriSetup::Edge& e, int row) {
        const int64_t num = (e.x0 - 8) * e.dy + (int64_t(row) * 16 + 8 - e.y0) * e.dx;
        den = 16 * e.dy;
        const int64_t step = 16 * e.dx; // num grows by this per row
        if (Fits32(num) && Fits32(step) && Fits32(den)) {
            // Small triangles, the common case: the same quotients from the much quicker 32-bit divide.
            column = CeilDiv32(int32_t(num), int32_t(den));
            stepColumns = FloorDiv32(int32_t(step), int32_t(den));
        } else {
            column = CeilDiv(num, den);
            stepColumns = FloorDiv(step, den);
        }
        rem = column * den - num;
        stepRem = step - stepColumns * den;
    }
    static bool Fits32(int64_t v) { return v > INT32_MIN && v <= INT32_MAX; }
    static int32_t FloorDiv32(int32_t n, int32_t d) {
        const int32_t q = n / d;
        return (n % d != 0 && n < 0) ? q - 1 : q;
    }
    static int32_t CeilDiv32(int32_t n, int32_t d) { return -FloorDiv32(-n, d); }
    void Next() {
        column += stepColumns;
        rem -= stepRem;
        if (rem < 0) {
            ++column;
            rem += den;
        }
    }
};

// The integer iterators at column originX of the current row, stepped a row at a time: the same sums
// as the plane equations give, in exact integer arithmetic.
struct RowStart {
    int64_t r, g, b, a, w;
    explicit RowStart(const TriSetup& t) : r(t.r), g(t.g), b(t.b), a(t.a), w(t.w) {}
    void Next(const TriSetup& t) { r += t.drdy, g += t.dgdy, b += t.dbdy, a += t.dady, w += t.dwdy; }
};

// The iterators of the span from column xl on the given row.
inline void SpanAt(const TriSetup& t, const RowStart& rs, int64_t xl, int row, SpanIn& s) {
    const int64_t dx = xl - t.originX, dy = row - t.rowFirst;
    s.r = rs.r + t.step.drdx * dx;
    s.g = rs.g + t.step.dgdx * dx;
    s.b = rs.b + t.step.dbdx * dx;
    s.a = rs.a + t.step.dadx * dx;
    s.w = rs.w + t.step.dwdx * dx;
    auto flt = [](double v) {
        v = v > -1.0e30 ? v : -1.0e30;
        return static_cast<float>(v < 1.0e30 ? v : 1.0e30);
    };
    const double fdx = double(dx), fdy = double(dy);
#if defined(PLAT_PIXEL_SSE2_LANES)
    // The same sums and clamps, two lanes at a time (max and min pick the limit for NaN as the
    // comparisons do).
    (void)flt;
    const __m128d mx = _mm_set1_pd(fdx), my = _mm_set1_pd(fdy);
    const __m128d lo = _mm_set1_pd(-1.0e30), hi = _mm_set1_pd(1.0e30);
    auto at = [&](__m128d base, __m128d ddx, __m128d ddy) {
        const __m128d v = _mm_add_pd(_mm_add_pd(base, _mm_mul_pd(ddx, mx)), _mm_mul_pd(ddy, my));
        return _mm_cvtpd_ps(_mm_min_pd(_mm_max_pd(v, lo), hi));
    };
    const __m128 os =
        at(_mm_setr_pd(t.oow, t.s), _mm_setr_pd(t.doowdx, t.dsdx), _mm_setr_pd(t.doowdy, t.dsdy));
    const __m128 tt = at(_mm_load_sd(&t.t), _mm_load_sd(&t.dtdx), _mm_load_sd(&t.dtdy));
    s.oow = _mm_cvtss_f32(os);
    s.s = _mm_cvtss_f32(_mm_shuffle_ps(os, os, 1));
    s.t = _mm_cvtss_f32(tt);
#else
    s.oow = flt(t.oow + t.doowdx * fdx + t.doowdy * fdy);
    s.s = flt(t.s + t.dsdx * fdx + t.dsdy * fdy);
    s.t = flt(t.t + t.dtdx * fdx + t.dtdy * fdy);
#endif
}

// True when every iterated channel stays within 0..255 over the whole span, so that no pixel needs
// clamping.
inline bool InRange(const SpanIn& s) {
    const int64_t last = s.x1 - s.x0 - 1;
    // 0 <= v < 256 << 12 for every first and last value at once: no bit at 20 or above, sign included.
    auto ends = [last](int64_t v, int64_t d) { return uint64_t(v) | uint64_t(v + d * last); };
    return ((ends(s.r, s.drdx) | ends(s.g, s.dgdx) | ends(s.b, s.dbdx) | ends(s.a, s.dadx)) >> 20) == 0;
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend>
inline void SpanAny(const RasterState& st, const Ctx& c, const SpanIn& in) {
    // The general loop always clamps; the others skip it where the span allows.
    if (CK != ColorKind::Any && InRange(in))
        SpanBody<TK, Bil, A, CK, Blend, false>(st, c, in);
    else
        SpanBody<TK, Bil, A, CK, Blend, true>(st, c, in);
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend>
void SpanLoop(const RasterState& st, const SpanIn& in) {
    const Ctx c(st);
    SpanAny<TK, Bil, A, CK, Blend>(st, c, in);
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend>
void TriangleLoop(const RasterState& st, const TriSetup& t) {
    const Ctx c(st);
    SpanIn s = t.step;
    EdgeWalk longEdge, shortEdge;
    longEdge.Start(t.longEdge, t.rowFirst);
    if (t.rowFirst < t.rowMid) shortEdge.Start(t.upper, t.rowFirst);
    RowStart rs(t);
    // Rows above a band are stepped over, not drawn: the edges and iterators then reach the band's
    // first row exactly as they reach it when every row is drawn.
    for (int row = t.rowFirst; row < t.drawEnd; ++row, longEdge.Next(), shortEdge.Next(), rs.Next(t)) {
        if (row == t.rowMid) shortEdge.Start(t.lower, row);
        if (row < t.drawFirst) continue;
        int64_t xl = longEdge.column, xr = shortEdge.column;
        if (!t.longOnLeft) std::swap(xl, xr);
        if (xl < 0) xl = 0;
        if (xr > st.width) xr = st.width;
        if (xl >= xr) continue;
        SpanAt(t, rs, xl, row, s);
        s.x0 = static_cast<int>(xl);
        s.x1 = static_cast<int>(xr);
        s.y = row;
        SpanAny<TK, Bil, A, CK, Blend>(st, c, s);
    }
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK, bool Blend> PixelLoops Loops() {
    return {&SpanLoop<TK, Bil, A, CK, Blend>, &TriangleLoop<TK, Bil, A, CK, Blend>};
}

template <TexKind TK, bool Bil, Addr A, ColorKind CK> PixelLoops PickBlend(bool blend) {
    return blend ? Loops<TK, Bil, A, CK, true>() : Loops<TK, Bil, A, CK, false>();
}

template <TexKind TK, bool Bil, Addr A> PixelLoops PickColor(ColorKind ck, bool blend) {
    switch (ck) {
    case ColorKind::Tex:
        return PickBlend<TK, Bil, A, ColorKind::Tex>(blend);
    case ColorKind::TexDark:
        return PickBlend<TK, Bil, A, ColorKind::TexDark>(blend);
    default:
        return PickBlend<TK, Bil, A, ColorKind::Any>(blend);
    }
}

template <TexKind TK, Addr A> PixelLoops PickFilter(bool bilinear, ColorKind ck, bool blend) {
    return bilinear ? PickColor<TK, true, A>(ck, blend) : PickColor<TK, false, A>(ck, blend);
}

template <TexKind TK> PixelLoops PickAddr(const RasterState& st, ColorKind ck) {
    if (st.wrapS && st.wrapT) return PickFilter<TK, Addr::Wrap>(st.bilinear, ck, st.blend);
    return PickFilter<TK, Addr::Clamp>(st.bilinear, ck, st.blend);
}

PixelLoops PickUntextured(ColorKind ck, bool blend) {
    constexpr TexKind N = TexKind::None;
    switch (ck) {
    case ColorKind::Iter:
        return PickBlend<N, false, Addr::Mixed, ColorKind::Iter>(blend);
    case ColorKind::Const:
        return PickBlend<N, false, Addr::Mixed, ColorKind::Const>(blend);
    default:
        return PickBlend<N, false, Addr::Mixed, ColorKind::Any>(blend);
    }
}

ColorKind Classify(const CombineUnit& u) {
    if (u.invert) return ColorKind::Any;
    if (u.fn == CombineFn::ScaleOther && u.factor == CombineFactor::One) {
        switch (u.other) {
        case CombineOther::Iterated:
            return ColorKind::Iter;
        case CombineOther::Constant:
            return ColorKind::Const;
        case CombineOther::Texture:
            return ColorKind::Tex;
        }
    }
    if (u.fn == CombineFn::ScaleOther && u.factor == CombineFactor::OneMinusLocal &&
        u.local == CombineLocal::Iterated && u.other == CombineOther::Texture)
        return ColorKind::TexDark;
    if (u.fn == CombineFn::Local && u.local == CombineLocal::Constant && u.other == CombineOther::Constant)
        return ColorKind::Const;
    return ColorKind::Any;
}

} // namespace

PixelLoops SelectLoops(const RasterState& st, bool forceGeneral) {
    ColorKind ck = forceGeneral ? ColorKind::Any : Classify(st.colorUnit);
    if (!st.textured) {
        if (ck == ColorKind::Tex || ck == ColorKind::TexDark) ck = ColorKind::Any;
        return PickUntextured(ck, st.blend);
    }
    if (ck == ColorKind::Iter || ck == ColorKind::Const) ck = ColorKind::Any;
    // The general loop reads the format and the addressing from the state; so does any texture whose
    // axes are addressed differently.
    if (forceGeneral || st.wrapS != st.wrapT)
        return PickFilter<TexKind::Any, Addr::Mixed>(st.bilinear, ck, st.blend);
    switch (st.format) {
    case TexFormat::P8:
        if (ck == ColorKind::Tex && !st.bilinear && !st.blend && !st.dither && !st.needAlpha) {
            return st.wrapS ? Loops<TexKind::P8, false, Addr::Wrap, ColorKind::TexDirect, false>()
                            : Loops<TexKind::P8, false, Addr::Clamp, ColorKind::TexDirect, false>();
        }
        return PickAddr<TexKind::P8>(st, ck);
    case TexFormat::Ap88:
        return PickAddr<TexKind::Ap88>(st, ck);
    case TexFormat::Rgb565:
        return PickAddr<TexKind::Rgb565>(st, ck);
    default:
        return PickAddr<TexKind::Any>(st, ck);
    }
}

} // namespace plat
