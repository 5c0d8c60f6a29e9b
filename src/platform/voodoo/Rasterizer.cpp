/*
 * Turns vertices into the edges, start values and steps a pixel loop needs, then calls the loop it
 * was given; no pixel is written here. A triangle is snapped to the grid, sorted, reduced to
 * planes and handed over in a single call, while lines and points go out as one-pixel spans with
 * zero steps. All three pass their attributes through LoadAttrs and FillSpan, which make clamped
 * fixed point of colours, alpha and 1/w and keep s, t and a second copy of 1/w in float. Nothing
 * is kept between calls.
 */
#include "platform/voodoo/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// Screen coordinates are pinned to this many pixels either side, so that fixed-point products stay
// far inside 64 bits whatever the caller sends.
constexpr double kCoordLimit = 16384.0;

// A colour of 255 becomes 255 * 4096 = 1044480. The limits apply after scaling, so 2^40 still
// admits colours up to 2^28. A 1/w start of 2^60 plus 16384 steps of 2^48, which add 2^62, stays
// inside a signed 64-bit value.
constexpr double kColorOne = 4096.0;              // 12 fraction bits
constexpr double kWOne = 4294967296.0;            // 1/w in 16.32
constexpr double kColorLimit = 1099511627776.0;   // 2^40
constexpr double kWLimit = 1152921504606846976.0; // 2^60
constexpr double kColorStepLimit = 1073741824.0;  // 2^30
constexpr double kWStepLimit = 281474976710656.0; // 2^48

// Rounds to nearest, ties to even (the default rounding, as llrint in it); |v| below 2^62.
inline int64_t RoundToInt(double v) {
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(v));
#else
    return std::llrint(v);
#endif
}

// The clamp has to come before the rounding, because RoundToInt holds only below 2^62; infinities
// and oversized products end at the limit.
int64_t ToFixed(double v, double one, double limit) {
    double f = v * one;
    f = f > -limit ? f : -limit; // NaN lands here too
    f = f < limit ? f : limit;
    return RoundToInt(f);
}

// A double beyond the range of float has no defined conversion, so it is clamped first. NaN fails
// the first comparison and becomes -1e30.
float ToFloat(double v) {
    constexpr double kLimit = 1.0e30;
    v = v > -kLimit ? v : -kLimit;
    v = v < kLimit ? v : kLimit;
    return static_cast<float>(v);
}

// Tests the position alone. ToGrid would pin a NaN coordinate to -16384 and make a plausible
// triangle of it, so such vertices must be refused before snapping.
bool Finite(const VVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The attributes a span iterates, in one array for the plane set-up.
enum Attr { kR, kG, kB, kA, kOow, kS, kT, kAttrCount };

// s and t are still divided by w here. Scaling them early is sound because a constant factor
// passes unchanged through interpolation and the later division by 1/w.
void LoadAttrs(const VVertex& v, float scale, double out[kAttrCount]) {
    out[kR] = v.r;
    out[kG] = v.g;
    out[kB] = v.b;
    out[kA] = v.a;
    out[kOow] = v.oow;
    out[kS] = static_cast<double>(v.sow) * scale;
    out[kT] = static_cast<double>(v.tow) * scale;
}

// Fills the span's iterators from attribute values at the first pixel centre and steps per pixel.
void FillSpan(SpanIn& s, const double at[kAttrCount], const double step[kAttrCount]) {
    s.r = ToFixed(at[kR], kColorOne, kColorLimit);
    s.g = ToFixed(at[kG], kColorOne, kColorLimit);
    s.b = ToFixed(at[kB], kColorOne, kColorLimit);
    s.a = ToFixed(at[kA], kColorOne, kColorLimit);
    s.w = ToFixed(at[kOow], kWOne, kWLimit);
    s.oow = ToFloat(at[kOow]);
    s.s = ToFloat(at[kS]);
    s.t = ToFloat(at[kT]);
    s.drdx = ToFixed(step[kR], kColorOne, kColorStepLimit);
    s.dgdx = ToFixed(step[kG], kColorOne, kColorStepLimit);
    s.dbdx = ToFixed(step[kB], kColorOne, kColorStepLimit);
    s.dadx = ToFixed(step[kA], kColorOne, kColorStepLimit);
    s.dwdx = ToFixed(step[kOow], kWOne, kWStepLimit);
    s.doowdx = ToFloat(step[kOow]);
    s.dsdx = ToFloat(step[kS]);
    s.dtdx = ToFloat(step[kT]);
}

// The pointer travels with the snapped position, so sorting moves the attributes along. It refers
// to the caller's vertex and is used only during the call.
struct FixedVertex {
    int64_t x, y; // 1/16 pixel
    const VVertex* v;
};

// 1.53 gives 24.48, rounded to 24, which is 1.5 pixels. The largest result is 16384 * 16 = 262144
// either way.
FixedVertex ToGrid(const VVertex& v) {
    auto grid = [](float c) {
        double d = c;
        d = d > -kCoordLimit ? d : -kCoordLimit;
        d = d < kCoordLimit ? d : kCoordLimit;
        return RoundToInt(d * 16.0);
    };
    return {grid(v.x), grid(v.y), &v};
}

} // namespace

