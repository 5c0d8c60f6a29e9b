#include "render/RasterMath.h"
#include "render/SpanReciprocals.h"
#include "render/SpanState.h"

void SetUpDepthSpanLinear() {
    gSpan.depthStep = static_cast<uint32_t>(ToFixed16Wide(gSpan.ddx[kAttrDepth]));
}

void FillDepthSpanLinear() {
    float depth = gSpan.left->value[kAttrDepth];
    if (gSpan.skip) depth += static_cast<float>(gSpan.skip) * gSpan.ddx[kAttrDepth];
    StepSwappedDepths(gSpan.zRow + gSpan.x0, gSpan.x1 - gSpan.x0, static_cast<uint32_t>(ToFixed16Wide(depth)),
                      gSpan.depthStep);
}

// From the first pixel's true depth toward the last's, divided by the pixel count plus one.
void FillDepthSpanPerspective() {
    const int32_t count = gSpan.x1 - gSpan.x0;
    if (!(gSpan.flags & kPolyTextured)) {
        // Without a texture no generator left the two depths: take them from the weights here.
        float w = gSpan.left->value[kAttrDepth];
        if (gSpan.skip) w += static_cast<float>(gSpan.skip) * gSpan.ddx[kAttrDepth];
        const float wl =
            gSpan.right->value[kAttrDepth] - static_cast<float>(gSpan.cutRight + 1) * gSpan.ddx[kAttrDepth];
        gSpan.startDepth = (1.0f / w) * 65536.0f;
        gSpan.endDepth = (1.0f / wl) * 65536.0f;
    }
    const float share = kSpanReciprocals[count + 2];
    const int64_t start = FloorToInt64(gSpan.startDepth);
    const int64_t step = FloorToInt64((gSpan.endDepth - gSpan.startDepth) * share);
    StepSwappedDepths(gSpan.zRow + gSpan.x0, count, static_cast<uint32_t>(start),
                      static_cast<uint32_t>(step));
}
