// The strategist's small tasks for its own citadels: paid repairs, and selling energy buildings on
// spent lode.
#include <algorithm>

#include "objects/UpgradePool.h"
#include "sides/AITaskFixture.h"

namespace {

using RepairTest = AITaskTest;

// Each case has a citadel of its own with the damaged upgrade in slot 1. The amount queued is
// level x 0.2 x damage, so 49 of 100 at level 5 gives 5 x 0.2 x 51 = 51.
TEST_F(RepairTest, RepairsBadlyDamagedUpgradesUpToTheTurretLevel) {
    struct Case {
        int32_t hitPoints, level, repairsLeft;
        int32_t queued, repairsAfter;
    } cases[] = {
        {50, 5, 2, 0, 2},  // exactly half: not repaired
        {49, 5, 2, 51, 1}, // free of charge, the whole damage at level 5
        {49, 0, 2, 0, 1},  // level 0 repairs nothing but uses a repair up
        {20, 3, 1, 48, 0}, // level 3: 3 x 0.2 x 80
        {20, 5, 0, 0, 0},  // no repairs left
    };
    for (const Case& c : cases) MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{0}, {-1, c.hitPoints, 100}});
    CommanderAI& ai = Start();
    Classify();
    Imperium().m_credits = 1000;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (int32_t& level : Imperium().m_levels) level = c.level;
        // Clearing every entry first leaves citadel i as the only one with a weakest slot, so
        // earlier cases can't be picked again.
        std::fill(ai.m_weakestSlot.begin(), ai.m_weakestSlot.end(), -1);
        ai.m_weakestSlot[i] = 1;
        ai.m_attackedTick[i] = 100;
        ai.m_repairsLeft[i] = c.repairsLeft;
        // The step leaves the phase at 1, so it is put back to 0 for each case.
        ai.m_tasks[kTaskRepair].m_phase = 0;
        Step(kTaskRepair, &CommanderAI::RepairUpgrades);
        EXPECT_EQ(m_citadels[i]->m_slots[1]->m_pendingRepair, c.queued) << i;
        EXPECT_EQ(ai.m_repairsLeft[i], c.repairsAfter) << i;
        EXPECT_EQ(ai.m_tasks[kTaskRepair].m_phase, 1);
    }
    EXPECT_EQ(Imperium().m_credits, 1000) << "repairs of a free upgrade cost nothing";
}

// Slot 0 of the first citadel also holds an energy building, so its place and not its type must
// keep it. The second citadel still has lode 1, the third counts as spent at -5, and the fourth
// belongs to another side.
TEST_F(RepairTest, SpentLodeSellsEveryEnergyBuildingButNeverTheTower) {
    MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{kUpgradeEnergyBuilding}, {10}, {1}, {10}}, 0);
    MakeCitadel(kSideImperium, 40000.0f, 20000.0f, {{0}, {10}}, 1);
    MakeCitadel(kSideImperium, 60000.0f, 20000.0f, {{0}, {10}}, -5);
    MakeCitadel(1, 80000.0f, 20000.0f, {{0}, {10}}, 0);
    std::vector<std::pair<int32_t, int32_t>> held;
    std::vector<BasicObject*> buildings; // the sold items' buildings are the test's to free
    for (Citadel* c : m_citadels) {
        for (int32_t s = 0; s < c->m_slotCount; ++s) {
            if (!c->m_slots[s]) continue;
            ++c->m_installed;
            held.push_back({c->m_index, s});
            // Noted before the sale, because a sold slot no longer leads to its building.
            buildings.push_back(c->m_slots[s]->m_structure);
        }
    }
    CommanderAI& ai = Start();
    Classify();
    Step(kTaskSellSpentEnergy, &CommanderAI::SellSpentEnergy);
    // The hard points sold are empty now.
    std::vector<std::pair<int32_t, int32_t>> sold;
    for (const auto& [index, s] : held) {
        const Upgrade* item = m_citadels[static_cast<size_t>(index)]->m_slots[s];
        // A building whose item is still installed leaves the list, so the deletes below touch
        // only those of sold items.
        if (item)
            buildings.erase(std::find(buildings.begin(), buildings.end(), item->m_structure));
        else
            sold.push_back({index, s});
    }
    FreeUpgradePool();
    for (BasicObject* building : buildings) delete building;
    // In the order of `held`, by citadel and then slot, so no sorting is needed.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 1}, {0, 3}, {2, 1}};
    EXPECT_EQ(sold, expected);
    EXPECT_EQ(ai.m_tasks[kTaskSellSpentEnergy].m_phase, 1);
}

TEST_F(RepairTest, TowerReplacementWaitsForTheDelayAndEndsWithoutCandidates) {
    // 4000 + 2147483000 is 3353 past the largest int32_t; a wrapped sum would be negative and look
    // long overdue at tick 5000.
    gImperiumSettings.m_replaceTowerDelay = 2147483000; // the sum must not wrap into the past
    Citadel* lost = MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {kEmptySlot, {1}});
    CommanderAI& ai = Start();
    Classify();
    gCurrentTick = 5000;
    ai.m_lostTick[0] = 4000;
    Step(kTaskReplaceTower, &CommanderAI::ReplaceTowerChoose);
    EXPECT_FALSE(ai.IsTaskActive(kTaskReplaceTower));
    // The tower was lost 1000 ticks ago, so a delay of 999 has just run out.
    gImperiumSettings.m_replaceTowerDelay = 999;
    Step(kTaskReplaceTower, &CommanderAI::ReplaceTowerChoose);
    EXPECT_EQ(ai.m_tasks[kTaskReplaceTower].m_citadel, lost);
    EXPECT_EQ(ai.m_tasks[kTaskReplaceTower].m_phase, 1);
}

} // namespace
