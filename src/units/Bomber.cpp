// The bomber's run: its placement at a flying layer, its flight and turns, the stick of bombs, the
// flares, the tail gun, and the flight out.
#include "units/Bomber.h"

#include <cmath>

#include "audio/SoundList.h"
#include "frame/Display.h"
#include "frame/NumberTable.h"
#include "objects/Bomb.h"
#include "objects/Flare.h"
#include "objects/GunMount.h"
#include "objects/TeleportExplosion.h"
#include "objects/WeaponSpec.h"
#include "units/UnitClassRange.h"
#include "units/UnitSight.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/MovementPath.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

// Kind 38: flag 0x8, reaches flying and ground targets, flies.
constexpr uint32_t kBomberFlags = 0x8u | kFlagCanHitFlying | kFlagCanHitGround | kFlagFlying;
constexpr int32_t kTurnStep = 5;
constexpr int32_t kRollStep = 5;
constexpr float kLowestAboveGround = 250.0f;
constexpr int32_t kLookAheadTicks = 12;
constexpr int32_t kSinkDelayTicks = 60;
constexpr float kClimbShare = 0.55f;
constexpr float kLastGroundCoordinate = 131071.0f;
// The height a fleeing bomber climbs to: 2000 above the view distance a process starts with, the same
// on every machine whatever distance each draws to.
constexpr float kFleeHeight = static_cast<float>(kStartViewDistance) + 2000.0f;
constexpr int32_t kFleeSpread = 1024;
// ThinkFlee tells its stages by the flee order's m_value: above 0 the leg is still to be set, at 0
// it is being flown, and -1 means the teleport has been asked for.
constexpr int32_t kFleeGone = -1;
constexpr int32_t kFlareSpacing = 16;
constexpr float kFlareCarry = 0.75f;
constexpr float kFlareDrop = -20.0f;
constexpr int32_t kSpinYaw = 0, kSpinPitch = 85, kSpinRoll = 11;
constexpr int32_t kReleaseYaw = 512;
constexpr int32_t kThreatScanTicks = 32;
constexpr float kTailGunReach = 1.5f;
constexpr int32_t kTailGunScatter = 60;
// The side's WeaponSpec entries of the tail gun.
constexpr int32_t kSpecTailGun = 18, kSpecTailGunBoosted = 19;
// The bomber's own unit stats: its flares and its bombs.
constexpr int32_t kStatFlares = 6, kStatBombs = 7;

// Brings an angle into -1023 to 1024, the short way round: 1848 becomes -200, and -200 stays -200,
// as the mask works on negative values too.
int32_t Wrap1024(int32_t angle) {
    angle &= 0x7ff;
    return angle > 1024 ? angle - 2048 : angle;
}

float Clamp(float v, float lowest, float highest) {
    return v < lowest ? lowest : v > highest ? highest : v;
}

float GroundUnder(float x, float z) {
    return GetUnitGroundHeight(Clamp(x, 0.0f, kLastGroundCoordinate), Clamp(z, 0.0f, kLastGroundCoordinate));
}

// A kept pointer alone proves nothing, since the object behind it may have been reused under
// another id; the id stored beside it must still match.
bool LinkHolds(const BasicObject* object, int32_t id) {
    return object && id != 0 && object->m_id == id;
}

} // namespace

Bomber::Bomber(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
               Art* art)
    : AI(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindBomber;
    m_flags |= kBomberFlags;
}

Bomber::Bomber(const Bomber* prototype) : AI(prototype) {
    m_kind = kKindBomber;
    m_flags |= kBomberFlags;
    m_tailGun = nullptr;
}

Bomber::~Bomber() {
    delete m_tailGun;
}

BasicObject* CopyBomber(const BasicObject* prototype) {
    return new Bomber(static_cast<const Bomber*>(prototype));
}

void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z) {
    if (auto* b = dynamic_cast<Bomber*>(bomber))
        b->PlaceForRun(id, start, 0, 0, 0, x, z, nullptr);
    else
        bomber->Place(id, start, 0, 0, 0);
}

