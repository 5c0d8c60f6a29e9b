/*
 * Holds the natives' tables of the earlier build to their own figures, using the same
 * native_checks helpers as the later build's tests. InitUnitStats() fills the global tables once,
 * and the tests then read them. Some tests cover what differs, such as missing names, a single
 * truck level and other hit points; another samples neighbouring values that must not differ.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "sides/UnitStats.h"
#include "sides_native/NativeStatChecks.h"
#include "world/StatTables.h"

namespace {

class NativeEarlierBuildStatsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitUnitStats(); }
};

TEST_F(NativeEarlierBuildStatsTest, EveryTableIsCompleteWithTheTruckOnOneLevel) {
    EXPECT_EQ(gNativeConvoyTruckLevels, 1);
    EXPECT_EQ(std::size(gNativeHeavyTurretStats), 4u);
    // The exceptions match the later build's list. The truck's entry still applies because its one
    // remaining level is level 0.
    native_checks::ExpectComplete({{gNativeConvoyTruckStats, 0, kStatRefireDelay},
                                   {gNativeBomberLaserStats, 2, kWeaponDamage},
                                   {gNativeBomberLaserStats, 3, kWeaponDamage},
                                   {gNativeBomberLaserStats, 4, kWeaponDamage}});
    native_checks::ExpectNamelessWeapons();
}

TEST_F(NativeEarlierBuildStatsTest, SoldiersAndTurretsHaveNoNames) {
    // A null entry demands that the name be absent, so a name carried over from the later build
    // fails here.
    native_checks::ExpectTexts(gNativeSoldierStats, 5,
                               {{nullptr}, {nullptr}, {nullptr}, {nullptr}, {nullptr}});
    native_checks::ExpectTexts(gNativeLightTurretStats, 3, {{nullptr}, {nullptr}, {nullptr}});
    native_checks::ExpectTexts(gNativeHeavyTurretStats, 4, {{nullptr}, {nullptr}, {nullptr}, {nullptr}});
    // Tables the earlier build does not change keep their names.
    native_checks::ExpectTexts(gNativeConvoyTruckStats, 1,
                               {{"Convoy Truck", "a truck for convoys.  Go screw."}});
    ASSERT_NE(gNativeTankStats[0].m_title, nullptr);
    EXPECT_STREQ(gNativeTankStats[0].m_title, "TJ-10 Sorrow");
}

// The earlier build's own figures, and what the levels above them inherit from them.
TEST_F(NativeEarlierBuildStatsTest, OwnFiguresReachTheLevelsAbove) {
    const int32_t soldierHitPoints[] = {120, 160, 240, 320, 400};
    const int32_t soldierSpeed[] = {18, 19, 21, 22, 23};
    const int32_t mineBlast[] = {500, 600, 700, 800, 900};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(gNativeSoldierStats[k].m_base[kStatHitPoints], soldierHitPoints[k]) << k;
        EXPECT_EQ(gNativeSoldierStats[k].m_base[kStatSpeed], soldierSpeed[k]) << k;
        EXPECT_EQ(gNativeSoldierMineStats[k].m_base[kWeaponBlastDamage], mineBlast[k]) << k;
        EXPECT_EQ(gNativeSoldierMissileStats[k].m_base[kWeaponSpeed], 300) << k;
    }
    // Level 2 has 2300 hit points where the later build's HELLSPAWN has 2800, while level 3 has
    // 2600 in both. The reduction falls from 100 to 60 at the top, so neither list can be derived
    // from the other.
    const int32_t heavyHitPoints[] = {1700, 2000, 2300, 2600};
    const int32_t heavyReduction[] = {70, 90, 100, 60};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(gNativeHeavyTurretStats[k].m_base[kStatHitPoints], heavyHitPoints[k]) << k;
        EXPECT_EQ(gNativeHeavyTurretStats[k].m_base[kStatDamageReduction], heavyReduction[k]) << k;
    }
}

// Everything else is built as in the later build: a few values that sit next to the changed ones.
TEST_F(NativeEarlierBuildStatsTest, UnchangedValuesStayAsInTheLaterBuild) {
    EXPECT_EQ(gNativeSoldierStats[4].m_base[kStatDamageReduction], 60);
    EXPECT_EQ(gNativeSoldierStats[3].m_base[kStatArmourLevel], 2);
    EXPECT_EQ(gNativeSoldierMineStats[0].m_base[kWeaponExplosionSize], 1500);
    EXPECT_EQ(gNativeSoldierMissileStats[4].m_base[kWeaponDamage], 350);
    // The shot damage stays at HELLSPAWN's 1000 although the hit points of the same level differ
    // between the builds.
    EXPECT_EQ(gNativeHeavyTurretStats[2].m_base[kStatDamage], 1000);
    EXPECT_EQ(gNativeLightTurretStats[1].m_base[kStatRefireDelay], 19);
    EXPECT_EQ(native_checks::Reach(gNativeTurretStats[0]), 11520);
    EXPECT_EQ(gNativeConvoyTruckStats[0].m_base[kStatHitPoints], 1450);
}

TEST_F(NativeEarlierBuildStatsTest, ASecondBuildChangesNothing) {
    // Copied before the refill, which must also leave the tables fit for the suite's other tests.
    const native_checks::Snapshot first = native_checks::TakeSnapshot();
    InitUnitStats();
    native_checks::ExpectSame(first, native_checks::TakeSnapshot());
}

} // namespace
