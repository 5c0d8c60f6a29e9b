/*
 * Tests straight lines over the terrain grid: whether a path crosses blocked cells, and whether a
 * sight line or ray meets the ground. IsStraightPathClear works on cells alone and leaves uneven
 * slopes to WalkSteppedLine. HasTerrainLineOfSight compares ray and ground heights where the line
 * crosses grid lines and records the blocking point in gLastRayHit, which CastAimRay copies out at
 * once. CastRayToDistance marches on its own in cell-long steps and does not touch that shared
 * point.
 */
#include "world/LineTests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/SineTable.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/PassabilityGrid.h"

float gLastRayHit[3] = {-1.0f, -1.0f, -1.0f};

namespace {

constexpr float kSightLimit = 18000.0f;
constexpr float kAimRayLength = 12000.0f;

// Truncates toward zero; values off the int range (never inside the world) give 0.
int32_t Trunc(float v) {
    // 2147483520 is the largest float below 2^31, and the negated test also catches a value that
    // is not a number, so the cast is always defined.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

int32_t CellOf(float v) {
    return Trunc(v) >> kCellShift;
}

// The mask wraps cells off the map back onto the grid, which needs kTerrainSize to be a power of
// two.
int32_t MapCellOf(float v) {
    return CellOf(v) & (kTerrainSize - 1);
}

int32_t Sign(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void SetPoint(float* out, float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Steps cell by cell along the interpolated line; a change of both cells also tests the two
// cells beside the corner, so a path cannot slip between two diagonal blocks.
int32_t WalkSteppedLine(const float* p0, const float* p1, int32_t dcx, int32_t dcz, int32_t cx, int32_t cz) {
    // One step per cell of the longer axis: with deltas 5 and 2 there are five steps, each a whole
    // cell in x and a fifth of the z distance.
    const int32_t n = std::max(std::abs(dcx), std::abs(dcz));
    const bool alongX = std::abs(dcz) < std::abs(dcx);
    const float sx = p1[0] - p0[0] > 0.0f ? kCellSize : -kCellSize;
    const float sz = p1[2] - p0[2] > 0.0f ? kCellSize : -kCellSize;
    for (int32_t j = 1; j <= n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n);
        const float x = alongX ? p0[0] + static_cast<float>(j) * sx : p0[0] + t * (p1[0] - p0[0]);
        const float z = alongX ? p0[2] + t * (p1[2] - p0[2]) : p0[2] + static_cast<float>(j) * sz;
        const int32_t ncx = MapCellOf(x), ncz = MapCellOf(z);
        if (IsCellBlocked(ncx, ncz)) return 0;
        if (ncx != cx && ncz != cz && (IsCellBlocked(ncx, cz) || IsCellBlocked(cx, ncz))) return 0;
        cx = ncx;
        cz = ncz;
    }
    return 1;
}

// One grid line of the sight test: 0 (and the hit noted) when the ground there reaches the ray.
bool GroundReachesRay(float x, float z, float rayY) {
    // Ground exactly at the ray's height counts as blocking.
    const float h = GetTerrainHeightFast(x, z);
    if (rayY > h) return false;
    SetPoint(gLastRayHit, x, h, z);
    return true;
}

} // namespace

int32_t IsStraightPathClear(const float* p0, const float* p1) {
    int32_t cx = MapCellOf(p0[0]), cz = MapCellOf(p0[2]);
    const int32_t ex = MapCellOf(p1[0]), ez = MapCellOf(p1[2]);
    // The start cell is tested here once; the walks below step before they test, so they begin
    // with its neighbour.
    if (IsCellBlocked(cx, cz)) return 0;
    if (cx == ex && cz == ez) return 1;
    if (IsCellBlocked(ex, ez)) return 0;
    const int32_t dcx = ex - cx, dcz = ez - cz;
    if (dcx == 0) {
        for (const int32_t s = Sign(dcz); cz != ez;)
            if (IsCellBlocked(cx, cz += s)) return 0;
        return 1;
    }
    if (dcz == 0) {
        for (const int32_t s = Sign(dcx); cx != ex;)
            if (IsCellBlocked(cx += s, cz)) return 0;
        return 1;
    }
    // Takes only diagonals whose deltas share a sign. One with deltas such as 3 and -3 goes to
    // WalkSteppedLine, which makes the same corner tests.
    if (dcx == dcz) {
        const int32_t s = Sign(dcx);
        while (cx != ex) {
            const int32_t ncx = cx + s, ncz = cz + s;
            if (IsCellBlocked(ncx, ncz) || IsCellBlocked(cx, ncz) || IsCellBlocked(ncx, cz)) return 0;
            cx = ncx;
            cz = ncz;
        }
        return 1;
    }
    return WalkSteppedLine(p0, p1, dcx, dcz, cx, cz);
}

int32_t HasTerrainLineOfSight(const float* p0, const float* p1) {
    // Cleared before the distance check, so a pair refused for being too far apart leaves -1s and
    // not an earlier test's point.
    SetPoint(gLastRayHit, -1.0f, -1.0f, -1.0f);
    float dx = p1[0] - p0[0];
    const float dy = p1[1] - p0[1];
    float dz = p1[2] - p0[2];
    if (std::fabs(dx) > kSightLimit || std::fabs(dz) > kSightLimit) return 0;
    // Both deltas are divided by below. A stand-still axis is given 1, which shifts the sampled
    // points by at most one unit over the whole line and leaves the ray heights unchanged.
    if (dx == 0.0f) dx = 1.0f;
    if (dz == 0.0f) dz = 1.0f;
    const int32_t cx0 = CellOf(p0[0]), cz0 = CellOf(p0[2]);
    const int32_t cx1 = CellOf(p1[0]), cz1 = CellOf(p1[2]);
    const int32_t xa = dx > 0.0f ? cx0 + 1 : cx0 - 1;
    const int32_t za = dz > 0.0f ? cz0 + 1 : cz0 - 1;
    // An end in the next cell along both axes is taken as visible without looking at the ground.
    if (cx1 == xa && cz1 == za) return 1;

    // Heights along the ray follow the progress in the other axis, as on every other machine.
    if (cx1 != xa) {
        // From cell 2 to cell 5 the lines at 3, 4 and 5 are tested. From 5 down to 2 they are 4
        // and 3: the low edge of cell 2 normally lies beyond the end point, which the extra
        // comparison with p1 keeps out.
        const float last = kCellSize * static_cast<float>(cx1);
        for (float X = kCellSize * static_cast<float>(xa); dx > 0.0f ? X <= last : (X >= last && X >= p1[0]);
             X += dx > 0.0f ? kCellSize : -kCellSize) {
            const float z = p0[2] + (X - p0[0]) * dz / dx;
            if (GroundReachesRay(X, z, p0[1] + std::fabs(z - p0[2]) * dy / std::fabs(dz))) return 0;
        }
    }
    if (cz1 != za) {
        // The same walk over the z grid lines, with the roles of the axes exchanged.
        const float last = kCellSize * static_cast<float>(cz1);
        for (float Z = kCellSize * static_cast<float>(za); dz > 0.0f ? Z <= last : (Z >= last && Z >= p1[2]);
             Z += dz > 0.0f ? kCellSize : -kCellSize) {
            const float x = p0[0] + (Z - p0[2]) * dx / dz;
            if (GroundReachesRay(x, Z, p0[1] + std::fabs(x - p0[0]) * dy / std::fabs(dx))) return 0;
        }
    }
    return 1;
}

int32_t CastAimRay(const float* p, int32_t pitch, int32_t yaw, float* out) {
    const float c = CosOf(pitch);
    // Yaw 0 points along +z and 512 along +x; a positive pitch lowers the end point.
    const float end[3] = {p[0] + kAimRayLength * c * SinOf(yaw), p[1] - kAimRayLength * SinOf(pitch),
                          p[2] + kAimRayLength * c * CosOf(yaw)};
    // The ray's 12000 units stay below kSightLimit, so a 0 here means the ground was hit, not that
    // the end was too far.
    const int32_t clear = HasTerrainLineOfSight(p, end);
    SetPoint(out, gLastRayHit[0], gLastRayHit[1], gLastRayHit[2]);
    return clear ? 0 : 1;
}

int32_t CastRayToDistance(const float* p, int32_t pitch, int32_t yaw, float distance, float* out) {
    const float startAbove = p[1] - GetTerrainHeight(p[0], p[2]);
    // A start less than one unit above the ground, or under it, is itself the hit.
    if (startAbove < 1.0f) {
        SetPoint(out, p[0], p[1], p[2]);
        return 1;
    }
    SetPoint(out, -1.0f, -1.0f, -1.0f);
    const float limit = distance + kCellSize;
    // Rejects a distance that is zero, negative or not a number before any step is taken.
    if (!(limit > kCellSize)) return 0;
    const float slopeCos = CosOf(-pitch);
    if (slopeCos == 0.0f) {
        // Straight up never meets the ground; straight down meets it right below.
        if (SinOf(-pitch) > 0.0f) return 0;
        SetPoint(out, p[0], p[1] - startAbove, p[2]);
        return 1;
    }
    // Each step covers one cell length over the ground, with the height change scaled to match, so
    // the distance is measured horizontally and not along the slope.
    const float step[3] = {kCellSize * SinOf(yaw), kCellSize * SinOf(-pitch) / slopeCos,
                           kCellSize * CosOf(yaw)};
    float previous[3] = {p[0], p[1], p[2]};
    float previousAbove = startAbove;
    for (int32_t k = 1;; ++k) {
        const float kf = static_cast<float>(k);
        const float q[3] = {p[0] + kf * step[0], p[1] + kf * step[1], p[2] + kf * step[2]};
        if (q[0] < 0.0f || q[2] < 0.0f || q[0] > kWorldSize || q[2] > kWorldSize) return 0;
        const float h = GetTerrainHeight(q[0], q[2]);
        if (h >= q[1]) {
            const float below = h - q[1];
            // Interpolates between the last point above ground and this one below it: 6 above and
            // then 2 below gives 2 / 8, a quarter of a step back from q.
            const float t = below / (previousAbove + below);
            for (int i = 0; i < 3; ++i) out[i] = q[i] - (q[i] - previous[i]) * t;
            return 1;
        }
        // A part cell is rounded up: 2.5 cells and 3 cells both test three steps.
        if (!(kCellSize * static_cast<float>(k + 1) < limit)) return 0;
        SetPoint(previous, q[0], q[1], q[2]);
        previousAbove = q[1] - h;
    }
}
