/*
 * Checks the records that stat tables are made of. Setters store hit points and damage in tenths,
 * and inheritance then fills what is still unset from the level below, or from the global defaults
 * at the first level. The boosted half falls back on the base half of its own level. Values
 * therefore have to be set before inheriting, because one set later would not reach the levels
 * above.
 */
#include <gtest/gtest.h>

#include "world/StatRecords.h"

namespace {

class StatRecordsTest : public ::testing::Test {
protected:
    // Inherit reads the global defaults, so they are stored before each test of this fixture.
    void SetUp() override { StoreStatDefaults(); }
};

TEST_F(StatRecordsTest, NewRecordsAreUnsetAndUntitled) {
    UnitStatRecord unit;
    WeaponStatRecord weapon;
    for (int i = 0; i < kUnitStatCount; ++i) {
        EXPECT_EQ(unit.m_base[i], kUnsetStat);
        EXPECT_EQ(unit.m_boosted[i], kUnsetStat);
    }
    for (int i = 0; i < kWeaponStatCount; ++i) {
        EXPECT_EQ(weapon.m_base[i], kUnsetStat);
        EXPECT_EQ(weapon.m_boosted[i], kUnsetStat);
    }
    EXPECT_EQ(unit.m_title, nullptr);
    EXPECT_EQ(unit.m_description, nullptr);
    EXPECT_EQ(weapon.m_title, nullptr);
    EXPECT_EQ(weapon.m_description, nullptr);
}

TEST_F(StatRecordsTest, SettersKeepHitPointsAndDamageInTenths) {
    struct Case {
        int index;
        int32_t given;
        int32_t unitStored;   // through UnitStatRecord::SetStat / SetBoosted
        int32_t weaponStored; // through WeaponStatRecord::SetStat / SetBoosted (indices 0..12)
    };
    // Which indices are scaled depends on the record type: 12 at index 0 becomes 120 in both,
    // while 50 at index 9 stays 50 in a unit and becomes 500 in a weapon. Index 1 is scaled for
    // units only.
    const Case cases[] = {
        {0, 12, 120, 120}, {1, 4, 40, 4}, {9, 50, 50, 500}, {10, 30, 300, 30},
        {11, 30, 30, 30},  {12, 7, 7, 7}, {2, -1, -1, -1},  {4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UnitStatRecord unit;
        EXPECT_EQ(unit.SetStat(c.index, c.given), c.unitStored) << "unit stat " << c.index;
        EXPECT_EQ(unit.m_base[c.index], c.unitStored);
        EXPECT_EQ(unit.SetBoosted(c.index, c.given), c.unitStored);
        EXPECT_EQ(unit.m_boosted[c.index], c.unitStored);
        WeaponStatRecord weapon;
        weapon.SetStat(c.index, c.given);
        weapon.SetBoosted(c.index, c.given);
        EXPECT_EQ(weapon.m_base[c.index], c.weaponStored) << "weapon value " << c.index;
        EXPECT_EQ(weapon.m_boosted[c.index], c.weaponStored);
    }
    UnitStatRecord unit;
    // Index 17 is scaled too, but it lies beyond a weapon's 13 values and so cannot go in the
    // shared table above.
    EXPECT_EQ(unit.SetStat(17, 45), 450);
}

TEST_F(StatRecordsTest, SetterIndexOutsideTheRecordWritesNothing) {
    // The numbers on either side of the records would change if a setter wrote just outside them.
    // Index 21 is one past a unit's last stat and 13 one past a weapon's.
    struct Guarded {
        int32_t before = 7;
        UnitStatRecord unit;
        WeaponStatRecord weapon;
        int32_t after = 7;
    } g;
    EXPECT_EQ(g.unit.SetStat(21, 5), kUnsetStat);
    EXPECT_EQ(g.unit.SetBoosted(-1, 5), kUnsetStat);
    g.weapon.SetStat(13, 5);
    g.weapon.SetBoosted(-1, 5);
    EXPECT_EQ(g.before, 7);
    EXPECT_EQ(g.after, 7);
    for (int i = 0; i < kWeaponStatCount; ++i) EXPECT_EQ(g.weapon.m_base[i], kUnsetStat);
    EXPECT_EQ(g.unit.m_title, nullptr);
}

TEST_F(StatRecordsTest, FirstLevelTakesTheDefaultsForWhatItLeavesUnset) {
    UnitStatRecord unit;
    unit.SetStat(0, 12);
    unit.SetStat(1, 0); // a real 0 is kept: only the unset marker is replaced
    // Null means there is no level below, so the gaps are filled from the defaults.
    unit.Inherit(nullptr);
    EXPECT_EQ(unit.m_base[0], 120);
    EXPECT_EQ(unit.m_base[1], 0);
    for (int i = 2; i < kUnitStatCount; ++i) EXPECT_EQ(unit.m_base[i], gUnitStatDefaults[i]) << i;
    for (int i = 0; i < kUnitStatCount; ++i) EXPECT_EQ(unit.m_boosted[i], unit.m_base[i]) << i;

    WeaponStatRecord weapon;
    weapon.SetStat(kWeaponLifetime, 200);
    weapon.Inherit(nullptr);
    EXPECT_EQ(weapon.m_base[kWeaponLifetime], 200);
    // Defaults are kept in stored form, so the damage reads 100 and is not multiplied by ten
    // again.
    EXPECT_EQ(weapon.m_base[kWeaponDamage], 100);
    // The -1 here is an ordinary value, not the unset marker.
    EXPECT_EQ(weapon.m_base[kWeaponAmmunition], -1);
    for (int i = 0; i < kWeaponStatCount; ++i) EXPECT_EQ(weapon.m_boosted[i], weapon.m_base[i]) << i;
}

TEST_F(StatRecordsTest, DefaultsHoldTheDocumentedFigures) {
    const int32_t unit[kUnitStatCount] = {250, 0, 0,   0, 10, 10, 10, 10, 50, 2, 100,
                                          0,   0, 100, 0, 0,  -1, 0,  0,  0,  1};
    const int32_t weapon[kWeaponStatCount] = {100, 10, 0, 0, 100, 0, -1, 0, -1, 0, 0, 0, 1};
    for (int i = 0; i < kUnitStatCount; ++i) EXPECT_EQ(gUnitStatDefaults[i], unit[i]) << i;
    for (int i = 0; i < kWeaponStatCount; ++i) EXPECT_EQ(gWeaponStatDefaults[i], weapon[i]) << i;
}

// Level 0 sets hit points and a boosted refire delay; level 1 sets only the refire delay; level 3
// sets the hit points again. Inheritance carries base values up, never boosted values.
TEST_F(StatRecordsTest, LevelsCarryBaseValuesUpButNotBoostedValues) {
    UnitStatRecord table[4];
    table[0].SetStat(0, 150);
    // The refire delay is stored as given, while the 150 hit points above become 1500.
    table[0].SetStat(4, 35);
    table[0].SetBoosted(4, 32);
    table[1].SetStat(5, 11);
    table[3].SetStat(0, 210);
    table[0].m_title = "FIRST";
    InheritLevels(table, 4);

    EXPECT_EQ(table[0].m_boosted[4], 32);
    EXPECT_EQ(table[1].m_base[4], 35);
    EXPECT_EQ(table[1].m_boosted[4], 35); // the level's own stat, not level 0's boosted value
    // Level 0's 1500 passes through levels 1 and 2, which set nothing, until level 3 replaces it
    // with its own 2100.
    const int32_t hitPoints[] = {1500, 1500, 1500, 2100};
    const int32_t speed[] = {10, 11, 11, 11};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(table[k].m_base[0], hitPoints[k]) << k;
        EXPECT_EQ(table[k].m_base[5], speed[k]) << k;
    }
    EXPECT_STREQ(table[0].m_title, "FIRST");
    EXPECT_EQ(table[1].m_title, nullptr); // texts are never inherited

    UnitStatRecord again[4];
    for (int k = 0; k < 4; ++k) again[k] = table[k];
    // After the first pass nothing is unset any more, so a second one must leave every value as it
    // is.
    InheritLevels(again, 4);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < kUnitStatCount; ++i) {
            EXPECT_EQ(again[k].m_base[i], table[k].m_base[i]);
            EXPECT_EQ(again[k].m_boosted[i], table[k].m_boosted[i]);
        }
}

