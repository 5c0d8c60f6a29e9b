// The reactions and the combat thinks of a unit: what it does when hit or shot at, how it attacks,
// guards, waits, hides, hops between rocks, evades and takes citadels. Every random choice here is a
// draw of the shared table, in the order written, so that all machines choose alike.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "frame/DebugPrint.h"
#include "objects/Citadel.h"
#include "objects/Shot.h"
#include "objects/Upgrade.h"
#include "render/AngleTables.h"
#include "units/AI.h"
#include "units/UnitSight.h"
#include "world/AngleHelpers.h"
#include "world/HumanSideState.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kHumanSides = 4;
constexpr int32_t kImperiumColour = 4;
constexpr float kGoalTaken = 1500.0f; // a touching object this near the goal stands on it
constexpr int32_t kScanInterval = 16;
constexpr float kLockedTargetReach = 15000.0f;
constexpr float kHideEngageReach = 10000.0f;
constexpr int32_t kEvadeTicks = 32;
constexpr float kEvadeLeastTicks = 32.0f;
constexpr int32_t kArcTanMiddle = 1024;
constexpr int32_t kRecentShotLow = 6; // a second shot from the target 7 to 16 ticks on changes nothing
constexpr int32_t kRecentShotHigh = 16;
constexpr int32_t kHideShotTicks = 32;
constexpr float kLandedHeight = 800.0f;
constexpr float kDescentStep = 500.0f;
constexpr float kDescentSpeedFactor = 0.6f;
constexpr float kDescentLeastSpeed = 15.0f;

bool IsDamagingHitter(const BasicObject* other) {
    const uint8_t k = other->m_kind;
    return IsFallingUpgrade(other) || (other->m_flags & kFlagWeaponShot) || k == kKindWreckPiece ||
           k == kKindKsatStrike || k == kKindExplosion;
}

int32_t CurrentCode(const AI* unit) {
    return unit->m_order ? unit->m_order->m_code : -1;
}

float Distance2D(const BasicObject* a, const BasicObject* b) {
    return ApproxDistance2D(a->m_position[0], a->m_position[2], b->m_position[0], b->m_position[2]);
}

// The table is indexed by ratio: -1 gives entry 0, 0 gives 1024 and 1 gives 2048, so a caller must
// keep the ratio within -1 to 1.
int16_t ArcTan(float ratio) {
    return gArcTanTable[TruncateToInt(static_cast<float>(kArcTanMiddle) * ratio + kArcTanMiddle)];
}

// The yaw of (dx, dz), 0 along +z and 512 along +x, from the shared arctangent table.
int32_t YawOf(float dx, float dz) {
    // Dividing the smaller difference by the larger keeps the ratio within ArcTan's range. Two
    // zero differences would divide zero by zero, so a caller rules them out first, as
    // ThinkOrder12 does.
    if (std::fabs(dx) < std::fabs(dz)) {
        const int32_t e = ArcTan(dx / dz);
        return dz > 0.0f ? (e & 2047) : e + 1024;
    }
    const int32_t e = ArcTan(dz / dx);
    return dx > 0.0f ? 512 - e : 1536 - e;
}

// The claim rectangle of a citadel as (low x, low z, high x, high z), widened on every side.
bool ClaimContains(Citadel* citadel, const float* position, float widen) {
    float r[4];
    if (!CallInSquare(citadel, r)) return false;
    return position[0] >= r[0] - widen && position[0] <= r[2] + widen && position[2] >= r[1] - widen &&
           position[2] <= r[3] + widen;
}

Upgrade* FirstOccupiedSlot(Citadel* citadel) {
    for (Upgrade* item : citadel->m_slots)
        if (item && item->m_structure) return item;
    return nullptr;
}

} // namespace

