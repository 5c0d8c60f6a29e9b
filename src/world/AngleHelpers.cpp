/*
 * Plane geometry in which a full turn is 2048 units: the angle tests work out the shorter way
 * round through 0, while the vector helpers use only comparisons, doubling and halving, with no
 * trigonometry or square root.
 */
#include "world/AngleHelpers.h"

#include <cmath>

namespace {

constexpr int32_t kHalfTurn = 1024;
constexpr int32_t kTurn = 2048;
constexpr int32_t kAngleMask = 0x7ff;

} // namespace

int32_t IsAngleBetween(int16_t a, int16_t b, int16_t c) {
    const int32_t lo = b < c ? b : c, hi = b < c ? c : b;
    // Ends exactly 1024 apart count as joined through 0. For 100 and 1900 the gap is 1800, so 2000
    // is inside and 1000 is not.
    if (hi - lo < kHalfTurn) return (lo <= a && a <= hi) ? 1 : 0;
    // The shorter arc passes through 0.
    return (a <= lo || a >= hi) ? 1 : 0;
}

int16_t AngleHalfway(int16_t a1, int16_t a2) {
    if (a1 == a2) return a2;
    int32_t d = a1 > a2 ? a1 - a2 : a2 - a1;
    if (d > kHalfTurn) d = kTurn - d;
    // The sign of the shorter turn: from 2000 to 100 is +148, so the result is 100 + 74 = 174.
    const bool positive = (a2 > a1 && a2 - a1 <= kHalfTurn) || (a2 < a1 && a1 - a2 > kHalfTurn);
    return static_cast<int16_t>((positive ? a2 + (d >> 1) : a2 - (d >> 1)) & kAngleMask);
}

// Sectors split where one component is twice the other: (3, 1) gives 512, (3, 2) gives 256. A zero
// vector falls through to 1792.
int32_t OctantHeading(float a, float b) {
    if (a > 0 && b > 0) {
        if (2 * a < b) return 0;
        if (2 * b < a) return 512;
        return 256;
    }
    if (a > 0) {
        const float nb = -b;
        if (2 * nb < a) return 512;
        if (2 * a < nb) return 1024;
        return 768;
    }
    if (b < 0) {
        const float na = -a, nb = -b;
        if (2 * na < nb) return 1024;
        if (2 * nb < na) return 1536;
        return 1280;
    }
    const float na = -a;
    if (2 * b < na) return 1536;
    if (2 * na < b) return 0;
    return 1792;
}

// Never below the true distance and at most about 12% above: differences 3 and 4 give 5.5, not 5.
float ApproxDistance2D(float x1, float z1, float x2, float z2) {
    const float dx = std::fabs(x1 - x2), dz = std::fabs(z1 - z2);
    return dx > dz ? dx + dz * 0.5f : dz + dx * 0.5f;
}
