#include <string>
#include <vector>

#include "OrderChain.h"
#include "UnitFixture.h"
#include "objects/Shot.h"
#include "world/RandomTable.h"
#include "world/ReciprocalTableB.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

// A unit whose targets are worth what the test says (their armour level), so that the choice between
// worth and distance shows without the damage tables.
class Rater : public TestUnit {
public:
    using TestUnit::TestUnit;
    int32_t TargetValue(const UnitStatRecord*, BasicObject* candidate) override {
        return candidate->m_armourLevel;
    }
    int32_t FindCoverPoint() override { return m_cover; }
    void Engage(BasicObject* object) override { m_engaged = object; }
    int32_t m_cover = 0;
    BasicObject* m_engaged = nullptr;
};

class ReactionsTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        InitReciprocalTableB(); // the program fills it at start
    }
    Rater* PlaceRater(int32_t side, float x, float z, int32_t worth = 10) {
        const float extents[3] = {50.0f, 40.0f, 50.0f};
        auto* unit = new Rater(extents, 60.0f, nullptr, 0, nullptr);
        unit->m_kind = kKindAITank;
        unit->m_flags |= kFlagCanHitGround | kFlagCanHitFlying;
        const float at[3] = {x, 0.0f, z};
        Player* owner = gPlayerTable[side];
        unit->Place(owner->NewObjectId(), at, 0, 0, 0);
        owner->AddObject(unit);
        unit->m_armourLevel = worth;
        unit->m_hitPoints = 100;
        m_made.push_back(unit);
        return unit;
    }
    // Fills the shared table with one value and starts reading at its top.
    void FillRandom(float value) {
        for (float& v : gRandomTable) v = value;
        gRandomIndex = 0;
    }
};

