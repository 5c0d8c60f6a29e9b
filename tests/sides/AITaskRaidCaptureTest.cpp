// Raids on the players (the plan of the force from the approaches found) and the capture squads'
// verdict.
#include "objects/WeaponMount.h"
#include <cmath>
#include <limits>
#include <vector>

#include "render/AngleTables.h"
#include "sides/AISpawnFixture.h"
#include "sides/AITaskFixture.h"
#include "sides/AITaskSupport.h"
#include "sides/UnitStats.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"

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
        {2, 40.0f, true, 80},        // as large as the level asks
        {1, 1e30f, true, INT32_MAX}, // past the int, held at its end
        {1, -3.0f, true, -3},        // none to drop
        {1, std::numeric_limits<float>::quiet_NaN(), true, 0},
        {1, std::numeric_limits<float>::infinity(), true, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strategist::RaidForce(c.approaches, c.share, c.building), c.units)
            << c.approaches << " " << c.share;
}

// The raid's steps that search for approaches, drop the force and watch it.
constexpr uint8_t kRaidSearchStep = 1;
constexpr uint8_t kRaidDropStep = 4;
constexpr uint8_t kRaidWatchStep = 5;

// The strategist raiding with units of its own making, which can hit the Wraith on the ground.
class RaidDropTest : public SpawningTaskTest {
protected:
    void SetUp() override {
        SpawningTaskTest::SetUp();
        for (uint8_t kind : {kKindSoldier, kKindAITank})
            for (int16_t model = 0; model < spawn_fixture::ModelsOf(kind); ++model)
                ObjectBank::FindPrototype(kind, model)->m_flags |= kFlagCanHitGround;
    }
    // A raid on side 0's new Wraith, about to drop its force at the points given, from the first.
    Piece* AimRaid(CommanderAI& ai, const float (*points)[3], int32_t count) {
        Piece* wraith = Add(0, kKindWraith, 0, 100);
        Human(0).m_wraith = wraith;
        Human(0).m_active = 1;
        ai.m_raidTarget = wraith;
        ai.m_raidTargetId = wraith->m_id;
        ai.m_raidVictimSide = 0;
        for (int32_t p = 0; p < count; ++p) std::copy(points[p], points[p] + 3, ai.m_raidSpawnPoints[p]);
        ai.m_raidSpawnPointCount = count;
        ai.m_raidSpawnCursor = 0;
        ai.m_raidNextTick = gCurrentTick;
        ai.m_tasks[kTaskRaid].m_phase = 0;
        ai.m_tasks[kTaskRaid].m_subPhase = kRaidDropStep;
        return wraith;
    }
    static std::vector<AI*> Chain(AI* head) {
        std::vector<AI*> units;
        for (AI* u = head; u; u = u->m_groupFollower) units.push_back(u);
        return units;
    }
};

// A raid drops up to each kind's share every 16 ticks, going round the drop points, and sends each
// unit at the Wraith. Once none of them fights, they are taken back for their price; a quick raid on
// a Wraith that lives goes again at once, one whose Wraith died ends.
TEST_F(RaidDropTest, TheForceDropsByShareAndTurnsAndComesBackWhenItRests) {
    MakeCitadel(kSideImperium, 60000.0f, 60000.0f, {kEmptySlot});
    CommanderAI& ai = Start();
    AITask& task = ai.m_tasks[kTaskRaid];
    gImperiumSettings.m_attackSoldierForce = 2.0f;
    gImperiumSettings.m_attackTankForce = 1.0f;
    gImperiumSettings.m_attackAavForce = 0.0f;
    const float points[3][3] = {
        {30000.0f, 0.0f, 30000.0f}, {40000.0f, 0.0f, 30000.0f}, {50000.0f, 0.0f, 30000.0f}};
    const auto near = [&points](const AI* unit, int32_t point) {
        return std::hypot(unit->m_position[0] - points[point][0], unit->m_position[2] - points[point][2]) <
               2048.0;
    };
    const int32_t price = 3 * Imperium().GetUnitPrice(kKindSoldier) + Imperium().GetUnitPrice(kKindAITank);
    ASSERT_GT(price, 0);
    const struct {
        const char* what;
        bool wraithDies;
        uint8_t phase, subPhase;
    } cases[] = {
        {"a quick raid on a live Wraith goes again", false, 0, kRaidSearchStep},
        {"a raid whose Wraith died ends", true, 1, 0},
    };
    for (const auto& c : cases) {
        gCurrentTick = 1000;
        Piece* wraith = AimRaid(ai, points, 3);
        task.m_soldierCount = 3;
        task.m_tankCount = 1;
        task.m_aavCount = 0;

        // Two soldiers (at points 0 and 1) and the tank (at point 2); the chains take the newest first.
        Step(kTaskRaid, &CommanderAI::RaidRun);
        std::vector<AI*> soldiers = Chain(ai.m_raiders[0][0]);
        const std::vector<AI*> tanks = Chain(ai.m_raiders[1][0]);
        ASSERT_EQ(soldiers.size(), 2u) << c.what;
        ASSERT_EQ(tanks.size(), 1u) << c.what;
        EXPECT_TRUE(near(soldiers[1], 0) && near(soldiers[0], 1) && near(tanks[0], 2)) << c.what;
        EXPECT_EQ(task.m_soldierCount, 1) << c.what;
        EXPECT_EQ(task.m_tankCount, 0) << c.what;
        EXPECT_EQ(ai.m_raidNextTick, 1016) << c.what;
        ++gCurrentTick;
        const int32_t draws = gRandomIndex;
        Step(kTaskRaid, &CommanderAI::RaidRun);
        EXPECT_EQ(gRandomIndex, draws) << c.what << ": nothing drops between the rounds";
        gCurrentTick = 1016;
        Step(kTaskRaid, &CommanderAI::RaidRun);
        soldiers = Chain(ai.m_raiders[0][0]);
        ASSERT_EQ(soldiers.size(), 3u) << c.what;
        EXPECT_TRUE(near(soldiers[0], 0)) << c.what << ": the points go round";
        EXPECT_EQ(task.m_subPhase, kRaidWatchStep) << c.what;
        for (AI* u : {soldiers[0], soldiers[1], soldiers[2], tanks[0]}) {
            EXPECT_TRUE(IsOrderAttack(u)) << c.what;
            EXPECT_EQ(u->m_order->m_target, wraith) << c.what;
        }

        const int32_t credits = Imperium().m_credits;
        Step(kTaskRaid, &CommanderAI::RaidRun);
        EXPECT_EQ(Imperium().m_credits, credits) << c.what << ": the raiders still fight";
        for (AI* u : {soldiers[0], soldiers[1], soldiers[2], tanks[0]}) u->ClearOrdersUpTo(2);
        if (c.wraithDies) wraith->m_hitPoints = 0;
        gCurrentTick = 1100;
        Step(kTaskRaid, &CommanderAI::RaidRun);
        EXPECT_EQ(Imperium().m_credits, credits + price) << c.what;
        EXPECT_EQ(ai.m_raiders[0][0], nullptr) << c.what;
        EXPECT_EQ(ai.m_raiders[1][0], nullptr) << c.what;
        EXPECT_EQ(ai.m_raidEndTick[0], 1100) << c.what;
        EXPECT_EQ(task.m_phase, c.phase) << c.what;
        EXPECT_EQ(task.m_subPhase, c.subPhase) << c.what;
    }
}

