// The soldier's fighting thinks: re-targeting, firing when willing and in reach, closing in straight or by
// a short path, and side-stepping at range.
#include <algorithm>
#include <cmath>

#include "objects/GunMount.h"
#include "objects/WeaponSpec.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/Soldier.h"
#include "units/UnitSight.h"
#include "world/AngleHelpers.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

// Decides what an attacking soldier does next each time it stands idle: shoot, move or give the
// order up. Both attack thinks pass through ReadyToAttack first, so a running or firing soldier is
// left alone until its step methods bring it back to idle. One think closes in on its target; the
// other keeps its distance and changes the order's code when it is time to close in. Much of the
// choice rests on random draws weighed by the unit's own percentages, so the order and number of
// draws are part of the behaviour.
constexpr int32_t kRescanTicks = 64;
constexpr int32_t kMostPathSteps = 10;
constexpr float kGiveUpRanges = 2.25f;
constexpr float kApproachShare = 0.1f;
constexpr float kPathAllowanceShare = 0.04f;
constexpr float kCloseInReach = 4000.0f;
constexpr int32_t kEngageAfterShot = 64;
constexpr float kSideStepShare = 0.4f;

} // namespace

// The AI's think may leave the soldier idle, so the standing picture is set only afterwards.
void Soldier::ThinkGuardActive() {
    AI::ThinkGuardActive();
    if (m_lastTickInstruction == kStepIdle) SetWaitAnimation();
}

bool Soldier::ReadyToAttack(uint8_t orderCode) {
    // An order of another kind, or one whose target is gone, is over; a soldier still stepping waits.
    if (!m_order || m_order->m_code != orderCode) {
        OrderDone();
        return false;
    }
    if (m_lastTickInstruction != kStepIdle) return false;
    if (!m_orderTarget) {
        OrderDone();
        return false;
    }
    return true;
}

// Works down a list and stops at the first thing that applies: a better target, a search for a
// spot with a view, giving up, a shot, a short straight advance, and last a path. The order stays
// in place between these, so the next idle tick starts again from the top.
void Soldier::think_attack() {
    if (!ReadyToAttack(kOrderAttack)) return;
    // Widened to 64 bits so that the sum cannot overflow.
    if (static_cast<int64_t>(m_lastScanTick) + kRescanTicks < gCurrentTick) {
        m_lastScanTick = gCurrentTick;
        BasicObject* best = SearchForTarget(TargetFlagMask(), 1);
        if (best && best != m_orderTarget) {
            SetOrderOn(0, kOrderAttack, best);
            return;
        }
    }
    BasicObject* target = m_orderTarget;
    const bool sees = Sees(this, target) != 0;
    if (!sees) {
        if (!FindFiringSpot()) OrderDone();
        return;
    }
    const int32_t d = TruncateToInt(
        ApproxDistance2D(m_position[0], m_position[2], target->m_position[0], target->m_position[2]));
    const int32_t reach = m_rifle ? TruncateToInt(m_rifle->ReloadFraction()) : 0;
    // ReloadFraction is used as a distance here; without a rifle the reach is 0 and nothing is
    // within it.
    const bool inReach = reach > d;
    const float r1 = NextRandomValue();
    const float r2 = NextRandomValue();
    const int32_t a = TruncateToInt(static_cast<float>(reach) * r1);
    const int32_t b = TruncateToInt(r2 * 100.0f);
    // Willing by the unit's percentage or, failing that, by a draw over the distance, which
    // succeeds more often the nearer the target is.
    bool willing = b < m_closeAttackPercent || ScaledDraw(static_cast<float>(d)) < 200;
    // With a satchel left, a structure is to be walked up to: TakeHit begins the planting on
    // contact. The rifle is used on it only if no way there is found.
    if (m_satchelCount > 0 && (target->m_flags & kFlagTargetable)) willing = false;
    if (static_cast<float>(d) > kGiveUpRanges * static_cast<float>(m_searchRange)) {
        OrderDone();
        return;
    }
    const bool loaded =
        m_rifle &&
        static_cast<int64_t>(m_rifle->m_lastFireTick) + m_rifle->m_spec->m_refireTicks <= gCurrentTick;
    // The random part of the reach makes far shots rarer: with a reach of 3000 and a draw of 0.5,
    // a is 1500 and the soldier fires only from nearer than 1600.
    if (inReach && a > d - 100 && willing && loaded) {
        Engage(target);
        return;
    }
    if (CanWalkStraightTo(target->m_position[0], target->m_position[2])) {
        float p[3];
        target->GetPosition(p, m_position);
        // Goes about a tenth of the way, scattered so that soldiers do not walk in file. For a gap
        // of 3000 in x the advance is 300, give or take 150. The scatter is capped at 250 either
        // way.
        const float ax = std::fabs(m_position[0] - p[0]) * kApproachShare;
        const float az = std::fabs(m_position[2] - p[2]) * kApproachShare;
        const int32_t k = std::min(TruncateToInt(ax), 500);
        const int32_t half = std::min(TruncateToInt(ax) >> 1, 250);
        const int32_t rx = ScaledDraw(static_cast<float>(k));
        const float nx = m_position[0] <= p[0] ? m_position[0] + ax + static_cast<float>(half - rx)
                                               : m_position[0] - ax + static_cast<float>(rx - half);
        const int32_t rz = ScaledDraw(static_cast<float>(k));
        const float nz = m_position[2] <= p[2] ? m_position[2] + az + static_cast<float>(half - rz)
                                               : m_position[2] - az + static_cast<float>(rz - half);
        if (CanWalkStraightTo(nx, nz)) {
            SetGoal(nx, nz);
            return;
        }
    }
    // The finder is shared and serves one search at a time; the order stands, and the soldier
    // tries again on a later think.
    if (gAStarPathFinder.IsSearching()) return;
    // The path is borrowed from the pool, so nothing below may return before ReleasePath.
    Path* path = TakePath();
    bool found = false;
    if (PathConnectsFrom(target->m_position))
        found = SearchPathFrom(target->m_position, path, kMostPathSteps) == 1;
    if (found || HeadToward(target->m_position)) {
        path->Simplify(0.0f);
        DropTransientOrders();
        const auto priority = static_cast<uint8_t>(m_order ? m_order->m_priority : 0);
        const float dx = target->m_position[0] - m_position[0], dz = target->m_position[2] - m_position[2];
        // Limits how much of the path is ordered at once, as the target may move. Squared leg
        // lengths are taken off: at a distance of 5000 the allowance is 1000000, and legs of one
        // cell (512) use it up on the fourth.
        float allowance = (dx * dx + dz * dz) * kPathAllowanceShare;
        float prev[2] = {m_position[0], m_position[2]};
        const int32_t count = path->PointCount();
        PathWalk walk(path->m_firstNode, 1);
        uint8_t x = 0, z = 0;
        for (int32_t i = 1; i < count && allowance > 0.0f && walk.Next(x, z); ++i) {
            // The middle of the cell: cell 10 gives 5376.
            const float w[3] = {static_cast<float>(x * 512 + 256), kNoHeight,
                                static_cast<float>(z * 512 + 256)};
            allowance -= (w[0] - prev[0]) * (w[0] - prev[0]) + (w[2] - prev[1]) * (w[2] - prev[1]);
            prev[0] = w[0];
            prev[1] = w[2];
            // The path's last point gets no order; from there the attack think decides anew.
            if (i + 1 < count) SetOrderAt(priority, kOrderMoveTo, nullptr, w, 1, 0, 0);
        }
    } else if (inReach) {
        Engage(target);
    } else {
        OrderDone();
    }
    ReleasePath(path);
}

