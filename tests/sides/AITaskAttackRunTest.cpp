// The size of an attack wave's force, where it is called in, and the end of an attack whose target
// went away.
#include <cmath>

#include "sides/AISpawnFixture.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"

namespace {

using AttackRunTest = AITaskTest;

TEST_F(AttackRunTest, ForceFollowsTowerWaveBombersAndPsycho) {
    struct Case {
        bool tower;
        int32_t bomberBuildings, task, wave;
        bool secondActive, psycho;
        int32_t soldiers, tanks, aavs, bombers;
    } cases[] = {
        {true, 3, kTaskAttackWave, 2, true, false, 4, 0, 2, 2}, // the second series shares the bombers
        {true, 3, kTaskSecondWave, 2, true, false, 4, 0, 2, 1},
        {true, 3, kTaskAttackWave, 2, false, false, 4, 0, 2, 3},
        {true, 3, kTaskAttackWave, 1, false, false, 4, 0, 2, 0}, // an odd wave sends no bombers
        {false, 3, kTaskAttackWave, 2, false, false, 8, 0, 0, 1},
        {false, 0, kTaskAttackWave, 2, false, false, 8, 0, 0, 0},
        {false, 0, kTaskAttackWave, 1, false, true, 8, 3, 0, 0}, // 12 soldiers, capped after the factor
        {true, 12, kTaskAttackWave, 0, false, false, 4, 0, 2, 8},
    };
    Citadel* target = MakeCitadel(0, 40000.0f, 40000.0f, {{0}, {1}});
    CommanderAI& ai = Start();
    Classify();
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        Upgrade* tower = target->m_slots[0];
        target->m_slots[0] = c.tower ? tower : nullptr;
        Imperium().m_upgradeCounts[kUpgradeBomberBuilding] = c.bomberBuildings;
        ai.m_activeTasks = c.secondActive ? 1u << kTaskSecondWave : 0;
        ai.m_psychoState = c.psycho ? 1 : 0;
        ai.m_tasks[c.task].m_repeat = c.wave;
        ai.m_tasks[c.task].m_citadel = target;
        ai.m_tasks[c.task].m_targetObject = target->m_slots[1]->m_structure;
        Step(c.task, &CommanderAI::AttackSizeForce);
        target->m_slots[0] = tower;
        EXPECT_EQ(ai.m_tasks[c.task].m_soldierCount, c.soldiers);
        EXPECT_EQ(ai.m_tasks[c.task].m_tankCount, c.tanks);
        EXPECT_EQ(ai.m_tasks[c.task].m_aavCount, c.aavs);
        EXPECT_EQ(ai.m_tasks[c.task].m_bomberCount, c.bombers);
        EXPECT_EQ(ai.m_tasks[c.task].m_phase, 2);
        EXPECT_EQ(ai.m_tasks[c.task].m_subPhase, 0);
    }
    // A citadel already crowded with the Imperium's units gets no new force: the run only watches.
    ai.m_defenderCount[0] = 21;
    Step(kTaskAttackWave, &CommanderAI::AttackSizeForce);
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_subPhase, 8);
}

TEST_F(AttackRunTest, AGoneTargetCancelsTheAttackAndItsOwnSearchOnly) {
    Citadel* target = MakeCitadel(0, 40000.0f, 40000.0f, {{0}, {1}});
    CommanderAI& ai = Start();
    Classify();
    BasicObject* building = target->m_slots[1]->m_structure;
    ai.m_tasks[kTaskAttackWave].m_citadel = target;
    ai.m_tasks[kTaskAttackWave].m_targetObject = building;
    ai.m_tasks[kTaskAttackWave].m_targetId = building->m_id + 1; // sold and replaced meanwhile
    ai.m_tasks[kTaskAttackWave].m_pathRequest = 7;
    gGridPathFinder.m_currentSearch = 9; // somebody else's search
    ai.m_tasks[kTaskAttackWave].m_phase = 2;
    Step(kTaskAttackWave, &CommanderAI::AttackRun);
    EXPECT_FALSE(ai.IsTaskActive(kTaskAttackWave));
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_pathRequest, 0);
    EXPECT_EQ(gGridPathFinder.m_currentSearch, 9);
    gGridPathFinder.m_currentSearch = 0;
}

