/*
 * Walks the natives' unit and weapon tables, reached through NativeStatTables(), and reports
 * through GoogleTest any record that is incomplete, out of range or boosted unexpectedly.
 * ExpectTexts holds one table's names and descriptions against a list with an entry per level.
 * TakeSnapshot and ExpectSame work as a pair around a second fill: copy, fill again, compare. The
 * helpers read the records without filling them, so callers run InitUnitStats() first.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "world/StatTables.h"

// Checks of the natives' tables shared by the tests of both builds.
namespace native_checks {

// A boosted value that a level sets on purpose and that differs from its base value.
struct BoostedException {
    // Identifies the table by address. The untyped pointer lets one list name both unit and weapon
    // tables, so index counts in whichever record kind the address belongs to.
    const void* records;
    int32_t level;
    int index;
};

inline bool IsException(const std::vector<BoostedException>& list, const void* records, int32_t level,
                        int index) {
    // Matches on the table's address, so an entry has to name the very array that the table set
    // points to; equal contents elsewhere do not count.
    for (const BoostedException& e : list)
        if (e.records == records && e.level == level && e.index == index) return true;
    return false;
}

// Nothing left unset, every number within what its reader accepts (13 armour columns, 18 rows of
// the damage-factor table, shot kinds 2 to 22), and no boosted value apart from the listed ones:
// the natives own no booster, so a stray boosted value would only ever show up in a network check.
inline void ExpectComplete(const std::vector<BoostedException>& boosted) {
    const StatTableSet set = NativeStatTables();
    for (const UnitStatTable& t : set.m_units) {
        for (int32_t k = 0; k < t.m_levels; ++k) {
            SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
            const UnitStatRecord& r = t.m_records[k];
            for (int i = 0; i < kUnitStatCount; ++i) {
                EXPECT_NE(r.m_base[i], kUnsetStat) << "stat " << i;
                if (!IsException(boosted, t.m_records, k, i)) {
                    EXPECT_EQ(r.m_boosted[i], r.m_base[i]) << "boosted stat " << i;
                }
            }
            // The ranges are tested on the base half alone. The comparison above ties the boosted
            // half to it, so a boosted value outside the list is covered too.
            const int32_t* v = r.m_base;
            EXPECT_GT(v[kStatHitPoints], 0);
            EXPECT_LE(v[kStatHitPoints], 100000);
            EXPECT_GE(v[kStatDamageReduction], 0);
            EXPECT_LT(v[kStatDamageReduction], v[kStatHitPoints]);
            EXPECT_GE(v[kStatArmourLevel], 0);
            // Columns count from zero, so 13 of them end at 12; in the same way the 18
            // damage-factor rows end at 17 in the class checks below.
            EXPECT_LE(v[kStatArmourLevel], 12);
            EXPECT_GE(v[kStatModel], 0);
            EXPECT_GE(v[kStatRefireDelay], 1);
            EXPECT_GE(v[kStatPrice], 0);
            EXPECT_LE(v[kStatPrice], 10000);
            EXPECT_GE(v[kStatShotKind], 2);
            EXPECT_LE(v[kStatShotKind], 22);
            EXPECT_GE(v[kStatDamage], 0);
            EXPECT_GE(v[kStatDamageClass], 0);
            EXPECT_LE(v[kStatDamageClass], 17);
            EXPECT_GE(v[kStatImpactSound], -1);
            EXPECT_GE(v[kStatExplosionType], 0);
            EXPECT_LE(v[kStatExplosionType], 6);
            EXPECT_GE(v[kStatBlastClass], 0);
            EXPECT_LE(v[kStatBlastClass], 17);
        }
    }
    for (const WeaponStatTable& t : set.m_weapons) {
        for (int32_t k = 0; k < t.m_levels; ++k) {
            SCOPED_TRACE(testing::Message() << t.m_name << " level " << k);
            const WeaponStatRecord& r = t.m_records[k];
            for (int i = 0; i < kWeaponStatCount; ++i) {
                EXPECT_NE(r.m_base[i], kUnsetStat) << "value " << i;
                if (!IsException(boosted, t.m_records, k, i)) {
                    EXPECT_EQ(r.m_boosted[i], r.m_base[i]) << "boosted value " << i;
                }
            }
            const int32_t* v = r.m_base;
            EXPECT_GE(v[kWeaponDamage], 0);
            EXPECT_GE(v[kWeaponRefireDelay], 0);
            EXPECT_GE(v[kWeaponDamageClass], 0);
            EXPECT_LE(v[kWeaponDamageClass], 17);
            EXPECT_GE(v[kWeaponModel], 0);
            // -1 has to pass here: it is the default that completion gives when no level sets the
            // ammunition, as with the AAV torpedo's level 1.
            EXPECT_GE(v[kWeaponAmmunition], -1);
            EXPECT_GE(v[kWeaponExplosionType], 0);
            EXPECT_LE(v[kWeaponExplosionType], 6);
            EXPECT_GE(v[kWeaponImpactSound], -1);
            EXPECT_GE(v[kWeaponBlastClass], 0);
            EXPECT_LE(v[kWeaponBlastClass], 17);
        }
    }
}

// A level's texts: the expected name (null for none) and no description unless one is given.
struct Texts {
    const char* title;
    // The default lets a list entry of {"Chuffs"} expect a name without a description, and
    // {nullptr} expect neither.
    const char* description = nullptr;
};

inline void ExpectTexts(const UnitStatRecord* records, int32_t levels, std::initializer_list<Texts> texts) {
    // A wrong count returns from this function before the loop, so records is never read past its
    // last level. The calling test still goes on to its next table.
    ASSERT_EQ(static_cast<size_t>(levels), texts.size());
    int32_t k = 0;
    for (const Texts& e : texts) {
        SCOPED_TRACE(testing::Message() << "level " << k);
        // The increment has to follow the trace above, which would otherwise report the level
        // after the one being compared.
        const UnitStatRecord& r = records[k++];
        if (e.title) {
            ASSERT_NE(r.m_title, nullptr);
            EXPECT_STREQ(r.m_title, e.title);
        } else {
            EXPECT_EQ(r.m_title, nullptr);
        }
        if (e.description) {
            ASSERT_NE(r.m_description, nullptr);
            EXPECT_STREQ(r.m_description, e.description);
        } else {
            EXPECT_EQ(r.m_description, nullptr);
        }
    }
}

// Every weapon level of the natives is nameless.
inline void ExpectNamelessWeapons() {
    for (const WeaponStatTable& t : NativeStatTables().m_weapons)
        for (int32_t k = 0; k < t.m_levels; ++k) {
            EXPECT_EQ(t.m_records[k].m_title, nullptr) << t.m_name << " level " << k;
            EXPECT_EQ(t.m_records[k].m_description, nullptr) << t.m_name << " level " << k;
        }
}

struct Snapshot {
    std::vector<UnitStatRecord> units;
    std::vector<WeaponStatRecord> weapons;
};

// Copies the records table after table into flat lists, so a record number in a failure runs on
// across tables: after a first table of five levels, record 5 is level 0 of the second.
inline Snapshot TakeSnapshot() {
    Snapshot s;
    const StatTableSet set = NativeStatTables();
    for (const UnitStatTable& t : set.m_units)
        s.units.insert(s.units.end(), t.m_records, t.m_records + t.m_levels);
    for (const WeaponStatTable& t : set.m_weapons)
        s.weapons.insert(s.weapons.end(), t.m_records, t.m_records + t.m_levels);
    return s;
}

template <class Record> bool Same(const Record& a, const Record& b) {
    // Figures are compared by content but texts by address, so the same wording stored at another
    // address counts as a change.
    return std::memcmp(a.m_base, b.m_base, sizeof a.m_base) == 0 &&
           std::memcmp(a.m_boosted, b.m_boosted, sizeof a.m_boosted) == 0 && a.m_title == b.m_title &&
           a.m_description == b.m_description;
}

inline void ExpectSame(const Snapshot& a, const Snapshot& b) {
    // Both sizes must agree first, because the loops index b with a's length.
    ASSERT_EQ(a.units.size(), b.units.size());
    ASSERT_EQ(a.weapons.size(), b.weapons.size());
    for (size_t i = 0; i < a.units.size(); ++i)
        EXPECT_TRUE(Same(a.units[i], b.units[i])) << "unit record " << i;
    for (size_t i = 0; i < a.weapons.size(); ++i)
        EXPECT_TRUE(Same(a.weapons[i], b.weapons[i])) << "weapon record " << i;
}

// The gun's reach: shot lifetime times shot speed.
inline int32_t Reach(const UnitStatRecord& r) {
    // A lifetime of 50 at speed 128 gives 6400.
    return r.m_base[kStatShotLifetime] * r.m_base[kStatShotSpeed];
}

} // namespace native_checks
