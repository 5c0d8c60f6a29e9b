/*
 * Checks whole stat tables for gaps and for values out of range, and compares two builds of them.
 * SweepEverything passes each side's tables, the scenery's and the fallback record to the unit or
 * weapon sweep, which looks at both halves of every level. TakeSnapshot copies the same records in
 * a fixed order, so ExpectSameSnapshots can match them by position. Everything reads the global
 * tables, so they must be built before any of these are called.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "world/StatTables.h"

// Checks shared by the tests of both builds.
namespace stat_sweep {

// Every table after a build: nothing left unset, and the numbers the game divides by, indexes with
// (13 armour columns, 18 damage rows of the damage-factor table)
// or charges are within what their readers accept.
// How far the values of one side's tables may go; the strict checks hold for the sides whose
// tables give every figure in whole points.
struct Limits {
    // In tenths, like the stored stat: 200000 is 20000 points.
    int32_t maxHitPoints = 200000;
    int32_t maxPrice = 100000;
    // The default sets no upper bound; a caller that knows how many models there are can pass a
    // lower one.
    int32_t maxModel = INT32_MAX;
    bool strict = false; // whole hit points, reduction below hit points, explosion types 0-6
};

inline void SweepUnitTable(const UnitStatTable& t, const Limits& limits = {}) {
    for (int32_t k = 0; k < t.m_levels; ++k) {
        const UnitStatRecord& r = t.m_records[k];
        SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
        // Goes over pointers to the two arrays, so one set of checks serves the base and the
        // boosted values.
        for (const int32_t* half : {r.m_base, r.m_boosted}) {
            for (int i = 0; i < kUnitStatCount; ++i) EXPECT_NE(half[i], kUnsetStat) << "stat " << i;
            EXPECT_GT(half[kStatHitPoints], 0);
            EXPECT_LE(half[kStatHitPoints], limits.maxHitPoints);
            EXPECT_GE(half[kStatDamageReduction], 0);
            EXPECT_GE(half[kStatArmourLevel], 0);
            // Used as a column index, and 13 columns allow 0 to 12.
            EXPECT_LE(half[kStatArmourLevel], 12);
            EXPECT_GE(half[kStatModel], 0);
            EXPECT_LE(half[kStatModel], limits.maxModel);
            EXPECT_GE(half[kStatPrice], 0);
            EXPECT_LE(half[kStatPrice], limits.maxPrice);
            EXPECT_GE(half[kStatShotKind], 2);
            EXPECT_LE(half[kStatShotKind], 22);
            EXPECT_GE(half[kStatDamageClass], 0);
            // Used as a row index, and 18 rows allow 0 to 17. The blast class has the same range.
            EXPECT_LE(half[kStatDamageClass], 17);
            EXPECT_GE(half[kStatBlastClass], 0);
            EXPECT_LE(half[kStatBlastClass], 17);
            // -1 is accepted here, unlike for the other stats checked against a lower bound.
            EXPECT_GE(half[kStatImpactSound], -1);
            EXPECT_GE(half[kStatLevelPrice], 0);
            EXPECT_LE(half[kStatLevelPrice], 1000);
            if (limits.strict) {
                // Hit points are stored in tenths, so whole points end in 0: 1200 passes and 1205,
                // which is 120.5 points, fails.
                EXPECT_EQ(half[kStatHitPoints] % 10, 0);
                EXPECT_LT(half[kStatDamageReduction], half[kStatHitPoints]);
                EXPECT_GE(half[kStatExplosionType], 0);
                EXPECT_LE(half[kStatExplosionType], 6);
            }
        }
    }
}

// Works like the unit sweep, but damage and refire delay may be 0 and have no upper bound.
inline void SweepWeaponTable(const WeaponStatTable& t, bool strict = false) {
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
            if (strict) {
                EXPECT_GE(half[kWeaponExplosionType], 0);
                EXPECT_LE(half[kWeaponExplosionType], 6);
            }
        }
    }
}

inline void SweepEverything() {
    for (StatTableSet set :
         {HumanStatTables(), ImperiumStatTables(), NativeStatTables(), SceneryStatTables()}) {
        // Uses the default limits, so the strict checks are left to callers that sweep one side's
        // tables themselves.
        for (const UnitStatTable& t : set.m_units) SweepUnitTable(t);
        for (const WeaponStatTable& t : set.m_weapons) SweepWeaponTable(t);
    }
    // Wraps the single fallback record as a table of one level, so that it passes through the same
    // checks.
    SweepUnitTable({"gFallbackStatRecord", &gFallbackStatRecord, 1});
}

// Every level of each named table carries a name (and, when asked, a description).
template <class Table>
void ExpectTexts(std::span<const Table> tables, std::initializer_list<const char*> names, bool descriptions) {
    for (const char* name : names) {
        // Without this flag a name that matches no table would pass unnoticed, as its loop would
        // check nothing.
        bool found = false;
        for (const Table& t : tables) {
            if (std::strcmp(t.m_name, name) != 0) continue;
            found = true;
            for (int32_t k = 0; k < t.m_levels; ++k) {
                EXPECT_NE(t.m_records[k].m_title, nullptr) << name << " level " << k;
                // A failed EXPECT does not leave the function, so the pointer is tested again
                // before its first character is read.
                if (t.m_records[k].m_title) {
                    EXPECT_NE(t.m_records[k].m_title[0], '\0') << name << " level " << k;
                }
                if (descriptions) {
                    EXPECT_NE(t.m_records[k].m_description, nullptr) << name << " level " << k;
                }
            }
        }
        EXPECT_TRUE(found) << name;
    }
}

// Holds copies of the records, so building the tables again does not change a snapshot already
// taken. The texts are still shared, as only their pointers are copied.
struct Snapshot {
    std::vector<UnitStatRecord> units;
    std::vector<WeaponStatRecord> weapons;
};

inline Snapshot TakeSnapshot() {
    Snapshot s;
    for (StatTableSet set :
         {HumanStatTables(), ImperiumStatTables(), NativeStatTables(), SceneryStatTables()}) {
        for (const UnitStatTable& t : set.m_units)
            s.units.insert(s.units.end(), t.m_records, t.m_records + t.m_levels);
        for (const WeaponStatTable& t : set.m_weapons)
            s.weapons.insert(s.weapons.end(), t.m_records, t.m_records + t.m_levels);
    }
    // The fallback belongs to no table set and goes in last, after all the units.
    s.units.push_back(gFallbackStatRecord);
    return s;
}

// Compares the two value arrays and the text pointers one by one, so padding between members plays
// no part. Titles match by address: equal text stored in two places counts as different.
template <class Record> bool SameRecord(const Record& a, const Record& b) {
    return std::memcmp(a.m_base, b.m_base, sizeof a.m_base) == 0 &&
           std::memcmp(a.m_boosted, b.m_boosted, sizeof a.m_boosted) == 0 && a.m_title == b.m_title &&
           a.m_description == b.m_description;
}

inline void ExpectSameSnapshots(const Snapshot& first, const Snapshot& second) {
    // ASSERT leaves the function on a mismatch, which keeps the loops below from indexing past the
    // end of a shorter second snapshot.
    ASSERT_EQ(first.units.size(), second.units.size());
    ASSERT_EQ(first.weapons.size(), second.weapons.size());
    for (size_t i = 0; i < first.units.size(); ++i)
        EXPECT_TRUE(SameRecord(first.units[i], second.units[i])) << i;
    for (size_t i = 0; i < first.weapons.size(); ++i)
        EXPECT_TRUE(SameRecord(first.weapons[i], second.weapons[i])) << i;
}

} // namespace stat_sweep
