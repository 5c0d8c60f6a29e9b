// The AI tank's gunnery and its fighting thinks: keeping a target, leading it, aiming with an error that
// shrinks as it closes, firing when on target, and driving in, backing off, strafing or hiding.
#include <cmath>
#include <cstdlib>

#include "objects/GunMount.h"
#include "objects/WeaponSpec.h"
#include "units/AITank.h"
#include "units/AStarPathFinder.h"
#include "units/AimAngles.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/UnitSight.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kScanInterval = 16;
// Distance at which AimAndFire changes over: below it the wide on-target windows and the near
// error amplitudes apply, from it outwards the narrow window and the far amplitudes.
constexpr float kNearAim = 3000.0f;
// The windows are in angle units of 2048 to the full turn, so 18 is a little over 3 degrees and 6
// about 1 degree.
constexpr int32_t kNearYawWindow = 18;
constexpr int32_t kFarWindow = 6;
constexpr int32_t kNearPitchFloor = 18;
constexpr float kCloseFight = 2000.0f;
constexpr float kStrafeLimit = 8000.0f;
constexpr int32_t kSweepChance = 70;
// Share of the barrel's lowest pitch that the idle sweep uses: with -512 the sweep reaches down to
// about -281.
constexpr float kSweepLowFactor = 0.55f;
constexpr int32_t kSweepHigh = 5;
constexpr int32_t kSecondaryChance = 257;
constexpr int32_t kFlankDraw = 13;

float DistanceSq2D(const BasicObject* a, const BasicObject* b) {
    const float dx = b->m_position[0] - a->m_position[0], dz = b->m_position[2] - a->m_position[2];
    return dx * dx + dz * dz;
}

// How far out the order target may be before the order ends: three ranges squared, nine for a Wraith.
bool BeyondPursuit(const AI* unit, const BasicObject* target) {
    // The factor multiplies the squared range, so the limit is about 1.73 ranges in plain
    // distance, or 3 ranges for a Wraith.
    const float range = static_cast<float>(unit->m_searchRange);
    const float f = target->m_kind == kKindWraith ? 9.0f : 3.0f;
    return DistanceSq2D(unit, target) > range * range * f;
}

// Shortest angle between two headings, from 0 to 1024. The mask drops whole turns and the fold
// picks the shorter way round: 2040 and 8 differ by 2032, which becomes 16.
int32_t AngleDiff(int32_t a, int32_t b) {
    int32_t d = std::abs(a - b) & 0x7ff;
    return d > 1024 ? 2048 - d : d;
}

} // namespace

// Orders are thought out first, so the gunnery works with the target and order that this tick's
// think left behind. The hit points are read after that think, and a tank with none left does not
// aim or fire.
void AITank::Think() {
    AI::Think();
    if (m_hitPoints > 0) AimAndFire();
}

// Fires the main gun along the barrel as it stands. The target argument is not used, so the caller
// must have brought the turret on target beforehand, as AimAndFire does.
void AITank::Engage(BasicObject*) {
    if (!m_mainMount) return;
    Matrix34 barrel;
    BarrelWorldMatrix(&barrel);
    m_mainMount->Fire(m_turretYaw, m_barrelPitch, m_roll, &barrel);
    m_lastShotTick = gFrameTick;
}

// Gives an attack order against a hostile object. The result is 0 on every path, so a caller
// cannot learn from it whether the order was given.
int32_t AITank::AttackIfHostile(uint8_t priority, BasicObject* object) {
    if (!object || !IsHostileTarget(object, this)) return 0;
    if (m_lastScanTick == 0) Announce(2);
    SetOrderOn(priority, kOrderAttack, object);
    // AimAndFire copies a valid m_target over the order target, so an old one left here would
    // displace the target just ordered. Clearing m_leadTarget makes the next aim take a fresh
    // position sample instead of working out a speed from two different objects.
    m_target = nullptr;
    m_targetId = 0;
    m_leadTarget = nullptr;
    return 0;
}

int32_t AITank::AttackById(uint8_t priority, int32_t id) {
    BasicObject* object = FindObjectById(id);
    return object ? AttackIfHostile(priority, object) : 0;
}

