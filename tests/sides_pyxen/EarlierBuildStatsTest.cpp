/*
 * Checks the unit, weapon and scenery stat tables that InitUnitStats builds against the shapes,
 * figures and fallbacks expected of the earlier build. The tables are globals, built once before
 * the suite's first test and then read in place, so a test that changed a value would change what
 * the later ones see. One test builds them again and compares snapshots from before and after. The
 * long lists of figures are rows of table, level, half and index: ExpectFigures works out the
 * value a row wants, following the unset marker to its fallback, and compares it with the live
 * record.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sides/StatSweep.h"
#include "sides/UnitStats.h"
#include "world/StatTables.h"

namespace {

class EarlierBuildStatsTest : public ::testing::Test {
protected:
    // Runs once for the suite, not before each test, and also when a filter picks a single test,
    // so the tests below may count on built tables in any order.
    static void SetUpTestSuite() { InitUnitStats(); }
};

TEST_F(EarlierBuildStatsTest, TablesHaveTheEarlierShapes) {
    // The sizes alone would not notice one table swapped for another, so the loop below also rules
    // out the mines' table by name.
    EXPECT_EQ(HumanStatTables().m_units.size(), 22u);
    EXPECT_EQ(HumanStatTables().m_weapons.size(), 22u); // no table for the drone's mines
    // The names are compared as text, not as pointers, so the check does not depend on where the
    // string is stored.
    for (const WeaponStatTable& t : HumanStatTables().m_weapons)
        EXPECT_STRNE(t.m_name, "gHumanDroneMineStats");
    EXPECT_EQ(gImperiumConvoyTruckLevels, 1);
    EXPECT_EQ(gNativeConvoyTruckLevels, 1);
    EXPECT_EQ(gWorldPropCount, 14);
    // The entry is picked by its position: putting the scenery tables in another order would point
    // this check at a different table. Its level count is the same 14 as gWorldPropCount.
    EXPECT_EQ(SceneryStatTables().m_units[1].m_levels, 14);
}

TEST_F(EarlierBuildStatsTest, EveryTableIsCompleteAndInRange) {
    // There is no expectation in this body: the test's result rests on what the sweep itself
    // reports.
    stat_sweep::SweepEverything();
}

TEST_F(EarlierBuildStatsTest, SecondBuildChangesNothing) {
    // Must come before the call below. The suite's setup has already built the tables, so that
    // call is at least the second build, and a build that added to values left by an earlier one
    // would show up as a difference.
    const stat_sweep::Snapshot first = stat_sweep::TakeSnapshot();
    InitUnitStats();
    stat_sweep::ExpectSameSnapshots(first, stat_sweep::TakeSnapshot());
}

// Values the earlier build leaves unset where the later one sets them come from the level below.
TEST_F(EarlierBuildStatsTest, ClearedValuesComeFromTheLevelBelow) {
    // Levels 1 and 2 are both compared with level 0. When level 1 takes level 0's value and level
    // 2 takes level 1's, all three are equal, so one comparison a level covers the chain.
    for (int32_t k = 1; k < 3; ++k) {
        EXPECT_EQ(gHumanSamSiteStats[k].m_base[kStatHitPoints], gHumanSamSiteStats[0].m_base[kStatHitPoints]);
        EXPECT_EQ(gHumanSamSiteStats[k].m_base[kStatDamageReduction],
                  gHumanSamSiteStats[0].m_base[kStatDamageReduction]);
    }
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(gHumanTankStats[k].m_base[kStatModel], 0);
        // At k = 0 the record meets itself; levels 1 to 4 carry the check that the hit points
        // never change with the level.
        EXPECT_EQ(gHumanConvoyTruckStats[k].m_base[kStatHitPoints],
                  gHumanConvoyTruckStats[0].m_base[kStatHitPoints]);
        // A text nobody sets stays a null pointer, not an empty string, at all five levels.
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_title, nullptr);
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_description, nullptr);
        EXPECT_EQ(gHumanCitadelTurretStats[k].m_base[kStatImpactSound], -1);
        EXPECT_EQ(gImperiumSoldierStats[k].m_title, nullptr);
    }
    // Only the first level of the Imperium's soldier missile keeps a boosted round.
    EXPECT_EQ(gImperiumSoldierMissileStats[0].m_boosted[kWeaponAmmunition], 1);
    // From level 1 up the boosted ammunition is unset and falls back to the same record's base
    // value, not to the boosted value of the level below. Otherwise level 0's boosted 1 would be
    // handed on upwards.
    for (int32_t k = 1; k < 5; ++k)
        EXPECT_EQ(gImperiumSoldierMissileStats[k].m_boosted[kWeaponAmmunition],
                  gImperiumSoldierMissileStats[k].m_base[kWeaponAmmunition]);
    // Strictly greater, so a boosted value that had merely fallen back to the base would fail
    // here.
    EXPECT_GT(gImperiumSoldierStats[0].m_boosted[kStatHitPoints],
              gImperiumSoldierStats[0].m_base[kStatHitPoints]);
}

// Every figure the earlier build sets otherwise, as stored (scaled stats in tenths). A field it
// leaves unset takes the level below's (the default at level 0), a boosted value the record's own.
constexpr int32_t kNotSet = kUnsetStat;
// Selects which of a record's two arrays a row looks at; the two fall back differently when the
// value is unset.
enum class Half { kBase, kBoosted };

// Rows are filled by position in brace lists, so the order of these fields is part of how the
// lists below are read. A row points into the live table and copies nothing.
template <typename Record> struct FigureRow {
    // Used only in the failure message; the lookup goes through the records pointer, so a wrong
    // name here would not make a row fail.
    const char* table;
    const Record* records;
    // Counts from 0 and is not checked against the table's length, so it must name a record that
    // exists.
    int32_t level;
    Half half;
    // The same index serves m_base, m_boosted and the defaults.
    int index;
    // The stored figure, or kNotSet to ask for the fallback in place of a number.
    int32_t value;
};
using UnitRow = FigureRow<UnitStatRecord>;
using WeaponRow = FigureRow<WeaponStatRecord>;

// Record is deduced from the vector, so one body serves both kinds of row. The defaults are a
// plain int32_t pointer that the compiler cannot match to Record: the caller must pass those of
// the same kind.
template <typename Record>
void ExpectFigures(const std::vector<FigureRow<Record>>& rows, const int32_t* defaults) {
    for (const FigureRow<Record>& r : rows) {
        const Record& record = r.records[r.level];
        const int32_t got = r.half == Half::kBase ? record.m_base[r.index] : record.m_boosted[r.index];
        // Boosted is tested first, so a boosted row never looks at another level. The soldier
        // missile's boosted index 6 at level 1 wants its own m_base[6]; the tank's base index 3 at
        // level 1 wants level 0's; the citadel turret's base index 16 at level 0 wants
        // defaults[16].
        int32_t want = r.value;
        if (want == kNotSet)
            want = r.half == Half::kBoosted ? record.m_base[r.index]
                   : r.level > 0            ? r.records[r.level - 1].m_base[r.index]
                                            : defaults[r.index];
        // A mismatch does not stop the loop, so one run lists all the wrong figures. As the rows
        // share this line, the message has to name the table, level, half and index.
        EXPECT_EQ(got, want) << r.table << " level " << r.level
                             << (r.half == Half::kBase ? " value " : " boosted ") << r.index;
    }
}

TEST_F(EarlierBuildStatsTest, EachFigureOfTheEarlierBuildIsItsOwn) {
    constexpr Half B = Half::kBase, X = Half::kBoosted;
    // Not const, because the structure rows are added below. An unset row proves only equality
    // with the level beneath; a number further down fixes it. The SAM site's index 0 is 550 at
    // level 0 and unset at levels 1 and 2, so all three must hold 550.
    std::vector<UnitRow> units = {
        {"soldier", gHumanSoldierStats, 2, B, 0, 200},
        {"soldier", gHumanSoldierStats, 4, B, 0, 300},
        {"tank", gHumanTankStats, 1, B, 3, kNotSet},
        {"tank", gHumanTankStats, 2, B, 3, kNotSet},
        {"tank", gHumanTankStats, 3, B, 3, kNotSet},
        {"tank", gHumanTankStats, 4, B, 3, kNotSet},
        {"bomber", gHumanBomberStats, 0, B, 8, 90},
        {"convoy truck", gHumanConvoyTruckStats, 0, B, 0, 8200},
        {"convoy truck", gHumanConvoyTruckStats, 0, B, 1, 70},
        {"convoy truck", gHumanConvoyTruckStats, 0, B, 2, 5},
        {"convoy truck", gHumanConvoyTruckStats, 0, B, 5, 9},
        {"convoy truck", gHumanConvoyTruckStats, 1, B, 0, kNotSet},
        {"convoy truck", gHumanConvoyTruckStats, 1, B, 5, 7},
        {"turret", gHumanTurretStats, 0, B, 0, 1250},
        {"turret", gHumanTurretStats, 0, B, 1, 40},
        {"turret", gHumanTurretStats, 1, B, 0, 1500},
        {"turret", gHumanTurretStats, 1, B, 1, 50},
        {"turret", gHumanTurretStats, 2, B, 0, 1750},
        {"turret", gHumanTurretStats, 2, B, 1, 60},
        {"SAM site", gHumanSamSiteStats, 0, B, 0, 550},
        {"SAM site", gHumanSamSiteStats, 1, B, 0, kNotSet},
        {"SAM site", gHumanSamSiteStats, 1, B, 1, kNotSet},
        {"SAM site", gHumanSamSiteStats, 2, B, 0, kNotSet},
        {"SAM site", gHumanSamSiteStats, 2, B, 1, kNotSet},
        {"citadel turret", gHumanCitadelTurretStats, 0, B, 16, kNotSet},
        {"infantry booster", gHumanInfantryBoosterStats, 0, B, 5, 312},
        {"KSAT", gHumanKsatBuildingStats, 0, B, 10, 700},
        {"KSAT", gHumanKsatBuildingStats, 0, B, 17, 1000},
        {"KSAT", gHumanKsatBuildingStats, 1, B, 3, kNotSet},
        {"KSAT", gHumanKsatBuildingStats, 1, B, 10, 1000},
        {"KSAT", gHumanKsatBuildingStats, 2, B, 3, kNotSet},
        {"KSAT", gHumanKsatBuildingStats, 2, B, 10, 1300},
        {"Imperium soldier", gImperiumSoldierStats, 0, X, 0, 160},
        {"Imperium soldier", gImperiumSoldierStats, 0, X, 1, 30},
        {"Imperium soldier", gImperiumSoldierStats, 0, X, 8, 70},
        {"Imperium soldier", gImperiumSoldierStats, 1, B, 0, 160},
        {"Imperium soldier", gImperiumSoldierStats, 1, X, 0, 200},
        {"Imperium soldier", gImperiumSoldierStats, 1, X, 1, 50},
        {"Imperium soldier", gImperiumSoldierStats, 1, X, 8, 80},
        {"Imperium soldier", gImperiumSoldierStats, 2, B, 0, 240},
        {"Imperium soldier", gImperiumSoldierStats, 2, X, 0, 300},
        {"Imperium soldier", gImperiumSoldierStats, 2, X, 1, 40},
        {"Imperium soldier", gImperiumSoldierStats, 2, X, 8, 90},
        {"Imperium soldier", gImperiumSoldierStats, 3, B, 0, 320},
        {"Imperium soldier", gImperiumSoldierStats, 3, X, 0, 400},
        {"Imperium soldier", gImperiumSoldierStats, 3, X, 1, 60},
        {"Imperium soldier", gImperiumSoldierStats, 3, X, 8, 100},
        {"Imperium soldier", gImperiumSoldierStats, 4, B, 0, 400},
        {"Imperium soldier", gImperiumSoldierStats, 4, X, 0, 450},
        {"Imperium soldier", gImperiumSoldierStats, 4, X, 1, 70},
        {"Imperium soldier", gImperiumSoldierStats, 4, X, 8, 120},
        {"Imperium turret", gImperiumTurretStats, 1, B, 1, 40},
        {"Imperium turret", gImperiumTurretStats, 2, B, 0, 1250},
        {"Imperium turret", gImperiumTurretStats, 2, B, 1, 50},
    };
    // The arrays become plain pointers here and lose their length, so the level limit in the loop
    // below must fit all four tables.
    const std::pair<const char*, const UnitStatRecord*> structures[] = {
        {"infantry structure", gHumanInfantryStructureStats},
        {"tank structure", gHumanTankStructureStats},
        {"AAV structure", gHumanAavStructureStats},
        {"bomber structure", gHumanBomberStructureStats}};
    // Adds 16 rows, four tables by levels 1 to 4. Level 0 is left out because it has no level
    // below and would be compared with the defaults. This has to be done before ExpectFigures
    // walks the list.
    for (const auto& [name, records] : structures)
        for (int32_t level = 1; level < 5; ++level) units.push_back({name, records, level, B, 3, kNotSet});
    ExpectFigures(units, gUnitStatDefaults);

    // An unset row may sit between two numbers: the AAV laser's index 1 is 4 at level 2, unset at
    // level 3 and 3 at level 4, so level 3 must still hold 4.
    const std::vector<WeaponRow> weapons = {
        {"soldier mine", gHumanSoldierMineStats, 0, X, 9, 900},
        {"soldier mine", gHumanSoldierMineStats, 1, X, 9, 1000},
        {"soldier mine", gHumanSoldierMineStats, 2, X, 9, 1100},
        {"soldier mine", gHumanSoldierMineStats, 3, X, 9, 1200},
        {"soldier mine", gHumanSoldierMineStats, 4, X, 9, 1300},
        {"soldier missile", gHumanSoldierMissileStats, 0, B, 4, 300},
        {"tank missile", gHumanTankMissileStats, 0, B, 4, 300},
        {"AAV laser", gHumanAavLaserStats, 2, B, 1, 4},
        {"AAV laser", gHumanAavLaserStats, 3, B, 1, kNotSet},
        {"AAV laser", gHumanAavLaserStats, 4, B, 1, 3},
        {"bomber laser", gHumanBomberLaserStats, 1, X, 0, 100},
        {"bomber laser", gHumanBomberLaserStats, 2, X, 0, 150},
        {"bomber laser", gHumanBomberLaserStats, 3, X, 0, 150},
        {"bomber laser", gHumanBomberLaserStats, 4, X, 0, 250},
        {"citadel turret laser", gHumanCitadelTurretLaserStats, 0, B, 1, 11},
        {"spline", gHumanSplineWeaponStats, 0, B, 0, 130},
        {"spline", gHumanSplineWeaponStats, 0, B, 4, 100},
        {"spline", gHumanSplineWeaponStats, 1, B, 0, 120},
        {"spline", gHumanSplineWeaponStats, 1, B, 6, 100},
        {"spline", gHumanSplineWeaponStats, 2, B, 0, 140},
        {"spline", gHumanSplineWeaponStats, 2, B, 6, 200},
        {"HSM", gHumanHsmStats, 0, B, 4, 175},
        {"HSM", gHumanHsmStats, 1, B, 12, 4},
        {"HSM", gHumanHsmStats, 2, B, 12, 4},
        {"cupid", gHumanCupidStats, 0, B, 0, 150},
        {"cupid", gHumanCupidStats, 0, B, 3, 90},
        {"cupid", gHumanCupidStats, 0, B, 4, 210},
        {"helix", gHumanHelixStats, 0, B, 0, 180},
        {"helix", gHumanHelixStats, 0, B, 3, 75},
        {"helix", gHumanHelixStats, 0, B, 4, 210},
        {"Wraith mine", gHumanWraithMineStats, 0, B, 4, 0},
        {"mole torpedo", gHumanMoleTorpedoStats, 0, B, 0, 650},
        {"mole torpedo", gHumanMoleTorpedoStats, 0, B, 1, 60},
        {"mole torpedo", gHumanMoleTorpedoStats, 0, B, 4, 120},
        {"mole torpedo", gHumanMoleTorpedoStats, 1, B, 4, 160},
        {"mole torpedo", gHumanMoleTorpedoStats, 1, B, 6, 50},
        {"mole torpedo", gHumanMoleTorpedoStats, 2, B, 0, 950},
        {"mole torpedo", gHumanMoleTorpedoStats, 2, B, 6, 100},
        {"mortar", gHumanMortarStats, 0, B, 0, 160},
        {"mortar", gHumanMortarStats, 0, B, 9, 120},
        {"mortar", gHumanMortarStats, 1, B, 9, 180},
        {"mortar", gHumanMortarStats, 2, B, 0, 360},
        {"flame gun", gHumanFlameGunStats, 0, B, 7, 8},
        {"flame gun", gHumanFlameGunStats, 1, B, 6, 200},
        {"flame gun", gHumanFlameGunStats, 2, B, 6, 300},
        {"remote repair", gHumanRemoteRepairStats, 0, B, 12, 5},
        {"remote repair", gHumanRemoteRepairStats, 1, B, 12, 5},
        {"remote repair", gHumanRemoteRepairStats, 2, B, 12, 5},
        {"remote repair", gHumanRemoteRepairStats, 3, B, 12, 5},
        {"antimatter disk", gHumanAntimatterDiskStats, 0, B, 0, 700},
        {"antimatter disk", gHumanAntimatterDiskStats, 1, B, 0, kNotSet},
        {"antimatter disk", gHumanAntimatterDiskStats, 1, B, 6, 55},
        {"antimatter disk", gHumanAntimatterDiskStats, 1, B, 12, kNotSet},
        {"antimatter disk", gHumanAntimatterDiskStats, 2, B, 0, kNotSet},
        {"antimatter disk", gHumanAntimatterDiskStats, 2, B, 6, 80},
        {"hive missile", gHumanHiveMissileStats, 0, B, 0, 250},
        {"hive missile", gHumanHiveMissileStats, 0, B, 12, 45},
        {"BFM", gHumanBfmStats, 0, B, 0, 1500},
        {"BFM", gHumanBfmStats, 0, B, 12, 50},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 0, B, 9, 500},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 0, X, 9, 1000},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 1, B, 9, 600},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 1, X, 9, 1200},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 2, X, 9, 1400},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 3, B, 9, 800},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 3, X, 9, 1600},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 4, B, 9, 900},
        {"Imperium soldier mine", gImperiumSoldierMineStats, 4, X, 9, 1800},
        {"Imperium soldier missile", gImperiumSoldierMissileStats, 0, B, 4, 300},
        {"Imperium soldier missile", gImperiumSoldierMissileStats, 1, X, 6, kNotSet},
        {"Imperium soldier missile", gImperiumSoldierMissileStats, 2, X, 6, kNotSet},
        {"Imperium soldier missile", gImperiumSoldierMissileStats, 3, X, 6, kNotSet},
        {"Imperium soldier missile", gImperiumSoldierMissileStats, 4, X, 6, kNotSet},
    };
    ExpectFigures(weapons, gWeaponStatDefaults);
}

} // namespace
