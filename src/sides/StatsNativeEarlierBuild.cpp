#include <cstddef>

#include "sides/StatFill.h"
#include "sides/StatsNative.h"
#include "world/StatTables.h"

// The earlier build's native figures where they differ, written over FillNativeTables' work before
// the completion runs. Figures as stored (hit points and damage in tenths); x keeps what the common
// filler wrote. The earlier build names none of these levels.

namespace {

constexpr int32_t x = kLeave;

template <std::size_t N> void ClearTitles(UnitStatRecord (&t)[N]) {
    for (UnitStatRecord& r : t) r.m_title = nullptr;
}

// clang-format off

void Soldiers() {
    UnitStatRecord(&t)[5] = gNativeSoldierStats;
    ClearTitles(t);
    SetStatRow(t, kStatHitPoints, {x, 160, 240, 320});
    SetStatRow(t, kStatSpeed,     {x, x,   x,   x,   23});
}

void SoldierWeapons() {
    SetStatRow(gNativeSoldierMineStats,    kWeaponBlastDamage, {x, 600, 700, 800, 900});
    SetStatRow(gNativeSoldierMissileStats, kWeaponSpeed,       {300});
}

void Turrets() {
    ClearTitles(gNativeLightTurretStats);
    UnitStatRecord(&t)[4] = gNativeHeavyTurretStats;
    ClearTitles(t);
    SetStatRow(t, kStatHitPoints,       {1700, 2000, 2300});
    SetStatRow(t, kStatDamageReduction, {70});
}

// clang-format on

} // namespace

void FillNativeEarlierBuildTables() {
    Soldiers();
    SoldierWeapons();
    Turrets();
}