// The strategist's attack over open ground, with units of its own making.
class AttackStagingTest : public SpawningTaskTest {
protected:
    void SetUp() override {
        SpawningTaskTest::SetUp();
        gGridPathFinder.Clear();
        gGridPathFinder.BuildMasterGrid();
    }
    void TearDown() override {
        gGridPathFinder.Clear();
        SpawningTaskTest::TearDown();
    }
};

// The soldiers and tanks are called in at the far ends of two flights from the target away from the
// citadel's tower, about 14 grid cells out (10.5 while the psycho attack runs), by turns at the two
// ends, and walk back to the target.
TEST_F(AttackStagingTest, TheGroundForceIsCalledInOnTwoRoutesAFlightAwayFromTheTower) {
    constexpr uint8_t kRouteStep = 4, kWatchStep = 8;
    Citadel* target = MakeCitadel(0, 60000.0f, 60000.0f, {{}, {kUpgradeTankBuilding}});
    CommanderAI& ai = Start();
    Classify();
    Imperium().m_upgradeCounts[kUpgradeInfantryBuilding] = 1;
    Imperium().m_upgradeCounts[kUpgradeTankBuilding] = 1;
    BasicObject* building = target->m_slots[1]->m_structure;
    building->m_position[0] = target->m_slotPositions[1][0];
    building->m_position[2] = target->m_slotPositions[1][2];
    const float towerX = static_cast<float>(static_cast<int32_t>(target->m_slotPositions[0][0]) >> 10);
    const float towerZ = static_cast<float>(static_cast<int32_t>(target->m_slotPositions[0][2]) >> 10);
    // Cells from the tower's cell, of a route's end or of a unit.
    const auto cellsOut = [&](float cellX, float cellZ) {
        return std::hypot(cellX - towerX, cellZ - towerZ);
    };
    const auto unitCellsOut = [&](const AI* u) {
        return cellsOut(u->m_position[0] / 1024, u->m_position[2] / 1024);
    };
    const struct {
        int32_t psycho;
        float cells;
    } cases[] = {{0, 14.0f}, {1, 10.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        Imperium().m_credits = 1000000;
        AITask& task = ai.m_tasks[kTaskAttackWave];
        task.m_citadel = target;
        task.m_targetObject = building;
        task.m_targetId = building->m_id;
        task.m_stamp = gCurrentTick;
        task.m_phase = 2;
        task.m_subPhase = kRouteStep;
        task.m_soldierCount = 2;
        task.m_tankCount = 2;
        task.m_aavCount = task.m_bomberCount = 0;
        ai.m_psychoState = c.psycho;
        for (int32_t turn = 0; turn < 200 && task.m_subPhase != kWatchStep; ++turn)
            Step(kTaskAttackWave, &CommanderAI::AttackRun);
        ASSERT_EQ(task.m_subPhase, kWatchStep);

        const Path& a = *task.m_pathA;
        const Path& b = *task.m_pathB;
        ASSERT_FALSE(a.IsEmpty());
        ASSERT_FALSE(b.IsEmpty());
        EXPECT_NE(std::make_pair(a.LastX(), a.LastZ()), std::make_pair(b.LastX(), b.LastZ()))
            << "the second route heads off another way";
        for (const Path* route : {&a, &b}) {
            const float out = cellsOut(route->LastX(), route->LastZ());
            EXPECT_GT(out, c.cells - 1.0f);
            EXPECT_LT(out, c.cells + 1.5f);
        }
        const size_t first = static_cast<size_t>(target->m_index * kDefenderSlotsPerCitadel);
        int32_t units = 0;
        for (size_t slot : {first, first + 1})
            for (const AI* u = ai.m_defenders[slot]; u; u = u->m_groupFollower, ++units) {
                EXPECT_GT(unitCellsOut(u), c.cells - 2.0f);
                EXPECT_LT(unitCellsOut(u), c.cells + 2.0f);
            }
        EXPECT_EQ(units, 4);
        ++gCurrentTick;
    }
}

} // namespace