// AimAndFire returns at once for an AI tank with this order, so the idle sweep has to be run from
// here.
void AITank::ThinkGuardActive() {
    IdleSweep();
    AI::ThinkGuardActive();
}

// Wanders the turret while there is nothing to shoot at. The two aim error fields hold the sweep's
// heading and pitch meanwhile, which is why AimAndFire zeroes them when it takes up a target. A
// unit that no player sees skips the sweep and its random draws.
void AITank::IdleSweep() {
    if (!IsSeenByAnyPlayer(this)) return;
    const int32_t low = TruncateToInt(static_cast<float>(BarrelMinPitch()) * kSweepLowFactor);
    const bool due = RandomScaled(kSweepChance) == 1;
    // A new heading is drawn now and then, or when the field holds something that cannot be a
    // heading, such as a negative error left from the last shot.
    if (due || m_aimYawError < 0 || m_aimYawError > 2048)
        m_aimYawError = static_cast<int16_t>(RandomScaled(2048));
    if (due || m_aimPitchError < low || m_aimPitchError > kSweepHigh)
        m_aimPitchError = static_cast<int16_t>(low + ScaledDraw(static_cast<float>(kSweepHigh - low)));
    AimTurret(m_aimYawError, m_aimPitchError);
}

// Settles on a target, leads it, turns the turret towards it and fires if the gun bears. Without a
// target it falls back to the idle sweep. The main gun's shot ends the tick's work, so the
// secondary weapon gets its chance only in ticks when the main gun stays silent.
void AITank::AimAndFire() {
    if (m_kind == kKindAITank && m_order && m_order->m_code == kOrderGuardActive) return;
    // The id is compared because the pointer alone does not show that it still stands for the
    // object the order was given against.
    if (m_orderTarget && m_orderTarget->m_id != m_orderTargetId) {
        m_orderTarget = nullptr;
        m_orderTargetId = 0;
    }
    if (m_target && m_target->m_id == m_targetId) {
        m_orderTarget = m_target;
        m_orderTargetId = m_targetId;
    }
    // Used below as the main gun's reach, in the same units as the distances. Without a main mount
    // it is 0.
    const float reach = m_mainMount ? m_mainMount->ReloadFraction() : 0.0f;
    const int32_t code = m_order ? m_order->m_code : -1;
    const bool attacking = code == kOrderAttack || code == kOrderAttackRange;
    // An attack order keeps its target without a new search while that target is within reach.
    // Otherwise a search runs every 16 ticks: after one at tick 100 the next comes at 116. The
    // 64-bit sum cannot overflow near the end of the tick range.
    if (!(m_orderTarget && attacking && Distance2DTo(m_orderTarget) <= reach)) {
        if (static_cast<int64_t>(m_lastScanTick) + kScanInterval > gCurrentTick) {
            if (!m_orderTarget) {
                IdleSweep();
                return;
            }
        } else {
            m_lastScanTick = gCurrentTick;
            // A found candidate replaces the present target. If nothing is found, a target that is
            // not allied is kept.
            if (BasicObject* candidate = SearchForTarget(TargetFlagMask(), 1)) {
                m_orderTarget = candidate;
                m_orderTargetId = candidate->m_id;
                m_aimYawError = m_aimPitchError = 0;
                m_leadTarget = nullptr;
            } else if (m_orderTarget && !AreAllied(m_orderTarget->Side(), Side())) {
                m_aimYawError = m_aimPitchError = 0;
            } else {
                m_orderTarget = nullptr;
                m_orderTargetId = 0;
                IdleSweep();
                return;
            }
        }
    }
    // Not null here: each path above that leaves no target has already returned.
    BasicObject* target = m_orderTarget;
    if (AreAllied(target->Side(), Side())) return;

    // Where the target will be when a shot arrives.
    float aim[3];
    target->GetPosition(aim, m_position);
    float d;
    // The first sight of a target gives only one position, so there is no speed yet and the aim is
    // not led.
    if (!m_leadTarget) {
        const float dx = target->m_position[0] - m_position[0], dy = target->m_position[1] - m_position[1],
                    dz = target->m_position[2] - m_position[2];
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
    } else {
        float v[3] = {0, 0, 0};
        const int32_t ticks = gCurrentTick - m_leadTick;
        // Velocity per tick since the last sample. It stays zero for a target with kFlagTargetable
        // set, and when no tick has passed, which would otherwise divide by zero.
        if (!(target->m_flags & kFlagTargetable) && ticks != 0)
            for (int i = 0; i < 3; ++i)
                v[i] = (target->m_position[i] - m_leadPosition[i]) / static_cast<float>(ticks);
        const float dx = aim[0] - m_position[0], dy = aim[1] - m_position[1], dz = aim[2] - m_position[2];
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float shotSpeed =
            m_mainMount && m_mainMount->m_spec->m_speed > 0.0f ? m_mainMount->m_spec->m_speed : 1.0f;
        // Leads by the flight time over the present distance: a target moving 20 units a tick at
        // distance 3000, with shot speed 300, is led by 10 ticks, or 200 units.
        for (int i = 0; i < 3; ++i) aim[i] += v[i] * (d / shotSpeed);
    }
    m_leadTarget = target;
    for (int i = 0; i < 3; ++i) m_leadPosition[i] = target->m_position[i];
    m_leadTick = gCurrentTick;

    int32_t aimYaw = 0, aimPitch = 0, nowYaw = 0, nowPitch = 0;
    AimAnglesAt(&aimYaw, &aimPitch, aim, this);
    AimAnglesAt(&nowYaw, &nowPitch, target->m_position, this);
    aimYaw = (aimYaw + m_aimYawError) & 0x7ff;
    aimPitch += m_aimPitchError;
    // The limits are applied after the error is added, and the checks below use the limited pitch.
    // A barrel resting at its limit can therefore count as on target.
    if (aimPitch < BarrelMinPitch()) aimPitch = BarrelMinPitch();
    if (aimPitch > BarrelMaxPitch()) aimPitch = BarrelMaxPitch();
    AimTurret(aimYaw, aimPitch);

    bool onYaw, onPitch;
    if (d < kNearAim) {
        // Up close the turret may also point between the target's present heading and halfway to
        // the led one. With 100 and 180 that admits 100 to 140, besides 162 to 198 around the led
        // heading.
        const int16_t halfway = AngleHalfway(static_cast<int16_t>(nowYaw), static_cast<int16_t>(aimYaw));
        onYaw = IsAngleBetween(m_turretYaw, static_cast<int16_t>(nowYaw), halfway) ||
                AngleDiff(m_turretYaw, aimYaw) <= kNearYawWindow;
        // The pitch window widens with the lead: a led pitch of 60 against a present 20 allows 40
        // instead of 18.
        const int32_t window = std::max(kNearPitchFloor, std::abs(aimPitch - nowPitch));
        onPitch = std::abs(aimPitch - m_barrelPitch) <= window;
    } else {
        onYaw = AngleDiff(m_turretYaw, aimYaw) <= kFarWindow;
        onPitch = std::abs(aimPitch - m_barrelPitch) <= kFarWindow;
    }

    GunMount* gun = m_mainMount;
    bool ready = false;
    if (gun) {
        ready = static_cast<int64_t>(gun->m_lastFireTick) + gun->m_spec->m_refireTicks <= gCurrentTick;
        // The burst is refilled during the wait between shots, once it is used up. With
        // m_ownerFlag set a random part is taken off, so bursts vary in length.
        if (!ready && gun->m_burstLeft < 1) {
            gun->m_burstLeft = gun->m_burstSize;
            if (gun->m_ownerFlag != 0)
                gun->m_burstLeft -= ScaledDraw(static_cast<float>(std::max(gun->m_burstSize - 1, 1)));
        }
    }
    if (gun && onYaw && onPitch && ready && d <= reach && Sees(this, target) && !FireBlocked()) {
        if (IsSeenByAnyPlayer(this, target)) {
            Engage(target);
        } else {
            // Where no player sees the fight, the result is worked out from angles: the target
            // must cover more than twice the yaw error, or four times for a SAM site. If it covers
            // 40, an error of 19 passes 1 to FireAt and 20 passes 0.
            const int32_t covered = HeadingFromVector(target->m_radius, d) & 0x7ff;
            const int32_t factor = m_kind == kKindSamSite ? 4 : 2;
            gun->FireAt(target, covered > factor * std::abs(m_aimYawError) ? 1 : 0);
        }
        // Each main gun shot draws the error for the next one. Both values are drawn before the
        // branch, so the number of draws does not depend on distance.
        const float r1 = NextRandomValue();
        const float r2 = NextRandomValue();
        const int32_t fy = m_errorAmplitudes[0], fp = m_errorAmplitudes[1];
        const int32_t ny = m_errorAmplitudes[2], np = m_errorAmplitudes[3];
        if (d < kNearAim) {
            // Yaw is centred by taking off half the amplitude, pitch only a quarter, so pitch
            // errors lean to the positive side. Draws of 0.5 with 34 and 12 give 0 and 3.
            m_aimYawError = static_cast<int16_t>(TruncateToInt(r1 * ny) - (ny >> 1));
            m_aimPitchError = static_cast<int16_t>(TruncateToInt(r2 * np) - (np >> 2));
        } else {
            // Scales the far error down to nothing at full reach: at 6000 of 8000 a quarter is
            // left, so a yaw error of 27 becomes 6.
            const float f = reach > 0.0f ? 1.0f - d / reach : 0.0f;
            m_aimYawError = static_cast<int16_t>(
                TruncateToInt(static_cast<float>(TruncateToInt(r1 * fy) - (fy >> 1)) * f));
            m_aimPitchError = static_cast<int16_t>(
                TruncateToInt(static_cast<float>(TruncateToInt(r2 * fp) - (fp >> 2)) * f));
        }
        return;
    }
    if (m_kind == kKindAITank && m_secondaryMount && m_secondaryMount->m_ammo != 0) {
        // One draw serves all cases: 0 fires at anything but a soldier, below 8 at an AAV, below
        // 16 at a bomber.
        const int32_t n = RandomScaled(kSecondaryChance);
        const bool fires = (n == 0 && target->m_kind != kKindSoldier) ||
                           (target->m_kind == kKindAav && n < 8) || (target->m_kind == kKindBomber && n < 16);
        if (fires) {
            Matrix34 barrel;
            BarrelWorldMatrix(&barrel);
            m_secondaryMount->Fire(m_turretYaw, m_barrelPitch, m_roll, &barrel);
            m_lastShotTick = gFrameTick;
        }
    }
}

