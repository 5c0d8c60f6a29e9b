#include <cmath>

#include "OrderChain.h"
#include "UnitFixture.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"

namespace {

float Centre(int32_t cell) {
    return static_cast<float>(cell * 512 + 256);
}

int32_t CellOf(float v) {
    return static_cast<int32_t>(v) >> 9;
}

class AIPathTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        gAStarPathFinder.Clear();
    }
    void TearDown() override {
        gAStarPathFinder.Clear();
        UnitTest::TearDown();
    }
    // A wall along column x from row z0 to z1.
    static void Wall(int32_t x, int32_t z0, int32_t z1) {
        for (int32_t z = z0; z <= z1; ++z) SetPlacementBit(x, z, kPlacementSet);
    }
    // Think and move until the unit's order is no longer a MOVE_TO (or the ticks run out); false when
    // it ever stood on a blocked cell.
    static bool Walk(AI* unit, int32_t most, int32_t* ticks) {
        for (*ticks = 0; *ticks < most; ++*ticks) {
            if (unit->m_order->m_code != kOrderMoveTo && unit->m_order->m_code != kOrderWait) return true;
            unit->Think();
            unit->HandleUniverseTick();
            ++gCurrentTick;
            if (IsCellBlocked(CellOf(unit->m_position[0]), CellOf(unit->m_position[2]))) return false;
        }
        return true;
    }
};

TEST_F(AIPathTest, MoveToFindsAWayRoundAWallAndWalksItsTurningPoints) {
    Wall(25, 22, 38);
    TestUnit* unit = Place(4, Centre(20), Centre(30));
    const float destination[3] = {Centre(30), 0.0f, Centre(30)};
    unit->SetOrderAt(3, kOrderMoveTo, nullptr, destination, 0, 0, 0);
    unit->Think();
    // Transient way-points of the order's priority in front of the order; the finder is free again.
    const std::string chain = chain::Describe(unit->m_order);
    EXPECT_EQ(chain.substr(0, 5), "0/3~ ") << chain;
    EXPECT_EQ(chain.substr(chain.size() - 7), "0/3 3/0") << chain;
    EXPECT_EQ(gAStarPathFinder.IsSearching(), 0);
    // The first way-point is a turning point: round the end of the wall.
    EXPECT_EQ(unit->m_order->m_position[1], kNoHeight);
    int32_t ticks = 0;
    EXPECT_TRUE(Walk(unit, 2000, &ticks));
    EXPECT_EQ(chain::Describe(unit->m_order), "3/0");
    EXPECT_LT(std::fabs(unit->m_position[0] - destination[0]), 21.0f);
    EXPECT_LT(std::fabs(unit->m_position[2] - destination[2]), 21.0f);
}

TEST_F(AIPathTest, ANewPathDropsTheWayPointsOfTheLastOne) {
    Wall(25, 22, 38);
    TestUnit* unit = Place(4, Centre(20), Centre(30));
    const float destination[3] = {Centre(30), 0.0f, Centre(30)};
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, destination, 0, 0, 0);
    unit->Think();
    const std::string first = chain::Describe(unit->m_order);
    // The unit is set back before it moved: the same search again replaces the way-points.
    unit->m_lastTickInstruction = kStepIdle;
    while (unit->m_order->m_flags & kOrderTransient) unit->NextOrder();
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, destination, 1, 0, 0); // a transient leg of its own
    unit->Think();
    EXPECT_EQ(chain::Describe(unit->m_order), first);
}

TEST_F(AIPathTest, ABusyFinderMakesTheUnitWaitAndALongSearchIsAbandonedAtTwentyCalls) {
    // The unit is walled in: the search from its destination fills the whole window looking for it
    // and needs more than 20 calls.
    for (int32_t i = 40; i <= 44; ++i) {
        SetPlacementBit(i, 40, kPlacementSet);
        SetPlacementBit(i, 44, kPlacementSet);
        SetPlacementBit(40, i, kPlacementSet);
        SetPlacementBit(44, i, kPlacementSet);
    }
    Path probe;
    int32_t calls = 1;
    for (int32_t id = gAStarPathFinder.StartSearch(12, 42, 42, 42, &probe, -1.0f); id;
         id = gAStarPathFinder.SearchStep(id, &probe))
        ++calls;
    ASSERT_GT(calls, 21);

    TestUnit* unit = Place(4, Centre(42), Centre(42));
    const float destination[3] = {Centre(12), 0.0f, Centre(42)};
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, destination, 0, 0, 0);
    gAStarPathFinder.m_currentSearch = 99; // another unit's search runs
    const int32_t searches = gAStarPathFinder.m_searchCounter;
    unit->Think();
    EXPECT_EQ(unit->m_lastTickInstruction, kStepIdle);
    EXPECT_EQ(gAStarPathFinder.m_searchCounter, searches);
    EXPECT_EQ(chain::Describe(unit->m_order), "0/0 3/0");

    gAStarPathFinder.m_currentSearch = 0;
    unit->Think();
    EXPECT_EQ(gAStarPathFinder.m_searchCounter, searches + 1);
    EXPECT_EQ(gAStarPathFinder.IsSearching(), 0); // abandoned: free for the next unit
    // No way-points; the unit hops toward the destination instead.
    EXPECT_EQ(chain::Describe(unit->m_order), "0/0 3/0");
    EXPECT_EQ(unit->m_lastTickInstruction, kStepToGoal);
}

TEST_F(AIPathTest, FollowingAFriendWaitsATickBeforeEachLegAndGuardsTravelOneLegAtATime) {
    Wall(25, 22, 38);
    for (int32_t friendSide : {4, 0}) {
        TestUnit* unit = Place(4, Centre(20), Centre(30));
        TestUnit* leader = Place(friendSide, Centre(31), Centre(30));
        unit->SetOrderOn(1, kOrderMoveAt, leader);
        unit->Think();
        const std::string chain = chain::Describe(unit->m_order);
        const bool waits = chain.find("9/1~") != std::string::npos;
        EXPECT_EQ(waits, friendSide == 4) << chain;
        if (waits) {
            EXPECT_EQ(chain.substr(0, 10), "9/1~ 0/1~ ") << chain;
        }
        unit->Remove();
        leader->Remove();
    }
    // A guard away from its post takes the next leg only, behind a one-tick wait.
    TestUnit* guard = Place(4, Centre(20), Centre(30));
    const float post[3] = {Centre(30), 0.0f, Centre(30)};
    guard->ResetOrdersAt(2, post);
    guard->TravelToDestination();
    EXPECT_EQ(chain::Describe(guard->m_order), "9/0~ 0/0~ 3/0");
    EXPECT_EQ(guard->m_order->m_value, 1);
}

} // namespace