void Soldier::think_attack_range() {
    if (!ReadyToAttack(kOrderAttackRange)) return;
    BasicObject* target = m_orderTarget;
    const float dx = target->m_position[0] - m_position[0], dz = target->m_position[2] - m_position[2];
    // Squared in 64 bits, since a range above 46340 would overflow 32. The limit of 3 applies to
    // squares, so the order ends at about 1.73 ranges.
    const auto rangeSq = static_cast<int64_t>(m_searchRange) * m_searchRange;
    if (dx * dx + dz * dz > 3.0f * static_cast<float>(rangeSq)) {
        OrderDone();
        return;
    }
    const bool sees = Sees(this, target) != 0;
    const float d = static_cast<float>(TruncateToInt(
        ApproxDistance2D(m_position[0], m_position[2], target->m_position[0], target->m_position[2])));
    bool closeIn = d > kCloseInReach || !sees;
    if (!closeIn) {
        const float r1 = NextRandomValue();
        const float r2 = NextRandomValue();
        const float r3 = NextRandomValue();
        // Closing in must outweigh keeping the order and retaliating. With weights of 60, 100 and
        // 70 and draws of 0.5, 120 + 50 is not below 35, so the soldier stays at range.
        closeIn = TruncateToInt(4.0f * static_cast<float>(m_keepOrderWeight) * r2) +
                      TruncateToInt(static_cast<float>(m_retaliateWeight) * r3) <
                  TruncateToInt(static_cast<float>(m_closeAttackPercent) * r1);
    }
    if (closeIn) {
        // Only the code changes, so target and priority are kept and think_attack takes over on
        // the next think.
        m_order->m_code = kOrderAttack;
        return;
    }
    // A soldier hit within the last 64 ticks does not stop to shoot; it side-steps instead.
    if (RandomScaled(100) < m_closeAttackPercent && m_ticksSinceHit > kEngageAfterShot) {
        Engage(target);
        return;
    }
    // Swapping the offsets and negating one gives a step at right angles to the target, 0.4 of the
    // distance long: for a target 1000 ahead in x, 400 to either side in z. If that way is
    // blocked, the soldier stays put.
    const float ox = kSideStepShare * dx, oz = kSideStepShare * dz;
    const bool one = RandomScaled(2) != 0;
    const float sx = m_position[0] + (one ? oz : -oz);
    const float sz = m_position[2] + (one ? -ox : ox);
    if (CanWalkStraightTo(sx, sz)) SetGoal(sx, sz);
}
