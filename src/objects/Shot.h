#pragma once
#include <cstdint>

#include "objects/WeaponSpec.h"
#include "world/Projectile.h"

// Base of the weapon shots: it knows the weapon that fired it.
// Stand-in: built with the weapon shots. Only what the damage rule reads so far.
class Shot : public Projectile {
public:
    Shot() { m_flags |= 0xC04; }
    Shot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
        : Projectile(halfExtents, radius, spheres, sphereCount, art) {
        m_flags |= 0xC04;
    }
    explicit Shot(const Shot* prototype) : Projectile(prototype) { m_flags |= 0xC04; }

    int32_t Damage() const { return m_spec ? m_spec->m_damage : 0; }
    int32_t DamageClass() const { return m_spec ? m_spec->m_damageClass : 0; }

    BasicObject* m_owner = nullptr;
    int32_t m_ownerId = 0;
    int32_t m_launchTick = 0;
    WeaponSpec* m_spec = nullptr;
};