// The bomber may have flown before, so the last run's state is cleared first. The height in
// position is ignored: ground plus layer replaces it. The side is looked up by the id argument,
// because m_id belongs to this run only after AI::Place; the flare count, bomb load and tail gun
// read m_id and so have to follow it.
void Bomber::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_wantYaw = m_bankHalf = m_turnLeft = 0;
    m_lastFlareTick = 0;
    m_stepY = 0.0f;
    m_threat = nullptr;
    m_threatId = 0;
    m_nextDropTick = kNoDropYet;
    Player* side = SideOfId(id);
    if (side && side->GetBoosterCount(kKindBomber) > 0) m_status |= kUnitBoosted;
    m_layer = TakeBomberLayer();
    m_flyHeight = m_wantHeight = GroundUnder(position[0], position[2]) + m_layer;
    m_lastClimbTick = m_nextLookTick = 0;
    const float at[3] = {position[0], m_flyHeight, position[2]};
    AI::Place(id, at, yaw, pitch, roll);
    StartEngine();
    ReportArrival();
    m_flaresLeft = GetFlareCount();
    m_bombLoad = m_bombsLeft = GetBombLoad();
    MakeTailGun();
}

// The yaw passed in is overwritten by the heading to the target or point. Both orders go in at
// index 0, so the attack, set last, ends up in front of the flee order.
void Bomber::PlaceForRun(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll, float x,
                         float z, BasicObject* target) {
    const float toX = target ? target->m_position[0] : x;
    const float toZ = target ? target->m_position[2] : z;
    yaw = HeadingFromVector(toX - position[0], toZ - position[2]);
    Place(id, position, yaw, pitch, roll);
    // Without a target, an x or z at or below 0 means no run: the bomber is placed but gets no
    // orders.
    if (!target && !(x > 0.0f && z > 0.0f)) return;
    // The order points have no height: no think reads it.
    const float point[3] = {x, kNoHeight, z};
    SetOrderAt(0, kOrderFlee, nullptr, point, 0, kFleeTicks, 0);
    SetOrderAt(0, kOrderAttack, target, point, 0, 0, 0);
}

// Orders are pushed at the front, so the path is laid from its end backwards. With points P0, P1
// and P2 the pushes are flee, attack P2, move P1, move P0, and the bomber flies them in reverse. A
// single point gives just the attack and the flight out; an empty path leaves the present orders
// alone.
void Bomber::FollowPath(const MovementPath* path) {
    if (!path || !path->points || path->pointCount < 1) return;
    ClearOrdersUpTo(0xff);
    const int32_t n = path->pointCount;
    float point[3] = {path->points[3 * (n - 1)], kNoHeight, path->points[3 * (n - 1) + 2]};
    m_order = PushOrder(m_order, 0, kOrderFlee, nullptr, point, 0, kFleeTicks, 0);
    m_order = PushOrder(m_order, 0, kOrderAttack, nullptr, point, 0, 0, 0);
    for (int32_t i = n - 2; i >= 0; --i) {
        point[0] = path->points[3 * i];
        point[2] = path->points[3 * i + 2];
        m_order = PushOrder(m_order, 0, kOrderMoveTo, nullptr, point, 0, 0, 0);
    }
    BeginOrder();
}

int32_t Bomber::GetFlareCount() {
    Player* side = SideOfId(m_id);
    return side ? side->GetStat(kKindBomber, kStatFlares, IsBoosted()) : 0;
}

int32_t Bomber::GetBombLoad() {
    Player* side = SideOfId(m_id);
    return side ? side->GetStat(kKindBomber, kStatBombs, IsBoosted()) : 0;
}

float Bomber::BombLoadFraction() const {
    if (m_bombLoad <= 0) return 0.0f;
    return static_cast<float>(m_bombsLeft) / static_cast<float>(m_bombLoad);
}

// Kept within 0 to 5, as think_attack uses it as an index into kFirstRelease.
int32_t Bomber::Level() {
    Player* side = SideOfId(m_id);
    const int32_t level = side ? side->GetLevel(kKindBomber) : 0;
    return level < 0 ? 0 : level >= kLevels ? kLevels - 1 : level;
}

