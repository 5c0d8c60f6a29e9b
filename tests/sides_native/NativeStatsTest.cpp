/*
 * Pins the natives' tables to exact figures and names as InitUnitStats() leaves them. The tables
 * are globals filled once for the suite and then read in place by each test. One test fills them a
 * second time and demands identical records, so the tests do not depend on their order.
 * Completeness and ranges are left to native_checks, while the tests here fix whole records, the
 * level an unset value is taken from, and products of several values.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "sides/UnitStats.h"
#include "sides_native/NativeStatChecks.h"
#include "world/StatTables.h"

namespace {

using native_checks::Reach;
using native_checks::Texts;

class NativeStatsTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, not before each one, so a test that changed a table
    // would hand the change on to those after it.
    static void SetUpTestSuite() { InitUnitStats(); }
};

// The last member indexes a unit record in the first row and weapon records in the others. The
// bomber gun's levels 0 and 1 are absent because their boosted damage must equal the base; at
// level 1 that is 0, whereas level 2 is boosted to 150.
const std::vector<native_checks::BoostedException> kBoosted = {
    {gNativeConvoyTruckStats, 0, kStatRefireDelay},
    {gNativeBomberLaserStats, 2, kWeaponDamage},
    {gNativeBomberLaserStats, 3, kWeaponDamage},
    {gNativeBomberLaserStats, 4, kWeaponDamage},
};

TEST_F(NativeStatsTest, EveryTableIsCompleteAndWithinItsReadersRange) {
    // ExpectComplete walks whatever the set contains, so a table dropped from it would go
    // unnoticed without these counts. A new native table means raising them.
    EXPECT_EQ(NativeStatTables().m_units.size(), 13u);
    EXPECT_EQ(NativeStatTables().m_weapons.size(), 6u);
    EXPECT_EQ(std::size(gNativeHeavyTurretStats), 4u);
    // The truck's level count is a variable that differs between the builds, unlike the heavy
    // turret's, which is the length of its array.
    EXPECT_EQ(gNativeConvoyTruckLevels, 4);
    native_checks::ExpectComplete(kBoosted);
}

TEST_F(NativeStatsTest, LevelsCarryTheirNamesAndOnlyTheTruckADescription) {
    native_checks::ExpectTexts(gNativeSoldierStats, 5,
                               {{"Chuffs"}, {"Novum Units"}, {"Squadrilles"}, {"Berets"}, {"Silencers"}});
    native_checks::ExpectTexts(gNativeTurretStats, 1, {{nullptr}});
    native_checks::ExpectTexts(gNativeLightTurretStats, 3, {{"BURIN"}, {"CHISEL"}, {"BRAND"}});
    // Names are not handed up the levels as figures are: the top level expects null although
    // HELLSPAWN sits right below it. The truck's levels 1 to 3 show the same.
    native_checks::ExpectTexts(gNativeHeavyTurretStats, 4,
                               {{"FIEND"}, {"DEVOURER"}, {"HELLSPAWN"}, {nullptr}});
    native_checks::ExpectTexts(
        gNativeConvoyTruckStats, 4,
        {{"Convoy Truck", "a truck for convoys.  Go screw."}, {nullptr}, {nullptr}, {nullptr}});
    native_checks::ExpectTexts(gNativeSamSiteStats, 3, {{nullptr}, {nullptr}, {nullptr}});
    native_checks::ExpectTexts(gNativeTankStats, 6,
                               {{"TJ-10 Sorrow"},
                                {"TJ-10a Creeper"},
                                {"TJ-23 Skullbasher"},
                                {"TJ-25 Macerator"},
                                {"TJ-33b Ragnarok"},
                                {nullptr}});
    native_checks::ExpectTexts(
        gNativeAavStats, 6,
        {{"Flying Squirrel"}, {"Batwing"}, {"Dragonfly"}, {"Mistral"}, {"Archangel"}, {nullptr}});
    native_checks::ExpectTexts(
        gNativeBomberStats, 5,
        {{"Supporter"}, {"Deliverance"}, {"Devastator"}, {"Eliminator"}, {"Reviler AF-A"}});
    // ExpectTexts wants one entry per level, so the buildings are grouped by their number of
    // levels, five here and six below.
    for (UnitStatRecord* t : {gNativeInfantryBuildingStats, gNativeBombBuildingStats})
        native_checks::ExpectTexts(t, 5, {{nullptr}, {nullptr}, {nullptr}, {nullptr}, {nullptr}});
    for (UnitStatRecord* t : {gNativeAavBuildingStats, gNativeTankBuildingStats})
        native_checks::ExpectTexts(t, 6, {{nullptr}, {nullptr}, {nullptr}, {nullptr}, {nullptr}, {nullptr}});
    native_checks::ExpectNamelessWeapons();
}

TEST_F(NativeStatsTest, ASecondBuildChangesNothing) {
    // The copy has to be taken before the second fill, which writes to the same global tables. It
    // also catches a value that would build up or be inherited differently when the fillers start
    // from completed records.
    const native_checks::Snapshot first = native_checks::TakeSnapshot();
    InitUnitStats();
    native_checks::ExpectSame(first, native_checks::TakeSnapshot());
}

// Whole records as they stand after completion, for the levels where inheritance and defaults meet.
TEST_F(NativeStatsTest, CompletedRecordsOfTheTellingLevels) {
    // The record is held by reference and the figures stand in the order of the stat indices. A
    // row with too few figures is padded with zeros by the language, so a stat added to the
    // records needs a figure in each row.
    struct Case {
        const char* what;
        const UnitStatRecord& record;
        int32_t stats[kUnitStatCount];
    };
    const Case cases[] = {
        {"Chuffs", gNativeSoldierStats[0], {120, 0,  1,   0, 17, 18, 10, 10, 50, 2, 80,
                                            1,   50, 128, 1, 0,  1,  0,  1,  0,  1}},
        {"turret", gNativeTurretStats[0], {750, 20, 7,   0, 24, 10, 12, 10, 50, 2, 100,
                                           1,   90, 128, 0, 0,  -1, 0,  1,  0,  1}},
        {"HELLSPAWN", gNativeHeavyTurretStats[2], {2800, 100, 7,   0, 65, 10,  12, 6, 125, 2, 1000,
                                                   1,    80,  200, 2, 0,  141, 0,  1, 0,   1}},
        {"heavy turret 3", gNativeHeavyTurretStats[3], {2600, 60, 7,   0, 65, 10,  12, 6, 125, 2, 300,
                                                        1,    80, 200, 2, 0,  141, 0,  1, 0,   1}},
        {"convoy truck 2", gNativeConvoyTruckStats[2], {2900, 60, 3,   2, 35, 6,  10, 10, 60, 2, 100,
                                                        0,    0,  100, 0, 0,  -1, 0,  0,  0,  1}},
        {"SAM site 0", gNativeSamSiteStats[0], {550, 30,  7,   2, 64, 10, 18, 12, 50, 6, 500,
                                                2,   120, 120, 0, 0,  -1, 0,  2,  0,  1}},
        {"tank 5", gNativeTankStats[5], {1300, 60,  3,   2, 54, 11, 20, 10, 140, 2, 90,
                                         1,    100, 220, 0, 0,  1,  0,  1,  0,   1}},
        {"AAV 5", gNativeAavStats[5], {900, 40,  5,   2, 40, 105, 10, 10, 100, 6, 160,
                                       12,  128, 160, 0, 0,  1,   0,  12, 0,   1}},
        {"Reviler AF-A", gNativeBomberStats[4], {1100, 0, 6,   2, 10, 95, 8,    5,  160,  2, 100,
                                                 10,   0, 100, 0, 3,  -1, 2500, 10, 1500, 1}},
        {"bomb building 4", gNativeBombBuildingStats[4], {8000, 80, 8,   0, 10, 10, 10, 10, 50, 2, 100,
                                                          0,    0,  100, 0, 0,  -1, 0,  0,  0,  1}},
    };
    // Compares the base half alone; ExpectComplete ties the boosted half to it, apart from the
    // slots in kBoosted.
    for (const Case& c : cases)
        for (int i = 0; i < kUnitStatCount; ++i)
            EXPECT_EQ(c.record.m_base[i], c.stats[i]) << c.what << " stat " << i;

    struct WeaponCase {
        const char* what;
        const WeaponStatRecord& record;
        int32_t values[kWeaponStatCount];
    };
    // The figures follow the weapon value indices, which are a different set from the unit stats
    // above, so columns cannot be carried over from one list to the other.
    const WeaponCase weapons[] = {
        {"mine 4", gNativeSoldierMineStats[4], {0, 0, 4, 200, 100, 0, -1, 3, 16, 700, 4, 1500, 1}},
        {"soldier missile 2", gNativeSoldierMissileStats[2], {250, 32, 0, 220, 270, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"tank missile 5", gNativeTankMissileStats[5], {800, 32, 0, 220, 270, 0, 1, 0, 1, 0, 0, 0, 1}},
        {"AAV torpedo 5", gNativeAavMoleTorpedoStats[5], {600, 1280, 7, 80, 100, 0, 1, 0, 1, 0, 7, 1000, 1}},
        {"AAV laser 5", gNativeAavLaserStats[5], {160, 4, 1, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
        {"bomber gun 0", gNativeBomberLaserStats[0], {0, 2, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
    };
    for (const WeaponCase& c : weapons)
        for (int i = 0; i < kWeaponStatCount; ++i)
            EXPECT_EQ(c.record.m_base[i], c.values[i]) << c.what << " value " << i;
}

// A level takes what it leaves unset from the nearest level below that sets it, never from further
// down, and a boosted value set at one level does not reach the next.
TEST_F(NativeStatsTest, UnsetValuesComeFromTheNearestLevelBelow) {
    struct Case {
        const char* what;
        int32_t got, expected;
    };
    // Squadrilles leave their refire delay unset and get 16 from level 1, passing over the 17 of
    // level 0. Boosted values follow another rule: truck 0 is boosted to 32, yet truck 1 completes
    // to its own base of 35. An explicit 0 is also distinct from unset: missile 1 inherits level
    // 0's 0, while the AAV torpedo, with nothing to inherit, falls back to -1.
    const Case cases[] = {
        {"Squadrilles refire (level 1's, not level 0's 17)", gNativeSoldierStats[2].m_base[kStatRefireDelay],
         16},
        {"Berets armour (from level 2)", gNativeSoldierStats[3].m_base[kStatArmourLevel], 2},
        {"Berets shot damage (from level 2)", gNativeSoldierStats[3].m_base[kStatDamage], 160},
        {"Novum Units shot speed (from level 0)", gNativeSoldierStats[1].m_base[kStatShotSpeed], 128},
        {"BRAND refire (from CHISEL)", gNativeLightTurretStats[2].m_base[kStatRefireDelay], 19},
        {"tank 5 speed (from level 3)", gNativeTankStats[5].m_base[kStatSpeed], 11},
        {"tank 1 yaw rate", gNativeTankStats[1].m_base[6], 13},
        {"AAV 4 shot lifetime (from level 1)", gNativeAavStats[4].m_base[kStatShotLifetime], 128},
        {"bomber 3 armour (from level 2)", gNativeBomberStats[3].m_base[kStatArmourLevel], 6},
        {"truck 0 boosted refire", gNativeConvoyTruckStats[0].m_boosted[kStatRefireDelay], 32},
        {"truck 1 boosted refire (its own base)", gNativeConvoyTruckStats[1].m_boosted[kStatRefireDelay], 35},
        {"tank building 5 hit points", gNativeTankBuildingStats[5].m_base[kStatHitPoints], 8000},
        {"missile 1 ammunition (level 0's explicit 0)",
         gNativeSoldierMissileStats[1].m_base[kWeaponAmmunition], 0},
        {"missile 4 ammunition (from level 3)", gNativeSoldierMissileStats[4].m_base[kWeaponAmmunition], 1},
        {"AAV torpedo 1 ammunition (default)", gNativeAavMoleTorpedoStats[1].m_base[kWeaponAmmunition], -1},
        {"bomber gun 2 boosted damage", gNativeBomberLaserStats[2].m_boosted[kWeaponDamage], 150},
        {"bomber gun 1 boosted damage", gNativeBomberLaserStats[1].m_boosted[kWeaponDamage], 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Figures the units derive from several values: the gun's reach, the satchel run (speed times the
// fuse) and the missiles a soldier carries.
TEST_F(NativeStatsTest, DerivedFiguresFollowTheLevels) {
    // Level 0 reaches 50 * 128 = 6400 with its gun, and its satchel runs 18 * 200 = 3600.
    const int32_t soldierReach[] = {6400, 6400, 8000, 8000, 9000};
    const int32_t satchelRun[] = {3600, 3800, 4200, 4400, 3400};
    const int32_t missiles[] = {0, 0, 0, 1, 1};
    // One k indexes three tables, since a soldier's mines and missiles are looked at on the
    // soldier's own level; all three need at least five levels.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Reach(gNativeSoldierStats[k]), soldierReach[k]) << k;
        EXPECT_EQ(gNativeSoldierStats[k].m_base[kStatSpeed] *
                      gNativeSoldierMineStats[k].m_base[kWeaponLifetime],
                  satchelRun[k])
            << k;
        EXPECT_EQ(gNativeSoldierMissileStats[k].m_base[kWeaponAmmunition], missiles[k]) << k;
    }
    const int32_t lightReach[] = {8960, 9384, 9768};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Reach(gNativeLightTurretStats[k]), lightReach[k]) << k;
    // Covers all four levels through the array itself. Lifetime 80 and speed 200, as in the
    // records of levels 2 and 3 above, give 16000.
    for (const UnitStatRecord& r : gNativeHeavyTurretStats) EXPECT_EQ(Reach(r), 16000);
    // 90 * 128 = 11520.
    EXPECT_EQ(Reach(gNativeTurretStats[0]), 11520);
}

} // namespace
