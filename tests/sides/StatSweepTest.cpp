/*
 * Checks the built unit and weapon stat tables with the shared sweep helpers, then the display
 * texts that human and Imperium levels carry. Both tests call InitUnitStats before they read a
 * table, so either can run alone, and the second may rebuild tables that the first has already
 * filled.
 */
#include <gtest/gtest.h>

#include "sides/StatSweep.h"
#include "sides/UnitStats.h"

namespace {

using namespace stat_sweep;

TEST(StatSweep, EveryTableIsCompleteAndInRange) {
    InitUnitStats();
    SweepEverything();
}

TEST(StatSweep, EveryShownLevelIsNamed) {
    InitUnitStats();
    const StatTableSet human = HumanStatTables();
    ExpectTexts(human.m_units,
                {"gHumanWraithChassisStats", "gHumanTankStats", "gHumanTurretStats",
                 "gHumanCitadelTurretStats", "gHumanSamSiteStats", "gHumanBomberStats", "gHumanAavStats",
                 "gHumanSoldierStats", "gHumanPowerBuildingStats", "gHumanKsatBuildingStats"},
                true);
    ExpectTexts(human.m_weapons,
                {"gHumanGatlingLaserStats", "gHumanHsmStats", "gHumanRemoteRepairStats",
                 "gHumanSplineWeaponStats", "gHumanCupidStats", "gHumanHelixStats", "gHumanMortarStats",
                 "gHumanMoleTorpedoStats", "gHumanFlameGunStats", "gHumanMineLayerStats",
                 "gHumanWraithMineStats", "gHumanAntimatterDiskStats", "gHumanHiveMissileStats",
                 "gHumanBfmStats", "gHumanAnvilDropStats"},
                true);
    ExpectTexts(ImperiumStatTables().m_units, {"gImperiumSoldierStats", "gImperiumTurretStats"}, false);
    // The convoy truck is named only at its first level and as the friendly Wraith.
    EXPECT_STREQ(gHumanConvoyTruckStats[0].m_title, "Convoy Truck");
    // A null title at index 2 shows that texts are not carried up from index 0 the way numbers
    // are, so index 4 has to bring its own.
    EXPECT_EQ(gHumanConvoyTruckStats[2].m_title, nullptr);
    EXPECT_STREQ(gHumanConvoyTruckStats[4].m_title, "Friendly Wraith");
}

} // namespace