void AI::TakeHit(BasicObject* other, float, float, float, const float* contact) {
    if (m_hitPoints <= 0 || !other) return;
    if (!IsDamagingHitter(other)) {
        // A plain contact: a stepping unit makes room.
        if ((m_flags & kFlagFlying) || CurrentCode(this) == kOrderEmerge) return;
        if (m_lastTickInstruction != kStepToGoal) return;
        if (gCurrentTick < m_evasionTick && m_evasionStep == 1) return;
        const int32_t code = CurrentCode(this);
        // The tests run left to right, so this draw is made only for a soldier on an attack order;
        // reordering them would shift the draws that follow.
        if (m_kind == kKindSoldier && (code == kOrderAttack || code == kOrderAttackRange) &&
            RandomScaled(5) == 0)
            return;
        // When the object stands on the goal, the move counts as done. The evade below is then
        // pushed over whichever order came next.
        if (code == kOrderMoveTo || code == kOrderMoveAt) {
            const float* p = other->m_position;
            const bool onGoal = std::fabs(p[0] - m_goal[0]) <= kGoalTaken &&
                                std::fabs(p[2] - m_goal[2]) <= kGoalTaken &&
                                (m_goal[1] == kNoHeight || std::fabs(p[1] - m_goal[1]) <= kGoalTaken);
            if (onGoal) OrderDone();
        }
        // The contact point travels as the order's position, from which ThinkOrder12 works out
        // whether to back off. The zero priority does not hold the evade back, since PushOrder
        // gives it the head's own priority.
        SetOrderAt(0, kOrderEvade, other, contact, 0, 0, 0);
        return;
    }
    const int32_t damage = ComputeDamage(this, other);
    m_hitPoints -= damage;
    if (m_hitPoints > 0) {
        if (m_flags & kFlagHardPoint) {
            Player* side = SideOfId(m_id);
            Upgrade* item = HardPointItemOf(this);
            if (side && side->m_colourIndex == kImperiumColour && item)
                side->NoteAttack(item->m_citadel, other);
        }
        Announce(0);
        if (other->m_flags & kFlagWeaponShot) {
            auto* shot = static_cast<Shot*>(other);
            // The owner is answered only while its id still matches the one the shot carries; a
            // shot whose owner no longer matches draws no reaction.
            if (shot->m_owner && shot->m_owner->m_id == shot->m_ownerId) OnShotAt(shot->m_owner, damage);
        }
        return;
    }
    m_hitPoints = 0;
    Die(other);
    Remove();
    ReportLoss(other);
}