// The truncated speed plus one exceeds the speed, so a step cannot jump over the goal: at speed
// 20.5 the tolerance is 21, and the window of 42 is wider than a step.
int32_t Bomber::Tolerance() {
    return static_cast<int32_t>(GetSpeed()) + 1;
}

void Bomber::MakeTailGun() {
    delete m_tailGun;
    m_tailGun = nullptr;
    Player* side = SideOfId(m_id);
    if (!side) return;
    WeaponSpec* spec = side->m_weaponSpecs[(IsBoosted() ? kSpecTailGunBoosted : kSpecTailGun) - 1];
    if (!spec || spec->m_damage < 1) return;
    const float muzzle[3] = {1.0f, 0.0f, 0.0f};
    m_tailGun = new GunMount(this, spec, kSoundMissile2, muzzle, muzzle, 0, 0, 1, 0, 0);
}

// An attack order starts with a full load again. The target's position is copied once, so the run
// goes for where the target stood at this moment even if it moves; with m_pointAttack set,
// think_attack checks no target.
void Bomber::BeginOrder() {
    AI::BeginOrder();
    if (!m_order || m_order->m_code != kOrderAttack) return;
    m_bombsLeft = m_bombLoad;
    const float* point = m_order->m_target ? m_order->m_target->m_position : m_order->m_position;
    for (int i = 0; i < 3; ++i) m_attackPoint[i] = point[i];
    m_pointAttack = m_order->m_target ? 0 : 1;
}

void Bomber::SetGoal(float x, float z) {
    SetGoal3D(x, GroundUnder(x, z) + m_flyHeight, z);
}

// Turns a goal into a step per tick and an estimated arrival, by which think_attack times the
// bombs. With dx 600, dz 800 and speed 20 the step is 12 and 16 and the arrival 50 ticks ahead.
// Only a flee order uses y; otherwise the step stays level and StepTowardGoal steers the height.
// At zero distance or speed the bomber counts as arriving now, which avoids a division by zero.
void Bomber::SetGoal3D(float x, float y, float z) {
    // A goal that is no number would carry the bomber's position with it.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    m_goal[0] = x;
    m_goal[2] = z;
    m_lastTickInstruction = kStepToGoal;
    float dy = 0.0f;
    if (m_order && m_order->m_code == kOrderFlee) {
        dy = y - m_position[1];
        m_goal[1] = m_destination[1] = y;
    } else {
        m_goal[1] = m_destination[1] = m_flyHeight;
    }
    const float dx = x - m_position[0], dz = z - m_position[2];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float speed = GetSpeed();
    if (distance > 0.0f && speed > 0.0f) {
        m_stepX = dx * speed / distance;
        m_stepY = dy * speed / distance;
        m_stepZ = dz * speed / distance;
        m_arrivalTick = gCurrentTick + static_cast<int32_t>(distance / speed);
    } else {
        m_stepX = m_stepY = m_stepZ = 0.0f;
        m_arrivalTick = gCurrentTick;
    }
    m_wantYaw = static_cast<int16_t>(dx == 0.0f || dz == 0.0f ? m_yaw : HeadingFromVector(dx, dz) & 0x7ff);
    // The turn still to make, signed: from yaw 100 to 300 it is -200, and StepTowardGoal counts it
    // up to 0 while the yaw rises. Half of it, -100, is the roll at which the bank reverses.
    m_turnLeft = static_cast<int16_t>(Wrap1024(m_yaw - m_wantYaw));
    m_bankHalf = static_cast<int16_t>(m_turnLeft >> 1);
}

