#include <gtest/gtest.h>

#include "sides/StatSweep.h"
#include "sides/UnitStats.h"
#include "world/StatTables.h"

namespace {

class EarlierBuildStatsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitUnitStats(); }
};

TEST_F(EarlierBuildStatsTest, TablesHaveTheEarlierShapes) {
    EXPECT_EQ(HumanStatTables().m_units.size(), 22u);
    EXPECT_EQ(HumanStatTables().m_weapons.size(), 22u); // no table for the drone's mines
    for (const WeaponStatTable& t : HumanStatTables().m_weapons)
        EXPECT_STRNE(t.m_name, "gHumanDroneMineStats");
    EXPECT_EQ(gImperiumConvoyTruckLevels, 1);
    EXPECT_EQ(gNativeConvoyTruckLevels, 1);
    EXPECT_EQ(gWorldPropCount, 14);
    EXPECT_EQ(SceneryStatTables().m_units[1].m_levels, 14);
}

TEST_F(EarlierBuildStatsTest, EveryTableIsCompleteAndInRange) {
    stat_sweep::SweepEverything();
}

TEST_F(EarlierBuildStatsTest, SecondBuildChangesNothing) {
    const stat_sweep::Snapshot first = stat_sweep::TakeSnapshot();
    InitUnitStats();
    stat_sweep::ExpectSameSnapshots(first, stat_sweep::TakeSnapshot());
}

// Values the earlier build leaves unset where the later one sets them come from the level below.
TEST_F(EarlierBuildStatsTest, ClearedValuesComeFromTheLevelBelow) {
    for (int32_t k = 1; k < 3; ++k) {
        EXPECT_EQ(gHumanSamSiteStats[k].m_base[kStatHitPoints], gHumanSamSiteStats[0].m_base[kStatHitPoints]);
        EXPECT_EQ(gHumanSamSiteStats[k].m_base[kStatDamageReduction],
                  gHumanSamSiteStats[0].m_base[kStatDamageReduction]);
    }
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(gHumanTankStats[k].m_base[kStatModel], 0);
        EXPECT_EQ(gHumanConvoyTruckStats[k].m_base[kStatHitPoints],
                  gHumanConvoyTruckStats[0].m_base[kStatHitPoints]);
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_title, nullptr);
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_description, nullptr);
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_base[kStatImpactSound], -1);
        EXPECT_EQ(gImperiumSoldierStats[k].m_title, nullptr);
    }
    // Only the first level of the Imperium's soldier missile keeps a boosted round.
    EXPECT_EQ(gImperiumSoldierMissileStats[0].m_boosted[kWeaponAmmunition], 1);
    for (int32_t k = 1; k < 5; ++k)
        EXPECT_EQ(gImperiumSoldierMissileStats[k].m_boosted[kWeaponAmmunition],
                  gImperiumSoldierMissileStats[k].m_base[kWeaponAmmunition]);
    EXPECT_GT(gImperiumSoldierStats[0].m_boosted[kStatHitPoints],
              gImperiumSoldierStats[0].m_base[kStatHitPoints]);
}

} // namespace