void AI::OnShotAt(BasicObject* shooter, int32_t damage) {
    // The old count is kept before the reset, because the attack case below needs the gap between
    // the last two hits.
    const int32_t since = m_ticksSinceHit;
    m_ticksSinceHit = 0;
    if (!shooter || shooter->m_hitPoints <= 0 || !m_order) return;
    if (AreAllied(Side(), shooter->Side())) {
        if (m_order->m_code == kOrderAttack) m_order->m_code = kOrderAttackRange;
        return;
    }
    // This target lasts only on the paths that give no order: SetOrderAt runs BeginOrder, which
    // clears it or sets it again.
    m_target = shooter;
    m_targetId = shooter->m_id;
    auto attackOrRange = [&](BasicObject* target) {
        if (RandomScaled(100) < m_closeAttackPercent)
            SetOrderOn(0, kOrderAttack, target);
        else
            SetOrderOn(0, kOrderAttackRange, target);
    };
    const int32_t code = m_order->m_code;
    switch (code) {
    case kOrderMoveTo:
    case kOrderMoveAt:
    case kOrderReturnToBase: {
        if (FindCoverPoint()) {
            SetOrderAt(0, kOrderHide, shooter, m_coverPoint, 0, 0, 0);
            return;
        }
        const float dS = Distance2D(this, shooter);
        const float dD = ApproxDistance2D(m_position[0], m_position[2], m_destination[0], m_destination[2]);
        // Both values are drawn before the test, so the number and order of draws stay the same
        // whatever the outcome. With m_keepOrderWeight 50, m_retaliateWeight 80 and draws of 0.5
        // each, 25 is below 40 and the unit fights back; it also does so when its destination is
        // farther off than the shooter.
        const float r1 = NextRandomValue();
        const float r2 = NextRandomValue();
        const bool retaliate = TruncateToInt(static_cast<float>(m_keepOrderWeight) * r2) <
                                   TruncateToInt(static_cast<float>(m_retaliateWeight) * r1) ||
                               dD > dS;
        if (retaliate) attackOrRange(shooter);
        return;
    }
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderWait:
    case kOrderEvade:
        SetOrderOn(0, kOrderAttack, shooter);
        return;
    case kOrderAttack:
    case kOrderAttackRange: {
        if (FindCoverPoint()) {
            SetOrderOn(0, kOrderHide, shooter);
            return;
        }
        // The present target shooting again may switch the order between close and ranged attack.
        // Only the code changes, so BeginOrder does not run and the order target stays.
        if (shooter == m_orderTarget) {
            if (since > kRecentShotLow && since <= kRecentShotHigh) return;
            if (RandomScaled(200) < m_retaliateWeight)
                m_order->m_code = code == kOrderAttack ? kOrderAttackRange : kOrderAttack;
            return;
        }
        if (RandomScaled(100) < m_retaliateWeight && damage <= 0) return;
        const float dS = Distance2D(this, shooter);
        const float dT = m_orderTarget ? Distance2D(this, m_orderTarget) : FLT_MAX;
        bool switchTo = RandomScaled(100) < m_retaliateWeight && dT > dS;
        if (!switchTo) {
            const float r1 = NextRandomValue();
            const float r2 = NextRandomValue();
            if (TruncateToInt(static_cast<float>(m_keepOrderWeight) * r2) >=
                TruncateToInt(static_cast<float>(m_closeAttackPercent) * r1))
                return;
            switchTo = true;
        }
        // A tougher or hurt shooter is closed with; an unhurt one at least as tough is fought from range.
        if (m_damageReduction > shooter->m_damageReduction ||
            shooter->m_hitPoints < shooter->GetMaxHitPoints())
            SetOrderOn(0, kOrderAttack, shooter);
        else
            SetOrderOn(0, kOrderAttackRange, shooter);
        return;
    }
    case kOrderHide: {
        if (RandomScaled(100) >= m_retaliateWeight) return;
        // The fight is with the hide order's own target, not with the shooter. A push here writes
        // over the hide, because PushOrder replaces a hiding head.
        BasicObject* hidden = m_order->m_target;
        if (IsCoverPointGood()) {
            attackOrRange(hidden);
        } else if (FindCoverPoint()) {
            for (int i = 0; i < 3; ++i) m_order->m_position[i] = m_coverPoint[i];
        } else {
            SetOrderOn(0, kOrderAttackRange, hidden);
        }
        return;
    }
    default:
        if (code > kLastOrderCode) DebugPrint("AI getting shot at in bad state %d.\n", code);
        return;
    }
}

int32_t AI::AttackIfHostile(uint8_t priority, BasicObject* object) {
    if (!object || !IsHostileTarget(object, this)) return 0;
    if (Side() < kHumanSides && m_order && m_order->m_code == kOrderGuardActive &&
        m_order->m_position[0] == 0.0f && m_order->m_position[2] == 0.0f) {
        // The unit will come back here when the fight is over.
        for (int i = 0; i < 3; ++i) m_order->m_position[i] = m_position[i];
    }
    return SetOrderOn(priority, kOrderAttack, object);
}

int32_t AI::AttackById(uint8_t priority, int32_t id) {
    BasicObject* object = FindObjectById(id);
    return object ? AttackIfHostile(priority, object) : 0;
}

