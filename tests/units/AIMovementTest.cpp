#include <cmath>

#include "OrderChain.h"
#include "UnitFixture.h"
#include "units/MoleMine.h"
#include "world/WorldGrid.h"

namespace {

using AIMovementTest = UnitTest;

// Runs the unit's tick update until it stops stepping (at most the given ticks); the ticks run.
int32_t StepUntilIdle(AI* unit, int32_t most) {
    int32_t ticks = 0;
    while (unit->m_lastTickInstruction == kStepToGoal && ticks < most) {
        unit->HandleUniverseTick();
        ++ticks;
    }
    return ticks;
}

int32_t CellOf(float v) {
    return static_cast<int32_t>(v) >> 9;
}

TEST_F(AIMovementTest, EachAxisStepsUntilItIsWithinOneStepOfTheGoal) {
    TestUnit* unit = Place(4, 10000.0f, 10000.0f);
    unit->SetGoal(10015.0f, 10100.0f);
    ASSERT_EQ(unit->m_lastTickInstruction, kStepToGoal);
    EXPECT_GT(StepUntilIdle(unit, 100), 0);
    EXPECT_EQ(unit->m_lastTickInstruction, kStepIdle);
    // 15 along x is within 21 (speed 20 + 1): only z moved, and the unit is not snapped onto the goal.
    EXPECT_EQ(unit->m_position[0], 10000.0f);
    EXPECT_LT(std::fabs(unit->m_position[2] - 10100.0f), 21.0f);
    EXPECT_NE(unit->m_position[2], 10100.0f);
    EXPECT_EQ(unit->m_position[1], unit->m_halfExtents[1]); // on the (flat) ground
}

TEST_F(AIMovementTest, GoalsOutsideTheWorldOrAtTheUnitAreIgnored) {
    TestUnit* unit = Place(4, 10000.0f, 10000.0f);
    const struct {
        float x, z;
        bool taken;
    } cases[] = {
        {-5.0f, 100.0f, false},     {-0.0f, 100.0f, true},          {131072.0f, 0.0f, true},
        {131072.5f, 0.0f, false},   {100.0f, std::nanf(""), false}, {10000.0f, 10000.0f, false},
        {10000.0f, 10001.0f, true},
    };
    for (const auto& c : cases) {
        unit->m_lastTickInstruction = kStepIdle;
        unit->m_goal[0] = unit->m_goal[2] = 1.0f;
        unit->SetGoal(c.x, c.z);
        EXPECT_EQ(unit->m_lastTickInstruction == kStepToGoal, c.taken) << c.x << " " << c.z;
        EXPECT_EQ(unit->m_goal[0] == c.x, c.taken) << c.x << " " << c.z;
        if (c.taken) {
            EXPECT_EQ(unit->m_goal[1], kNoHeight);
        }
        EXPECT_EQ(unit->CanWalkStraightTo(c.x, c.z) == 1, c.taken || (c.x == 10000.0f && c.z == 10000.0f))
            << c.x << " " << c.z;
    }
}

TEST_F(AIMovementTest, AStepOntoABlockedCellIsUndoneAndTheUnitIdles) {
    TestUnit* unit = Place(4, 20 * 512 + 256, 20 * 512 + 256);
    SetPlacementBit(22, 20, kPlacementSet);
    unit->SetGoal(30 * 512, 20 * 512 + 256);
    StepUntilIdle(unit, 200);
    EXPECT_EQ(unit->m_lastTickInstruction, kStepIdle);
    EXPECT_EQ(CellOf(unit->m_position[0]), 21); // stopped at the cell before
    EXPECT_GT(unit->m_position[0] + unit->m_stepX, 22 * 512.0f);
    // A step off the world's edge counts as blocked, however the grid wraps.
    TestUnit* edge = Place(4, 25.0f, 5000.0f);
    edge->m_lastTickInstruction = kStepToGoal;
    edge->m_goal[0] = 0.0f;
    edge->m_goal[2] = 5000.0f;
    edge->m_stepX = -30.0f;
    edge->HandleUniverseTick();
    EXPECT_EQ(edge->m_position[0], 25.0f);
    EXPECT_EQ(edge->m_lastTickInstruction, kStepIdle);
}

TEST_F(AIMovementTest, AStepIntoANeighbourIsUndoneUnlessEmergingAndHitsGoBothWays) {
    for (bool emerging : {false, true}) {
        TestUnit* mover = Place(4, 10000.0f, 10000.0f);
        TestUnit* neighbour = Place(4, 10130.0f, 10000.0f);
        if (emerging) mover->m_order->m_code = kOrderEmerge;
        mover->SetGoal(12000.0f, 10000.0f);
        mover->HandleUniverseTick();
        EXPECT_EQ(mover->m_position[0], emerging ? 10020.0f : 10000.0f) << emerging;
        EXPECT_EQ(mover->m_hitsTaken, 1) << emerging;
        EXPECT_EQ(neighbour->m_hitsTaken, 1) << emerging;
        EXPECT_EQ(mover->m_contacts, nullptr) << emerging; // given back
        // The neighbour did not move: it collects no contacts of its own.
        neighbour->HandleUniverseTick();
        EXPECT_EQ(mover->m_hitsTaken, 1) << emerging;
        mover->Remove();
        neighbour->Remove();
    }
}

// A mole mine (a shot that runs in the ground layer) that counts the hits it takes instead of
// bursting.
class CountingMine : public MoleTorpedo {
public:
    using MoleTorpedo::MoleTorpedo;
    void TakeHit(BasicObject*, float, float, float, const float*) override { ++m_hitsTaken; }
    int32_t m_hitsTaken = 0;
};

// A unit that dies of a contact still gives the other object its hit: a mole mine it runs into bursts
// on it rather than running on.
TEST_F(AIMovementTest, AUnitKilledByAContactStillGivesTheOtherItsHit) {
    scenario::FileEffects(); // the unit's fall has its blast
    TestUnit* mover = Place(4, 10000.0f, 10000.0f);
    const float extents[3] = {30.0f, 30.0f, 60.0f};
    CountingMine shot(extents, 60.0f, nullptr, 0, nullptr);
    shot.m_id = gPlayerTable[1]->NewObjectId();
    shot.m_position[0] = 10130.0f;
    shot.m_position[1] = mover->m_position[1];
    shot.m_position[2] = 10000.0f;
    Register(&shot);
    mover->m_hitPoints = 1; // a shot always does at least one point
    mover->SetGoal(12000.0f, 10000.0f);
    mover->HandleUniverseTick();
    EXPECT_EQ(mover->m_hitPoints, 0);
    EXPECT_EQ(mover->m_hitsTaken, 1);
    EXPECT_EQ(shot.m_hitsTaken, 1);
    EXPECT_EQ(mover->m_contacts, nullptr);
    Unregister(&shot);
}

TEST_F(AIMovementTest, HeadTowardHopsThirtyTwoTicksAndSlidesRoundBlockedCells) {
    TestUnit* unit = Place(4, 10000.0f, 10000.0f);
    const float near[3] = {10010.0f, 0.0f, 10000.0f};
    EXPECT_EQ(unit->HeadToward(near), 1);
    EXPECT_EQ(unit->m_goal[0], 10000.0f + 32.0f * 20.0f); // not at the point: a whole hop on
    EXPECT_EQ(unit->m_goal[2], 10000.0f);

    // A diagonal hop into a blocked cell slides to the column back toward the unit (a cell edge).
    TestUnit* diagonal = Place(4, 10100.0f, 10100.0f);
    const float far[3] = {11100.0f, 0.0f, 11100.0f};
    SetPlacementBit(20, 20, kPlacementSet);
    EXPECT_EQ(diagonal->HeadToward(far), 1);
    EXPECT_EQ(diagonal->m_goal[0], 19 * 512.0f);
    EXPECT_EQ(CellOf(diagonal->m_goal[2]), 20);
    // Walled in on that side too: no goal.
    SetPlacementBit(19, 20, kPlacementSet);
    SetPlacementBit(20, 19, kPlacementSet);
    diagonal->m_lastTickInstruction = kStepIdle;
    EXPECT_EQ(diagonal->HeadToward(far), 0);
    EXPECT_EQ(diagonal->m_lastTickInstruction, kStepIdle);
}

TEST_F(AIMovementTest, MoveToEndsNearItsDestinationAndWalksStraightWhenItCan) {
    TestUnit* unit = Place(4, 10000.0f, 10000.0f);
    const float close[3] = {10010.0f, 0.0f, 10000.0f};
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, close, 0, 0, 0);
    unit->Think();
    EXPECT_EQ(chain::Describe(unit->m_order), "3/0"); // 10 < 21: done at once

