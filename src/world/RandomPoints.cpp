/*
 * Picks points round a centre, taking x from the sine and z from the cosine of a heading that
 * counts 2048 units to a full turn. Three of the functions draw from the shared table, one value
 * per call for the circle and the arc and two for RandomPointNear. Those counts are fixed whatever
 * the outcome, and changing one would shift each later read of the table. The local arc leaves the
 * shared index alone.
 */
#include "world/RandomPoints.h"

#include <cmath>

#include "frame/SineTable.h"
#include "platform/process/CrtRandom.h"
#include "render/WorldSize.h"
#include "world/RandomTable.h"

namespace {

constexpr float kWorldLast = kWorldSize - 1.0f;
constexpr int32_t kQuarterTurn = 512;
constexpr int32_t kTries = 3;

// Truncates toward zero; values off the int range (not met inside the world) give 0.
int32_t Trunc(float v) {
    // The test is negated so that a NaN, which fails both comparisons, gives 0 as well instead of
    // reaching the cast.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

} // namespace

int32_t RandomPointOnCircle(float x, float z, float r, float* outX, float* outZ) {
    int32_t heading = Trunc(2048.0f * NextRandomValue());
    // Each retry turns the first heading by a quarter (1900, then 2412, then 2924) and draws
    // nothing new. After a failure the outputs still hold the last rejected point.
    for (int32_t i = 0; i < kTries; ++i) {
        *outX = x + r * SinOf(heading);
        *outZ = z + r * CosOf(heading);
        if (IsInsideWorldEdges(*outX, *outZ)) return 1;
        heading += kQuarterTurn;
    }
    return 0;
}

void RandomPointNear(float x, float z, float r, float* outX, float* outZ) {
    float hi = z + r;
    if (hi >= kWorldSize) hi = kWorldLast;
    float lo = z - r;
    if (lo < 0.0f) lo = 0.0f;
    // Stays a unit inside the circle's ends: z 100 and r 10 give 91 and 109, and as a draw is
    // below 1 the pick runs from 91 to 108.
    const int32_t first = Trunc(lo + 1.0f);
    const int32_t last = Trunc(hi - 1.0f);
    const float pick =
        static_cast<float>(first + Trunc(static_cast<float>(last - first) * NextRandomValue()));
    *outZ = pick;
    // A very small r can put the pick off the circle (z 100.5 with r 0.1 can pick 101), so a
    // negative square counts as zero.
    const float across = r * r - (pick - z) * (pick - z);
    float w = across > 0.0f ? std::sqrt(across) : 0.0f;
    if (Trunc(2.0f * NextRandomValue()) == 1) w = -w;
    *outX = x + w;
    // At the same z the circle has a second crossing on the other side of x, used when the first
    // is outside.
    if (*outX < 0.0f || *outX > kWorldLast) *outX = x - w;
}

void RandomPointInArc(int32_t spread, int32_t heading, float dist, const float* origin, float* out) {
    // Taking off half the spread centres the arc: a spread of 512 gives offsets from -256 to 255.
    const int32_t h = heading + Trunc(static_cast<float>(spread) * NextRandomValue()) - (spread >> 1);
    out[0] = origin[0] + dist * SinOf(h);
    out[2] = origin[2] + dist * CosOf(h);
}

void RandomPointInArcLocal(int32_t spread, int32_t heading, float dist, const float* origin, float* out) {
    // The game's rand (fifteen bits), not the shared table: this point only places a local effect.
    const int32_t draw = plat::CrtRand();
    // The product is taken in 64 bits so that a wide spread cannot overflow it. A draw of 16384
    // with spread 512 gives 256 - 256, the heading itself.
    const int32_t h =
        heading + static_cast<int32_t>(static_cast<int64_t>(draw) * spread / 32768) - (spread >> 1);
    out[0] = origin[0] + dist * SinOf(h);
    out[2] = origin[2] + dist * CosOf(h);
}
