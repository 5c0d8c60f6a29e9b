/*
 * Checks how a side turns an object kind and a stat index into a value, and the prices, counts and
 * production credit built around that. A lookup picks a table by kind, a row by the side's
 * m_levels entry, and the base or boosted half by a flag. The tables are global and filled by
 * InitUnitStats, so a test that edits one rebuilds it afterwards, and levels are put back with
 * ResetLevels before they are relied on. The later tests work on the fixture's sides in
 * gPlayerTable.
 */
#include <gtest/gtest.h>

#include "objects/Upgrade.h"
#include "sides/LookupSweep.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "world/ObjectKinds.h"

namespace {

using namespace lookup_sweep;

TEST(SideLookups, EveryKindReadsTheTableOfItsSide) {
    ExpectEverySideReadsItsTables({9, 17, gHumanDroneMineStats, 2, 27}); // the drone's own mines
    HumanPlayer human(1);
    ImperiumPlayer imperium(kSideImperium);
    NativePlayer natives(kSideNatives);
    human.ResetLevels();
    imperium.ResetLevels();
    natives.ResetLevels();
    ExpectNoTable(human, {0, 11, 65, 96, 119, 176, 255});
    ExpectNoTable(imperium, {32, 65, 96, 100});
    ExpectNoTable(natives, {32, 35, 42, 128, 135, 136, 137});
    // A pairing without a table gives a null record, while GetWeaponStat answers such a pairing
    // with a plain 0.
    EXPECT_EQ(human.GetWeaponRecord(4, 38), nullptr);
    EXPECT_EQ(human.GetWeaponStat(kKindFlare, kKindBomber, 0), 0);
    EXPECT_EQ(imperium.GetWeaponRecord(6, 32), nullptr);
    EXPECT_EQ(natives.GetWeaponRecord(21, 64), nullptr);
}

TEST(SideLookups, NoLevelLeavesItsTable) {
    SweepEverySide();
}

TEST(SideLookups, BoostedHalfOnlyForUnitsAndTheTwoSpecialBuildings) {
    InitUnitStats();
    HumanPlayer human(0);
    human.ResetLevels();
    // Entry 0 selects the row for both the soldier and the infantry structure, entry 14 the row
    // for the dish, so the lookups below must land on rows 3, 3 and 2.
    human.m_levels[0] = 3;
    human.m_levels[14] = 2;
    // The table values are distinct enough to tell the halves apart.
    gHumanSoldierStats[3].m_boosted[kStatHitPoints] += 7;
    gHumanInfantryStructureStats[3].m_boosted[kStatHitPoints] += 7;
    gHumanKsatBuildingStats[2].m_boosted[kStatPrice] += 7;
    EXPECT_EQ(human.GetStat(kKindSoldier, kStatHitPoints, 1),
              gHumanSoldierStats[3].m_boosted[kStatHitPoints]);
    // 0x140 is 0x100 + 64: the extra bit is ignored and the soldier's table is read.
    EXPECT_EQ(human.GetStat(0x140, kStatHitPoints, 0), gHumanSoldierStats[3].m_base[kStatHitPoints]);
    EXPECT_EQ(human.GetStat(kKindInfantryUpgrade, kStatHitPoints, 1),
              gHumanInfantryStructureStats[3].m_base[kStatHitPoints]);
    EXPECT_EQ(human.GetStat(kKindKsatDish, kStatPrice, 1), gHumanKsatBuildingStats[2].m_boosted[kStatPrice]);
    NativePlayer natives(kSideNatives);
    natives.ResetLevels();
    gNativeInfantryBuildingStats[0].m_boosted[kStatHitPoints] += 7;
    // The flag asks for the boosted half, yet the base value must come back although the two now
    // differ by at least the 7 just added to one of them.
    EXPECT_EQ(natives.GetStat(kKindSoldierGenerator, kStatHitPoints, 1),
              gNativeInfantryBuildingStats[0].m_base[kStatHitPoints]);
    InitUnitStats(); // the tables as they were
    // Explosions have no table on either side, so both answer from the shared fallback record.
    for (Player* side : {static_cast<Player*>(&human), static_cast<Player*>(&natives)}) {
        EXPECT_EQ(side->GetStat(kKindExplosion, kStatHitPoints, 0), 250) << "the fallback's values";
        EXPECT_EQ(side->GetStat(kKindExplosion, kStatPrice, 1), 50);
        // kUnitStatCount is one past the last stat; such an index gives 0 instead of reading
        // beyond the record.
        EXPECT_EQ(side->GetStat(kKindSoldier, kUnitStatCount, 0), 0);
    }
}

class SideLookupPrices : public SideTest {};

TEST_F(SideLookupPrices, UnitAndUpgradePrices) {
    InitUnitStats();
    HumanPlayer& human = Human(0);
    auto& imperium = *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
    human.ResetLevels();
    imperium.ResetLevels();
    // An entry of -1 means the side does not have the item at all, which is different from having
    // it at level 0.
    human.m_levels[14] = -1;
    EXPECT_EQ(human.GetUnitPrice(11), 0) << "no dish, no strikes";
    human.m_levels[14] = 1;
    // A strike has no price row of its own: it costs stat 12 of the dish's row, here row 1.
    EXPECT_EQ(human.GetUnitPrice(11), gHumanKsatBuildingStats[1].m_base[12]);
    EXPECT_EQ(imperium.GetUnitPrice(11), 0);
    EXPECT_EQ(human.GetUnitPrice(0x100 | 33), gHumanTankStats[0].m_base[kStatPrice]);

    // Ties an upgrade type to the building whose price it must equal and to the level entry that
    // can block it.
    struct Case {
        int32_t type;
        int32_t entry; // set to -1 first, or -1 for none
        int32_t kind;
    };
    const Case cases[] = {{0, 13, 35}, {1, 0, 128}, {2, 1, 129}, {3, 2, 130}, {4, 5, 131},  {5, 14, 137},
                          {6, 0, 132}, {7, 1, 133}, {8, 2, 134}, {9, 5, 135}, {10, 15, 136}};
    for (CitadelPlayer* side :
         {static_cast<CitadelPlayer*>(&human), static_cast<CitadelPlayer*>(&imperium)}) {
        for (const Case& c : cases) {
            // Undoes the -1 written by the case before, which could otherwise block this one.
            side->ResetLevels();
            EXPECT_EQ(side->GetUpgradePrice(c.type), side->GetStat(c.kind, kStatPrice, 0)) << c.type;
            // A price above 0 at reset levels is what gives the comparison with 0 below its
            // meaning.
            EXPECT_GT(side->GetUpgradePrice(c.type), 0) << c.type;
            int32_t* levels = side == &human ? human.m_levels : imperium.m_levels;
            levels[c.entry] = -1;
            // The citadel turret is priced without a level test.
            EXPECT_EQ(side->GetUpgradePrice(c.type) == 0, c.type != 0) << c.type;
        }
        side->ResetLevels();
        // An unknown type answers -1, while a known upgrade that is blocked answers 0.
        EXPECT_EQ(side->GetUpgradePrice(11), -1);
        EXPECT_EQ(side->GetUpgradePrice(-1), -1);
        EXPECT_EQ(side->GetUpgradePrice(0x10003), side->GetUpgradePrice(3)) << "low 16 bits";
        EXPECT_EQ(side->GetUpgradePrice(0xffff), -1) << "sign-extended";
    }
}

TEST_F(SideLookupPrices, CreditsAndCounts) {
    HumanPlayer& human = Human(0);
    human.m_credits = 100;
    EXPECT_EQ(human.CanAfford(100), 1);
    EXPECT_EQ(human.CanAfford(101), 0);
    EXPECT_EQ(human.Spend(150), 150);
    EXPECT_EQ(human.m_credits, -50) << "spending does not check the balance";
    human.EarnBounty(20);
    EXPECT_EQ(human.m_credits, -50) << "no Wraith: no bounty";
    EXPECT_EQ(human.EarnCredits(20), 20);
    EXPECT_EQ(human.m_credits, -30);
    // Only the 20 credits from EarnCredits reach the total; the refused bounty leaves no trace in
    // it.
    EXPECT_EQ(human.m_stats.m_creditsEarned, 20);
    Piece wraith(kKindWraith, kFlagMoves, 0);
    human.m_wraith = &wraith;
    human.EarnBounty(5);
    EXPECT_EQ(human.m_credits, -30) << "a destroyed Wraith earns nothing";
    // One hit point is enough to count as alive, so the balance goes from -30 to -25.
    wraith.m_hitPoints = 1;
    human.EarnBounty(5);
    EXPECT_EQ(human.m_credits, -25);
    // The Wraith is a local object, so the side must not keep pointing at it after the test.
    human.m_wraith = nullptr;

    // The kind at position i is counted in slot i + 1: 64 in slot 1, 11 in slot 7. Two increases
    // and one decrease leave 1, and the 0x200 bit does not change the slot.
    const int32_t ready[7] = {64, 33, 39, 38, 34, 36, 11};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(human.IncreaseReady(ready[i]), 1);
        EXPECT_EQ(human.IncreaseReady(ready[i] | 0x200), 2);
        EXPECT_EQ(human.DecreaseReady(ready[i]), 1);
        EXPECT_EQ(human.m_callInCounts[i + 1], 1);
    }
    EXPECT_EQ(human.IncreaseReady(41), 0);
    for (int32_t kind : {64, 64, 33, 39, 41}) {
        human.CountLiveUnit(kind);
        human.CountSeenEnemyUnit(kind);
    }
    EXPECT_EQ(human.m_liveSoldiers, 2);
    EXPECT_EQ(human.m_liveTanks, 1);
    EXPECT_EQ(human.m_liveAavs, 1);
    EXPECT_EQ(human.m_seenEnemySoldiers, 2);
    EXPECT_EQ(human.m_seenEnemyTanks, 1);
    EXPECT_EQ(human.m_seenEnemyAavs, 1);