    const float away[3] = {12000.0f, 0.0f, 11000.0f};
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, away, 0, 0, 0);
    int32_t ticks = 0;
    for (; ticks < 500 && unit->m_order->m_code == kOrderMoveTo; ++ticks) {
        unit->Think();
        unit->HandleUniverseTick();
    }
    EXPECT_EQ(chain::Describe(unit->m_order), "3/0");
    EXPECT_LT(std::fabs(unit->m_position[0] - 12000.0f), 21.0f);
    EXPECT_LT(std::fabs(unit->m_position[2] - 11000.0f), 21.0f);
    EXPECT_GT(ticks, 100);
}

TEST_F(AIMovementTest, MoveAtEndsWithinThreeThousandOfItsObject) {
    for (float dx : {2999.0f, 3000.0f}) {
        TestUnit* unit = Place(4, 10000.0f, 10000.0f);
        TestUnit* leader = Place(4, 10000.0f + dx, 10000.0f + (dx == 2999.0f ? 2999.0f : 0.0f));
        unit->SetOrderOn(0, kOrderMoveAt, leader);
        unit->Think();
        EXPECT_EQ(unit->m_order->m_code, dx == 2999.0f ? kOrderGuardActive : kOrderMoveAt) << dx;
        if (dx == 3000.0f) {
            EXPECT_EQ(unit->m_lastTickInstruction, kStepToGoal);
        }
        // An object that is gone ends the order.
        leader->m_id += 64;
        unit->m_lastTickInstruction = kStepIdle;
        unit->Think();
        EXPECT_EQ(unit->m_order->m_code, kOrderGuardActive) << dx;
    }
}

} // namespace
