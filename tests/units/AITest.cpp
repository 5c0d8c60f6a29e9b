/*
 * Exercises the order chain of an AI unit: how it is first filled, changed, begun, walked and used
 * to pick a think routine. A test usually frees the unit's chain, builds another from a short text
 * with chain::Make, runs one operation and compares chain::Describe with the expected text. The
 * current order is the head of the chain at m_order; beginning it copies its target, place or
 * waiting time into the unit, and finishing it moves the head on. The tests also set shared
 * globals such as the random table, the alliances and the current tick, so expected values depend
 * on what was set before the call.
 */
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "OrderChain.h"
#include "UnitFixture.h"
#include "world/MovementPath.h"

namespace {

// Records which think routine each tick's think runs.
class DispatchUnit : public TestUnit {
public:
    using TestUnit::TestUnit;
    // The number stored by each override is the order code that should lead to it, so the dispatch
    // test can compare m_ran with the code directly.
    void ThinkMoveTo() override { m_ran = 0; }
    void ThinkMoveAt() override { m_ran = 1; }
    void ThinkFlee() override { m_ran = 2; }
    void ThinkGuardActive() override { m_ran = 3; }
    void ThinkGuardLeash() override { m_ran = 4; }
    void think_attack() override { m_ran = 5; }
    void think_attack_range() override { m_ran = 6; }
    void ThinkAttackRockHop() override { m_ran = 7; }
    void ThinkReturnToBase() override { m_ran = 8; }
    void ThinkWait() override { m_ran = 9; }
    void ThinkInRoute() override { m_ran = 10; }
    void ThinkOrder11() override { m_ran = 11; }
    void ThinkOrder12() override { m_ran = 12; }
    void ThinkHide() override { m_ran = 13; }
    void ThinkOrder14() override { m_ran = 14; }
    int32_t m_ran = -1;
};

using AITest = UnitTest;

TEST_F(AITest, APlacedUnitGetsItsDefaultOrderTuningAndScanTick) {
    // The first two random values are fixed and the index rewound, so the order of the two Place
    // calls decides which unit draws which value.
    gRandomIndex = 0;
    gRandomTable[0] = 0.5f;
    gRandomTable[1] = 0.99f;
    TestUnit* imperial = Place(4, 3000.0f, 4000.0f);
    TestUnit* human = Place(1, 5000.0f, 6000.0f);
    EXPECT_EQ(gRandomIndex, 2); // one draw each
    // The Imperium's unit guards at the default place; a human side's unit where it stands, and says so.
    EXPECT_EQ(chain::Describe(imperial->m_order), "3/0");
    EXPECT_EQ(imperial->m_order->m_position[0], 0.0f);
    EXPECT_EQ(imperial->m_lastAnnounce, -1);
    EXPECT_EQ(chain::Describe(human->m_order), "3/0");
    EXPECT_EQ(human->m_order->m_position[0], 5000.0f);
    EXPECT_EQ(human->m_order->m_position[2], 6000.0f);
    EXPECT_EQ(human->m_lastAnnounce, 3);
    // Scans spread over the ticks: -(r x 16), truncated.
    EXPECT_EQ(imperial->m_lastScanTick, -8);
    // 0.99 x 16 is 15.84; cutting the fraction off gives -15, where rounding would give -16.
    EXPECT_EQ(human->m_lastScanTick, -15);
    EXPECT_EQ(imperial->m_lastTickInstruction, kStepIdle);
    const int32_t tuning[5] = {imperial->m_weightA, imperial->m_retaliateWeight,
                               imperial->m_closeAttackPercent, imperial->m_keepOrderWeight,
                               imperial->m_searchRange};
    EXPECT_EQ(std::vector<int32_t>(tuning, tuning + 5), (std::vector<int32_t>{30, 100, 50, 50, 11000}));
    EXPECT_EQ(imperial->m_speed, 20.0f);
    EXPECT_EQ(imperial->m_stepX, 0.0f);
    // A human side's unit guards the friend its player has locked.
    TestUnit* friendUnit = Place(2, 100.0f, 100.0f);
    auto* side = static_cast<HumanPlayer*>(gPlayerTable[1]);
    // The alliance is set in both directions before the unit is placed, because the guard order is
    // chosen during placing.
    gAlliances[1][2] = gAlliances[2][1] = 1;
    // The lock is a pointer together with the object's id, and both are set.
    side->m_target = friendUnit;
    side->m_targetId = friendUnit->m_id;
    TestUnit* guard = Place(1, 7000.0f, 7000.0f);
    EXPECT_EQ(guard->m_order->m_target, friendUnit);
    EXPECT_EQ(guard->m_order->m_targetId, friendUnit->m_id);
    // Even when it guards a friend, the order keeps the place where the unit itself stands. Unlike
    // the unit guarding its own place, this one announces nothing.
    EXPECT_EQ(guard->m_order->m_position[0], 7000.0f);
    EXPECT_EQ(guard->m_lastAnnounce, -1);
}

TEST_F(AITest, ThinkDispatchesOnTheOrderCode) {
    const float extents[3] = {50.0f, 40.0f, 50.0f};
    // The subclass is created and placed by hand: it takes a new id from its side, is placed, and
    // then joins the side's list.
    auto* unit = new DispatchUnit(extents, 60.0f, nullptr, 0, nullptr);
    unit->m_kind = kKindAITank;
    const float at[3] = {1000.0f, 0.0f, 1000.0f};
    unit->Place(gPlayerTable[4]->NewObjectId(), at, 0, 0, 0);
    gPlayerTable[4]->AddObject(unit);
    // Codes 0 to 14 each have a routine. -1, 15 and 16 lie just outside and must run none, yet the
    // count of ticks since the last hit still goes up by one.
    for (int32_t code = -1; code <= 16; ++code) {
        // Writing the code into the current order changes what Think sees without beginning an
        // order.
        unit->m_order->m_code = code;
        unit->m_ran = -1;
        const int32_t since = unit->m_ticksSinceHit;
        unit->Think();
        EXPECT_EQ(unit->m_ran, code >= 0 && code <= 14 ? code : -1) << code;
        EXPECT_EQ(unit->m_ticksSinceHit, since + 1) << code;
    }
}

TEST_F(AITest, StaleLinksAreDroppedByThinkAndTheTicksUpdate) {
    TestUnit* unit = Place(4, 1000.0f, 1000.0f);
    TestUnit* other = Place(0, 2000.0f, 1000.0f);
    const struct {
        const char* what;
        // recycle gives the object another id while the unit still holds the old one; kill takes
        // its hit points to zero and leaves the id alone.
        bool recycle, kill;
        // The two columns differ only for a killed object: Think drops it, while the tick's update
        // keeps a link as long as the id still matches.
        bool keptByThink, keptByTick;
    } cases[] = {
        {"alive", false, false, true, true},
        {"recycled under a new id", true, false, false, false},
        {"killed", false, true, false, true},
    };
    for (const auto& c : cases) {
        for (bool byThink : {true, false}) {
            // Remembered so that the id can be put back after each pass; the hit points and both
            // links are likewise set afresh, since the pass before may have spoiled them.
            const int32_t id = other->m_id;
            other->m_hitPoints = 10;
            unit->m_target = unit->m_orderTarget = other;
            unit->m_targetId = unit->m_orderTargetId = id;
            if (c.recycle) other->m_id = id + 64;
            if (c.kill) other->m_hitPoints = 0;
            unit->m_lastTickInstruction = kStepIdle;
            if (byThink)
                unit->Think();
            else
                unit->HandleUniverseTick();
            const bool kept = byThink ? c.keptByThink : c.keptByTick;
            EXPECT_EQ(unit->m_target == other, kept) << c.what << byThink;
            EXPECT_EQ(unit->m_orderTarget == other, kept) << c.what << byThink;
            other->m_id = id;
        }
    }
}

TEST_F(AITest, OrderOperationsChangeTheChainAsTheRuleSays) {
    TestUnit* unit = Place(4, 1000.0f, 1000.0f);
    BasicObject* thing = Place(4, 1500.0f, 1000.0f);
    const float point[3] = {300.0f, 0.0f, 400.0f};
    const struct {
        const char* what;
        // Chains are written as code/priority, with ~ for transient, * for a loop member and @n
        // for the index the last order leads back to.
        const char* before;
        // A new order needs at least the current order's priority: 1 against 3 is refused, 3
        // against 3 goes in front. Clearing up to 2 stops at a current order of priority 3, even
        // with a 3/0 behind it. The reset calls replace a chain of priority 3 whether their first
        // argument is 9 or 0, and their guard order has priority 0 in both cases.
        std::function<void(AI*)> operation;
        const char* after;
    } cases[] = {
        {"a refused order", "5/3 3/0",
         [&](AI* u) { u->SetOrderAt(1, kOrderMoveTo, nullptr, point, 0, 0, 0); }, "5/3 3/0"},
        {"an order taken", "5/3 3/0", [&](AI* u) { u->SetOrderOn(3, kOrderMoveAt, thing); }, "1/3 5/3 3/0"},
        {"clearing below the current priority", "5/3 3/0", [](AI* u) { u->ClearOrdersUpTo(2); }, "5/3 3/0"},
        {"clearing at it", "5/3 0/0* @1", [](AI* u) { u->ClearOrdersUpTo(3); }, "3/0"},
        {"transient orders dropped", "0/0~ 9/0~ 0/0~ 5/0 3/0", [](AI* u) { u->DropTransientOrders(); },
         "5/0 3/0"},
        {"a transient loop member stays", "0/0*~ @0", [](AI* u) { u->DropTransientOrders(); }, "0/0*~ @0"},
        {"the last order turns into the default", "5/4", [](AI* u) { u->NextOrder(); }, "3/0"},
        {"a done patrol point", "0/0* 0/0* @0", [](AI* u) { u->OrderDone(); }, "0/0* 0/0* @0"},
        {"guarding a point", "5/3 9/0 3/0", [&](AI* u) { u->ResetOrdersAt(9, point); }, "3/0"},
        {"guarding an object", "5/3 3/0", [&](AI* u) { u->ResetOrdersOn(9, thing); }, "3/0"},
        {"guarding an object by id", "5/3 3/0", [&](AI* u) { u->ResetOrdersOnId(0, thing->m_id); }, "3/0"},
        {"guarding an id of nothing", "5/3 3/0", [&](AI* u) { u->ResetOrdersOnId(0, thing->m_id + 64); },
         "5/3 3/0"},
    };
    for (const auto& c : cases) {
        // The old chain is freed before its pointer is overwritten, as nothing else here would
        // give its records back.
        FreeOrderChain(unit->m_order);
        unit->m_order = chain::Make(c.before);
        unit->m_lastTickInstruction = kStepToGoal;
        unit->m_target = thing;
        unit->m_targetId = thing->m_id;
        c.operation(unit);
        EXPECT_EQ(chain::Describe(unit->m_order), c.after) << c.what;
        // The text follows the chain forwards; this check covers the backward links, which an
        // insertion or removal could leave wrong unnoticed.
        EXPECT_TRUE(chain::LinksAgree(unit->m_order)) << c.what;
    }
    // A refused order still begins the current one: the unit stops and drops its targets.
    FreeOrderChain(unit->m_order);
    // Order 11 has priority 0 and the attack offered has 9, so priority alone would let it in. It
    // is refused all the same, with a return of 0.
    unit->m_order = chain::Make("11/0 3/0");
    unit->m_lastTickInstruction = kStepToGoal;
    EXPECT_EQ(unit->SetOrderOn(9, kOrderAttack, thing), 0);
    EXPECT_EQ(unit->m_lastTickInstruction, kStepIdle);
    EXPECT_EQ(unit->m_target, nullptr);
    // Guard orders: at the point; on the object with its id, from where a human side's unit stands.
    unit->ResetOrdersAt(0, point);
    EXPECT_EQ(unit->m_order->m_position[2], 400.0f);
    unit->ResetOrdersOn(0, thing);
    EXPECT_EQ(unit->m_order->m_targetId, thing->m_id);
    EXPECT_EQ(unit->m_order->m_position[0], 0.0f);
    TestUnit* human = Place(0, 2500.0f, 2600.0f);
    human->ResetOrdersOn(0, thing);
    EXPECT_EQ(human->m_order->m_position[2], 2600.0f);
}

TEST_F(AITest, BeginningAnOrderCopiesItIntoTheUnit) {
    TestUnit* unit = Place(4, 1000.0f, 1000.0f);
    TestUnit* thing = Place(4, 1500.0f, 1200.0f);
    gCurrentTick = 100;
    for (int32_t code = 0; code <= 15; ++code) {
        FreeOrderChain(unit->m_order);
        unit->m_order = chain::Make(std::to_string(code) + "/0");
        AIOrder* order = unit->m_order;
        order->m_target = thing;
        order->m_targetId = thing->m_id;
        order->m_position[0] = 77.0f;
        order->m_value = 40;
        // Both links are filled beforehand, so a null afterwards shows that beginning the order
        // cleared them. m_target survives only for kOrderHide.
        unit->m_target = unit->m_orderTarget = thing;
        unit->m_lastTickInstruction = kStepToGoal;
        // Cleared for every code, so that a value found afterwards was written by this BeginOrder
        // and not left by the code before.
        unit->m_destination[0] = unit->m_waitUntilTick = 0;
        unit->m_evadedObject = nullptr;
        unit->BeginOrder();
        EXPECT_EQ(unit->m_lastTickInstruction, kStepIdle) << code;
        // Code 2 is missing here: fleeing does not take the order's target into m_orderTarget.
        const bool onTarget =
            code == 1 || code == 3 || code == 4 || code == 5 || code == 6 || code == 7 || code == 8;
        EXPECT_EQ(unit->m_orderTarget == thing, onTarget) << code;
        EXPECT_EQ(unit->m_target == thing, code == kOrderHide) << code;
        // Code 0 goes to the order's own place, x 77. Codes 1 and 8 go to where the target stands,
        // x 1500. The others leave the destination at 0.
        const float destination = code == 0 ? 77.0f : (code == 1 || code == 8) ? 1500.0f : 0.0f;
        EXPECT_EQ(unit->m_destination[0], destination) << code;
        // The wait ends at the current tick plus the order's value, 100 + 40 = 140.
        EXPECT_EQ(unit->m_waitUntilTick, code == kOrderWait ? 140 : 0) << code;
        EXPECT_EQ(unit->m_evadedObject == thing, code == kOrderEvade) << code;
    }
}

// A movement path of three points (x 1000, 2000, 3000) walked order by order.
std::string Walk(AI* unit, int32_t steps) {
    // Writes one character for each step, the point's number for a move (x 2000 gives 2) and G for
    // other orders, then finishes the order. The current order is read without a null check, which
    // works because finishing the last order leaves a default one in its place.
    std::string out;
    for (int32_t i = 0; i < steps; ++i) {
        const AIOrder* o = unit->m_order;
        out += (o->m_code == kOrderMoveTo ? std::to_string(static_cast<int>(o->m_position[0]) / 1000) : "G");
        unit->OrderDone();
    }
    return out;
}

TEST_F(AITest, MovementPathsBuildTheirChains) {
    const float level[9] = {1000, 5, 0, 2000, 6, 0, 3000, 7, 0};
    const struct {
        int32_t type;
        const char* chain;
        // For three points a there-and-back has six orders, 1 2 3 2 1 1. Type 2 ends there and
        // goes on to guard. Type 3 starts over, so the first point comes up three times in a row:
        // at indices 4, 5 and 0.
        const char* walk;
        // 0 means that the path has no such record, and the height check is skipped.
        int32_t endIndex; // the record that ends a cycle or a there-and-back, counted from the first
        float endHeight;
        float heightsAfter[3]; // the path's own heights once the unit has it
    } cases[] = {
        {0, "0/0 0/0 0/0 3/0", "123GG", 0, 0.0f, {kNoHeight, kNoHeight, kNoHeight}},
        {1, "0/0* 0/0* 0/0* @0", "1231231", 2, 7.0f, {kNoHeight, kNoHeight, 7.0f}},
        {2, "0/0 0/0 0/0 0/0 0/0 0/0*", "123211GG", 5, 5.0f, {kNoHeight, kNoHeight, kNoHeight}},
        {3, "0/0* 0/0* 0/0* 0/0* 0/0* 0/0* @0", "12321112", 5, 5.0f, {kNoHeight, kNoHeight, kNoHeight}},
    };
    for (const auto& c : cases) {
        float points[9];
        // FollowPath writes into the points it is given, so each case works on its own copy of the
        // level's heights.
        std::copy(std::begin(level), std::end(level), points);
        TestUnit* unit = Place(4, 500.0f, 500.0f);
        MovementPath path{points, 3, c.type, nullptr};
        unit->FollowPath(&path);
        EXPECT_EQ(chain::Describe(unit->m_order), c.chain) << c.type;
        EXPECT_TRUE(chain::LinksAgree(unit->m_order)) << c.type;
        // Each point used for a pushed order loses its height, in the order and in the path; the
        // record that ends a cycle or a there-and-back keeps the height its point had before.
        EXPECT_EQ(unit->m_order->m_position[1], kNoHeight) << c.type;
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(points[3 * i + 1], c.heightsAfter[i]) << c.type << " " << i;
        if (c.endIndex > 0) {
            const AIOrder* end = unit->m_order;
            for (int32_t i = 0; i < c.endIndex; ++i) end = end->Next();
            EXPECT_EQ(end->m_position[1], c.endHeight) << c.type;
        }
        EXPECT_EQ(unit->m_destination[0], 1000.0f) << c.type; // begun
        const int32_t free = FreeOrderRecords();
        // The number of steps is the length of the expected text, so a longer text in the table
        // walks further by itself.
        EXPECT_EQ(Walk(unit, static_cast<int32_t>(std::string(c.walk).size())), c.walk) << c.type;
        if (c.type == 1 || c.type == 3) {
            EXPECT_EQ(FreeOrderRecords(), free) << c.type; // a cycle's records are never freed
        }
        unit->Remove();
        // The next unit given the same there-and-back path finds its first point without a height.
        if (c.type == 2) {
            // The path points at the same array, whose first height the unit before has already
            // lost, so the record that ends this chain has no height to keep.
            TestUnit* next = Place(4, 500.0f, 500.0f);
            next->FollowPath(&path);
            // Looking for a null next ends only because a type 2 chain is open; on types 1 and 3
            // it would go round for ever.
            const AIOrder* last = next->m_order;
            while (last->Next()) last = last->Next();
            EXPECT_EQ(last->m_position[1], kNoHeight);
            next->Remove();
        }
    }
    // A path without points, or of a type other than the four, leaves the orders alone.
    float points[9];
    std::copy(std::begin(level), std::end(level), points);
    TestUnit* unit = Place(4, 500.0f, 500.0f);
    MovementPath patrol{points, 3, 1, nullptr};
    // A patrol is given first, so that a bad path which changed anything would show in the chain.
    unit->FollowPath(&patrol);
    for (MovementPath bad : {MovementPath{points, 0, 0, nullptr}, MovementPath{points, 3, 4, nullptr}}) {
        unit->FollowPath(&bad);
        EXPECT_EQ(chain::Describe(unit->m_order), "0/0* 0/0* 0/0* @0");
    }
}

TEST_F(AITest, GroupsAreChainsOfOneSidesUnits) {
    TestUnit* a = Place(4, 1000.0f, 1000.0f);
    TestUnit* b = Place(4, 2000.0f, 1000.0f);
    TestUnit* c = Place(4, 3000.0f, 1000.0f);
    TestUnit* stranger = Place(5, 4000.0f, 1000.0f);
    // a leads b and b leads c, with both ends of each link set, so the group runs from a at the
    // head to c at the tail.
    b->SetGroupLeader(a);
    a->SetGroupFollower(b);
    c->SetGroupLeader(b);
    b->SetGroupFollower(c);
    // Another side's unit, and a link that would close a ring, leave the links as they were.
    c->SetGroupFollower(stranger);
    EXPECT_EQ(c->m_groupFollower, nullptr);
    // With a behind c, the links would run a, b, c and back to a, and anything walking the
    // followers would not end. Both ways of closing the ring are tried.
    c->SetGroupFollower(a);
    a->SetGroupLeader(c);
    EXPECT_EQ(c->m_groupFollower, nullptr);
    EXPECT_EQ(a->m_groupLeader, nullptr);
    // A group order reaches the unit and every follower behind it.
    const float point[3] = {9000.0f, 0.0f, 9000.0f};
    // Given to the middle unit, the order reaches b and c, while a in front keeps only its guard
    // order.
    b->GiveGroupOrder(0, kOrderMoveTo, nullptr, point);
    EXPECT_EQ(chain::Describe(a->m_order), "3/0");
    EXPECT_EQ(chain::Describe(b->m_order), "0/0 3/0");
    EXPECT_EQ(chain::Describe(c->m_order), "0/0 3/0");
    // A unit leaving play closes the gap.
    b->Remove();
    EXPECT_EQ(a->m_groupFollower, c);
    EXPECT_EQ(c->m_groupLeader, a);
    // c is the last unit, so leaving clears a's follower link as well as its own leader link.
    c->LeaveGroup();
    EXPECT_EQ(a->m_groupFollower, nullptr);
    EXPECT_EQ(c->m_groupLeader, nullptr);
}

TEST_F(AITest, IsOrderAttackNeedsAnAttackWithATarget) {
    TestUnit* unit = Place(4, 1000.0f, 1000.0f);
    TestUnit* thing = Place(0, 1500.0f, 1000.0f);
    for (int32_t code = 0; code <= 14; ++code) {
        for (BasicObject* target : {static_cast<BasicObject*>(nullptr), static_cast<BasicObject*>(thing)}) {
            unit->m_order->m_code = code;
            // Only the pointer is changed and the target's id is left alone, so the answer here
            // rests on the code and the pointer.
            unit->m_order->m_target = target;
            const bool attack =
                code == kOrderAttack || code == kOrderAttackRange || code == kOrderAttackRockHop;
            EXPECT_EQ(IsOrderAttack(unit), attack && target ? 1 : 0) << code;
        }
    }
}

} // namespace