// Turns a path search into way-point orders. A result of 1 lays them down, 0 ends the order, and
// any other result leaves the order standing. The path is released on every way out.
void AITank::FollowPathToTarget(BasicObject* target) {
    Path* path = TakePath();
    const int32_t found = SearchPathFrom(target->m_position, path, kMostSearchCalls);
    if (found == 1) {
        path->Simplify(0.0f);
        // Way-points of an earlier search go first, or the tank would drive those as well. The
        // priority is read afterwards, from the order that is then current.
        DropTransientOrders();
        const auto priority = static_cast<uint8_t>(m_order ? m_order->m_priority : 0);
        const int32_t count = path->PointCount();
        PathWalk walk(path->m_firstNode, 1);
        uint8_t x = 0, z = 0;
        for (int32_t i = 1; i < count && walk.Next(x, z); ++i) {
            // Aims for the middle of the cell: cell 3 gives three and a half cell widths.
            const float w[3] = {static_cast<float>(x * kCellUnits + kCellUnits / 2), kNoHeight,
                                static_cast<float>(z * kCellUnits + kCellUnits / 2)};
            SetOrderAt(priority, kOrderMoveTo, target, w, 1, 0, 0);
        }
    } else if (found == 0) {
        OrderDone();
    }
    ReleasePath(path);
}

