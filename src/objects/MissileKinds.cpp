/*
 * Gives four guided missiles their own launch, flight and smoke on top of Missile, and builds the
 * prototype for each missile kind. A launch takes the side's or the launcher's target where the
 * kind has one, and sets the turn step or phase that later steps read. ApplyGravity serves as the
 * steering step and Advance as the movement step, while the tick handlers call Move and then lay
 * any trail. For the cupid and the hive, m_phase 0 is the opening stage and 1 is homing, so each
 * launch puts it back to 0.
 */
#include "objects/MissileKinds.h"

#include <cmath>

#include "frame/SineTable.h"
#include "objects/SmokePuff.h"
#include "objects/UnitAim.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

// The helix fan: 12 units of offset at most, scaled by 8.
constexpr float kFanReach = 12.0f;
constexpr float kFanScale = 8.0f;
constexpr int32_t kHiveSmokeEvery = 4;

// The cast back to T is unchecked, so a prototype must be paired with the CopyOf of its own class,
// as MakeMissilePrototype does.
template <typename T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

// One sideways kick of the hive's scatter: base + (int)(r x base), negated on the other draw's coin.
float Scatter(float base) {
    // The coin is drawn before the size, in separate statements, so the order of the table draws
    // is fixed. With base 30 and draws of 0.6 and 0.5, the coin is 1 and the kick is 30 + 15,
    // giving -45.
    const bool negate = static_cast<int32_t>(NextRandomValue() * 2.0f) != 0;
    const float kick = base + static_cast<float>(static_cast<int32_t>(NextRandomValue() * base));
    return negate ? -kick : kick;
}

} // namespace

CupidMissile::CupidMissile(const float* halfExtents, float radius, CollisionSphere* spheres,
                           int16_t sphereCount, Art* art)
    : Missile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindCupidMissile;
}

CupidMissile::CupidMissile(const CupidMissile* prototype) : Missile(prototype) {
    m_kind = kKindCupidMissile;
}

void CupidMissile::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                   WeaponSpec* spec, BasicObject* owner) {
    Missile::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    // A twin also passes through here and is set to phase 1 afterwards, so only the missile that
    // was fired splits.
    m_phase = 0;
}

void CupidMissile::ApplyGravity() {
    // Steering waits for the split; in phase 0 the velocity is left as the launch set it.
    if (m_phase == 1) HomingStep();
}

void CupidMissile::Advance() {
    if (m_phase == 1) {
        for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
        UpdateOrientation();
        UpdateCollisionShape();
        return;
    }
    // The split: two more of this kind leave from here, one a little below and one a little above.
    Player* side = SideOfId(m_id);
    // At speed 200 the lift is 5, so the twins' vertical velocities differ from this missile's by
    // -5 and +5.
    const float lift = kSplitLift * Speed();
    for (const float dy : {-lift, lift}) {
        const int16_t model = m_spec ? static_cast<int16_t>(m_spec->m_shotModel) : 0;
        auto* twin = side ? dynamic_cast<CupidMissile*>(ObjectBank::Take(m_kind, model)) : nullptr;
        // A twin that can't be had is skipped alone; the other one is still tried and this missile
        // flies on.
        if (!twin) continue;
        // The launch resets the phase and sets up the shot, so the owner id, phase and velocity
        // must be written after it. A twin left in phase 0 would split again on its own first
        // step.
        twin->LaunchFromMount(side->NewObjectId(), m_position, m_yaw, m_pitch, m_roll, m_spec, m_owner);
        twin->m_ownerId = m_ownerId;
        twin->m_phase = 1;
        for (int i = 0; i < 3; ++i) twin->m_velocity[i] = m_velocity[i];
        twin->m_velocity[1] += dy;
        side->AddObject(twin);
    }
    // The age counted from m_launchTick starts again at the split. This missile does not move in
    // the splitting call; it moves from the next one on.
    m_launchTick = gCurrentTick;
    m_phase = 1;
}

HelixMissile::HelixMissile(const float* halfExtents, float radius, CollisionSphere* spheres,
                           int16_t sphereCount, Art* art)
    : Missile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindHelixMissile;
}