// Tries its causes to act in a fixed order: the group's top unit, a guarded unit's fight, its own
// search, the side's locked target, then travel. The first two leave m_lastScanTick alone, so
// after them the next think need not wait out the scan interval again.
void AI::ThinkGuardActive() {
    AIOrder* order = m_order;
    if (!order) return;
    if (order->m_target && order->m_target->m_id != order->m_targetId) {
        OrderDone();
        return;
    }
    // The sum is made in 64 bits so that a tick near the 32-bit limit cannot overflow.
    if (static_cast<int64_t>(m_lastScanTick) + kScanInterval > gCurrentTick) return;
    const auto priority = static_cast<uint8_t>(order->m_priority);

    // A group follows its top unit into its fights.
    AI* top = nullptr;
    if (m_groupLeader && m_groupLeader->m_kind != kKindUnitBuildingGroup) {
        top = m_groupLeader;
        while (top->m_groupLeader && top->m_groupLeader->m_kind != kKindUnitBuildingGroup)
            top = top->m_groupLeader;
        // Near means within a quarter of the search range, 2000 for a range of 8000. A near top
        // unit that is not evading decides alone: if it neither attacks nor hides, the think ends
        // without a search of its own.
        if (CurrentCode(top) != kOrderEvade &&
            Distance2D(this, top) < static_cast<float>(m_searchRange >> 2)) {
            const bool hides = CurrentCode(top) == kOrderHide;
            if (!IsOrderAttack(top) && !hides) return;
            BasicObject* t = hides ? top->m_order->m_target : top->m_orderTarget;
            if (!t || t->m_id != top->m_orderTargetId) return;
            AttackIfHostile(priority, top->m_orderTarget);
            return;
        }
    }
    // A guarded unit under attack is defended.
    if (order->m_target && (order->m_target->m_flags & kFlagUnit)) {
        auto* guarded = static_cast<AI*>(order->m_target);
        if (IsOrderAttack(guarded) && guarded->m_order->m_target) {
            AttackIfHostile(priority, guarded->m_order->m_target);
            return;
        }
    }
    m_lastScanTick = gCurrentTick;
    if (BasicObject* candidate = SearchForTarget(TargetFlagMask(), 1)) {
        Announce(2);
        AttackById(0, candidate->m_id);
        return;
    }
    // The side's locked target, when near enough and worth a shot.
    if (Side() < kHumanSides) {
        Player* owner = SideOfId(m_id);
        const HumanSideState* side = owner ? owner->Human() : nullptr;
        if (side && side->IsTarget()) {
            BasicObject* locked = side->m_target;
            // Squares are compared to spare a root: differences of 9000 and 12000 give 225
            // million, exactly the square of 15000, which is already out of reach.
            const float dx = locked->m_position[0] - m_position[0];
            const float dz = locked->m_position[2] - m_position[2];
            if (IsHostileTarget(locked, this) && TargetValue(owner->GetStatRecord(m_kind), locked) > 0 &&
                dx * dx + dz * dz < kLockedTargetReach * kLockedTargetReach) {
                AttackById(priority, locked->m_id);
                return;
            }
        }
    }
    // Here the top unit is evading or too far off to copy. A guard order without object or post
    // goes to the top unit; one with either travels to its own destination.
    if (top) {
        if (!order->m_target && (order->m_position[0] <= 0.0f || order->m_position[2] <= 0.0f))
            SetOrderOn(priority, kOrderMoveAt, top);
        else
            TravelToDestination();
        return;
    }
    for (AI* f = m_groupFollower; f; f = f->m_groupFollower) {
        if (IsOrderAttack(f)) {
            AttackIfHostile(priority, f->m_order->m_target);
            break;
        }
    }
    if (!m_order) return;
    order = m_order;
    if (order->m_target || (order->m_position[0] > 0.0f && order->m_position[2] > 0.0f)) {
        TravelToDestination();
        return;
    }
    if (m_groupLeader) m_groupLeader->OnFollowerIdle(this);
}

// A waiting unit guards meanwhile. BeginOrder sets the end tick afresh, so a wait of 100 ticks
// interrupted by a fight counts its 100 again afterwards.
void AI::ThinkWait() {
    if (gCurrentTick < m_waitUntilTick)
        ThinkGuardActive();
    else
        OrderDone();
}

void AI::ThinkHide() {
    // Beginning a hide fills the target link alone: unless the unit has engaged something since (its
    // order target), the hide ends at its first think and the order it interrupted goes on.
    if (!m_orderTarget || !m_target || m_target->m_id != m_targetId) {
        OrderDone();
        return;
    }
    BasicObject* target = m_target;
    if (Sees(this, target)) {
        // Coming out needs both a draw below the percentage and more than 32 ticks without a hit.
        // The draw is made first, so it is used up even when the unit was hit lately.
        if (RandomScaled(100) < m_closeAttackPercent && m_ticksSinceHit > kHideShotTicks) {
            Engage(target);
            return;
        }
        if (RandomScaled(400) < m_retaliateWeight || m_ticksSinceHit <= kHideShotTicks) {
            if (FindCoverPoint())
                SetGoal(m_coverPoint[0], m_coverPoint[2]);
            else
                SetOrderOn(0, kOrderAttackRange, target);
        }
        return;
    }
    BasicObject* candidate = SearchForTarget(TargetFlagMask(), 1);
    if (candidate && candidate != target && Distance2D(this, candidate) < kHideEngageReach) {
        // At most once round the table: a unit that never closes in would otherwise draw for ever.
        for (int32_t n = 0; n < kRandomTableSize && !(RandomScaled(100) < m_closeAttackPercent); ++n) {
        }
        Engage(candidate);
        return;
    }
    // The greater m_retaliateWeight, the rarer this is: a weight of 50 scales the draw by 12800,
    // and it must still fall below m_closeAttackPercent.
    if (ScaledDraw(static_cast<float>(m_retaliateWeight) * 256.0f) < m_closeAttackPercent)
        AttackIfHostile(0, target);
}

