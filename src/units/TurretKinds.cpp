// The light and heavy turrets and the SAM site: how each differs from the medium turret.
#include "units/TurretKinds.h"

#include "audio/SoundList.h"
#include "objects/GunMount.h"
#include "units/Bomber.h"
#include "world/ObjectKinds.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

// The side's WeaponSpec entries of the members' guns.
constexpr int32_t kSpecLightTurret = 14, kSpecHeavyTurret = 15, kSpecSamSite = 16;
constexpr int32_t kSamBurst = 3, kSamBurstGap = 8;

} // namespace

LightTurret::LightTurret(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t hullSpheres, int16_t turretSpheres, int16_t barrelSpheres, Art* art,
                         const float* turretPivot, const float* barrelPivot, const float* barrelOffset)
    : Turret(halfExtents, radius, spheres, hullSpheres, turretSpheres, barrelSpheres, art, turretPivot,
             barrelPivot, barrelOffset) {
    m_kind = kKindLightTurret;
}

LightTurret::LightTurret(const LightTurret* prototype) : Turret(prototype) {}

void LightTurret::CreateWeapons(Player* side) {
    MountGun(side, {kSpecLightTurret, static_cast<int16_t>(kSoundLightGun), false, 0, 1, 0, 0});
}

HeavyTurret::HeavyTurret(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t hullSpheres, int16_t turretSpheres, int16_t barrelSpheres, Art* art,
                         const float* turretPivot, const float* barrelPivot, const float* barrelOffset)
    : Turret(halfExtents, radius, spheres, hullSpheres, turretSpheres, barrelSpheres, art, turretPivot,
             barrelPivot, barrelOffset) {
    m_kind = kKindHeavyTurret;
    m_flags = (m_flags & ~kFlagCanHitFlying) | kFlagTargetable;
}

// The tank's copy adds its flags back: the heavy turret takes its own again.
HeavyTurret::HeavyTurret(const HeavyTurret* prototype) : Turret(prototype) {
    m_flags = (m_flags & ~kFlagCanHitFlying) | kFlagTargetable;
}

void HeavyTurret::CreateWeapons(Player* side) {
    MountGun(side, {kSpecHeavyTurret, static_cast<int16_t>(kSoundHeavyGun), true, 0, 1, 0, 0});
}

SamSite::SamSite(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
                 int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
                 const float* barrelPivot, const float* barrelOffset)
    : Turret(halfExtents, radius, spheres, hullSpheres, turretSpheres, barrelSpheres, art, turretPivot,
             barrelPivot, barrelOffset) {
    m_kind = kKindSamSite;
    m_flags &= ~kFlagCanHitGround;
}

SamSite::SamSite(const SamSite* prototype) : Turret(prototype) {
    m_flags &= ~kFlagCanHitGround;
}

void SamSite::CreateWeapons(Player* side) {
    MountGun(side,
             {kSpecSamSite, static_cast<int16_t>(kSoundMissile2), false, 1, kSamBurst, kSamBurstGap, 1});
}

uint32_t SamSite::TargetFlagMask() {
    return kFlagFlying;
}

// The missiles go along the barrel as the tank's shells do; a bomber that sees one launched at it
// drops a flare.
void SamSite::Engage(BasicObject* target) {
    if (!m_mainMount) return;
    Matrix34 barrel;
    BarrelWorldMatrix(&barrel);
    const int32_t fired = m_mainMount->Fire(m_turretYaw, m_barrelPitch, m_roll, &barrel);
    m_lastShotTick = gFrameTick;
    if (fired == kFireFired)
        if (auto* bomber = dynamic_cast<Bomber*>(target)) bomber->ReleaseFlare();
}