HelixMissile::HelixMissile(const HelixMissile* prototype) : Missile(prototype) {
    m_kind = kKindHelixMissile;
}

void HelixMissile::LaunchSpread(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                WeaponSpec* spec, BasicObject* owner, float f) {
    Missile::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    // The fan opens toward the launcher's outer side: the side of it the muzzle is on.
    int32_t sideYaw = yaw - 512;
    if (owner) {
        // This is the muzzle's offset from the owner measured along the owner's sideways axis.
        // With the owner's yaw at 0 it is simply the x difference, so a muzzle at +10 gives 10 and
        // the fan opens toward yaw + 512, a quarter turn. With no owner, or an offset of 0 or
        // less, it opens the other way.
        const float s = (point[0] - owner->m_position[0]) * CosOf(owner->m_yaw) -
                        (point[2] - owner->m_position[2]) * SinOf(owner->m_yaw);
        if (s > 0.0f) sideYaw = yaw + 512;
    }
    // f from 0 to 1 becomes t from -1 to 1, running the fan from bottom to top and bulging
    // sideways in the middle. For f = 0.5, u is 0 and w is 12: 96 units sideways. For f = 0.75, u
    // is 6 and w is 0.5 x 6 = 3: 48 up and 24 sideways. For f = 0 the start is 96 straight down.
    const float t = (f - 0.5f) * 2.0f;
    const float u = kFanReach * t;
    const float w = (1.0f - std::fabs(t)) * (kFanReach - std::fabs(u));
    m_position[0] += kFanScale * (w * SinOf(sideYaw));
    m_position[1] += kFanScale * u;
    m_position[2] += kFanScale * (w * CosOf(sideYaw));
    // The pose is rebuilt at the shifted start before the velocity is read from the orientation's
    // third column.
    UpdateOrientation();
    UpdateCollisionShape();
    m_launchTick = gCurrentTick;
    for (int r = 0; r < 3; ++r) m_velocity[r] = Speed() * m_orientation.m[r][2];
    // The previous point must follow the shift too, or the first step would seem to begin at the
    // muzzle.
    for (int i = 0; i < 3; ++i) m_prevPos[i] = m_position[i];
    if (BasicObject* lock = LockedEnemyOf(Side())) HoldTarget(lock, lock->m_id);
    m_turnStep = kTurnStep;
}

void HelixMissile::Advance() {
    AlignToVelocity();
    // With a target the salvo closes fast; without one it drifts.
    const float pace = m_target ? 1.25f : 0.75f;
    // The pace scales this step only and leaves the stored velocity alone, so it does not build up
    // from tick to tick. A velocity of 100 moves the missile 125 or 75.
    for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i] * pace;
    UpdateOrientation();
    UpdateCollisionShape();
}

void HelixMissile::HandleUniverseTick() {
    Move();
    // Tested after Move, so a missile that has no hit points left by then leaves no puff.
    if (m_hitPoints > 0 && m_target) SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeE]);
}

HiveMissile::HiveMissile(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t sphereCount, Art* art)
    : Missile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindHiveMissile;
}

HiveMissile::HiveMissile(const HiveMissile* prototype) : Missile(prototype) {
    m_kind = kKindHiveMissile;
}

void HiveMissile::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                  WeaponSpec* spec, BasicObject* owner) {
    Missile::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    // The lock is taken at launch, but this class does not steer by it until phase 1.
    if (BasicObject* lock = LockedEnemyOf(Side())) HoldTarget(lock, lock->m_id);
    m_turnStep = HelixMissile::kTurnStep;
    m_phase = 0;
}

void HiveMissile::ApplyGravity() {
    if (m_phase == 1) {
        HomingStep();
        return;
    }
    // Each climbing step adds to the upward velocity, so ten of them add 35, and the nose is
    // turned to follow.
    m_velocity[1] += kClimb;
    AlignToVelocity();
}