void AI::ThinkAttackRockHop() {
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId) {
        OrderDone();
        return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    if (!Sees(this, m_orderTarget)) {
        if (RandomScaled(100) > m_closeAttackPercent) return;
        if (RandomScaled(24) != 1) return;
    }
    if (FindFlankSpot()) return;
    if (Sees(this, m_orderTarget)) {
        m_order->m_code = kOrderAttack;
        return;
    }
    if (!FindFiringSpot()) OrderDone();
}

// Runs an evasion over several thinks: step 0 backs off, steps 1 and 2 go sideways, and step 3
// ends the order. m_evasionTick holds back the next step until its time is up; BeginOrder zeroes
// both, so a fresh evade starts with step 0.
void AI::ThinkOrder12() {
    if ((m_flags & kFlagFlying) || m_evasionTick >= gCurrentTick) return;
    if (!m_order || !m_evadedObject || !m_order->m_target || m_evadedObject->m_id != m_order->m_targetId) {
        OrderDone();
        return;
    }
    const float speed = m_speed > 0.0f ? m_speed : 1.0f;
    // The side-step across the step vector, to the side the unit turned from.
    const bool otherSide = (m_status & kUnitEvadeSide) != 0;
    // (-z, x) is at a right angle to (x, z): a step of (0, 10) gives (-10, 0), and (10, 0) for the
    // other side. Multiplied by k ticks it is the way to go.
    const float px = otherSide ? m_stepZ : -m_stepZ;
    const float pz = otherSide ? -m_stepX : m_stepX;
    switch (m_evasionStep) {
    case 0: {
        const float dx = m_position[0] - m_order->m_position[0];
        const float dz = m_position[2] - m_order->m_position[2];
        if (dx == 0.0f && dz == 0.0f) {
            OrderDone();
            return;
        }
        const int32_t diff = m_yaw - YawOf(dx, dz);
        // Less than a quarter turn between the yaw and the line away from the contact, such as 300
        // against 100, means the unit is leaving already.
        if (diff > -512 && diff < 512) {
            OrderDone();
            return;
        }
        if (diff > 1024)
            m_status |= kUnitEvadeSide;
        else
            m_status &= static_cast<uint8_t>(~kUnitEvadeSide);
        const float s = GetSpeed();
        const float qx = m_position[0] - kEvadeTicks * s * SinOf(m_yaw);
        const float qz = m_position[2] - kEvadeTicks * s * CosOf(m_yaw);
        m_evasionTick = gCurrentTick + kEvadeTicks;
        m_evasionStep = 1;
        // When the way back is blocked no goal is set, but the step and its 32 ticks stand, so the
        // unit waits them out.
        if (CanWalkStraightTo(qx, qz)) SetGoal(qx, qz);
        return;
    }
    case 1: {
        // k is the time in ticks to cover both radii: 600 and 400 at speed 20 give 50. Anything
        // below 32, and a NaN too because of the negated test, becomes 32.
        float k = (m_evadedObject->m_radius + m_radius) / speed;
        if (!(k >= kEvadeLeastTicks)) k = kEvadeLeastTicks;
        float qx = m_position[0] + k * px, qz = m_position[2] + k * pz;
        if (!CanWalkStraightTo(qx, qz)) {
            qx = m_position[0] - k * px;
            qz = m_position[2] - k * pz;
            if (!CanWalkStraightTo(qx, qz)) {
                OrderDone();
                return;
            }
        }
        m_evasionStep = 2;
        m_evasionTick = gCurrentTick + TruncateToInt(k);
        SetGoal(qx, qz);
        return;
    }
    // This leg takes only the other object's radius. Unlike step 1, a way blocked on both sides
    // does not end the order here; the time runs out without a new goal.
    case 2: {
        float k = m_evadedObject->m_radius / speed;
        if (!(k >= kEvadeLeastTicks)) k = kEvadeLeastTicks;
        float qx = m_position[0] + k * px, qz = m_position[2] + k * pz;
        if (!CanWalkStraightTo(qx, qz)) {
            qx = m_position[0] - k * px;
            qz = m_position[2] - k * pz;
        }
        m_evasionStep = 3;
        m_evasionTick = gCurrentTick + TruncateToInt(k);
        if (CanWalkStraightTo(qx, qz)) SetGoal(qx, qz);
        return;
    }
    default:
        OrderDone();
        return;
    }
}