TEST_F(StatRecordsTest, WeaponLevelsChainTheSameWay) {
    WeaponStatRecord table[3];
    table[0].SetStat(kWeaponBlastDamage, 45);
    table[0].SetBoosted(kWeaponBlastDamage, 55);
    table[2].SetStat(kWeaponBlastDamage, 65);
    InheritLevels(table, 3);
    EXPECT_EQ(table[0].m_boosted[9], 550);
    EXPECT_EQ(table[1].m_base[9], 450);
    // Level 1 gets level 0's base of 450 in both halves; the boosted 550 stays behind at level 0.
    EXPECT_EQ(table[1].m_boosted[9], 450);
    EXPECT_EQ(table[2].m_base[9], 650);
    // No level sets the refire delay, so the default of 10 enters at level 0 and is handed up
    // twice.
    EXPECT_EQ(table[2].m_base[kWeaponRefireDelay], 10);
}

TEST(StatLevelClamp, PullsOutsideLevelsIntoTheTable) {
    struct Case {
        int32_t level, levels, expected;
    };
    // The result stays between 0 and levels - 1: level 5 of 5 becomes 4, and anything negative
    // becomes 0. With a single level the answer is 0 whatever is asked.
    const Case cases[] = {{0, 5, 0}, {4, 5, 4}, {5, 5, 4}, {-1, 5, 0}, {-69, 3, 0}, {1000, 1, 0}, {2, 3, 2}};
    for (const Case& c : cases) EXPECT_EQ(ClampLevel(c.level, c.levels), c.expected) << c.level;
}

} // namespace
