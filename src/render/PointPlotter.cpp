#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/FrameRender.h"
#include "render/RasterMath.h"
#include "render/SpanReciprocals.h"
#include "render/SpanState.h"

namespace {

constexpr float kPointScale = 640.0f / 15000.0f;
constexpr int32_t kNearestPoint = 10, kFarthestPoint = 640; // d must lie in (10, 640]
constexpr int32_t kNarrowDepthPitch = 320;                  // depth values a row at full point size

struct Square {
    int32_t from, to; // offsets of the first and last row and column from the point
};

Square SquareAt(int32_t distance) {
    if (distance <= 30) return {-1, 2};
    if (distance <= 50) return {-1, 1};
    if (distance <= 100) return {0, 1};
    return {0, 0};
}

// Draws one point; false where it is dropped.
void PlotPoint(const float* p, uint8_t colour) {
    const float x = p[0], y = p[1], z = p[2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    const float scaled = z * gSpan.depthScale;
    const int32_t d = FloorToInt32(scaled * kPointScale);
    if (d > kFarthestPoint || d <= kNearestPoint) return;
    const int32_t depth = FloorToInt32(scaled);
    const ViewWindow& view = gViewWindow;
    const float share = kSpanReciprocals[d + 2];
    const int32_t sx = FloorToInt32(view.centreX - x * view.focal * kPointScale * share);
    const int32_t sy = FloorToInt32(view.centreY - y * view.focal * view.aspect * kPointScale * share);
    const Square s = SquareAt(gSpan.depthEntries == kNarrowDepthPitch ? d : d >> 1);
    // The whole square inside the window and the frame, or no point at all.
    const int64_t left = std::max(view.leftInt, 0), top = std::max(view.topInt, 0);
    const int64_t right = std::min<int64_t>(int64_t{view.rightInt} - 2, gSpan.width - 1);
    const int64_t bottom = std::min<int64_t>(int64_t{view.bottomInt} - 2, gSpan.height - 1);
    if (int64_t{sx} + s.from < left || int64_t{sx} + s.to > right) return;
    if (int64_t{sy} + s.from < top || int64_t{sy} + s.to > bottom) return;
    const ptrdiff_t depthPitch = gSpan.depthEntries, framePitch = gSpan.framePitch;
    if (gSpan.depthBase[sy * depthPitch + sx] <= depth) return;
    for (int32_t row = sy + s.from; row <= sy + s.to; ++row) {
        for (int32_t column = sx + s.from; column <= sx + s.to; ++column) {
            gSpan.depthBase[row * depthPitch + column] = static_cast<uint16_t>(depth);
            gSpan.frameBase[row * framePitch + column] = colour;
        }
    }
}

} // namespace

// A point record holds view-space points (x, y, z each) and a byte per point, 0 for a dead one;
// every point is a small square of the record's colour, larger when nearer.
void PlotPointRecord() {
    const PolygonRecord& record = *gSpan.polygon;
    const auto* points = reinterpret_cast<const float*>(record.vertices);
    const auto* alive = reinterpret_cast<const uint8_t*>(record.coords);
    if (!points || !alive || !gSpan.depthBase) return;
    const auto colour = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(record.texture));
    for (int32_t i = 0; i < record.vertexCount; ++i)
        if (alive[i]) PlotPoint(points + 3 * i, colour);
}
