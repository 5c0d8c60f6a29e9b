#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"

// What a weapon fires: the shot's kind and model, its damage, speed, refire delay and life, the
// ammunition a mount starts with and the explosion at impact. The sides fill their records from
// their stat tables at mission start; mounts and shots only read them. The pool makes the records
// and clears them when they are handed out again.
class WeaponSpec : public PoolItem {
public:
    // The fourteen values in the order the sides give them.
    enum Parameter : int32_t {
        kShotKind,
        kShotModel,
        kDamage,
        kSpeed,
        kRefireTicks,
        kLifeTicks,
        kDamageClass,
        kAmmo,
        kBlastSize,
        kBlastDamage,
        kBlastClass,
        kImpactSound,
        kBlastScale,
        kTargetFlags,
        kParameterCount
    };

    WeaponSpec() { Clear(); }
    // The target flags survive a return to the pool: the side that borrows the record next sets them
    // again.
    void Reset() override { Clear(); }
    void Set(const int32_t* parameters);

    uint8_t m_shotKind = 0;
    int32_t m_shotModel = 0;
    int32_t m_damage = 0;
    int32_t m_damageClass = 0;
    float m_speed = 0.0f;
    int32_t m_refireTicks = 0;
    int32_t m_lifeTicks = 0; // the mine-layer drone: the mines it lays
    int32_t m_ammo = 0;      // -1: never runs out
    int16_t m_blastSize = 0;
    int32_t m_blastDamage = 0;
    int32_t m_blastClass = 0;
    int16_t m_impactSound = 1;
    float m_blastScale = 0.0f; // the impact explosion's width and second size
    int32_t m_targetFlags = 0; // what a homing shot prefers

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
