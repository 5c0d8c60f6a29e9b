#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "sides/UnitStats.h"
#include "sides_imperium/ImperiumSweep.h"
#include "world/StatTables.h"

namespace {

class ImperiumStats : public testing::Test {
protected:
    static void SetUpTestSuite() { InitUnitStats(); }
};

const UnitStatTable* FindUnitTable(const char* name) {
    for (const UnitStatTable& t : ImperiumStatTables().m_units)
        if (std::strcmp(t.m_name, name) == 0) return &t;
    return nullptr;
}

TEST_F(ImperiumStats, EveryTableIsCompleteAndInRange) {
    imperium_sweep::SweepImperiumTables();
}

// The names are only ever shown for the human sides, but every named level must carry its own, and
// the unnamed tables none; no level but the first convoy truck has a description.
TEST_F(ImperiumStats, LevelNames) {
    struct Case {
        const char* table;
        std::vector<const char*> names; // empty: no level has a name
    };
    const Case cases[] = {
        {"gImperiumTankStats", {"Burr", "Thorn", "Dirk", "Blade", "Hammer"}},
        {"gImperiumSamSiteStats", {"I-AM1", "I-AM2", "I-AM2"}},
        {"gImperiumCitadelTurretStats", {"WHIP", "FLAIL", "SCOURGE", "MACE", "BANE"}},
        {"gImperiumKsatBuildingStats", {"HAND OF THE EMPEROR", "HEART OF THE EMPEROR", "EYE OF THE EMPEROR"}},
        {"gImperiumPowerBuildingStats", {"MEGALITH 100", "MEGALITH 200", "MEGALITH 300"}},
        {"gImperiumAavStats", {"Pigeon", "Raven", "Falcon", "Raptor", "Terror Bird"}},
        {"gImperiumBomberStats", {"Ash Loon", "Steel Galewind", "Bear X-MO", nullptr, nullptr}},
        {"gImperiumLightTurretStats", {}},
        {"gImperiumHeavyTurretStats", {}},
        {"gImperiumInfantryStructureStats", {}},
        {"gImperiumTankStructureStats", {}},
        {"gImperiumAavStructureStats", {}},
        {"gImperiumBomberStructureStats", {}},
        {"gImperiumInfantryBoosterStats", {}},
        {"gImperiumTankBoosterStats", {}},
        {"gImperiumAavBoosterStats", {}},
        {"gImperiumBomberBoosterStats", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const UnitStatTable* t = FindUnitTable(c.table);
        ASSERT_NE(t, nullptr);
        if (!c.names.empty()) {
            ASSERT_EQ(static_cast<size_t>(t->m_levels), c.names.size());
        }
        for (int32_t k = 0; k < t->m_levels; ++k) {
            const UnitStatRecord& r = t->m_records[k];
            EXPECT_EQ(r.m_description, nullptr) << "level " << k;
            if (c.names.empty()) {
                EXPECT_EQ(r.m_title, nullptr) << "level " << k;
            } else if (!c.names[k]) { // a name of our own choosing: present and not empty
                ASSERT_NE(r.m_title, nullptr) << "level " << k;
                EXPECT_NE(r.m_title[0], '\0') << "level " << k;
            } else {
                ASSERT_NE(r.m_title, nullptr) << "level " << k;
                EXPECT_STREQ(r.m_title, c.names[k]) << "level " << k;
            }
        }
    }
    // The SAM site's top level repeats the name of the one below in a text of its own.
    EXPECT_NE(gImperiumSamSiteStats[1].m_title, gImperiumSamSiteStats[2].m_title);

    // Completion copies no texts: only the first convoy level has its name and description.
    EXPECT_STREQ(gImperiumConvoyTruckStats[0].m_title, "Convoy Truck");
    EXPECT_STREQ(gImperiumConvoyTruckStats[0].m_description, "Convoy Truck");
    for (int32_t k = 1; k < gImperiumConvoyTruckLevels; ++k) {
        EXPECT_EQ(gImperiumConvoyTruckStats[k].m_title, nullptr) << k;
        EXPECT_EQ(gImperiumConvoyTruckStats[k].m_description, nullptr) << k;
    }
}

// A value the filler gives at the first level only reaches every later level unchanged, and a value
// it never gives is the default there too.
TEST_F(ImperiumStats, FirstLevelValuesReachEveryLevel) {
    struct Case {
        const char* table;
        int index;
    };
    const Case givenAtLevelZero[] = {
        {"gImperiumTankStats", kStatArmourLevel},      {"gImperiumTankStats", kStatPrice},
        {"gImperiumSamSiteStats", kStatShotKind},      {"gImperiumSamSiteStats", kStatModel},
        {"gImperiumCitadelTurretStats", kStatPrice},   {"gImperiumCitadelTurretStats", kStatShotModel},
        {"gImperiumAavStats", kStatDamageReduction},   {"gImperiumBomberStats", kStatExplosionSize},
        {"gImperiumKsatBuildingStats", kStatDamage},   {"gImperiumPowerBuildingStats", kStatModel},
        {"gImperiumBomberStructureStats", kStatSpeed}, {"gImperiumAavBoosterStats", kStatPrice},
        {"gImperiumConvoyTruckStats", kStatHitPoints}, {"gImperiumConvoyTruckStats", kStatSpeed},
    };
    for (const Case& c : givenAtLevelZero) {
        const UnitStatTable* t = FindUnitTable(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        const int32_t first = t->m_records[0].m_base[c.index];
        EXPECT_NE(first, gUnitStatDefaults[c.index]) << c.table << " stat " << c.index;
        for (int32_t k = 1; k < t->m_levels; ++k) {
            EXPECT_EQ(t->m_records[k].m_base[c.index], first)
                << c.table << " stat " << c.index << " level " << k;
            EXPECT_EQ(t->m_records[k].m_boosted[c.index], first) << c.table << " stat " << c.index;
        }
    }
    // Never given: the technology-screen price and the second half of the boosters.
    for (const UnitStatTable& t : ImperiumStatTables().m_units) {
        for (int32_t k = 0; k < t.m_levels; ++k)
            EXPECT_EQ(t.m_records[k].m_base[kStatLevelPrice], 1) << t.m_name << " level " << k;
    }
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(gImperiumTankBoosterStats[k].m_base[kStatSpeed], 10) << k;

    // A value given again further up holds from there on: the tank's speed 8 at level 1 reaches level 2.
    EXPECT_EQ(gImperiumTankStats[2].m_base[kStatSpeed], gImperiumTankStats[1].m_base[kStatSpeed]);
    EXPECT_NE(gImperiumTankStats[1].m_base[kStatSpeed], gImperiumTankStats[0].m_base[kStatSpeed]);
}

// The boosted half of a level comes from its own base half, never from the level below: a boosted
// value given at one level only stays there. This decides which boosted units can fire at all.
TEST_F(ImperiumStats, BoostedValuesStayOnTheirLevel) {
    // Tank missile: no rounds unboosted; one boosted round at the first level only.
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(gImperiumTankMissileStats[k].m_base[kWeaponAmmunition], 0) << k;
        EXPECT_EQ(gImperiumTankMissileStats[k].m_boosted[kWeaponAmmunition], k == 0 ? 1 : 0) << k;
        EXPECT_GT(gImperiumTankMissileStats[k].m_boosted[kWeaponDamage],
                  gImperiumTankMissileStats[k].m_base[kWeaponDamage])
            << k;
    }
    // Convoy truck: the boosted refire delay of level 0 is not carried up.
    EXPECT_NE(gImperiumConvoyTruckStats[0].m_boosted[kStatRefireDelay],
              gImperiumConvoyTruckStats[0].m_base[kStatRefireDelay]);
    for (int32_t k = 1; k < gImperiumConvoyTruckLevels; ++k)
        EXPECT_EQ(gImperiumConvoyTruckStats[k].m_boosted[kStatRefireDelay],
                  gImperiumConvoyTruckStats[k].m_base[kStatRefireDelay])
            << k;

    // An AAV or bomber mounts a weapon only for a damage above 0.
    struct Mount {
        const WeaponStatRecord* table;
        const char* name;
        bool plain[5];
        bool boosted[5];
    };
    const Mount mounts[] = {
        {gImperiumAavMoleTorpedoStats, "mole torpedo", {}, {true, true, true, true, true}},
        {gImperiumAavLaserStats,
         "AAV laser",
         {false, false, true, true, true},
         {true, true, true, true, true}},
        {gImperiumBomberLaserStats, "bomber laser", {}, {true, true, true, true, true}},
    };
    for (const Mount& m : mounts) {
        for (int32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(m.table[k].m_base[kWeaponDamage] > 0, m.plain[k]) << m.name << " level " << k;
            EXPECT_EQ(m.table[k].m_boosted[kWeaponDamage] > 0, m.boosted[k]) << m.name << " level " << k;
        }
    }
}

// The Imperium's filler also leaves the natives' first tank missile without rounds.
TEST_F(ImperiumStats, NativeFirstTankMissileHasNoRounds) {
    EXPECT_EQ(gNativeTankMissileStats[0].m_base[kWeaponAmmunition], 0);
}

template <class Record> std::vector<Record> Copy(const Record* records, int32_t levels) {
    return std::vector<Record>(records, records + levels);
}

template <class Record> bool SameRecord(const Record& a, const Record& b) {
    return std::memcmp(a.m_base, b.m_base, sizeof a.m_base) == 0 &&
           std::memcmp(a.m_boosted, b.m_boosted, sizeof a.m_boosted) == 0 && a.m_title == b.m_title &&
           a.m_description == b.m_description;
}

// The tables are built again after every mission: the second build must not change a word.
TEST_F(ImperiumStats, SecondBuildChangesNothing) {
    std::vector<std::vector<UnitStatRecord>> units;
    std::vector<std::vector<WeaponStatRecord>> weapons;
    for (const UnitStatTable& t : ImperiumStatTables().m_units)
        units.push_back(Copy(t.m_records, t.m_levels));
    for (const WeaponStatTable& t : ImperiumStatTables().m_weapons)
        weapons.push_back(Copy(t.m_records, t.m_levels));

    InitUnitStats();

    size_t i = 0;
    for (const UnitStatTable& t : ImperiumStatTables().m_units) {
        for (int32_t k = 0; k < t.m_levels; ++k)
            EXPECT_TRUE(SameRecord(units[i][k], t.m_records[k])) << t.m_name << " level " << k;
        ++i;
    }
    i = 0;
    for (const WeaponStatTable& t : ImperiumStatTables().m_weapons) {
        for (int32_t k = 0; k < t.m_levels; ++k)
            EXPECT_TRUE(SameRecord(weapons[i][k], t.m_records[k])) << t.m_name << " level " << k;
        ++i;
    }
}

} // namespace
