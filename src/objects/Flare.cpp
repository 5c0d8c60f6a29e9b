/*
 * Runs a decoy that lives for a fixed number of ticks. Launch stamps the tick and the owner,
 * HandleUniverseTick moves the flare and drops smoke until its time is up, and an enemy hit or the
 * ground removes it sooner.
 */
#include "objects/Flare.h"

#include "objects/SmokePuff.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {
constexpr uint32_t kFlareFlags = uint32_t{kFlagNeverTarget} | uint32_t{kFlagFlying} | kFlagDecoy;
} // namespace

Projectile14::Projectile14(const float* halfExtents, float radius, CollisionSphere* spheres,
                           int16_t sphereCount, Art* art)
    : Projectile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindFlare;
    m_flags |= kFlareFlags;
}

Projectile14::Projectile14(const Projectile14* prototype) : Projectile(prototype) {
    m_kind = kKindFlare;
    m_flags |= kFlareFlags;
}

BasicObject* CopyFlare(const BasicObject* prototype) {
    return new Projectile14(static_cast<const Projectile14*>(prototype));
}

void Projectile14::Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                          float vy, float vz, int32_t yawSpin, int32_t pitchSpin, int32_t rollSpin,
                          BasicObject* owner) {
    m_owner = owner;
    m_ownerId = owner ? owner->m_id : 0;
    m_launchTick = gCurrentTick;
    LaunchWithVelocity(id, point, yaw, pitch, roll, vx, vy, vz, yawSpin, pitchSpin, rollSpin);
}

void Projectile14::HandleUniverseTick() {
    // Launched at tick 1000, it last moves at 1095 and is removed at 1096; returning at once keeps
    // a removed flare from moving or smoking.
    if (gCurrentTick >= m_launchTick + kLifeTicks) {
        Remove();
        return;
    }
    // True on ticks 3, 7, 11 and so on, one in four.
    if ((gCurrentTick & 3) == 3) SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeB]);
    Move();
}

// A hit with no hitter or from an ally is ignored; otherwise one is enough, whatever its speed.
void Projectile14::TakeHit(BasicObject* hitter, float, float, float, const float*) {
    if (m_hitPoints <= 0 || !hitter || AreAllied(Side(), hitter->Side())) return;
    Remove();
}

void Projectile14::OnTerrainHit(const float*) {
    Remove();
}