void RasterTriangle(const RasterState& st, TriFn loop, const VVertex& va, const VVertex& vb,
                    const VVertex& vc, int rowLo, int rowHi) {
    if (!Finite(va) || !Finite(vb) || !Finite(vc)) return;
    FixedVertex p[3] = {ToGrid(va), ToGrid(vb), ToGrid(vc)};
    // Sort top to bottom; ties keep the caller's order so that the result does not depend on luck.
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) std::swap(p[1], p[2]);
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);

    // Twice the signed area, taken from the snapped positions, so a sliver flattened by snapping
    // is dropped before the division by the area below. With y growing downward, a positive value
    // puts the middle vertex right of the long edge.
    const int64_t cross = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (cross == 0) return;

    TriSetup t;
    // Row r has its centre at 16r + 8, so this is the first row whose centre is at or below y. For
    // y = 24 both formulas give row 1: as a first row it is drawn, as an exclusive end it is not,
    // which is the top and bottom half of the edge rule.
    int64_t rowFirst = CeilDiv(p[0].y - 8, 16);
    int64_t rowEnd = CeilDiv(p[2].y - 8, 16);
    if (rowFirst < 0) rowFirst = 0;
    if (rowEnd > st.height) rowEnd = st.height;
    if (rowFirst >= rowEnd) return;
    // Outside the band: nothing to draw, and the planes need not be set up.
    const int64_t drawFirst = std::max<int64_t>(rowFirst, rowLo), drawEnd = std::min<int64_t>(rowEnd, rowHi);
    if (drawFirst >= drawEnd) return;
    t.drawFirst = static_cast<int>(drawFirst);
    t.drawEnd = static_cast<int>(drawEnd);
    int64_t rowMid = CeilDiv(p[1].y - 8, 16);
    t.rowFirst = static_cast<int>(rowFirst);
    t.rowEnd = static_cast<int>(rowEnd);
    // Clamping keeps rowFirst <= rowMid <= rowEnd when the middle vertex lies above or below the
    // screen. A flat top gives rowMid equal to rowFirst, so the upper edge covers no rows.
    t.rowMid = static_cast<int>(rowMid < rowFirst ? rowFirst : rowMid > rowEnd ? rowEnd : rowMid);
    t.longEdge = {p[0].x, p[0].y, p[2].x - p[0].x, p[2].y - p[0].y};
    t.upper = {p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y};
    t.lower = {p[1].x, p[1].y, p[2].x - p[1].x, p[2].y - p[1].y};
    // An edge with no height is never walked; keep its divisor harmless.
    if (t.upper.dy == 0) t.upper.dy = 1;
    if (t.lower.dy == 0) t.lower.dy = 1;
    t.longOnLeft = cross > 0;
    int64_t left = FloorDiv(std::min({p[0].x, p[1].x, p[2].x}), 16);
    t.originX = static_cast<int>(left < 0 ? 0 : left > st.width ? st.width : left);

    // Attribute planes: value = a0 + ddx (x - x0) + ddy (y - y0), from the three vertices.
    const double x0 = p[0].x / 16.0, y0 = p[0].y / 16.0;
    const double e1x = (p[1].x - p[0].x) / 16.0, e1y = (p[1].y - p[0].y) / 16.0;
    const double e2x = (p[2].x - p[0].x) / 16.0, e2y = (p[2].y - p[0].y) / 16.0;
    const double inverseArea = 1.0 / (e1x * e2y - e2x * e1y);
    double a0[kAttrCount], a1[kAttrCount], a2[kAttrCount], ddx[kAttrCount], ddy[kAttrCount], at[kAttrCount];
    LoadAttrs(*p[0].v, st.scale, a0);
    LoadAttrs(*p[1].v, st.scale, a1);
    LoadAttrs(*p[2].v, st.scale, a2);
    // Measured from rowFirst, not drawFirst, so each band starts from identical values and rounds
    // them identically.
    const double cx = t.originX + 0.5 - x0, cy = t.rowFirst + 0.5 - y0;
    for (int i = 0; i < kAttrCount; ++i) {
        const double d1 = a1[i] - a0[i], d2 = a2[i] - a0[i];
        // Solves d1 = ddx e1x + ddy e1y and d2 = ddx e2x + ddy e2y. With corners (0,0), (10,0),
        // (0,10) and red 0, 100, 50, ddx is 10 and ddy 5, so the centre of pixel (0,0) gets 7.5.
        ddx[i] = (d1 * e2y - d2 * e1y) * inverseArea;
        ddy[i] = (d2 * e1x - d1 * e2x) * inverseArea;
        at[i] = a0[i] + ddx[i] * cx + ddy[i] * cy;
    }
    // Besides the steps this converts the start values, which are copied out of t.step just below.
    FillSpan(t.step, at, ddx);
    t.r = t.step.r;
    t.g = t.step.g;
    t.b = t.step.b;
    t.a = t.step.a;
    t.w = t.step.w;
    t.drdy = ToFixed(ddy[kR], kColorOne, kColorStepLimit);
    t.dgdy = ToFixed(ddy[kG], kColorOne, kColorStepLimit);
    t.dbdy = ToFixed(ddy[kB], kColorOne, kColorStepLimit);
    t.dady = ToFixed(ddy[kA], kColorOne, kColorStepLimit);
    t.dwdy = ToFixed(ddy[kOow], kWOne, kWStepLimit);
    t.oow = at[kOow];
    t.s = at[kS];
    t.t = at[kT];
    t.doowdx = ddx[kOow];
    t.dsdx = ddx[kS];
    t.dtdx = ddx[kT];
    t.doowdy = ddy[kOow];
    t.dsdy = ddy[kS];
    t.dtdy = ddy[kT];
    loop(st, t);
}