// The position follows the straight step to the goal from the first tick; the yaw turns alongside
// and does not bend the course. Each axis stops once within tolerance, but the goal is reached
// only when both are near and the turn is finished. The instruction then goes idle, the signal for
// the think methods to go on.
void Bomber::StepTowardGoal() {
    m_status |= kUnitMoved;
    if (m_turnLeft > -kTurnStep && m_turnLeft < kTurnStep) {
        m_turnLeft = 0;
        m_yaw = m_wantYaw;
    } else {
        const int32_t step = m_turnLeft < 0 ? kTurnStep : -kTurnStep;
        m_yaw = static_cast<int16_t>((m_yaw + step) & 0x7ff);
        m_turnLeft = static_cast<int16_t>(m_turnLeft + step);
        // For a turn of -200 begun in level flight, the roll reaches -100 after 20 ticks,
        // m_bankHalf flips to 100, and 20 more ticks bring the roll back to 0 just as the turn
        // ends.
        if (m_bankHalf < 0) m_roll = static_cast<int16_t>(m_roll - kRollStep);
        if (m_bankHalf > 0) m_roll = static_cast<int16_t>(m_roll + kRollStep);
        // Banked in for the first half of the turn, rolled level in the second.
        if (std::abs(m_bankHalf) <= std::abs(m_roll)) m_bankHalf = static_cast<int16_t>(-m_bankHalf);
    }
    const float tol = static_cast<float>(Tolerance());
    const bool nearX = std::fabs(m_position[0] - m_goal[0]) < tol;
    const bool nearZ = std::fabs(m_position[2] - m_goal[2]) < tol;
    if (!nearX) m_position[0] += m_stepX;
    if (!nearZ) m_position[2] += m_stepZ;
    if (nearX && nearZ && m_yaw == m_wantYaw) {
        m_position[0] = m_goal[0];
        m_position[2] = m_goal[2];
        m_lastTickInstruction = kStepIdle;
        return;
    }
    if (!IsInsideWorld()) {
        // Out of the battlefield: gone home, not shot down.
        m_status &= static_cast<uint8_t>(~kUnitMoved);
        Remove();
        return;
    }
    const float ground = GroundUnder(m_position[0], m_position[2]);
    if (m_position[1] < ground + kLowestAboveGround) m_position[1] = ground + kLowestAboveGround;
    if (m_order && m_order->m_code == kOrderFlee) {
        m_position[1] += m_stepY;
    } else {
        if (m_nextLookTick <= gCurrentTick) {
            m_nextLookTick = gCurrentTick + kLookAheadTicks;
            const float ahead = kLookAheadTicks;
            const float h =
                GroundUnder(m_position[0] + ahead * m_stepX, m_position[2] + ahead * m_stepZ) + m_layer;
            if (h > m_wantHeight) {
                m_wantHeight = m_layer + h;
                m_lastClimbTick = gCurrentTick;
            } else if (h < m_wantHeight && gCurrentTick - m_lastClimbTick >= kSinkDelayTicks) {
                m_wantHeight = m_layer + h;
            }
        }
        // At speed 20 the height changes by at most 11 a tick: a difference of 100 takes nine
        // steps of 11 and one of 1.
        const float most = kClimbShare * GetSpeed();
        const float change = Clamp(m_wantHeight - m_flyHeight, -most, most);
        m_flyHeight += change;
        m_position[1] += change;
    }
    UpdateEngineVolume();
}

// Keeps one gunship as the threat and fires when the gun is ready and the threat is in reach. A
// scan that finds nothing new leaves the old threat in place; it goes only when its id no longer
// matches or another gunship is found.
void Bomber::RunTailGun() {
    if (!m_tailGun) return;
    if (m_threat && m_threat->m_id != m_threatId) {
        m_threat = nullptr;
        m_threatId = 0;
    }
    if (m_lastScanTick + kThreatScanTicks < gCurrentTick) {
        BasicObject* found = SearchForTarget(kFlagFlying, 0);
        if (found && found != m_threat && found->m_kind == kKindAav) {
            m_threat = found;
            m_threatId = found->m_id;
        }
        m_lastScanTick = gCurrentTick;
    }
    if (!m_threat || !m_tailGun->m_spec) return;
    if (m_tailGun->m_lastFireTick + m_tailGun->m_spec->m_refireTicks >= gCurrentTick) return;
    float at[3];
    m_threat->GetPosition(at, m_position);
    const float reach = kTailGunReach * static_cast<float>(m_searchRange);
    if (ApproxDistance2D(m_position[0], m_position[2], at[0], at[2]) >= reach) return;
    const float dx = at[0] - m_position[0], dy = at[1] - m_position[1], dz = at[2] - m_position[2];
    // Two statements fix the order of the draws, and they come after the early returns, so a tick
    // without a shot uses up no random values here.
    const float r1 = NextRandomValue();
    const float r2 = NextRandomValue();
    const int32_t yaw =
        HeadingFromVector(dx, dz) + static_cast<int32_t>(r1 * kTailGunScatter) - kTailGunScatter / 2;
    const int32_t pitch = static_cast<int32_t>(r2 * kTailGunScatter) -
                          HeadingFromVector(dy, std::sqrt(dx * dx + dz * dz)) - kTailGunScatter / 2;
    m_tailGun->Fire(yaw & 0x7ff, Wrap1024(pitch), m_roll, &m_orientation);
}

