/*
 * Holds the stat tables to known counts, defaults and values after InitUnitStats has run. The
 * fixture builds them once for the whole suite, and the tests share those global tables, reading
 * them without writing to them, apart from the one that runs the build again. The last test checks
 * inheritance: base values pass up from level to level, boosted values start from the base of
 * their own level, and texts are not passed on.
 */
#include <gtest/gtest.h>

#include "sides/StatSweep.h"
#include "sides/UnitStats.h"
#include "world/StatTables.h"

namespace {

class StatTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitUnitStats(); }
};

TEST_F(StatTablesTest, CatalogueHasEveryTableOfEverySide) {
    EXPECT_EQ(HumanStatTables().m_units.size(), 22u);
    EXPECT_EQ(HumanStatTables().m_weapons.size(), 23u);
    EXPECT_EQ(ImperiumStatTables().m_units.size() + ImperiumStatTables().m_weapons.size(), 27u);
    EXPECT_EQ(NativeStatTables().m_units.size() + NativeStatTables().m_weapons.size(), 19u);
    EXPECT_EQ(gImperiumConvoyTruckLevels, 4);
    EXPECT_EQ(gNativeConvoyTruckLevels, 4);
    EXPECT_EQ(gWorldPropCount, 15);
}

TEST_F(StatTablesTest, SecondBuildChangesNothing) {
    // The snapshot is taken before the rebuild, so a filler that added to a value already in a
    // table, instead of setting it, would show up as a difference.
    const stat_sweep::Snapshot first = stat_sweep::TakeSnapshot();
    InitUnitStats();
    stat_sweep::ExpectSameSnapshots(first, stat_sweep::TakeSnapshot());
}

TEST_F(StatTablesTest, FallbackAndCarrierRecordsAreTheDefaults) {
    // Both halves of these records, base and boosted, must equal the defaults, and they carry no
    // texts.
    for (const UnitStatRecord* r : {&gFallbackStatRecord, &gHumanKind42Stats[0], &gImperiumKind42Stats[0]}) {
        for (int i = 0; i < kUnitStatCount; ++i) {
            EXPECT_EQ(r->m_base[i], gUnitStatDefaults[i]) << i;
            EXPECT_EQ(r->m_boosted[i], gUnitStatDefaults[i]) << i;
        }
        EXPECT_EQ(r->m_title, nullptr);
        EXPECT_EQ(r->m_description, nullptr);
    }
    EXPECT_EQ(gFallbackStatRecord.m_base[kStatHitPoints], 250);
    EXPECT_EQ(GetPurchaseItemCount(), 84);
}

TEST_F(StatTablesTest, SceneryPropsChainLikeLevels) {
    EXPECT_EQ(gSceneryStats[2].m_base[kStatHitPoints], 7500);
    EXPECT_EQ(gSceneryStats[3].m_base[kStatModel], 3);
    EXPECT_EQ(gSceneryStats[3].m_base[kStatPrice], 50); // never set: the default
    EXPECT_EQ(gWorldPropStats[13].m_base[kStatHitPoints], 120000);
    EXPECT_EQ(gWorldPropStats[14].m_base[kStatHitPoints], 120000);
    for (int32_t s = 0; s < gWorldPropCount; ++s) {
        // A model equal to the index has to be set prop by prop: a value carried up from the prop
        // before would be one too low.
        EXPECT_EQ(gWorldPropStats[s].m_base[kStatModel], s);
        EXPECT_EQ(gWorldPropStats[s].m_base[kStatArmourLevel], 0);
    }
}

} // namespace

namespace {

// What the fillers leave unset must come from the right place once the tables are built.
TEST_F(StatTablesTest, BuiltTablesCarryValuesUpAndKeepBoostsToTheirLevel) {
    // A boosted refire delay set at one tank level only.
    EXPECT_LT(gHumanTankStats[1].m_boosted[kStatRefireDelay], gHumanTankStats[1].m_base[kStatRefireDelay]);
    // Level 2 falls back to its own base delay, not to the shorter boosted delay of level 1.
    EXPECT_EQ(gHumanTankStats[2].m_boosted[kStatRefireDelay], gHumanTankStats[2].m_base[kStatRefireDelay]);
    // A level that sets no reduction keeps the one below.
    EXPECT_EQ(gHumanCitadelTurretStats[2].m_base[kStatDamageReduction],
              gHumanCitadelTurretStats[1].m_base[kStatDamageReduction]);
    // Set only at the first level, or never: every level agrees.
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(gHumanInfantryStructureStats[k].m_base[kStatArmourLevel],
                  gUnitStatDefaults[kStatArmourLevel]);
        EXPECT_EQ(gHumanTankStructureStats[k].m_base[kStatPrice],
                  gHumanTankStructureStats[0].m_base[kStatPrice]);
        EXPECT_EQ(gHumanSoldierStats[k].m_base[kStatHitPoints], 120);
    }
    // Texts stay with their level.
    EXPECT_EQ(gHumanConvoyTruckStats[1].m_description, nullptr);
}

} // namespace