void HiveMissile::Advance() {
    if (m_phase == 0) {
        // The sum is widened to 64 bits so that it can't overflow. The limit is inclusive: a hive
        // launched at tick 100 still climbs at tick 132 and scatters at 133.
        if (static_cast<int64_t>(gCurrentTick) <= static_cast<int64_t>(m_launchTick) + kClimbTicks) {
            Projectile::Advance();
            return;
        }
        // The scatter: six table draws in a fixed order, x, then z, then y.
        m_phase = 1;
        // The kicks add to the climbing velocity instead of replacing it. The phase is already 1,
        // so they come once per launch, and the Missile::Advance below uses them in this same
        // call.
        m_velocity[0] += Scatter(30.0f);
        m_velocity[2] += Scatter(30.0f);
        m_velocity[1] += Scatter(25.0f);
    }
    Missile::Advance();
}

void HiveMissile::HandleUniverseTick() {
    Move();
    // The game tick decides, not the missile's age, so all homing hives puff on the same ticks.
    if (m_hitPoints > 0 && m_phase == 1 && gCurrentTick % kHiveSmokeEvery == 0)
        SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeC]);
}

TomahawkMissile::TomahawkMissile(const float* halfExtents, float radius, CollisionSphere* spheres,
                                 int16_t sphereCount, Art* art)
    : Missile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindTomahawkMissile;
}

TomahawkMissile::TomahawkMissile(const TomahawkMissile* prototype) : Missile(prototype) {
    m_kind = kKindTomahawkMissile;
}

void TomahawkMissile::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch,
                                      int32_t roll, WeaponSpec* spec, BasicObject* owner) {
    Missile::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    m_turnStep = kTurnStep;
    BasicObject* target = nullptr;
    int32_t targetId = 0;
    // A Wraith's missile takes the side's lock and reads the id from it; other launchers hand over
    // their own target and id. A null owner, or one that is no UnitAim, leaves the target null and
    // the missile holds nothing.
    if (owner && owner->m_kind == kKindWraith) {
        target = LockedEnemyOf(Side());
        targetId = target ? target->m_id : 0;
    } else if (const auto* launcher = dynamic_cast<const UnitAim*>(owner)) {
        target = launcher->m_target;
        targetId = launcher->m_targetId;
    }
    if (!target) return;
    HoldTarget(target, targetId);
    target->GetPosition(m_targetPos, m_position);
}

void TomahawkMissile::HandleUniverseTick() {
    Move();
    // A missile launched at tick 100 starts its trail at 102. The second puff, halfway back to the
    // previous point, halves the gaps: a step of 60 units leaves puffs 30 apart.
    if (m_hitPoints > 0 && gCurrentTick - m_launchTick > 1) {
        const float middle[3] = {(m_prevPos[0] + m_position[0]) * 0.5f, (m_prevPos[1] + m_position[1]) * 0.5f,
                                 (m_prevPos[2] + m_position[2]) * 0.5f};
        SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeF]);
        SpawnSmokePuff(middle, 0, &kSmokeSets[kSmokeF]);
    }
    // Saved after the smoke and also on ticks without any, so the next midpoint spans just one
    // step.
    for (int i = 0; i < 3; ++i) m_prevPos[i] = m_position[i];
}

// The copy pointer must be valid for the kinds handled here; for other kinds it is left unwritten,
// so check the result before using it. The prototype comes from new and passes to the caller.
BasicObject* MakeMissilePrototype(uint8_t kind, const float* extents, float radius, CollisionSphere* spheres,
                                  int16_t sphereCount, Art* model, ObjectBank::CopyConstructor* copy) {
    switch (kind) {
    case kKindMissile:
        *copy = CopyOf<Missile>;
        return new Missile(extents, radius, spheres, sphereCount, model);
    case kKindCupidMissile:
        *copy = CopyOf<CupidMissile>;
        return new CupidMissile(extents, radius, spheres, sphereCount, model);
    case kKindHelixMissile:
        *copy = CopyOf<HelixMissile>;
        return new HelixMissile(extents, radius, spheres, sphereCount, model);
    case kKindHiveMissile:
        *copy = CopyOf<HiveMissile>;
        return new HiveMissile(extents, radius, spheres, sphereCount, model);
    case kKindTomahawkMissile:
        *copy = CopyOf<TomahawkMissile>;
        return new TomahawkMissile(extents, radius, spheres, sphereCount, model);
    default:
        return nullptr;
    }
}