int32_t Bomber::TargetValue(const UnitStatRecord*, BasicObject* candidate) {
    if (!candidate || candidate->m_kind != kKindAav || !m_tailGun || !m_tailGun->m_spec) return 0;
    const WeaponSpec* spec = m_tailGun->m_spec;
    const float value =
        GetPropValue(spec->m_damageClass, candidate->m_armourLevel) * static_cast<float>(spec->m_damage) -
        static_cast<float>(candidate->m_damageReduction);
    return TruncateToInt(value);
}

// The bomb starts with the bomber's horizontal step and no vertical speed, so it travels on along
// the course while falling. When the bank yields no bomb nothing falls, yet DropDueBomb still
// counts it as dropped.
void Bomber::DropBomb() {
    Player* side = SideOfId(m_id);
    if (!side) return;
    const auto model = static_cast<int16_t>(side->GetStat(kKindBomber, kStatShotModel, IsBoosted()));
    BasicObject* taken = ObjectBank::Take(kKindBomb, model);
    auto* bomb = dynamic_cast<Bomb*>(taken);
    if (!bomb) {
        ObjectBank::Return(taken);
        return;
    }
    // The bomb bays of every level sit at the bomber's own position.
    bomb->Launch(side->NewObjectId(), m_position, kReleaseYaw, 0, 0, m_stepX, 0.0f, m_stepZ, kSpinYaw,
                 kSpinPitch, kSpinRoll, this);
    side->AddObject(bomb);
    m_status |= kUnitMoved;
}

void Bomber::ReleaseFlare() {
    if (m_flaresLeft == 0 || gCurrentTick - m_lastFlareTick < kFlareSpacing) return;
    Player* side = SideOfId(m_id);
    if (!side) return;
    m_flaresLeft -= 1;
    m_lastFlareTick = gCurrentTick;
    const auto model = static_cast<int16_t>(side->GetStat(kKindBomber, kStatShotModel, IsBoosted()));
    BasicObject* taken = ObjectBank::Take(kKindFlare, model);
    // The push is drawn whether or not a flare could be made, so every machine reads alike.
    const float a = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 6.0f) + 12);
    // The size, 12 to 17, is shared by both axes, while the sign is drawn for each. With a step of
    // 20 and a size of 14 the flare leaves at 15 + 14 = 29 or 15 - 14 = 1.
    const float pushX = static_cast<int32_t>(NextRandomValue() * 2.0f) != 0 ? -a : a;
    const float pushZ = static_cast<int32_t>(NextRandomValue() * 2.0f) != 0 ? -a : a;
    auto* flare = dynamic_cast<Projectile14*>(taken);
    if (!flare) {
        ObjectBank::Return(taken);
        return;
    }
    flare->Launch(side->NewObjectId(), m_position, kReleaseYaw, 0, 0, kFlareCarry * m_stepX + pushX,
                  kFlareDrop, kFlareCarry * m_stepZ + pushZ, kSpinYaw, kSpinPitch, kSpinRoll, this);
    side->AddObject(flare);
}

// Works by equality, so it must run on the very tick a bomb is due; a missed tick would end the
// stick. At level 0, three bombs with an arrival at tick 1000 fall at 968, 978 and 988, and the
// last one closes the attack order before the arrival.
void Bomber::DropDueBomb() {
    if (m_nextDropTick != gCurrentTick || m_bombsLeft <= 0) return;
    DropBomb();
    m_bombsLeft -= 1;
    if (m_bombsLeft == 0) {
        if (m_order && m_order->m_code == kOrderAttack) OrderDone();
        return;
    }
    m_nextDropTick = gCurrentTick + kReleaseGap;
}

