// The medium turret and what the whole family shares: standing on the lowest ground under its base,
// thinking without travelling, turning its turret in place, sinking, dying and its saved record.
#include "units/Turret.h"

#include <algorithm>

#include "audio/SoundList.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/GunMount.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"

namespace {

// The side's WeaponSpec entry of the medium turret's gun.
// The wreck of a turret is thrown from this far above its centre.
constexpr float kWreckLift = 100.0f;
constexpr int32_t kConvergingPorts = 2;

// A link whose object now carries another id (not 0) reads as empty.
void DropRecycledLink(BasicObject*& link, int32_t& id) {
    if (link && link->m_id != 0 && link->m_id != id) {
        link = nullptr;
        id = 0;
    }
}

// A link whose object carries another id, 0 included, reads as empty.
void DropChangedLink(BasicObject*& link, int32_t& id) {
    if (link && link->m_id != id) {
        link = nullptr;
        id = 0;
    }
}

} // namespace

Turret::Turret(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
               int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
               const float* barrelPivot, const float* barrelOffset)
    : AITank(halfExtents, radius, spheres, hullSpheres, turretSpheres, barrelSpheres, art, turretPivot,
             barrelPivot, barrelOffset) {
    m_kind = kKindTurret;
}

Turret::Turret(const Turret* prototype) : AITank(prototype) {}

void Turret::Place(int32_t id, const float* position, int32_t yaw, int32_t, int32_t) {
    m_hardPointBuildingId = 0;
    float at[3] = {position[0], position[1], position[2]};
    // A citadel turret stands on its slot, which gives its height.
    if (m_kind != kKindCitadelTurret) FitToTerrain(at, yaw);
    // The base never tilts: its matrix is the yaw's alone.
    AITank::Place(id, at, yaw, 0, 0);
}

void Turret::FitToTerrain(float* position, int32_t yaw) {
    const float c = CosOf(yaw), s = SinOf(yaw);
    float lowest = 0.0f;
    bool first = true;
    for (const auto& f : m_footprint) {
        const float x = position[0] + f[0] * c + f[2] * s;
        const float z = position[2] - f[0] * s + f[2] * c;
        const float h = GetUnitGroundHeight(x, z);
        if (first || h < lowest) lowest = h;
        first = false;
    }
    position[1] = lowest + m_halfExtents[1];
}

void Turret::GetPosition(float* out, const float*) {
    // The aim decides shots on every machine, so it reads the simulated pose, never the drawn one.
    MuzzlePoint(&m_orientation, m_turretPivot, out);
}

void Turret::UpdateOrientation() {
    MakePoseMatrix(&m_orientation, m_yaw, 0, 0, m_position);
    BuildPartMatrices();
}

void Turret::Think() {
    m_ticksSinceHit += 1;
    DropRecycledLink(m_target, m_targetId);
    DropRecycledLink(m_orderTarget, m_orderTargetId);
    // A turret never travels: a MOVE order ends as soon as it is thought about.
    if (m_order && (m_order->m_code == kOrderMoveTo || m_order->m_code == kOrderMoveAt)) {
        OrderDone();
        return;
    }
    if (m_hitPoints > 0) AimAndFire();
}

void Turret::ThinkAndFireOnly() {
    DropChangedLink(m_target, m_targetId);
    DropChangedLink(m_orderTarget, m_orderTargetId);
    if (m_hitPoints > 0) AimAndFire();
}

void Turret::OnShotAt(BasicObject* shooter, int32_t) {
    if (!shooter || !IsHostileTarget(shooter, this)) return;
    m_target = shooter;
    m_targetId = shooter->m_id;
    m_ticksSinceHit = 0;
}

bool Turret::Sink() {
    m_position[1] -= kSinkStep;
    m_status |= kUnitMoved;
    // It ends 0.45 of its height offset above the ground. Were the end tested from that much above
    // its centre, it would sink nearly 0.9 of its offset lower first and jump back up on its last
    // tick; it stops where it ends, so its last height drawn is its end height.
    const float end = GetUnitGroundHeight(m_position[0], m_position[2]) + kSunkShare * HeightOffset();
    if (m_position[1] > end) return true;
    OrderDone();
    m_position[1] = end;
    return false;
}

