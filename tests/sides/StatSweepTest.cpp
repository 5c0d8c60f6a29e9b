#include <gtest/gtest.h>

#include "sides/StatTables.h"
#include "sides/UnitStats.h"

namespace {

// Every table after a build: nothing left unset, and the numbers the game divides by, indexes with
// (13 armour columns, 18 damage rows of the damage-factor table)
// or charges are within what their readers accept.
void SweepUnitTable(const UnitStatTable& t) {
    for (int32_t k = 0; k < t.m_levels; ++k) {
        const UnitStatRecord& r = t.m_records[k];
        SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
        for (const int32_t* half : {r.m_base, r.m_boosted}) {
            for (int i = 0; i < kUnitStatCount; ++i) EXPECT_NE(half[i], kUnsetStat) << "stat " << i;
            EXPECT_GT(half[kStatHitPoints], 0);
            EXPECT_LE(half[kStatHitPoints], 200000);
            EXPECT_GE(half[kStatDamageReduction], 0);
            EXPECT_GE(half[kStatArmourLevel], 0);
            EXPECT_LE(half[kStatArmourLevel], 12);
            EXPECT_GE(half[kStatModel], 0);
            EXPECT_GE(half[kStatPrice], 0);
            EXPECT_LE(half[kStatPrice], 100000);
            EXPECT_GE(half[kStatShotKind], 2);
            EXPECT_LE(half[kStatShotKind], 22);
            EXPECT_GE(half[kStatDamageClass], 0);
            EXPECT_LE(half[kStatDamageClass], 17);
            EXPECT_GE(half[kStatBlastClass], 0);
            EXPECT_LE(half[kStatBlastClass], 17);
            EXPECT_GE(half[kStatImpactSound], -1);
            EXPECT_GE(half[kStatLevelPrice], 0);
            EXPECT_LE(half[kStatLevelPrice], 1000);
        }
    }
}

void SweepWeaponTable(const WeaponStatTable& t) {
    for (int32_t k = 0; k < t.m_levels; ++k) {
        const WeaponStatRecord& r = t.m_records[k];
        SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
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
            EXPECT_GE(half[kWeaponLevelPrice], 0);
            EXPECT_LE(half[kWeaponLevelPrice], 1000);
        }
    }
}

TEST(StatSweep, EveryTableIsCompleteAndInRange) {
    InitUnitStats();
    for (StatTableSet set :
         {HumanStatTables(), ImperiumStatTables(), NativeStatTables(), SceneryStatTables()}) {
        for (const UnitStatTable& t : set.m_units) SweepUnitTable(t);
        for (const WeaponStatTable& t : set.m_weapons) SweepWeaponTable(t);
    }
    SweepUnitTable({"gFallbackStatRecord", &gFallbackStatRecord, 1});
}

} // namespace
