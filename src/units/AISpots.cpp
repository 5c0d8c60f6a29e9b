// The spot searches of a fighting unit: cover out of its target's sight, a spot from which it sees the
// target, and a flank spot across the target's view. Each tries the eight directions at 32, 48 and 64
// ticks of travel, the shorter distance first, and takes the nearest spot of the first distance that
// has one.
#include <cmath>

#include "render/WorldSize.h"
#include "units/AI.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/UnitSight.h"
#include "world/AngleHelpers.h"

namespace {

// These are grid steps, not unit vectors, so a diagonal spot lies about 1.4 times as far out. At
// speed 10 and 32 ticks a straight spot is 320 units away, a diagonal one 320 along both axes.
constexpr int32_t kDirections[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
constexpr float kSpotTicks[3] = {32.0f, 48.0f, 64.0f};
constexpr float kGoodCoverReach = 800.0f;
constexpr float kCoverMark = 0.1f; // a cover point that is the unit's own place still counts as set
// It multiplies the squared range, so the reach grows by the root of 3: with a range of 1000 the
// search is given up beyond about 1732 units.
constexpr float kFiringSpotReachFactor = 3.0f;

float DistanceSq2D(float x0, float z0, float x1, float z1) {
    return (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0);
}

} // namespace

// qualifies gets a spot already set heightAbove over the ground. out is written only when a spot
// qualifies, and of equally near spots the earlier direction stays.
template <typename Qualifies> bool AI::FindSpot(float heightAbove, float* out, Qualifies qualifies) {
    for (float ticks : kSpotTicks) {
        const float dist = ticks * m_speed;
        float bestDistance = 0.0f;
        bool found = false;
        for (const auto& d : kDirections) {
            float p[3];
            p[0] = m_position[0] + static_cast<float>(d[0]) * dist;
            p[2] = m_position[2] + static_cast<float>(d[1]) * dist;
            p[1] = GetUnitGroundHeight(p[0], p[2]) + heightAbove;
            if (!qualifies(p)) continue;
            const float distance = ApproxDistance2D(m_position[0], m_position[2], p[0], p[2]);
            if (found && !(distance < bestDistance)) continue;
            found = true;
            bestDistance = distance;
            for (int i = 0; i < 3; ++i) out[i] = p[i];
        }
        if (found) return true;
    }
    return false;
}

// Returns 1 with m_coverPoint set, or 0 with the old point left as it was. A unit that does not
// see its target takes its own place without a search.
int32_t AI::FindCoverPoint() {
    BasicObject* target = m_target;
    if (!target) return 0;
    if (!Sees(this, target)) {
        m_coverPoint[0] = m_position[0] + kCoverMark;
        m_coverPoint[1] = m_position[1];
        m_coverPoint[2] = m_position[2];
        return 1;
    }
    float spot[3] = {0.0f, 0.0f, 0.0f};
    // Sight is tested at the unit's full height above the ground; the firing and flank searches
    // test at half of it.
    const bool found = FindSpot(2.0f * m_halfExtents[1], spot, [&](const float* p) {
        return !PointSees(p, target) && CanWalkStraightTo(p[0], p[2]);
    });
    if (!found) return 0;
    for (int i = 0; i < 3; ++i) m_coverPoint[i] = spot[i];
    return 1;
}

int32_t AI::IsCoverPointGood() {
    // x and z both exactly 0 stand for no cover point, which is why FindCoverPoint adds kCoverMark
    // to the unit's own x.
    if (m_coverPoint[0] == 0.0f && m_coverPoint[2] == 0.0f) return 0;
    if (ApproxDistance2D(m_position[0], m_position[2], m_coverPoint[0], m_coverPoint[2]) > kGoodCoverReach)
        return 0;
    if (m_target && PointSees(m_coverPoint, m_target)) return 0;
    return CanWalkStraightTo(m_coverPoint[0], m_coverPoint[2]);
}

int32_t AI::FindFiringSpot() {
    BasicObject* target = m_orderTarget;
    if (!target) return 0;
    const float range = static_cast<float>(m_searchRange);
    const float d2 = DistanceSq2D(m_position[0], m_position[2], target->m_position[0], target->m_position[2]);
    if (d2 > kFiringSpotReachFactor * range * range) return 0;
    float spot[3] = {0.0f, 0.0f, 0.0f};
    if (FindSpot(m_halfExtents[1], spot,
                 [&](const float* p) { return PointSees(p, target) && CanWalkStraightTo(p[0], p[2]); })) {
        SetGoal(spot[0], spot[2]);
        return 1;
    }
    Path* path = TakePath();
    if (SearchPathFrom(target->m_position, path, kMostSearchCalls) != 1) {
        ReleasePath(path);
        return 0;
    }
    path->Simplify(0.0f);
    // Dropped before the priority is read, so the way-points take the priority of the order that
    // is then at the head.
    DropTransientOrders();
    const auto priority = static_cast<uint8_t>(m_order ? m_order->m_priority : 0);
    // A budget in squared units, lowered by the squared length of each leg. With d2 at 2000000 it
    // starts at 1000000, and a single leg of 1000 units uses it up and ends the walk.
    float allowance = d2 / 2.0f;
    float prev[2] = {target->m_position[0], target->m_position[2]};
    const int32_t count = path->PointCount();
    PathWalk walk(path->m_firstNode, 1);
    uint8_t x = 0, z = 0;
    for (int32_t i = 1; i < count && allowance > 0.0f && walk.Next(x, z); ++i) {
        const float corner[2] = {static_cast<float>(x * kCellUnits), static_cast<float>(z * kCellUnits)};
        allowance -= DistanceSq2D(prev[0], prev[1], corner[0], corner[1]);
        prev[0] = corner[0];
        prev[1] = corner[1];
        const float w[3] = {corner[0] + kCellUnits / 2, kNoHeight, corner[1] + kCellUnits / 2};
        // The order is set before the sight test, so a way-point that sees the target still gets
        // one, unless it is the path's last point.
        if (i + 1 < count) SetOrderAt(priority, kOrderMoveTo, target, w, 1, 0, 0);
        if (PointSees(w, target)) break;
    }
    ReleasePath(path);
    return 1;
}

int32_t AI::FindFlankSpot() {
    BasicObject* target = m_orderTarget;
    if (!target) return 0;
    const float toTarget =
        ApproxDistance2D(m_position[0], m_position[2], target->m_position[0], target->m_position[2]);
    float spot[3] = {0.0f, 0.0f, 0.0f};
    // The spot itself must be hidden while the target can be seen from halfway there, so the
    // straight way to it crosses the open. It may lie no farther from the unit than the target
    // does.
    const bool found = FindSpot(m_halfExtents[1], spot, [&](const float* p) {
        if (PointSees(p, target)) return false;
        float m[3] = {(p[0] + m_position[0]) / 2.0f, 0.0f, (p[2] + m_position[2]) / 2.0f};
        m[1] = GetUnitGroundHeight(m[0], m[2]) + m_halfExtents[1];
        return PointSees(m, target) && CanWalkStraightTo(p[0], p[2]) &&
               ApproxDistance2D(p[0], p[2], m_position[0], m_position[2]) <= toTarget;
    });
    if (!found) return 0;
    SetGoal(spot[0], spot[2]);
    return 1;
}