void RasterLine(const RasterState& st, SpanFn span, const VVertex& va, const VVertex& vb, int rowLo,
                int rowHi) {
    if (!Finite(va) || !Finite(vb)) return;
    auto pin = [](float c) {
        double d = c;
        return d < -kCoordLimit ? -kCoordLimit : d > kCoordLimit ? kCoordLimit : d;
    };
    const double xa = pin(va.x), ya = pin(va.y), dx = pin(vb.x) - xa, dy = pin(vb.y) - ya;
    // One step per pixel of the longer axis. A line no longer than half a pixel on either axis
    // rounds to 0 and draws nothing.
    const int64_t n = std::llrint(std::fmax(std::fabs(dx), std::fabs(dy)));
    if (n <= 0) return;
    double a[kAttrCount], b[kAttrCount], at[kAttrCount];
    const double zero[kAttrCount] = {};
    LoadAttrs(va, st.scale, a);
    LoadAttrs(vb, st.scale, b);
    SpanIn s;
    for (int64_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        // From (10.5, 5.5) to (14.5, 7.5) n is 4, and the pixels are (10,5), (11,6), (12,6) and
        // (13,7).
        const int64_t px = static_cast<int64_t>(std::floor(xa + dx * f));
        const int64_t py = static_cast<int64_t>(std::floor(ya + dy * f));
        // Pixels are skipped one by one instead of shortening the line, so f and the attributes do
        // not depend on the screen or band.
        if (px < 0 || py < 0 || px >= st.width || py >= st.height || py < rowLo || py >= rowHi) continue;
        for (int k = 0; k < kAttrCount; ++k) at[k] = a[k] + (b[k] - a[k]) * f;
        FillSpan(s, at, zero);
        s.x0 = static_cast<int>(px);
        s.x1 = s.x0 + 1;
        s.y = static_cast<int>(py);
        span(st, s);
    }
}

void RasterPoint(const RasterState& st, SpanFn span, const VVertex& v, int rowLo, int rowHi) {
    if (!Finite(v)) return;
    // Floor comes before the cast: -0.5 becomes -1 and is rejected, where truncation would put it
    // in column 0. Comparing as doubles also keeps huge coordinates away from the int conversion.
    const double fx = std::floor(static_cast<double>(v.x)), fy = std::floor(static_cast<double>(v.y));
    if (fx < 0 || fy < 0 || fx >= st.width || fy >= st.height || fy < rowLo || fy >= rowHi) return;
    double at[kAttrCount];
    const double zero[kAttrCount] = {};
    LoadAttrs(v, st.scale, at);
    SpanIn s;
    FillSpan(s, at, zero);
    s.x0 = static_cast<int>(fx);
    s.x1 = s.x0 + 1;
    s.y = static_cast<int>(fy);
    span(st, s);
}

} // namespace plat
