#pragma once
#include <cstddef>
#include <cstdint>

// Stat records: one level of a unit, structure or upgrade (UnitStatRecord) or of a weapon
// (WeaponStatRecord). The tables are built in code at start-up; a filler sets only what a level
// changes, and completion fills the rest from the level below.

inline constexpr int32_t kUnsetStat = -2; // never a real value: fillers do not store it
inline constexpr int kUnitStatCount = 21;
inline constexpr int kWeaponStatCount = 13;

// Hit points, damage and damage reduction are kept in tenths; the setters take whole points.
constexpr bool IsTenthsUnitStat(int index) {
    return index == 0 || index == 1 || index == 10 || index == 17;
}
constexpr bool IsTenthsWeaponStat(int index) {
    return index == 0 || index == 9;
}

// Unit stat indices every table shares.
enum UnitStat : int {
    kStatHitPoints = 0,
    kStatDamageReduction = 1,
    kStatArmourLevel = 2,
    kStatModel = 3,
    kStatRefireDelay = 4,
    kStatSpeed = 5,
    kStatPrice = 8,
    kStatShotKind = 9,
    kStatDamage = 10,
    kStatDamageClass = 11,
    kStatShotLifetime = 12,
    kStatShotSpeed = 13,
    kStatShotModel = 14,
    kStatExplosionType = 15,
    kStatImpactSound = 16,
    kStatBlastDamage = 17,
    kStatBlastClass = 18,
    kStatExplosionSize = 19,
    kStatLevelPrice = 20,
};

// Weapon value indices.
enum WeaponStat : int {
    kWeaponDamage = 0,
    kWeaponRefireDelay = 1,
    kWeaponDamageClass = 2,
    kWeaponLifetime = 3,
    kWeaponSpeed = 4,
    kWeaponModel = 5,
    kWeaponAmmunition = 6,
    kWeaponExplosionType = 7,
    kWeaponImpactSound = 8,
    kWeaponBlastDamage = 9,
    kWeaponBlastClass = 10,
    kWeaponExplosionSize = 11,
    kWeaponLevelPrice = 12,
};

struct UnitStatRecord {
    UnitStatRecord();

    // Store a base or boosted value, in tenths for the scaled stats. An index outside 0..20 is
    // ignored (and answers kUnsetStat) rather than written past the record.
    int32_t SetStat(int index, int32_t value);
    int32_t SetBoosted(int index, int32_t value);

    // Complete every unset value: a base value from previous (or the defaults when previous is
    // null), then a boosted value from this record's own base value. Texts are left alone.
    void Inherit(const UnitStatRecord* previous);

    int32_t m_base[kUnitStatCount];
    int32_t m_boosted[kUnitStatCount];
    const char* m_description;
    const char* m_title;
};

struct WeaponStatRecord {
    WeaponStatRecord();

    void SetStat(int index, int32_t value);
    void SetBoosted(int index, int32_t value);
    void Inherit(const WeaponStatRecord* previous);

    int32_t m_base[kWeaponStatCount];
    int32_t m_boosted[kWeaponStatCount];
    const char* m_description;
    const char* m_title;
};

// The values a first level takes for whatever its filler leaves unset; InitUnitStats writes them.
extern int32_t gUnitStatDefaults[kUnitStatCount];
extern int32_t gWeaponStatDefaults[kWeaponStatCount];
void StoreStatDefaults();

// Answer of every record look-up for a kind a side has no table for: the defaults in both halves.
extern UnitStatRecord gFallbackStatRecord;

// Complete a table level by level: level 0 from the defaults, each further level from the one below.
void InheritLevels(UnitStatRecord* records, int32_t levels);
void InheritLevels(WeaponStatRecord* records, int32_t levels);

// A level that comes from outside the tables (level file, overrides, saves, network) is pulled into
// 0..levels-1 so that no look-up reads past a table.
constexpr int32_t ClampLevel(int32_t level, int32_t levels) {
    return level < 0 ? 0 : (level >= levels ? levels - 1 : level);
}
