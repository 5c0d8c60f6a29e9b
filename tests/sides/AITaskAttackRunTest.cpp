// The size of an attack wave's force, and the end of an attack whose target went away.
#include "sides/AITaskFixture.h"
#include "units/GridPathFinder.h"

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

} // namespace
