#pragma once
#include <gtest/gtest.h>

#include "sides/StatTables.h"

// Checks of the Imperium's tables that hold in both builds.
namespace imperium_sweep {

// Every table of the side, both halves: nothing left unset, and the values the game divides by,
// indexes a table with or charges within what their readers accept (13 armour columns, 18 damage
// rows). Hit points well above the largest table catch a figure scaled twice.
inline void SweepImperiumTables() {
    for (const UnitStatTable& t : ImperiumStatTables().m_units) {
        for (int32_t k = 0; k < t.m_levels; ++k) {
            SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
            const UnitStatRecord& r = t.m_records[k];
            for (const int32_t* half : {r.m_base, r.m_boosted}) {
                for (int i = 0; i < kUnitStatCount; ++i) EXPECT_NE(half[i], kUnsetStat) << "stat " << i;
                EXPECT_GT(half[kStatHitPoints], 0);
                EXPECT_LE(half[kStatHitPoints], 20000);
                EXPECT_EQ(half[kStatHitPoints] % 10, 0);
                EXPECT_GE(half[kStatDamageReduction], 0);
                EXPECT_LT(half[kStatDamageReduction], half[kStatHitPoints]);
                EXPECT_GE(half[kStatArmourLevel], 0);
                EXPECT_LE(half[kStatArmourLevel], 12);
                EXPECT_GE(half[kStatModel], 0);
                EXPECT_LE(half[kStatModel], 10);
                EXPECT_GE(half[kStatPrice], 0);
                EXPECT_LE(half[kStatPrice], 1000);
                EXPECT_GE(half[kStatShotKind], 2);
                EXPECT_LE(half[kStatShotKind], 22);
                EXPECT_GE(half[kStatDamageClass], 0);
                EXPECT_LE(half[kStatDamageClass], 17);
                EXPECT_GE(half[kStatBlastClass], 0);
                EXPECT_LE(half[kStatBlastClass], 17);
                EXPECT_GE(half[kStatImpactSound], -1);
                EXPECT_GE(half[kStatExplosionType], 0);
                EXPECT_LE(half[kStatExplosionType], 6);
            }
        }
    }
    for (const WeaponStatTable& t : ImperiumStatTables().m_weapons) {
        for (int32_t k = 0; k < t.m_levels; ++k) {
            SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
            const WeaponStatRecord& r = t.m_records[k];
            EXPECT_EQ(r.m_title, nullptr);
            EXPECT_EQ(r.m_description, nullptr);
            for (const int32_t* half : {r.m_base, r.m_boosted}) {
                for (int i = 0; i < kWeaponStatCount; ++i) EXPECT_NE(half[i], kUnsetStat) << "value " << i;
                EXPECT_GE(half[kWeaponDamage], 0);
                EXPECT_GE(half[kWeaponRefireDelay], 0);
                EXPECT_GE(half[kWeaponDamageClass], 0);
                EXPECT_LE(half[kWeaponDamageClass], 17);
                EXPECT_GE(half[kWeaponBlastClass], 0);
                EXPECT_LE(half[kWeaponBlastClass], 17);
                EXPECT_GE(half[kWeaponModel], 0);
                EXPECT_GE(half[kWeaponImpactSound], -1);
                EXPECT_GE(half[kWeaponExplosionType], 0);
                EXPECT_LE(half[kWeaponExplosionType], 6);
            }
        }
    }
}

} // namespace imperium_sweep