// Works by laying shorter move and attack orders over this one. BeginOrder clears m_targetCitadel
// whenever this order is begun again, so after each of them the citadel is looked up anew from
// where the unit then is.
void AI::ThinkOrder14() {
    if (m_lastTickInstruction == kStepToGoal || !m_order) return;
    const auto priority = static_cast<uint8_t>(m_order->m_priority);
    Player* side = SideOfId(m_id);
    if (!m_targetCitadel) {
        Citadel* found = nullptr;
        const int32_t count = CitadelCount();
        for (int32_t i = 0; i < count && !found; ++i) {
            Citadel* c = CitadelByNumber(i);
            if (c && ClaimContains(c, m_position, 0.0f)) found = c;
        }
        // The second pass widens each claim by m_speed, for a unit that stopped just outside; it
        // does nothing when the first has found one.
        for (int32_t i = 0; i < count && !found; ++i) {
            Citadel* c = CitadelByNumber(i);
            if (c && ClaimContains(c, m_position, m_speed)) found = c;
        }
        if (!found) {
            // The descent below lowers m_speed, so the ways out of the order put it back first.
            m_speed = GetSpeed();
            OrderDone();
            return;
        }
        m_targetCitadel = found;
        if (found->m_owner == side && found->m_slots[0]) {
            m_speed = GetSpeed();
            OrderDone();
            return;
        }
        if (found->m_owner && found->m_owner != side) {
            m_speed = GetSpeed();
            Upgrade* item = FirstOccupiedSlot(found);
            if (!item) return;
            CitadelCentre(found, m_destination);
            // Orders stack, so the one pushed last runs first: the attack, then the move to the
            // centre, then this order again.
            SetOrderAt(priority, kOrderMoveTo, nullptr, m_destination, 0, 0, 0);
            SetOrderOn(priority, kOrderAttack, item->m_structure);
            return;
        }
    }
    Citadel* citadel = m_targetCitadel;
    if (m_position[1] - GetUnitGroundHeight(m_position[0], m_position[2]) > kLandedHeight) {
        float goal[3];
        if (ClaimContains(citadel, m_position, 0.0f)) {
            goal[0] = m_position[0];
            goal[2] = m_position[2];
        } else {
            CitadelCentre(citadel, goal);
        }
        goal[1] = m_position[1] - kDescentStep;
        // Left to this line alone, legs that begin from speed 100 run at 60, 36, 21.6 and then 15,
        // the floor. Each aims 500 lower, so from 2100 above level ground three legs reach 600,
        // which counts as landed.
        m_speed *= kDescentSpeedFactor;
        if (m_speed < kDescentLeastSpeed) m_speed = kDescentLeastSpeed;
        SetOrderAt(priority, kOrderMoveTo, nullptr, goal, 0, 0, 0);
        return;
    }
    m_speed = GetSpeed();
    // Landed: the capture takes the citadel with its tower when the side can pay; a citadel of another
    // side is fought for through the first building on it.
    if (citadel && citadel->Capture(side, 1) == kCaptureOwnedByOther) {
        // With no building to attack, the order stays and Capture is tried again at a later think.
        if (Upgrade* item = FirstOccupiedSlot(citadel)) SetOrderOn(priority, kOrderAttack, item->m_structure);
        return;
    }
    OrderDone();
}
