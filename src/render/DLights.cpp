/*
 * Collects the frame's glows and later brightens the 8-bit picture with them. AddDLight projects a
 * world point to a screen box, clips it to the view window and stores the starting values and
 * steps of a falloff; DrawDLights walks those by addition, row by row, and weighs them against the
 * depth buffer. Both share one list, which InitDLights must have allocated and ResetDLights
 * empties for the next frame.
 */
#include "render/DLights.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "render/FrameRender.h"
#include "render/ViewMatrix.h"

namespace {

GlowRecord* gGlowList = nullptr;
int32_t gGlowCount = 0;
int32_t gRequests = 0;

// A glow this near the eye, or behind it, is not stored.
constexpr float kNearestGlowDepth = 100.0f;
// The ramp-shift row that moves a colour up its ramp by 0 steps; a glow lifts it by at most 15.
constexpr int32_t kRampShiftUp = 16;
constexpr int32_t kMostRampSteps = 15;

float ViewRow(int32_t r, const float* p) {
    const Matrix34& m = gViewMatrix;
    return m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
}

} // namespace

int32_t InitDLights() {
    // A repeated call keeps the existing list and just empties it.
    if (!gGlowList) gGlowList = static_cast<GlowRecord*>(GameAlloc(kGlowCapacity * sizeof(GlowRecord)));
    gGlowCount = 0;
    return gGlowList ? 1 : 0;
}

void FreeDLights() {
    GameFree(gGlowList);
    gGlowList = nullptr;
    gGlowCount = 0;
}

// Keeps the memory. Without this call between frames old glows would be drawn again, and AddDLight
// would refuse new ones once kGlowCapacity is reached.
void ResetDLights() {
    gGlowCount = 0;
}

int32_t AddDLight(const float* centre, float radius, float intensity) {
    ++gRequests;
    if (!gDynamicLights || !gGlowList || gGlowCount >= kGlowCapacity) return 0;
    const float z = ViewRow(2, centre);
    // Tested before the divisions by z below, which need a depth well above zero.
    if (z <= kNearestGlowDepth) return 1;
    const ViewWindow& w = gViewWindow;
    const float sx = w.centreX - w.focal * ViewRow(0, centre) / z;
    const float sy = w.centreY - w.aspect * w.focal * ViewRow(1, centre) / z;
    const float rx = w.focal * radius / z, ry = w.aspect * w.focal * radius / z;
    // The box, truncated toward zero; bottom and right one past.
    const auto y0 = static_cast<int32_t>(sy - ry), y1 = static_cast<int32_t>(sy + ry) + 1;
    const auto x0 = static_cast<int32_t>(sx - rx), x1 = static_cast<int32_t>(sx + rx) + 1;
    if (w.topInt > y1 || w.bottomInt <= y0 || w.leftInt > x1 || w.rightInt <= x0) return 1;
    const int32_t top = std::max(w.topInt, y0), bottom = std::min(w.bottomInt, y1);
    const int32_t left = std::max(w.leftInt, x0), right = std::min(w.rightInt, x1);
    if (bottom <= top || right <= left) return 1;
    // Height and width of the whole box, before clipping, so that a glow cut by the window keeps
    // its shape. The one added to the far sides keeps both at 1 or more.
    const auto h = static_cast<float>(y1 - y0), wd = static_cast<float>(x1 - x0);
    const auto dy0 = static_cast<float>(top - y0), dx0 = static_cast<float>(left - x0);
    // Where the first visible row and column lie in the box, from -1 at its near side to 1. Rows
    // -10 to 30 clipped at 0 give h = 40 and dy0 = 10, so v0 = -0.5 and the row term starts at
    // 0.75 of the radius.
    const float v0 = 2 * dy0 / h - 1, u0 = 2 * dx0 / wd - 1;
    const float r = radius;
    GlowRecord& g = gGlowList[gGlowCount++];
    g = GlowRecord{top,
                   left,
                   bottom,
                   right,
                   r * (1 - v0 * v0),
                   r * (1 - u0 * u0),
                   4 * r / h - 8 * r * dy0 / (h * h) + 4 / (h * h),
                   4 * r / wd - 8 * r * dx0 / (wd * wd) + 4 / (wd * wd),
                   -8 * r / (h * h),
                   -8 * r / (wd * wd),
                   z,
                   r,
                   intensity};
    AddScreenRect(centre, ScreenRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                                     static_cast<int16_t>(bottom), static_cast<int16_t>(right)});
    return 1;
}

int32_t GlowCount() {
    return gGlowCount;
}

const GlowRecord* Glows() {
    return gGlowList;
}

void DrawDLights(uint8_t* frame, int32_t pitch, const uint16_t* depth, int32_t depthPitch) {
    if (!gGlowList) return;
    // The falloff's sums round downward.
    const int previousRounding = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    for (int32_t n = 0; n < gGlowCount; ++n) {
        const GlowRecord& g = gGlowList[n];
        if (!(g.radius > 0.0f)) continue; // a spent glow has no falloff to walk
        // Scales the falloff so that its peak, the radius, gives the full intensity: radius 256
        // and intensity 8 turn a falloff of 128 into 4 steps.
        const float k = g.intensity / g.radius;
        float b = g.rowBase, a = g.rowStep;
        for (int32_t y = g.top; y < g.bottom; ++y) {
            float c = g.colBase, d = g.colStep;
            uint8_t* row = frame + static_cast<ptrdiff_t>(y) * pitch;
            const uint16_t* depths = depth + static_cast<ptrdiff_t>(y) * depthPitch;
            for (int32_t x = g.left; x < g.right; ++x) {
                // Row and column terms together make R (1 - u^2 - v^2), less the distance in depth
                // between the pixel and the centre. It is negative outside the circle and on
                // surfaces too far in front or behind.
                const float e = b + c - g.radius - std::fabs(static_cast<float>(depths[x]) - g.depth);
                // Advanced before the skip below, or the falloff would fall out of step with x.
                c += d;
                d += g.colStep2;
                if (e < 0) continue;
                // A glow brighter than the ramp is high stops at its top.
                const int32_t steps = std::min(static_cast<int32_t>(std::floor(e * k)), kMostRampSteps);
                row[x] = gRampShiftTable[kRampShiftUp + steps][row[x]];
            }
            b += a;
            a += g.rowStep2;
        }
    }
    // The rounding mode holds for the whole thread, so the caller's is put back.
    std::fesetround(previousRounding);
}

int32_t DLightRequests() {
    return gRequests;
}