void Bomber::think_attack() {
    RunTailGun();
    // Losing the target ends the attack. If nothing has been released yet, a following flee order
    // drops the load on its way.
    if (!m_pointAttack && !LinkHolds(m_orderTarget, m_orderTargetId)) {
        m_lastTickInstruction = kStepIdle;
        OrderDone();
        return;
    }
    // A stick may outlast the attack: six bombs at level 0 are due 32, 22, 12 and 2 ticks before
    // the estimate, and 8 and 18 after it. If the order ends at the goal first, ThinkFlee drops
    // the rest on the ticks already set.
    if (m_bombsLeft > 0 && m_arrivalTick - kFirstRelease[Level()] == gCurrentTick) {
        m_nextDropTick = gCurrentTick;
        ReportBombsAway();
    }
    if (m_nextDropTick == gCurrentTick && m_bombsLeft > 0) {
        DropDueBomb();
        // The last bomb may have ended this order inside DropDueBomb, and the goal below must not
        // be set over the next order's.
        if (!m_order || m_order->m_code != kOrderAttack) return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    const float tol = static_cast<float>(Tolerance());
    if (std::fabs(m_position[0] - m_attackPoint[0]) < tol &&
        std::fabs(m_position[2] - m_attackPoint[2]) < tol)
        OrderDone();
    else
        SetGoal(m_attackPoint[0], m_attackPoint[2]);
}

// The height is compared as well. m_destination[1] holds the flight height from when the goal was
// set, so a climb on the leg beyond the tolerance leads to another SetGoal, which brings it up to
// date.
void Bomber::ThinkMoveTo() {
    RunTailGun();
    if (m_lastTickInstruction != kStepIdle) return;
    const float tol = static_cast<float>(Tolerance());
    const bool there = std::fabs(m_position[0] - m_destination[0]) < tol &&
                       std::fabs(m_position[1] - m_destination[1]) < tol &&
                       std::fabs(m_position[2] - m_destination[2]) < tol;
    if (there)
        OrderDone();
    else
        SetGoal(m_destination[0], m_destination[2]);
}

// A bomber that has released nothing so far starts its stick here at once, and one in the middle
// of a stick goes on with it. The first idle tick sets a leg of m_value ticks of flight, 6400
// units for 320 ticks at speed 20; the next idle one, at its end, starts the teleport.
void Bomber::ThinkFlee() {
    RunTailGun();
    if (m_nextDropTick == kNoDropYet) m_nextDropTick = gCurrentTick;
    DropDueBomb();
    if (m_lastTickInstruction != kStepIdle || !m_order) return;
    if (m_order->m_value > 0) {
        float away[3] = {m_position[0], m_position[1], m_position[2]};
        RandomPointInArc(kFleeSpread, m_yaw, static_cast<float>(m_order->m_value) * GetSpeed(), m_position,
                         away);
        m_order->m_value = 0;
        SetGoal3D(away[0], kFleeHeight, away[2]);
    } else if (m_order->m_value == 0) {
        m_status |= kUnitMoved;
        // Set before the teleport is made, so that it is asked for only once and LeavesOnItsOwn
        // can recognise the bomber's own departure.
        m_order->m_value = kFleeGone;
        Player* side = SideOfId(m_id);
        BasicObject* taken = ObjectBank::Take(kKindTeleportExplosion, 0);
        auto* teleport = dynamic_cast<TeleportExplosion*>(taken);
        if (!side || !teleport) {
            ObjectBank::Return(taken);
            return;
        }
        teleport->Begin(side->NewObjectId(), m_position, 0, this, TeleportExplosion::kOut, 0);
        side->AddObject(teleport);
    }
}

bool Bomber::LeavesOnItsOwn() const {
    if (m_hitPoints <= 0) return false;
    // The bomber's own teleport at the end of its flight marks it as leaving too; a recycled one has
    // been paid for by the side already.
    const bool ownTeleport = m_order && m_order->m_code == kOrderFlee && m_order->m_value == kFleeGone;
    return !(m_flags & kFlagQuietHardPoint) || ownTeleport;
}