    human.ResetLevels();
    for (int32_t e = 0; e < kHumanLevelCount; ++e)
        EXPECT_EQ(human.m_levels[e], (e == 23 || e == 28 || e == 31) ? -1 : 0) << e;
}

// A hard-point item that produces tanks while it has a building and AAVs without, and uses part of
// each fraction it is handed; the fractions are written down.
struct ProducingItem : Upgrade {
    int32_t GetProducedKind() const override { return m_structure ? 33 : 39; }
    // Uses up to 0.25 and returns the rest, where 0 means nothing is left to pass on.
    float Boost(float fraction) override {
        handed->push_back({this, fraction});
        return fraction > 0.25f ? fraction - 0.25f : 0.0f;
    }
    // Not owned. Boost writes through it without a test, so it must be set before any credit is
    // given.
    std::vector<std::pair<Upgrade*, float>>* handed = nullptr;
};

TEST_F(SideLookupPrices, ProductionTimeGoesToMatchingItemsUntilUsedUp) {
    struct {
        std::vector<std::pair<Upgrade*, float>> m_handed;
    } services;
    Piece structure(kKindTankGenerator, 0);
    ProducingItem tank1, tank2, tank3, aav;
    for (ProducingItem* item : {&tank1, &tank2, &tank3, &aav}) item->handed = &services.m_handed;
    tank1.m_structure = tank2.m_structure = tank3.m_structure = &structure;
    Citadel first, second;
    // Without a building this item makes kind 39, so credit for kind 33 must pass it by.
    first.m_slots[0] = &aav;
    first.m_slots[2] = &tank1;
    second.m_slots[1] = &tank2;
    second.m_slots[3] = &tank3;
    HumanPlayer& human = Human(0);
    human.AddOwnedCitadel(&second);
    human.AddOwnedCitadel(&first); // the newest, first in the list
    // The walk goes citadel by citadel, newest first, and slot by slot: tank1 gets 0.6 and returns
    // 0.35, tank2 returns 0.10, and tank3 uses that up.
    human.CreditProductionTime(0x100 | 33, 0.6f);
    ASSERT_EQ(services.m_handed.size(), 3u) << "stops when the item uses what is left";
    EXPECT_EQ(services.m_handed[0].first, &tank1);
    EXPECT_FLOAT_EQ(services.m_handed[0].second, 0.6f);
    EXPECT_EQ(services.m_handed[1].first, &tank2);
    EXPECT_EQ(services.m_handed[2].first, &tank3);
    services.m_handed.clear();
    human.CreditProductionTime(64, 1.0f);
    EXPECT_TRUE(services.m_handed.empty());
    // Both citadels are locals, so they leave the side's list before they are destroyed.
    human.RemoveOwnedCitadel(&first);
    human.RemoveOwnedCitadel(&second);
}

} // namespace
