// The human side's aircraft, convoy and Wraith figures, level by level, as stored once the tables
// are built: every stat or value of every level (hit points, damages and blast damages in tenths),
// each level's name, and the few boosted values that differ from their level's own.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "sides/UnitStats.h"
#include "world/StatTables.h"

namespace {

// The fixture keeps no state of its own. The tables it prepares are shared by every test of the
// suite, so a test added here should only read them.
class HumanStatsTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test, and needs it static under exactly
    // this name. The figures are compared as they stand after InitUnitStats, so the call has to
    // come before any lookup in the tables.
    static void SetUpTestSuite() { InitUnitStats(); }
};

// One expected level of a unit table. The numbers stand in the order of the stat indices, so a
// value's place in the row is its meaning. A row with too many numbers does not compile, but one
// with too few is silently filled up with zeros.
struct UnitLevel {
    const char* name; // null: the level has none
    int32_t stats[kUnitStatCount];
};
// The expected rows of one unit table. The name finds the built table, picks out the table's
// entries in the boosted list and labels failures. A level's number is its place in the vector,
// counted from 0.
struct UnitTable {
    const char* table;
    std::vector<UnitLevel> levels;
};
// The weapon counterpart of UnitLevel. It is a type of its own because its array has a different
// length constant, and ExpectLevels takes that length from the member it is handed.
struct WeaponLevel {
    const char* name;
    int32_t values[kWeaponStatCount];
};
struct WeaponTable {
    const char* table;
    std::vector<WeaponLevel> levels;
};
// A boosted figure that differs from its level's own; every other boosted figure equals it.
struct Boosted {
    // Unit and weapon tables share one boosted list, so the table name is what tells whether an
    // index means a unit stat or a weapon value. It has to match the expected table's name letter
    // for letter, or the entry is never applied.
    const char* table;
    // Counted from 0, like the expected rows: level 1 of gHumanAavStats is the CROW.
    int32_t level;
    int index;
    int32_t value;
};

// Looks a table up by name in a linear search and gives null when there is none, which
// ExpectLevels turns into a failure. The result points into the storage the span views, not into a
// copy, so it stays valid only as long as that storage does.
template <class Table> const Table* Find(std::span<const Table> tables, const char* name) {
    for (const Table& t : tables)
        if (std::strcmp(t.m_name, name) == 0) return &t;
    return nullptr;
}

// Gives the boosted figure to expect: the listed exception if table, level and index all match,
// otherwise the level's own figure. For gHumanAavMoleTorpedoStats, level 2 and kWeaponDamage it
// returns 400. For gHumanAavLaserStats, level 0 and kWeaponDamage no entry matches, so the figure
// passed as own comes back.
int32_t BoostedOr(const std::vector<Boosted>& boosted, const char* table, int32_t level, int index,
                  int32_t own) {
    // The first match wins, so a second entry for the same table, level and index would have no
    // effect.
    for (const Boosted& b : boosted)
        if (std::strcmp(b.table, table) == 0 && b.level == level && b.index == index) return b.value;
    return own;
}

// Works for unit and weapon records alike, since it needs nothing but m_title. It returns void
// because ASSERT_NE needs a void function.
template <class Record> void ExpectName(const Record& r, const char* name) {
    if (!name) {
        // A level without a name has to hold a null title; an empty string would not pass.
        EXPECT_EQ(r.m_title, nullptr);
        return;
    }
    // A failed assertion leaves only this helper, so ExpectLevels still goes on to compare the
    // level's figures.
    ASSERT_NE(r.m_title, nullptr);
    EXPECT_STREQ(r.m_title, name);
}

// One table's levels against the expected rows: the table has exactly that many levels.
template <class Table, class Level, int Count>
void ExpectLevels(const Table* t, const char* name, const std::vector<Level>& levels,
                  const int32_t (Level::*figures)[Count], const std::vector<Boosted>& boosted) {
    SCOPED_TRACE(name);
    // Stops before the null pointer is read. Only this table's check ends here; the calling loop
    // carries on with the next table.
    ASSERT_NE(t, nullptr);
    // The loop below uses one index for both the built records and the expected rows, so the
    // counts have to agree before it starts. A negative level count turns into a huge size_t here
    // and fails as well.
    ASSERT_EQ(static_cast<size_t>(t->m_levels), levels.size());
    for (int32_t k = 0; k < t->m_levels; ++k) {
        // Together with the table name traced above, this tells which level a failed figure
        // belongs to, as the messages below give only the figure's index.
        SCOPED_TRACE(testing::Message() << "level " << k);
        const auto& r = t->m_records[k];
        // Applying the member pointer picks stats or values from the row, and the array then
        // decays to a pointer to its first number. Count, deduced from the same member pointer,
        // bounds the loop below.
        const int32_t* want = levels[k].*figures;
        ExpectName(r, levels[k].name);
        for (int i = 0; i < Count; ++i) {
            // EXPECT rather than ASSERT, so one run reports every differing figure of the level.
            EXPECT_EQ(r.m_base[i], want[i]) << "figure " << i;
            // Boosted figures are checked at every index, not just at the listed ones: a boosted
            // value that strays from its level's own without an entry in the list fails here.
            EXPECT_EQ(r.m_boosted[i], BoostedOr(boosted, name, k, i, want[i])) << "boosted figure " << i;
        }
    }
}

