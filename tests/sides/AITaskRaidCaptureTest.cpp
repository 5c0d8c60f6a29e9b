// Raids on the players (the plan of the force from the approaches found) and the capture squads'
// verdict.
#include "objects/WeaponMount.h"
#include <limits>

#include "sides/AITaskFixture.h"
#include "sides/AITaskSupport.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "world/RandomTable.h"

namespace {

using RaidCaptureTest = AITaskTest;

TEST_F(RaidCaptureTest, ARaidWithOneApproachDropsAtItsEnd) {
    const float fallback[3] = {30000.0f, 0.0f, 50000.0f};
    Path* only = TakePath();
    only->AppendPoint(29, 49, 1.0f, 0);
    only->AppendPoint(10, 20, 1.0f, 0);
    gGridPathFinder.ClearFinished();
    gGridPathFinder.m_finished[0] = only;
    gGridPathFinder.m_lastFinished = 0;
    Path route, working;
    float points[kRaidSpawnPoints][3] = {};
    int32_t count = 0;
    const int32_t drawn = gRandomIndex;
    EXPECT_EQ(strategist::PlanRaidDrops(route, &working, points, &count, fallback), 0)
        << "no second approach";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(points[0][0], 10.0f * 1024.0f);
    EXPECT_EQ(points[0][2], 20.0f * 1024.0f);
    EXPECT_EQ(gRandomIndex, drawn) << "the one drop point takes no draw";
    gGridPathFinder.ClearFinished();

    struct Case {
        int32_t approaches;
        float share;
        bool building;
        int32_t units;
    } cases[] = {
        {1, 0.5f, true, 0}, // (int)(1 x 0.5): no AAV on one approach
        {2, 0.5f, true, 1}, // a second approach doubles the force
        {1, 6.0f, true, 6},
        {2, 2.5f, true, 5},
        {2, 6.0f, false, 0},
        {1, 1e30f, true, 64}, // a share past all reason is held to a sane force
        {1, -3.0f, true, 0},
        {1, std::numeric_limits<float>::quiet_NaN(), true, 0},
        {1, std::numeric_limits<float>::infinity(), true, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strategist::RaidForce(c.approaches, c.share, c.building), c.units)
            << c.approaches << " " << c.share;
}

TEST_F(RaidCaptureTest, CaptureFailuresCountOnTheSameCitadelOnly) {
    Citadel* a = MakeCitadel(-1, 20000.0f, 20000.0f, {kEmptySlot});
    Citadel* b = MakeCitadel(-1, 40000.0f, 20000.0f, {kEmptySlot});
    CommanderAI& ai = Start();
    Classify();
    struct Case {
        Citadel* target;
        int32_t failCount;
    } cases[] = {{a, 1}, {a, 2}, {b, 1}, {a, 1}};
    for (const Case& c : cases) {
        ai.m_taskCitadel[kTaskExpand] = c.target;
        ai.m_taskPhase[kTaskExpand] = 2;
        ai.m_taskSubPhase[kTaskExpand] = 2; // waiting for the verdict; the squad is gone
        Step(kTaskExpand, &CommanderAI::RunCaptureSquad);
        EXPECT_FALSE(ai.IsTaskActive(kTaskExpand));
        EXPECT_EQ(ai.m_assessment.m_failedCitadel, c.target->m_index);
        EXPECT_EQ(ai.m_assessment.m_failCount, c.failCount);
    }
    // Taken with its tower: the failure memory is cleared and the purchases pause. (No mines here:
    // the bank has none to give.)
    delete ai.m_mineLayer;
    ai.m_mineLayer = nullptr;
    a->m_owner = gPlayerTable[kSideImperium];
    Upgrade tower;
    a->m_slots[0] = &tower;
    gCurrentTick = 3000;
    ai.m_taskCitadel[kTaskExpand] = a;
    ai.m_taskSubPhase[kTaskExpand] = 2;
    ai.m_taskPhase[kTaskExpand] = 2;
    Step(kTaskExpand, &CommanderAI::RunCaptureSquad);
    a->m_slots[0] = nullptr;
    EXPECT_EQ(ai.m_assessment.m_failedCitadel, -1);
    EXPECT_EQ(ai.m_assessment.m_failCount, 0);
    EXPECT_EQ(ai.m_nextPurchaseTick, 3160);
    EXPECT_EQ(ai.m_lostTick[0], 3000);
    EXPECT_EQ(ai.m_taskPhase[kTaskExpand], 3);
}

} // namespace
