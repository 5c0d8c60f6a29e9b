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

// u x w, v x w and w interpolate along the span; every 16 pixels the true texture position is
// divided out and the texels between are stepped in a straight line. The stepped position runs on
// from run to run; only the steps aim anew at each run's exact end.
void FillSpanPerspective() {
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
    int64_t u = FloorToInt64(us), v = FloorToInt64(vs);
    uw += gSpan.runStep[0];
    vw += gSpan.runStep[1];
    w += gSpan.runStep[2];
    uint8_t* out = gSpan.colourRow + gSpan.x0;
    int32_t remaining = gSpan.x1 - gSpan.x0;
    while (remaining > kRunLength) {
        q = FixedDepthOf(w);
        gSpan.endDepth = q;
        const float ue = uw * q, ve = vw * q;
        const int64_t du = FloorToInt64((ue - us) * kRunShare), dv = FloorToInt64((ve - vs) * kRunShare);
        us = ue;
        vs = ve;
        uw += gSpan.runStep[0];
        vw += gSpan.runStep[1];
        w += gSpan.runStep[2];
        SampleTexels(out, kRunLength, gSpan.texels, gSpan.texPitch, gSpan.texHeight, u, v, du, dv);
        out += kRunLength;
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
    const int64_t du = FloorToInt64((ul * q - us) * share), dv = FloorToInt64((vl * q - vs) * share);
    SampleTexels(out, remaining, gSpan.texels, gSpan.texPitch, gSpan.texHeight, u, v, du, dv);
}