// Closes in on the order target. Once the tank is idle it may go for a flank spot; in sight it
// fights close up or drives nearer; out of sight it looks for a firing spot, gives up beyond
// pursuit range or moves up.
void AITank::think_attack() {
    if (!m_order || m_order->m_code != kOrderAttack) return;
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId) {
        OrderDone();
        return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    BasicObject* target = m_orderTarget;
    if (RandomScaled(16) == kFlankDraw && FindFlankSpot()) {
        m_order->m_code = kOrderAttackRockHop;
        BeginOrder();
        return;
    }
    if (Sees(this, target)) {
        const float d = Distance2DTo(target);
        if (d <= kCloseFight) {
            // The draw is scaled to the distance, so the nearer the target, the likelier the
            // change to the ranged fight.
            if (ScaledDraw(static_cast<float>(TruncateToInt(d))) < m_retaliateWeight) {
                m_order->m_code = kOrderAttackRange;
                BeginOrder();
                return;
            }
            // Below 100 units the tank tries to back off each time; farther out only a draw under
            // 10 lets it.
            if (d >= 100.0f && ScaledDraw(d) >= 10) return;
            // A fifth of the gap, straight away from the target: at 1000 units the goal lies 1200
            // from it.
            const float bx = m_position[0] + (m_position[0] - target->m_position[0]) * 0.2f;
            const float bz = m_position[2] + (m_position[2] - target->m_position[2]) * 0.2f;
            if (CanWalkStraightTo(bx, bz)) SetGoal(bx, bz);
            return;
        }
        const float hx = (m_position[0] + target->m_position[0]) / 2.0f;
        const float hz = (m_position[2] + target->m_position[2]) / 2.0f;
        if (CanWalkStraightTo(hx, hz)) {
            SetGoal(hx, hz);
            return;
        }
        // In sight but cut off: when no way joins the two cells the search is not started, and the
        // order ends as a failed search ends it.
        if (gAStarPathFinder.IsSearching()) return;
        if (!PathConnectsFrom(target->m_position)) {
            OrderDone();
            return;
        }
        FollowPathToTarget(target);
        return;
    }
    if (FindFiringSpot()) return;
    if (BeyondPursuit(this, target)) {
        OrderDone();
        return;
    }
    // Moves up in short steps, so sight is tested again soon: a draw of 0 covers a fifth of the
    // gap, 5 a tenth.
    const float k = static_cast<float>(RandomScaled(10) + 5);
    const float px = m_position[0] + (target->m_position[0] - m_position[0]) / k;
    const float pz = m_position[2] + (target->m_position[2] - m_position[2]) / k;
    if (CanWalkStraightTo(px, pz))
        SetGoal(px, pz);
    else
        FollowPathToTarget(target);
}

