/*
 * Checks the helpers that fill stat tables from braced lists. A figure's place in the list is its
 * level, kLeave or a null title leaves that level untouched, and surplus entries are dropped.
 * Figures are given in stored form, so 1500 stays 1500 although the setters multiply hit points by
 * ten.
 */
#include <gtest/gtest.h>

#include "sides/StatFill.h"

namespace {

TEST(StatFill, RowsTakeStoredFiguresThroughTheSetters) {
    UnitStatRecord table[3];
    SetStatRow(table, kStatHitPoints, {1500, kLeave, 2100, 9999}); // the fourth figure has no level
    SetStatRow(table, kStatArmourLevel, {3});
    SetBoostedRow(table, kStatRefireDelay, {kLeave, 40});
    SetTitles(table, {"ONE", nullptr, "THREE", "FOUR"});
    EXPECT_EQ(table[0].m_base[kStatHitPoints], 1500);
    EXPECT_EQ(table[1].m_base[kStatHitPoints], kUnsetStat);
    EXPECT_EQ(table[2].m_base[kStatHitPoints], 2100);
    EXPECT_EQ(table[0].m_base[kStatArmourLevel], 3);
    EXPECT_EQ(table[1].m_base[kStatArmourLevel], kUnsetStat);
    EXPECT_EQ(table[0].m_boosted[kStatRefireDelay], kUnsetStat);
    EXPECT_EQ(table[1].m_boosted[kStatRefireDelay], 40);
    EXPECT_STREQ(table[2].m_title, "THREE");
    EXPECT_EQ(table[1].m_title, nullptr);

    WeaponStatRecord weapon;
    // Here the list runs along the stats of a single level: the tenth figure, 60, lands at index
    // 9, and the stats after it stay unset.
    SetLevelValues(weapon, {80, 7, kLeave, 35, 300, kLeave, 200, 0, 1, 60});
    EXPECT_EQ(weapon.m_base[kWeaponDamage], 80);
    EXPECT_EQ(weapon.m_base[kWeaponBlastDamage], 60);
    EXPECT_EQ(weapon.m_base[kWeaponDamageClass], kUnsetStat);
    EXPECT_EQ(weapon.m_base[kWeaponLevelPrice], kUnsetStat);
}

// Only whole points pass through the setters; a finer figure is kept as written, not rounded away.
TEST(StatFill, FiguresFinerThanAPointAreKept) {
    UnitStatRecord table[1];
    // 125 stands for 12.5 points, which a setter taking whole points cannot express.
    SetStatRow(table, kStatDamage, {125});
    SetBoostedRow(table, kStatHitPoints, {1205});
    EXPECT_EQ(table[0].m_base[kStatDamage], 125);
    EXPECT_EQ(table[0].m_boosted[kStatHitPoints], 1205);
    WeaponStatRecord weapon[1];
    SetStatRow(weapon, kWeaponBlastDamage, {455});
    EXPECT_EQ(weapon[0].m_base[kWeaponBlastDamage], 455);
}

} // namespace