// The check runs from the expected rows to the built tables, so a table is covered only once it
// has rows here. A level added to a listed table needs its row too, because the level counts are
// compared.
TEST_F(HumanStatsTest, EveryFigureOfTheAircraftConvoyAndWraithTables) {
    // Levels with identical figures are still written out one by one, as levels 2 and 3 of the
    // convoy truck are, since the number of rows is itself checked.
    const std::vector<UnitTable> units = {
        {"gHumanAavStats",
         {{"SPARROW", {1000, 40, 5, 0, 45, 110, 10, 10, 60, 6, 100, 12, 128, 225, 0, 0, 1, 0, 12, 0, 1}},
          {"CROW", {1250, 40, 5, 3, 45, 115, 10, 10, 60, 6, 100, 12, 128, 225, 0, 0, 1, 0, 12, 0, 5}},
          {"HAWK", {1250, 40, 5, 5, 42, 115, 10, 10, 60, 6, 150, 12, 128, 225, 0, 0, 1, 0, 12, 0, 10}},
          {"CONDOR", {1450, 70, 5, 7, 42, 120, 10, 10, 60, 6, 150, 12, 128, 225, 0, 0, 1, 0, 12, 0, 18}},
          {"EAGLE", {1600, 70, 5, 9, 42, 125, 10, 10, 85, 6, 170, 12, 128, 190, 0, 0, 1, 0, 12, 0, 26}}}},
        {"gHumanBomberStats",
         {{"LR-12", {700, 0, 5, 0, 10, 80, 0, 3, 60, 2, 100, 10, 0, 100, 0, 3, -1, 1500, 10, 1500, 1}},
          {"LR-18", {700, 0, 5, 3, 10, 90, 0, 3, 60, 2, 100, 10, 0, 100, 0, 3, -1, 1750, 10, 1500, 7}},
          {"LR-23", {900, 20, 6, 5, 10, 90, 2, 3, 60, 2, 100, 10, 0, 100, 0, 3, -1, 1750, 10, 1500, 18}},
          {"LR-40", {900, 20, 6, 7, 10, 95, 2, 5, 110, 2, 100, 10, 0, 100, 0, 3, -1, 1750, 10, 1500, 17}},
          {"LR-51", {900, 20, 6, 9, 10, 95, 2, 5, 130, 2, 100, 10, 0, 100, 0, 3, -1, 2500, 10, 1500, 25}}}},
        {"gHumanConvoyTruckStats",
         {{"Convoy Truck", {1450, 60, 3, 0, 35, 11, 10, 10, 60, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 1}},
          {nullptr, {2900, 60, 3, 1, 35, 11, 10, 10, 60, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 1}},
          {nullptr, {2900, 60, 3, 2, 35, 11, 10, 10, 60, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 1}},
          {nullptr, {2900, 60, 3, 2, 35, 11, 10, 10, 60, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 1}},
          {"Friendly Wraith",
           {2900, 60, 3, 3, 35, 27, 10, 10, 60, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 1}}}},
        {"gHumanWraithChassisStats",
         {{"Standard Chassis",
           {4800, 20, 4, 0, 10, 100, 12, 6, 700, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 0}},
          {"Reinforced Chassis",
           {6400, 30, 4, 0, 10, 100, 12, 6, 700, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 20}},
          {"Advanced Chassis",
           {8000, 40, 4, 0, 10, 100, 12, 6, 700, 2, 100, 0, 0, 100, 0, 0, -1, 0, 0, 0, 40}}}},
    };
    // These rows hold the unboosted figures, with damages in tenths: a kWeaponDamage of 200 stands
    // for 20 points. Where only the boosted damage changes from level to level, as with
    // gHumanBomberLaserStats, the rows look alike and the difference is in the boosted list below.
    const std::vector<WeaponTable> weapons = {
        {"gHumanAavMoleTorpedoStats",
         {{nullptr, {0, 1280, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 1}},
          {nullptr, {0, 1280, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 1}},
          {nullptr, {0, 1280, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 1}},
          {nullptr, {0, 1280, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 1}},
          {nullptr, {0, 1280, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 1}}}},
        {"gHumanAavLaserStats",
         {{nullptr, {0, 5, 1, 200, 360, 1, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 1, 200, 360, 1, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 1, 200, 360, 1, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {100, 4, 1, 200, 360, 1, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {150, 4, 1, 200, 360, 1, -1, 0, -1, 0, 0, 0, 1}}}},
        {"gHumanBomberLaserStats",
         {{nullptr, {0, 5, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}},
          {nullptr, {0, 5, 0, 200, 360, 0, -1, 0, -1, 0, 0, 0, 1}}}},
        {"gHumanGatlingLaserStats",
         {{"100 k-cycle gatling laser", {80, 7, 1, 35, 300, 0, 200, 0, 1, 0, 1, 100, 1}},
          {"109 k-cycle gatling laser", {90, 7, 1, 35, 325, 0, 250, 0, 1, 0, 1, 100, 25}},
          {"123 k-cycle gatling laser", {110, 6, 1, 35, 350, 0, 300, 0, 1, 0, 1, 100, 50}}}},
        {"gHumanHsmStats",
         {{"Alpha-Class, Limited HSM", {110, 20, 11, 95, 220, 0, 100, 0, 1, 90, 11, 0, 1}},
          {"Beta-Class, Limited HSM", {130, 18, 11, 100, 220, 0, 100, 0, 1, 90, 11, 0, 8}},
          {"Gamma-Class Limited HSM", {150, 18, 11, 125, 220, 0, 100, 0, 1, 90, 11, 0, 12}}}},
        {"gHumanRemoteRepairStats",
         {{"Basic Remote repair", {650, 10, 0, 3000, 5000, 0, 0, 0, -1, 0, 0, 0, 10}},
          {"Remote repair", {700, 10, 0, 3000, 5000, 0, 2, 0, -1, 0, 0, 0, 15}},
          {"Advanced Remote repair", {750, 10, 0, 3000, 5000, 0, 3, 0, -1, 0, 0, 0, 20}},
          {"Ultra Remote repair", {800, 10, 0, 3000, 5000, 0, 4, 0, -1, 0, 0, 0, 25}}}},
        {"gHumanSplineWeaponStats",
         {{"Spline Weapon", {150, 5, 5, 64, 130, 0, 0, 2, -1, 0, 5, 0, 14}},
          {"Improved Spline Weapon", {170, 5, 5, 64, 130, 0, 240, 2, -1, 0, 5, 0, 14}},
          {"Ultra Spline Weapon", {190, 5, 5, 64, 130, 0, 320, 2, -1, 0, 5, 0, 14}}}},
        {"gHumanHelixStats",
         {{"Helix Missile I", {200, 8, 11, 100, 310, 0, 0, 0, 1, 100, 11, 0, 25}},
          {"Helix Missile II", {230, 8, 11, 100, 310, 0, 75, 0, 1, 100, 11, 0, 15}},
          {"Helix Missile III", {230, 8, 11, 100, 310, 0, 200, 0, 1, 100, 11, 0, 10}}}},
        {"gHumanCupidStats",
         {{"Cupid Missile Rack", {180, 6, 11, 100, 315, 0, 80, 0, 1, 100, 11, 0, 12}},
          {"Cupid Missile Rack II", {180, 6, 11, 100, 315, 0, 150, 0, 1, 100, 11, 0, 8}},
          {"Cupid Missile Rack III", {180, 6, 11, 100, 315, 0, 150, 0, 1, 100, 11, 0, 10}}}},
        {"gHumanMortarStats",
         {{"Mortar", {140, 18, 11, 1500, 200, 0, 0, 0, 16, 100, 10, 800, 30}},
          {"Mortar HE", {140, 18, 11, 1500, 200, 0, 0, 0, 16, 140, 10, 800, 20}},
          {"Mortar HEAP", {240, 18, 11, 1500, 200, 0, 0, 0, 16, 140, 10, 800, 18}}}},
        {"gHumanWraithMineStats",
         {{"Land Mine", {0, 10, 6, 0, 10, 0, 0, 3, 16, 600, 6, 900, 8}},
          {"Land Mine II", {0, 10, 6, 0, 10, 0, 55, 3, 16, 600, 6, 900, 7}},
          {"Land Mine III", {0, 10, 6, 0, 4, 0, 75, 3, 16, 600, 6, 900, 6}}}},
        {"gHumanMoleTorpedoStats",
         {{"Mole Torpedo", {900, 20, 7, 80, 100, 0, 0, 0, 1, 0, 7, 1000, 29}},
          {"Mole Torpedo II", {900, 20, 7, 80, 130, 0, 35, 0, 1, 0, 7, 1000, 22}},
          {"Mole Torpedo III", {1100, 20, 7, 80, 130, 0, 90, 0, 1, 0, 7, 1000, 28}}}},
        {"gHumanFlameGunStats",
         {{"Flame Gun", {100, 3, 16, 35, 120, 0, 0, 6, -1, 0, 16, 0, 15}},
          {"Flame Gun", {130, 3, 16, 35, 120, 0, 300, 6, -1, 0, 16, 0, 9}},
          {"Flame Gun", {130, 3, 16, 35, 120, 0, 400, 6, -1, 0, 16, 0, 6}}}},
        {"gHumanMineLayerStats",
         {{"Automatic Mine Layer I", {0, 16, 17, 14, 150, 0, 0, 0, 1, 100, 17, 0, 20}},
          {"Automatic Mine Layer II", {0, 16, 17, 20, 150, 0, 0, 0, 1, 100, 17, 0, 16}}}},
        {"gHumanDroneMineStats",
         {{nullptr, {0, 10, 6, 0, 10, 0, -1, 3, 16, 600, 6, 900, 1}},
          {nullptr, {0, 10, 6, 0, 4, 0, -1, 3, 16, 600, 6, 900, 1}}}},
        {"gHumanAntimatterDiskStats",
         {{"Antimatter Disk Lv 1", {600, 5, 10, 108, 290, 0, 0, 3, 1, 0, 10, 650, 60}},
          {"Antimatter Disk Lv 2", {750, 5, 10, 108, 290, 0, 0, 3, 1, 0, 10, 650, 30}},
          {"Antimatter Disk Lv 3", {900, 5, 10, 108, 290, 0, 0, 3, 1, 0, 10, 650, 40}}}},
        {"gHumanHiveMissileStats", {{"Hive Missile", {350, 8, 8, 220, 240, 0, 0, 0, 1, 0, 8, 0, 35}}}},
        {"gHumanBfmStats", {{"BFM 9000", {7000, 32, 9, 220, 300, 0, 0, 0, 1, 0, 9, 0, 40}}}},
        {"gHumanAnvilDropStats", {{"Anvil Drop", {100000, 20, 0, 180, 200, 0, 0, 0, 1, 0, 11, 0, 1}}}},
    };
    // The boosted CROW takes more off a hit and fires faster; the AAV's torpedo and the bomber's
    // laser do damage only boosted, the AAV's laser boosted from the HAWK up; the truck's first
    // level has a refire delay of its own that nothing reads.
    const std::vector<Boosted> boosted = {
        {"gHumanAavStats", 1, kStatDamageReduction, 70},
        {"gHumanAavStats", 1, kStatRefireDelay, 31},
        {"gHumanConvoyTruckStats", 0, kStatRefireDelay, 32},
        {"gHumanAavMoleTorpedoStats", 0, kWeaponDamage, 200},
        {"gHumanAavMoleTorpedoStats", 1, kWeaponDamage, 300},
        {"gHumanAavMoleTorpedoStats", 2, kWeaponDamage, 400},
        {"gHumanAavMoleTorpedoStats", 3, kWeaponDamage, 500},
        {"gHumanAavMoleTorpedoStats", 4, kWeaponDamage, 600},
        {"gHumanAavMoleTorpedoStats", 0, kWeaponAmmunition, 1},
        {"gHumanAavLaserStats", 2, kWeaponDamage, 100},
        {"gHumanAavLaserStats", 3, kWeaponDamage, 150},
        {"gHumanAavLaserStats", 4, kWeaponDamage, 200},
        {"gHumanBomberLaserStats", 0, kWeaponDamage, 100},
        {"gHumanBomberLaserStats", 1, kWeaponDamage, 150},
        {"gHumanBomberLaserStats", 2, kWeaponDamage, 200},
        {"gHumanBomberLaserStats", 3, kWeaponDamage, 250},
        {"gHumanBomberLaserStats", 4, kWeaponDamage, 300},
    };
    // Fetched once and kept in a local, so both loops search the same set.
    const StatTableSet human = HumanStatTables();
    // The member pointer selects the stats array and fixes the number of figures compared at
    // kUnitStatCount.
    for (const UnitTable& t : units)
        ExpectLevels(Find(human.m_units, t.table), t.table, t.levels, &UnitLevel::stats, boosted);
    // The same comparison over the weapon tables, this time with kWeaponStatCount figures a level
    // and the same boosted list.
    for (const WeaponTable& t : weapons)
        ExpectLevels(Find(human.m_weapons, t.table), t.table, t.levels, &WeaponLevel::values, boosted);
}

} // namespace