TEST_F(ReactionsTest, APlainContactWhileSteppingEndsAMoveOnTakenGroundAndEvades) {
    struct Case {
        const char* name;
        float otherX; // the touching object's x; the goal is at 20000
        int32_t state;
        std::string chainAfter;
    };
    const Case cases[] = {
        {"on the goal", 21500.0f, kStepToGoal, "12/0 3/0"},
        {"beside the goal", 21501.0f, kStepToGoal, "12/0 0/0 3/0"},
        {"standing still", 20000.0f, kStepIdle, "0/0 3/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rater* unit = PlaceRater(1, 10000.0f, 10000.0f);
        Rater* other = PlaceRater(1, c.otherX, 10000.0f);
        const float goal[3] = {20000.0f, 0.0f, 10000.0f};
        unit->SetOrderAt(0, kOrderMoveTo, nullptr, goal, 0, 0, 0);
        unit->SetGoal(goal[0], goal[2]);
        unit->m_lastTickInstruction = c.state;
        const float contact[3] = {10050.0f, 0.0f, 10000.0f};
        unit->AI::TakeHit(other, 0, 0, 0, contact);
        EXPECT_EQ(chain::Describe(unit->m_order), c.chainAfter);
        if (unit->m_order->m_code == kOrderEvade) {
            EXPECT_EQ(unit->m_evadedObject, other);
        }
    }
}

TEST_F(ReactionsTest, AnAttackingSoldierShrugsOffOneContactInFive) {
    for (float draw : {0.19f, 0.2f}) {
        Rater* soldier = PlaceRater(1, 10000.0f, 10000.0f);
        soldier->m_kind = kKindSoldier;
        Rater* other = PlaceRater(2, 12000.0f, 10000.0f);
        soldier->SetOrderOn(0, kOrderAttack, other);
        soldier->m_lastTickInstruction = kStepToGoal;
        FillRandom(draw);
        soldier->AI::TakeHit(other, 0, 0, 0, other->m_position);
        EXPECT_EQ(soldier->m_order->m_code, draw < 0.2f ? kOrderAttack : kOrderEvade) << draw;
    }
}

TEST_F(ReactionsTest, AShotIsAnsweredByTheOrderItInterrupts) {
    Rater* shooter = PlaceRater(2, 14000.0f, 10000.0f);
    // A guard attacks at once.
    Rater* guard = PlaceRater(1, 10000.0f, 10000.0f);
    guard->OnShotAt(shooter, 5);
    EXPECT_EQ(chain::Describe(guard->m_order), "5/0 3/0");
    EXPECT_EQ(guard->m_orderTarget, shooter);

    // An ally's shot never starts a fight: an attack only steps back to range.
    Rater* friendly = PlaceRater(1, 12000.0f, 10000.0f);
    Rater* attacker = PlaceRater(1, 10000.0f, 12000.0f);
    attacker->SetOrderOn(0, kOrderAttack, shooter);
    attacker->OnShotAt(friendly, 5);
    EXPECT_EQ(chain::Describe(attacker->m_order), "6/0 3/0");
    EXPECT_EQ(attacker->m_order->m_target, shooter);
    EXPECT_EQ(attacker->m_target, nullptr);

    // A shooter found dead changes nothing but the counter.
    shooter->m_hitPoints = 0;
    guard->m_ticksSinceHit = 40;
    guard->OrderDone();
    guard->OnShotAt(shooter, 5);
    EXPECT_EQ(guard->m_ticksSinceHit, 0);
    EXPECT_EQ(chain::Describe(guard->m_order), "3/0");
}

// Beginning a hide fills the unit's target link alone: a hide with no order target ends at its first
// think without a draw, and the order it interrupted goes on. A unit that has an order target as well
// (it engaged something since) hides while its shooter lives.
TEST_F(ReactionsTest, AHideWithoutAnOrderTargetEndsAtItsFirstThink) {
    Rater* shooter = PlaceRater(2, 14000.0f, 10000.0f);
    Rater* hider = PlaceRater(1, 10000.0f, 10000.0f);
    const float goal[3] = {20000.0f, 0.0f, 10000.0f};
    hider->SetOrderAt(0, kOrderMoveTo, nullptr, goal, 0, 0, 0);
    hider->SetOrderOn(0, kOrderHide, shooter);
    ASSERT_EQ(chain::Describe(hider->m_order), "13/0 0/0 3/0");
    EXPECT_EQ(hider->m_orderTarget, nullptr);
    EXPECT_EQ(hider->m_target, shooter);
    FillRandom(0.99f);
    hider->ThinkHide();
    EXPECT_EQ(chain::Describe(hider->m_order), "0/0 3/0");
    EXPECT_EQ(gRandomIndex, 0) << "no draw";

    hider->SetOrderOn(0, kOrderHide, shooter);
    hider->m_orderTarget = shooter;
    hider->m_orderTargetId = shooter->m_id;
    hider->m_ticksSinceHit = 100;
    FillRandom(0.99f); // no draw closes in, retaliates or engages
    hider->ThinkHide();
    EXPECT_EQ(chain::Describe(hider->m_order), "13/0 0/0 3/0");
    EXPECT_EQ(hider->m_engaged, nullptr);
    // Once the shooter is gone, the order ends.
    hider->m_target = nullptr;
    hider->ThinkHide();
    EXPECT_EQ(chain::Describe(hider->m_order), "0/0 3/0");
}

TEST_F(ReactionsTest, ATargetShootingAgainSevenToSixteenTicksOnChangesNothing) {
    struct Case {
        int32_t since;
        float draw;
        int32_t codeAfter;
        int32_t draws;
    };
    // The flip needs trunc(r x 200) below the retaliation weight of 100.
    const Case cases[] = {{10, 0.1f, kOrderAttack, 0},
                          {16, 0.1f, kOrderAttack, 0},
                          {3, 0.1f, kOrderAttackRange, 1},
                          {17, 0.6f, kOrderAttack, 1}};
    for (const Case& c : cases) {
        Rater* target = PlaceRater(2, 14000.0f, 10000.0f);
        Rater* tank = PlaceRater(1, 10000.0f, 10000.0f);
        tank->SetOrderOn(0, kOrderAttack, target);
        tank->m_ticksSinceHit = c.since;
        FillRandom(c.draw);
        tank->OnShotAt(target, 5);
        EXPECT_EQ(tank->m_order->m_code, c.codeAfter) << c.since;
        EXPECT_EQ(gRandomIndex, c.draws) << c.since;
    }
}

TEST_F(ReactionsTest, AMovingUnitRetaliatesByTheWeightsOrWhenTheShooterIsNearer) {
    struct Case {
        float destinationX;
        float r1, r2, r3;
        int32_t codeAfter;
    };
    // Keep-order 50, retaliation 100: trunc(50 r2) < trunc(100 r1) retaliates, and so does a shooter
    // nearer than the destination; then trunc(100 r3) below the close-attack percent (50) closes in.
    const Case cases[] = {
        {11000.0f, 0.5f, 0.9f, 0.5f, kOrderAttackRange}, // 45 < 50
        {11000.0f, 0.5f, 0.9f, 0.2f, kOrderAttack},
        {11000.0f, 0.1f, 0.9f, 0.2f, kOrderMoveTo},      // 45 >= 10, the destination 1000 away
        {20000.0f, 0.1f, 0.9f, 0.5f, kOrderAttackRange}, // the shooter (4000) nearer than 10000
    };
    for (const Case& c : cases) {
        Rater* shooter = PlaceRater(2, 14000.0f, 10000.0f);
        Rater* unit = PlaceRater(1, 10000.0f, 10000.0f);
        const float to[3] = {c.destinationX, 0.0f, 10000.0f};
        unit->SetOrderAt(0, kOrderMoveTo, nullptr, to, 0, 0, 0);
        gRandomIndex = 0;
        gRandomTable[0] = c.r1;
        gRandomTable[1] = c.r2;
        gRandomTable[2] = c.r3;
        unit->OnShotAt(shooter, 5);
        EXPECT_EQ(unit->m_order->m_code, c.codeAfter) << c.destinationX << " " << c.r1;
    }
}

TEST_F(ReactionsTest, AnAttackerIgnoresAHarmlessShotFromAThirdWhenTheFirstDrawIsBelowTheWeight) {
    Rater* target = PlaceRater(2, 14000.0f, 10000.0f);
    Rater* third = PlaceRater(2, 12000.0f, 10000.0f);
    Rater* tank = PlaceRater(1, 10000.0f, 10000.0f);
    tank->SetOrderOn(0, kOrderAttack, target);
    FillRandom(0.5f);
    tank->OnShotAt(third, 0);
    EXPECT_EQ(tank->m_order->m_target, target);
    EXPECT_EQ(gRandomIndex, 1);
    // With damage the nearer third is taken: it is as tough and unhurt, so from range.
    third->m_hitPoints = third->GetMaxHitPoints();
    tank->OnShotAt(third, 3);
    EXPECT_EQ(tank->m_order->m_target, third);
    EXPECT_EQ(tank->m_order->m_code, kOrderAttackRange);
}

TEST_F(ReactionsTest, TheSearchScansTheSquaresInRangeAndKeepsTheBestWorthForItsDistance) {
    // Range 11000 reaches three squares below the unit's and two above: from x = 45050 (square 10),
    // square 13 begins at 53248 and is left out although it lies in range.
    Rater* unit = PlaceRater(1, 45050.0f, 45050.0f);
    Rater* outside = PlaceRater(2, 53250.0f, 45050.0f, 50);
    EXPECT_EQ(unit->SearchForTarget(0x40, 0), nullptr);
    Rater* near = PlaceRater(2, 53240.0f, 45050.0f, 50);
    EXPECT_EQ(unit->SearchForTarget(0x40, 0), near);
    (void)outside;
    // Worth per distance decides: 40 at 6950 beats 20 at 4050, 30 at 6950 does not.
    Rater* nearer = PlaceRater(2, 45050.0f, 41000.0f, 20);
    Rater* better = PlaceRater(2, 45050.0f, 52000.0f, 40);
    near->m_armourLevel = 10;
    EXPECT_EQ(unit->SearchForTarget(0x40, 0), better);
    better->m_armourLevel = 30;
    EXPECT_EQ(unit->SearchForTarget(0x40, 0), nearer);
    // Nothing worth a shot is no target.
    for (Rater* r : {near, nearer, better}) r->m_armourLevel = 0;
    EXPECT_EQ(unit->SearchForTarget(0x40, 0), nullptr);
}

TEST_F(ReactionsTest, ALongRangeSearchKeepsItsFarBestWithinTheReciprocalTable) {
    Rater* unit = PlaceRater(1, 10000.0f, 10000.0f);
    unit->m_searchRange = 149630;
    Rater* far = PlaceRater(2, 60000.0f, 60000.0f, 20);
    Rater* nearer = PlaceRater(2, 40000.0f, 40000.0f, 20);
    // Both lie beyond 16383: their distance indices clamp to the table's last entry.
    BasicObject* best = unit->SearchForTarget(0x40, 0);
    EXPECT_TRUE(best == far || best == nearer);
}

TEST_F(ReactionsTest, AGuardScansAtMostEvery16Ticks) {
    Rater* guard = PlaceRater(4, 10000.0f, 10000.0f);
    Rater* enemy = PlaceRater(1, 13000.0f, 10000.0f);
    guard->m_lastScanTick = 100;
    gCurrentTick = 115;
    guard->ThinkGuardActive();
    EXPECT_EQ(guard->m_order->m_code, kOrderGuardActive);
    gCurrentTick = 116;
    guard->ThinkGuardActive();
    EXPECT_EQ(guard->m_order->m_code, kOrderAttack);
    EXPECT_EQ(guard->m_order->m_target, enemy);
    EXPECT_EQ(guard->m_lastScanTick, 116);
    EXPECT_EQ(guard->m_lastAnnounce, 2);
}

TEST_F(ReactionsTest, AGuardDefendsTheUnitItGuards) {
    Rater* enemy = PlaceRater(2, 30000.0f, 10000.0f);
    Rater* guarded = PlaceRater(1, 10000.0f, 10000.0f);
    Rater* guard = PlaceRater(1, 10000.0f, 11000.0f);
    guarded->SetOrderOn(0, kOrderAttack, enemy);
    guard->ResetOrdersOn(0, guarded);
    guard->m_lastScanTick = -100;
    guard->ThinkGuardActive();
    EXPECT_EQ(guard->m_order->m_code, kOrderAttack);
    EXPECT_EQ(guard->m_order->m_target, enemy);
}

TEST_F(ReactionsTest, AnEvadeWhoseContactLiesStraightBehindEndsAtOnce) {
    Rater* unit = PlaceRater(1, 10000.0f, 10000.0f);
    Rater* other = PlaceRater(1, 10000.0f, 9900.0f);
    gCurrentTick = 50;
    // Yaw 0 faces +z: a contact at smaller z is behind; one in front makes it back away.
    for (float contactZ : {9900.0f, 10100.0f}) {
        unit->ClearOrdersUpTo(UINT8_MAX);
        const float contact[3] = {10000.0f, 0.0f, contactZ};
        unit->SetOrderAt(0, kOrderEvade, other, contact, 0, 0, 0);
        unit->ThinkOrder12();
        if (contactZ < 10000.0f) {
            EXPECT_EQ(unit->m_order->m_code, kOrderGuardActive);
        } else {
            EXPECT_EQ(unit->m_order->m_code, kOrderEvade);
            EXPECT_EQ(unit->m_evasionStep, 1);
            EXPECT_EQ(unit->m_evasionTick, 82);
            EXPECT_EQ(unit->m_lastTickInstruction, kStepToGoal);
            EXPECT_FLOAT_EQ(unit->m_goal[2], 10000.0f - 32.0f * 20.0f);
        }
    }
}

TEST_F(ReactionsTest, CoverOutOfTheTargetsSightIsTheUnitsOwnPlaceMarked) {
    // Out of sight line range (more than 18000 apart) the target cannot see the unit.
    TestUnit* unit = Place(1, 10000.0f, 10000.0f);
    TestUnit* target = Place(2, 40000.0f, 10000.0f);
    unit->m_target = target;
    unit->m_targetId = target->m_id;
    EXPECT_EQ(unit->FindCoverPoint(), 1);
    EXPECT_FLOAT_EQ(unit->m_coverPoint[0], 10000.1f);
    EXPECT_FLOAT_EQ(unit->m_coverPoint[2], 10000.0f);
    // In plain sight on open ground no spot hides it.
    target->m_position[0] = 12000.0f;
    EXPECT_EQ(unit->FindCoverPoint(), 0);
}

TEST_F(ReactionsTest, AShotHurtsAndIsAnsweredAPlainObjectDoesNotHurt) {
    Rater* shooter = PlaceRater(2, 14000.0f, 10000.0f);
    Rater* unit = PlaceRater(1, 10000.0f, 10000.0f);
    Shot shot;
    shot.m_flags |= kFlagWeaponShot;
    shot.m_owner = shooter;
    shot.m_ownerId = shooter->m_id;
    const int32_t before = unit->m_hitPoints;
    unit->AI::TakeHit(&shot, 0, 0, 0, unit->m_position);
    EXPECT_LT(unit->m_hitPoints, before);
    EXPECT_EQ(unit->m_lastAnnounce, 0);
    EXPECT_EQ(unit->m_order->m_code, kOrderAttack);
    EXPECT_EQ(unit->m_order->m_target, shooter);
    // A shooter recycled since (its id changed) is not answered.
    Rater* other = PlaceRater(1, 10000.0f, 20000.0f);
    shot.m_ownerId = shooter->m_id + 64;
    other->AI::TakeHit(&shot, 0, 0, 0, other->m_position);
    EXPECT_EQ(other->m_order->m_code, kOrderGuardActive);
}

} // namespace
