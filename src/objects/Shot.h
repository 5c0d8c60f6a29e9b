#pragma once
#include <cstdint>

#include "objects/WeaponSpec.h"
#include "world/Projectile.h"

// Base of most weapon shots: a projectile that knows the weapon that fired it. It flies from a
// mount's muzzle at the weapon's speed, lives the weapon's ticks, hits at most one object a tick, tests
// its own box against the ground, and at impact starts the weapon's explosion.
class Shot : public Projectile {
public:
    Shot();
    Shot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Shot(const Shot* prototype);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    int32_t CollideWithNeighbours(const float* previousPosition) override;
    void OnTerrainHit(const float* normal) override; // hitting the ground: a splash or a burst
    void Move() override;
    int32_t HitTerrain(float* normal) override;
    void ApplyGravity() override {}

    virtual void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                 WeaponSpec* spec, BasicObject* owner);
    virtual void Impact(const float* point, BasicObject* hitObject, int32_t onTerrain);
    virtual int32_t IsExpired();
    virtual void AlignToVelocity();

    // The weapon's damage, four times over for the local side's shots while the chat's damage-boost
    // cheat (gArmourCheat, which also strips the other sides' armour) is on.
    int32_t Damage() const;
    int32_t DamageClass() const { return m_spec ? m_spec->m_damageClass : 0; }
    float Speed() const { return m_spec ? m_spec->m_speed : 0.0f; }
    int32_t Life() const { return m_spec ? m_spec->m_lifeTicks : 0; }

    BasicObject* m_owner = nullptr;
    int32_t m_ownerId = 0;
    int32_t m_launchTick = 0;
    WeaponSpec* m_spec = nullptr;

protected:
    // One step of flight: moves on, leaves when out of the world or expired, trades hits with the
    // first thing touched and meets the ground. False once the shot is gone; true while it flies on,
    // out of the world grid until the caller registers it again.
    bool FlightStep();
};

// Where an impact on the ground bursts: a point that went below the ground between two ticks is
// carried back along the flight line onto the surface.
void GroundImpactPoint(float* point, const float* velocity);

// The burst of a weapon's shot, or of an object that bursts like one: the weapon's explosion at the
// point (where the flight line met the ground when it hit the ground) for the object's side, and the
// weapon's impact sound. 0 when none was made because it would do no harm and nobody sees it.
int32_t BurstLikeShot(Projectile* self, const WeaponSpec* spec, BasicObject* owner, const float* point,
                      BasicObject* hitObject, int32_t onTerrain);

// The copy constructor the object bank files for a base shot.
BasicObject* CopyShot(const BasicObject* prototype);
// Whether an object is steered by a player (the Wraith, or a citadel turret a player mans): such a
// shooter's shots hit soldiers of its own and allied sides too.
bool IsPilotedByPlayer(const BasicObject* object);