// The base stays where it stands, in the same world square: only the turret and barrel move, or the
// whole turret sinks.
void Turret::Move() {
    const int16_t keptYaw = m_turretYaw, keptPitch = m_barrelPitch, keptRelativeYaw = m_turretRelativeYaw;
    const Matrix34 keptTurret = m_turretMatrix, keptBarrel = m_barrelMatrix;
    const float keptPosition[3] = {m_position[0], m_position[1], m_position[2]};
    if (m_order && m_order->m_code == kOrderInRoute) {
        Sink();
    } else {
        TurnTurretStep();
        UpdateTurretRelativeYaw();
    }
    if (!(m_status & kUnitMoved)) return;
    m_status &= static_cast<uint8_t>(~kUnitMoved);
    UpdateOrientation();
    UpdateCollisionShape();
    if (CollideWithNeighbours(keptPosition)) {
        m_turretYaw = keptYaw;
        m_barrelPitch = keptPitch;
        m_turretRelativeYaw = keptRelativeYaw;
        m_turretMatrix = keptTurret;
        m_barrelMatrix = keptBarrel;
        UpdateCollisionShape();
    }
    TradeContactHits();
}

void Turret::Remove() {
    // A defence turret leaves its tower's entry free for another.
    if (m_hardPointBuildingId != 0)
        if (CitadelTurretUpgrade* tower = TowerUpgradeById(SideOfId(m_id), m_hardPointBuildingId))
            tower->OnTurretLost(this);
    m_hardPointBuildingId = 0;
    AITank::Remove();
}

void Turret::Die(BasicObject* killer) {
    DieInFlames(killer);
    SpawnWreck(kWreckLift);
    Matrix34 turret, barrel;
    MultiplyMatrix34(&turret, &m_orientation, &m_turretMatrix);
    MultiplyMatrix34(&barrel, &turret, &m_barrelMatrix);
    // Both pieces fly off level with the turret's heading; the barrel keeps its pitch.
    const int32_t yaw = (m_yaw + m_turretRelativeYaw) & 0x7ff;
    const int32_t turretAngles[3] = {yaw, 0, 0};
    const int32_t barrelAngles[3] = {yaw, m_barrelPitch, 0};
    const bool moleLift = killer && killer->m_kind == kKindMoleTorpedo;
    ThrowPart(m_turretNode, turret, turretAngles, m_firstTurretSphere,
              static_cast<int16_t>(m_firstBarrelSphere - m_firstTurretSphere), true, moleLift);
    ThrowPart(m_barrelNode, barrel, barrelAngles, m_firstBarrelSphere,
              static_cast<int16_t>(m_sphereCount - m_firstBarrelSphere), false, false);
    MarkCrater();
    // A citadel tower of the Imperium tells the strategist of its loss from its removal, which follows
    // at once (CitadelTurret::Remove).
}

void Turret::CreateWeapons(Player* side) {
    MountGun(side, {kTurretSpecEntry, static_cast<int16_t>(kSoundTankGun), false, 0, 1, 0, 0});
}

void Turret::MountGun(Player* side, const GunSetup& setup) {
    DeleteMounts();
    if (!side) return;
    // The model level picks the muzzle points; a level outside the kind's models gives none.
    const int32_t level = side->GetStat(m_kind, kStatModel, 0);
    const ObjectKindEntry* entry = FindObjectKind(m_kind);
    const PointList* ports = entry && level >= 0 && level < entry->capacity
                                 ? ObjectBank::GunPorts(m_kind, static_cast<int16_t>(level))
                                 : nullptr;
    float muzzleA[3] = {0, 0, 0}, muzzleB[3] = {0, 0, 0};
    if (ports && ports->count > 0 && ports->points) {
        std::copy(ports->points, ports->points + 3, muzzleA);
        const float* b = !setup.singleMuzzle && ports->count > 1 ? ports->points + 3 : ports->points;
        std::copy(b, b + 3, muzzleB);
    }
    const int32_t converge = ports && ports->count == kConvergingPorts ? 1 : 0;
    WeaponSpec* spec = side->m_weaponSpecs[setup.specEntry - 1];
    if (spec)
        m_mainMount = new GunMount(this, spec, setup.sound, muzzleA, muzzleB, converge, setup.alternate,
                                   setup.burstSize, setup.burstGap, setup.ownerFlag);
}

void Turret::Save(SaveStream& stream) {
    AITank::Save(stream);
    stream.WriteLong(m_hardPointBuildingId);
}

int32_t Turret::Load(SaveStream& stream) {
    if (!AITank::Load(stream)) return 0;
    int32_t id = 0;
    stream.ReadLong(id);
    if (stream.m_failed) return 0;
    m_hardPointBuildingId = id;
    return 1;
}
