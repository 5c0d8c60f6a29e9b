#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"

// What a weapon fires. Filled by WeaponSpec::Set from a side's stat tables; the pool makes the
// record and clears it on return.
// Stand-in: built with the weapon mounts, which bring WeaponSpec::Set.
class WeaponSpec : public PoolItem {
public:
    WeaponSpec() { Clear(); }
    // The target flags survive a return to the pool: the side that borrows the record next
    // sets them again.
    void Reset() override { Clear(); }

    uint8_t m_shotKind = 0;
    int32_t m_shotModel = 0;
    int32_t m_damage = 0;
    int32_t m_damageClass = 0;
    float m_speed = 0.0f;
    int32_t m_refireTicks = 0;
    int32_t m_lifeTicks = 0;
    int32_t m_ammo = 0;
    int16_t m_blastSize = 0;
    int32_t m_blastDamage = 0;
    int32_t m_blastClass = 0;
    int16_t m_impactSound = 1;
    float m_blastScale = 0.0f;
    int32_t m_targetFlags = 0;

private:
    void Clear() {
        m_shotKind = 0;
        m_shotModel = m_damage = m_damageClass = 0;
        m_speed = 0.0f;
        m_refireTicks = m_lifeTicks = m_ammo = 0;
        m_blastSize = 0;
        m_blastDamage = m_blastClass = 0;
        m_impactSound = 1;
        m_blastScale = 0.0f;
    }
};

extern ObjectPool gWeaponSpecPool;
