#include <cstddef>

#include "render/RasterMath.h"
#include "render/SpanReciprocals.h"
#include "render/SpanState.h"

namespace {

constexpr float kFixedOne = 65536.0f;
constexpr float kRunShare = 0.0625f; // one pixel's share of a 16-pixel run

// The 16.16 depth at weight w (the reciprocal of the view depth).
float FixedDepthOf(float w) {
    return (1.0f / w) * kFixedOne;
}

} // namespace

void SetUpSpanPerspective() {
    gSpan.runStep[0] = static_cast<float>(kRunLength) * gSpan.ddx[kAttrU];
    gSpan.runStep[1] = static_cast<float>(kRunLength) * gSpan.ddx[kAttrV];
    gSpan.runStep[2] = static_cast<float>(kRunLength) * gSpan.ddx[kAttrDepth];
}

namespace {

constexpr int32_t kMostRuns = kRasterMaxWidth / kRunLength + 1;

// The span's runs: each run's 16.16 steps and its length (16, the last 1 to 16).
struct Runs {
    int64_t du[kMostRuns], dv[kMostRuns];
    int32_t length[kMostRuns];
    int32_t count;
};

// Every run's steps in floating point first (the divisions of successive runs do not wait for one
// another), then the texels.
void PlanRuns(Runs& runs, int64_t& u, int64_t& v) {
    const EdgeRecord& left = *gSpan.left;
    const EdgeRecord& right = *gSpan.right;
    float uw = left.value[kAttrU], vw = left.value[kAttrV], w = left.value[kAttrDepth];
    if (gSpan.skip) {
        const float skip = static_cast<float>(gSpan.skip);
        uw += skip * gSpan.ddx[kAttrU];
        vw += skip * gSpan.ddx[kAttrV];
        w += skip * gSpan.ddx[kAttrDepth];
    }
    float q = FixedDepthOf(w);
    gSpan.startDepth = q;
    float us = uw * q, vs = vw * q;
    u = FloorToInt64(us);
    v = FloorToInt64(vs);
    uw += gSpan.runStep[0];
    vw += gSpan.runStep[1];
    w += gSpan.runStep[2];
    int32_t remaining = gSpan.x1 - gSpan.x0;
    runs.count = 0;
    while (remaining > kRunLength) {
        q = FixedDepthOf(w);
        gSpan.endDepth = q;
        const float ue = uw * q, ve = vw * q;
        runs.du[runs.count] = FloorToInt64((ue - us) * kRunShare);
        runs.dv[runs.count] = FloorToInt64((ve - vs) * kRunShare);
        runs.length[runs.count++] = kRunLength;
        us = ue;
        vs = ve;
        uw += gSpan.runStep[0];
        vw += gSpan.runStep[1];
        w += gSpan.runStep[2];
        remaining -= kRunLength;
    }
    // The last 1 to 16 pixels aim at the span's last pixel, one column left of the right edge.
    const float back = static_cast<float>(gSpan.cutRight + 1);
    const float ul = right.value[kAttrU] - back * gSpan.ddx[kAttrU];
    const float vl = right.value[kAttrV] - back * gSpan.ddx[kAttrV];
    const float wl = right.value[kAttrDepth] - back * gSpan.ddx[kAttrDepth];
    q = FixedDepthOf(wl);
    gSpan.endDepth = q;
    const float share = kSpanReciprocals[remaining];
    runs.du[runs.count] = FloorToInt64((ul * q - us) * share);
    runs.dv[runs.count] = FloorToInt64((vl * q - vs) * share);
    runs.length[runs.count++] = remaining;
}

// Whether every texel of the runs lies inside the texture: the position is exact at each run's
// ends and moves one way in between.
bool RunsInside(const Runs& runs, int64_t u, int64_t v) {
    const int64_t pitch = gSpan.texPitch, height = gSpan.texHeight;
    auto inside = [&](int64_t pu, int64_t pv) {
        return (pu >> 16) >= 0 && (pu >> 16) < pitch && (pv >> 16) >= 0 && (pv >> 16) < height;
    };
    for (int32_t r = 0; r < runs.count; ++r) {
        const int64_t last = runs.length[r] - 1;
        if (!inside(u, v) || !inside(u + last * runs.du[r], v + last * runs.dv[r])) return false;
        u += runs.length[r] * runs.du[r];
        v += runs.length[r] * runs.dv[r];
    }
    return true;
}

} // namespace

// u x w, v x w and w interpolate along the span; every 16 pixels the true texture position is
// divided out and the texels between are stepped in a straight line. The stepped position runs on
// from run to run; only the steps aim anew at each run's exact end.
void FillSpanPerspective() {
    Runs runs;
    int64_t u, v;
    PlanRuns(runs, u, v);
    uint8_t* out = gSpan.colourRow + gSpan.x0;
    if (!RunsInside(runs, u, v)) {
        for (int32_t r = 0; r < runs.count; ++r) {
            SampleTexels(out, runs.length[r], gSpan.texels, gSpan.texPitch, gSpan.texHeight, u, v, runs.du[r],
                         runs.dv[r]);
            out += runs.length[r];
        }
        return;
    }
    // The texel walk of the affine generator, its steps renewed at every run.
    const uint8_t* texels = gSpan.texels;
    const ptrdiff_t pitch = gSpan.texPitch;
    ptrdiff_t at = static_cast<ptrdiff_t>((v >> 16) * pitch + (u >> 16));
    uint32_t uFraction = static_cast<uint32_t>(u) << 16, vFraction = static_cast<uint32_t>(v) << 16;
    for (int32_t r = 0; r < runs.count; ++r) {
        const uint32_t uFractionStep = static_cast<uint32_t>(runs.du[r]) << 16;
        const uint32_t vFractionStep = static_cast<uint32_t>(runs.dv[r]) << 16;
        const ptrdiff_t step = static_cast<ptrdiff_t>((runs.dv[r] >> 16) * pitch + (runs.du[r] >> 16));
        const ptrdiff_t steps[2] = {step, step + pitch};
        for (int32_t k = 0; k < runs.length[r]; ++k) {
            out[k] = texels[at];
            const uint32_t nextV = vFraction + vFractionStep;
            const uint32_t nextU = uFraction + uFractionStep;
            at += steps[nextV < vFraction] + (nextU < uFraction);
            vFraction = nextV;
            uFraction = nextU;
        }
        out += runs.length[r];
    }
}