// Fights from a distance by moving sideways, and hands back to the plain attack by chance or when
// the target is more than 8000 away.
void AITank::think_attack_range() {
    if (!m_order || m_order->m_code != kOrderAttackRange) return;
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId) {
        OrderDone();
        return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    BasicObject* target = m_orderTarget;
    if (BeyondPursuit(this, target)) {
        OrderDone();
        return;
    }
    if (!Sees(this, target) && FindFiringSpot()) return;
    if (RandomScaled(100) < m_closeAttackPercent ||
        DistanceSq2D(this, target) > kStrafeLimit * kStrafeLimit) {
        m_order->m_code = kOrderAttack;
        BeginOrder();
        return;
    }
    const float dx = target->m_position[0] - m_position[0], dz = target->m_position[2] - m_position[2];
    const bool right = RandomScaled(2) == 1;
    // Swapping the offsets and negating one gives a direction square to the line of sight, a
    // quarter of the gap long. A target 4000 ahead in z moves the goal 1000 to either side in x.
    const float sx = m_position[0] + (right ? dz / 4.0f : -dz / 4.0f);
    const float sz = m_position[2] + (right ? -dx / 4.0f : dx / 4.0f);
    if (CanWalkStraightTo(sx, sz)) SetGoal(sx, sz);
}

// Waits out of sight of m_target, not the order target, and turns to a ranged attack once it sees
// it.
void AITank::ThinkHide() {
    if (!m_target || m_target->m_id != m_targetId) {
        OrderDone();
        return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    BasicObject* target = m_target;
    if (Sees(this, target)) {
        SetOrderOn(0, kOrderAttackRange, target);
        return;
    }
    // The longer ago the last hit, the larger the draw can be and the likelier the tank comes out
    // to look for a firing spot.
    if (ScaledDraw(static_cast<float>(m_ticksSinceHit)) <= m_closeAttackPercent) return;
    m_orderTarget = target;
    m_orderTargetId = m_targetId;
    if (!FindFiringSpot()) OrderDone();
}
