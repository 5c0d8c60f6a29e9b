#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sides/StatTables.h"
#include "sides/UnitStats.h"

namespace {

struct Snapshot {
    std::vector<UnitStatRecord> units;
    std::vector<WeaponStatRecord> weapons;
};

Snapshot TakeSnapshot() {
    Snapshot s;
    for (StatTableSet set :
         {HumanStatTables(), ImperiumStatTables(), NativeStatTables(), SceneryStatTables()}) {
        for (const UnitStatTable& t : set.m_units)
            s.units.insert(s.units.end(), t.m_records, t.m_records + t.m_levels);
        for (const WeaponStatTable& t : set.m_weapons)
            s.weapons.insert(s.weapons.end(), t.m_records, t.m_records + t.m_levels);
    }
    s.units.push_back(gFallbackStatRecord);
    return s;
}

bool SameRecord(const UnitStatRecord& a, const UnitStatRecord& b) {
    return std::memcmp(a.m_base, b.m_base, sizeof a.m_base) == 0 &&
           std::memcmp(a.m_boosted, b.m_boosted, sizeof a.m_boosted) == 0 && a.m_title == b.m_title &&
           a.m_description == b.m_description;
}

bool SameRecord(const WeaponStatRecord& a, const WeaponStatRecord& b) {
    return std::memcmp(a.m_base, b.m_base, sizeof a.m_base) == 0 &&
           std::memcmp(a.m_boosted, b.m_boosted, sizeof a.m_boosted) == 0 && a.m_title == b.m_title &&
           a.m_description == b.m_description;
}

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
    const Snapshot first = TakeSnapshot();
    InitUnitStats();
    const Snapshot second = TakeSnapshot();
    ASSERT_EQ(first.units.size(), second.units.size());
    ASSERT_EQ(first.weapons.size(), second.weapons.size());
    for (size_t i = 0; i < first.units.size(); ++i)
        EXPECT_TRUE(SameRecord(first.units[i], second.units[i])) << i;
    for (size_t i = 0; i < first.weapons.size(); ++i)
        EXPECT_TRUE(SameRecord(first.weapons[i], second.weapons[i])) << i;
}

TEST_F(StatTablesTest, FallbackAndCarrierRecordsAreTheDefaults) {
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
        EXPECT_EQ(gWorldPropStats[s].m_base[kStatModel], s);
        EXPECT_EQ(gWorldPropStats[s].m_base[kStatArmourLevel], 0);
    }
}

} // namespace
