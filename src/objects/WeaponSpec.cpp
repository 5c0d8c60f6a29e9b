/*
 * Supplies the pool with weapon records and fills a record from a flat integer array indexed by
 * the Parameter enum.
 */
#include "objects/WeaponSpec.h"

ObjectPool gWeaponSpecPool{[](int32_t) -> PoolItem* { return new WeaponSpec(); }};

// The array must hold all fourteen entries, and the shot kind must fit in 0 to 255.
void WeaponSpec::Set(const int32_t* p) {
    m_shotKind = static_cast<uint8_t>(p[kShotKind]);
    m_shotModel = p[kShotModel];
    m_damage = p[kDamage];
    m_speed = static_cast<float>(p[kSpeed]);
    m_refireTicks = p[kRefireTicks];
    m_lifeTicks = p[kLifeTicks];
    m_damageClass = p[kDamageClass];
    m_ammo = p[kAmmo];
    m_blastSize = static_cast<int16_t>(p[kBlastSize]);
    m_blastDamage = p[kBlastDamage];
    m_blastClass = p[kBlastClass];
    m_impactSound = static_cast<int16_t>(p[kImpactSound]);
    m_blastScale = static_cast<float>(p[kBlastScale]);
    m_targetFlags = p[kTargetFlags];
}