// A level may ask for a force of any size: each round drops up to the share of every kind, so forty
// soldiers an approach on two approaches come down forty at a time, eighty in all, and a share of a
// hundred drops a hundred in one round.
TEST_F(RaidDropTest, TheForceAndEachRoundAreAsLargeAsTheShare) {
    MakeCitadel(kSideImperium, 60000.0f, 60000.0f, {kEmptySlot});
    CommanderAI& ai = Start();
    AITask& task = ai.m_tasks[kTaskRaid];
    Imperium().m_upgradeCounts[kUpgradeInfantryBuilding] = 1;
    gImperiumSettings.m_attackTankForce = 0.0f;
    gImperiumSettings.m_attackAavForce = 0.0f;
    const float points[2][3] = {{30000.0f, 0.0f, 30000.0f}, {40000.0f, 0.0f, 40000.0f}};
    const struct {
        float share;
        int32_t approaches, perRound, total;
    } cases[] = {{40.0f, 2, 40, 80}, {100.0f, 1, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        Imperium().m_credits = 1000000;
        gImperiumSettings.m_attackSoldierForce = c.share;
        AimRaid(ai, points, 2);
        ai.m_raiders[0][0] = nullptr;
        task.m_soldierCount = strategist::RaidForce(c.approaches, c.share, true);
        task.m_tankCount = task.m_aavCount = 0;
        ASSERT_EQ(task.m_soldierCount, c.total);
        Step(kTaskRaid, &CommanderAI::RaidRun);
        EXPECT_EQ(Chain(ai.m_raiders[0][0]).size(), static_cast<size_t>(c.perRound));
        gCurrentTick = ai.m_raidNextTick;
        Step(kTaskRaid, &CommanderAI::RaidRun);
        EXPECT_EQ(Chain(ai.m_raiders[0][0]).size(), static_cast<size_t>(c.total));
        EXPECT_EQ(task.m_subPhase, kRaidWatchStep);
        gCurrentTick = ai.m_raidNextTick;
    }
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
        ai.m_tasks[kTaskExpand].m_citadel = c.target;
        ai.m_tasks[kTaskExpand].m_phase = 2;
        ai.m_tasks[kTaskExpand].m_subPhase = 2; // waiting for the verdict; the squad is gone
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
    ai.m_tasks[kTaskExpand].m_citadel = a;
    ai.m_tasks[kTaskExpand].m_subPhase = 2;
    ai.m_tasks[kTaskExpand].m_phase = 2;
    Step(kTaskExpand, &CommanderAI::RunCaptureSquad);
    a->m_slots[0] = nullptr;
    EXPECT_EQ(ai.m_assessment.m_failedCitadel, -1);
    EXPECT_EQ(ai.m_assessment.m_failCount, 0);
    EXPECT_EQ(ai.m_nextPurchaseTick, 3160);
    EXPECT_EQ(ai.m_lostTick[0], 3000);
    EXPECT_EQ(ai.m_tasks[kTaskExpand].m_phase, 3);
}

} // namespace
