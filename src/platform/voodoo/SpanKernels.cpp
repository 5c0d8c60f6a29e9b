#include "platform/voodoo/SpanKernels.h"

#include "platform/voodoo/PixelOps.h"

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

} // namespace

constinit const DitherTable kDither5 = MakeDither<31>();
constinit const DitherTable kDither6 = MakeDither<63>();

} // namespace pixel

namespace {

using namespace pixel;

// How the colour combine unit is set: the four settings the game uses, or anything else.
enum class ColorKind : uint8_t { Iter, Const, Tex, TexDark, Any };

inline uint32_t IterColor(int64_t r, int64_t g, int64_t b) {
    return Argb(0, Clamp255(r), Clamp255(g), Clamp255(b));
}

inline uint32_t SelectOther(CombineOther o, uint32_t iter, uint32_t tex, uint32_t constant) {
    return o == CombineOther::Iterated ? iter : o == CombineOther::Texture ? tex : constant;
}

inline int SelectOtherAlpha(CombineOther o, int iterA, uint32_t tex, uint32_t constant) {
    return o == CombineOther::Iterated ? iterA : o == CombineOther::Texture ? ChA(tex) : ChA(constant);
}

constexpr int kRun = 16;

// s/w and t/w divided by 1/w: the texture position in 1/256 texel.
inline void Project(float s, float t, float oow, int64_t& u, int64_t& v) {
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

template <TexKind TK, bool Bilinear, ColorKind CK, bool Blend>
void SpanKernel(const RasterState& st, const SpanIn& in) {
    const int y = in.y;
    uint16_t* const crow = st.color + static_cast<size_t>(y) * st.stride;
    uint16_t* const drow = st.depth + static_cast<size_t>(y) * st.stride;
    const bool depthOn = st.depthMode != DepthMode::Off;
    const bool toBias = st.depthMode == DepthMode::WBufferCompareToBias;
    const int bias = st.bias;
    const int biasRef = bias < 0 ? 0 : bias > 0xFFFF ? 0xFFFF : bias;
    const uint32_t depthBits = st.depthBits;
    const bool depthWrite = depthOn && st.depthWrite;
    const bool needAlpha = st.needAlpha;
    const uint32_t alphaBits = st.alphaBits;
    const int alphaRef = st.alphaRef;
    const bool chroma = st.chroma;
    const uint32_t chromaRgb = st.chromaRgb;
    const bool dither = st.dither;
    const uint32_t constant = st.constant;

    const int64_t drdx = in.drdx, dgdx = in.dgdx, dbdx = in.dbdx, dadx = in.dadx, dwdx = in.dwdx;
    int64_t r = in.r, g = in.g, b = in.b, a = in.a, w = in.w;

    // Texture coordinates are divided by 1/w exactly at the ends of runs of kRun pixels and stepped
    // linearly in between.
    float oowEnd = in.oow, sEnd = in.s, tEnd = in.t;
    int64_t uEnd = 0, vEnd = 0;
    if constexpr (TK != TexKind::None) Project(sEnd, tEnd, oowEnd, uEnd, vEnd);

    for (int x = in.x0; x < in.x1;) {
        const int n = in.x1 - x < kRun ? in.x1 - x : kRun;
        int64_t u = uEnd, v = vEnd, du = 0, dv = 0;
        if constexpr (TK != TexKind::None) {
            const float fn = static_cast<float>(n);
            oowEnd = oowEnd + in.doowdx * fn;
            sEnd = sEnd + in.dsdx * fn;
            tEnd = tEnd + in.dtdx * fn;
            Project(sEnd, tEnd, oowEnd, uEnd, vEnd);
            du = (uEnd - u) / n;
            dv = (vEnd - v) / n;
        }
        const int xEnd = x + n;
        for (; x < xEnd; ++x, r += drdx, g += dgdx, b += dbdx, a += dadx, w += dwdx, u += du, v += dv) {
            int dz = 0;
            if (depthOn) {
                dz = static_cast<int>(EncodeW(w)) + bias;
                dz = dz < 0 ? 0 : dz;
                dz = dz > 0xFFFF ? 0xFFFF : dz;
                if (!Passes(depthBits, toBias ? biasRef : dz, drow[x])) continue;
            }

            uint32_t tex = 0;
            if constexpr (TK != TexKind::None) {
                const int32_t tu = static_cast<int32_t>(static_cast<uint32_t>(u));
                const int32_t tv = static_cast<int32_t>(static_cast<uint32_t>(v));
                if constexpr (Bilinear) {
                    tex = SampleBilinear<TK>(st, tu, tv);
                } else {
                    tex = SamplePoint<TK>(st, tu, tv);
                }
            }

            uint32_t other, color;
            if constexpr (CK == ColorKind::Iter) {
                other = color = IterColor(r, g, b);
            } else if constexpr (CK == ColorKind::Const) {
                other = constant;
                color = constant & 0xFFFFFF;
            } else if constexpr (CK == ColorKind::Tex) {
                other = tex;
                color = tex & 0xFFFFFF;
            } else if constexpr (CK == ColorKind::TexDark) {
                other = tex;
                color = Argb(0, (ChR(tex) * Scale256(255 - Clamp255(r))) >> 8,
                             (ChG(tex) * Scale256(255 - Clamp255(g))) >> 8,
                             (ChB(tex) * Scale256(255 - Clamp255(b))) >> 8);
            } else {
                const uint32_t iter = IterColor(r, g, b);
                const int iterA = Clamp255(a);
                const CombineUnit& cu = st.colorUnit;
                CombineIn ci;
                ci.local = cu.local == CombineLocal::Iterated ? iter : constant;
                ci.other = other = SelectOther(cu.other, iter, tex, constant);
                ci.localA = st.alphaUnit.local == CombineLocal::Iterated ? iterA : ChA(constant);
                ci.otherA = SelectOtherAlpha(st.alphaUnit.other, iterA, tex, constant);
                ci.texA = ChA(tex);
                color = CombineColor(cu, ci);
            }
            if (chroma && ((other ^ chromaRgb) & 0xFFFFFF) == 0) continue;

            int alpha = 255;
            if (needAlpha) {
                alpha = AlphaOf(st, Clamp255(a), tex);
                if (!Passes(alphaBits, alpha, alphaRef)) continue;
            }

            if (depthWrite) drow[x] = static_cast<uint16_t>(dz);
            if constexpr (Blend) color = BlendOver(color, crow[x], alpha);
            crow[x] = dither ? Pack565Dither(color, x, y) : Pack565(color);
        }
    }
}

template <TexKind TK, bool Bil> SpanFn PickTextured(ColorKind ck, bool blend) {
    switch (ck) {
    case ColorKind::Tex:
        return blend ? &SpanKernel<TK, Bil, ColorKind::Tex, true>
                     : &SpanKernel<TK, Bil, ColorKind::Tex, false>;
    case ColorKind::TexDark:
        return blend ? &SpanKernel<TK, Bil, ColorKind::TexDark, true>
                     : &SpanKernel<TK, Bil, ColorKind::TexDark, false>;
    default:
        return blend ? &SpanKernel<TK, Bil, ColorKind::Any, true>
                     : &SpanKernel<TK, Bil, ColorKind::Any, false>;
    }
}

template <TexKind TK> SpanFn PickFilter(bool bilinear, ColorKind ck, bool blend) {
    return bilinear ? PickTextured<TK, true>(ck, blend) : PickTextured<TK, false>(ck, blend);
}

SpanFn PickUntextured(ColorKind ck, bool blend) {
    constexpr TexKind N = TexKind::None;
    switch (ck) {
    case ColorKind::Iter:
        return blend ? &SpanKernel<N, false, ColorKind::Iter, true>
                     : &SpanKernel<N, false, ColorKind::Iter, false>;
    case ColorKind::Const:
        return blend ? &SpanKernel<N, false, ColorKind::Const, true>
                     : &SpanKernel<N, false, ColorKind::Const, false>;
    default:
        return blend ? &SpanKernel<N, false, ColorKind::Any, true>
                     : &SpanKernel<N, false, ColorKind::Any, false>;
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

SpanFn SelectSpan(const RasterState& st, bool forceGeneral) {
    ColorKind ck = forceGeneral ? ColorKind::Any : Classify(st.colorUnit);
    if (!st.textured) {
        if (ck == ColorKind::Tex || ck == ColorKind::TexDark) ck = ColorKind::Any;
        return PickUntextured(ck, st.blend);
    }
    if (ck == ColorKind::Iter || ck == ColorKind::Const) ck = ColorKind::Any;
    TexKind tk = TexKind::Any;
    if (!forceGeneral) {
        switch (st.format) {
        case TexFormat::P8:
            tk = TexKind::P8;
            break;
        case TexFormat::Ap88:
            tk = TexKind::Ap88;
            break;
        case TexFormat::Rgb565:
            tk = TexKind::Rgb565;
            break;
        default:
            break;
        }
    }
    switch (tk) {
    case TexKind::P8:
        return PickFilter<TexKind::P8>(st.bilinear, ck, st.blend);
    case TexKind::Ap88:
        return PickFilter<TexKind::Ap88>(st.bilinear, ck, st.blend);
    case TexKind::Rgb565:
        return PickFilter<TexKind::Rgb565>(st.bilinear, ck, st.blend);
    default:
        return PickFilter<TexKind::Any>(st.bilinear, ck, st.blend);
    }
}

} // namespace plat
