/*
 * Decides whether one object may attack another and finds the nearest permitted target by scanning
 * the ground lists of the grid squares around a unit. The search tests flags and distance before
 * it calls IsHostileTarget. Its scan order settles ties, so reordering the loops can change which
 * target is picked.
 */
#include "world/Targeting.h"

#include <algorithm>

#include "world/HumanSideState.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/WorldGrid.h"

namespace {

float DistanceSquared3(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int32_t IsHostileTarget(const BasicObject* target, const BasicObject* attacker) {
    if (AreAllied(attacker->Side(), target->Side())) return 0;
    // A Wraith passes even with neither targetable bit set.
    if (!(target->m_flags & kFlagsMayBeTargeted) && target->m_kind != kKindWraith) return 0;
    const uint32_t needed = (target->m_flags & kFlagFlying) ? kFlagCanHitFlying : kFlagCanHitGround;
    return (attacker->m_flags & needed) ? 1 : 0;
}

BasicObject* FindNearestEnemy(const BasicObject* unit, int32_t range) {
    if (range < 0 || !IsWorldPoint(unit->m_position[0], unit->m_position[2])) return nullptr;
    const float rangeSquared = static_cast<float>(range) * static_cast<float>(range);
    // Rounds up to whole squares: a range one unit over two squares gives a reach of 3.
    const int32_t reach = range / kSquareUnits + (range % kSquareUnits != 0 ? 1 : 0);
    const int32_t ix = static_cast<int32_t>(unit->m_position[0]) >> kSquareShift;
    const int32_t iz = static_cast<int32_t>(unit->m_position[2]) >> kSquareShift;
    // The column and row at +reach are left out, as the other machines leave them out.
    const int32_t xFirst = std::max(ix - reach, 0), xEnd = std::min(ix + reach, kSquaresPerSide);
    // Clamping z keeps the flat index from running into the next column's squares.
    const int32_t zFirst = std::max(iz - reach, 0), zEnd = std::min(iz + reach, kSquaresPerSide);

    BasicObject* best = nullptr;
    float bestDistance = rangeSquared;
    for (int32_t x = xFirst; x < xEnd; ++x) {
        for (int32_t z = zFirst; z < zEnd; ++z) {
            // The grid element is only the list head, so the walk starts at its m_next.
            for (ListNode* node = gWorldGrid.m_ground[x * kSquaresPerSide + z].m_next; node;
                 node = node->m_next) {
                BasicObject* object = static_cast<BasicObject*>(node);
                if (object->m_flags & kFlagNeverTarget) continue;
                const float d = DistanceSquared3(object->m_position, unit->m_position);
                if (d > rangeSquared) continue;
                // The test of best lets an object exactly at the range be accepted, since
                // bestDistance starts at that value.
                if (best && !(d < bestDistance)) continue;
                if (!IsHostileTarget(object, unit)) continue;
                best = object;
                bestDistance = d;
            }
        }
    }
    return best;
}

int32_t IsEnemyOfLocalWraith(const BasicObject* object) {
    if (!(object->m_flags & kFlagsMayBeTargeted)) return 0;
    // Without a local human state or a Wraith, the flag test alone decides.
    if (const HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr) {
        const BasicObject* wraith = local->m_wraith;
        if (wraith && wraith->m_id == object->m_id) return 0;
    }
    return 1;
}
