/*
 * Checks how a convoy truck turns, takes goals and orders, follows a route, reacts to bumps and
 * shots, and survives a save and load, with a last test on ground tilt angles. The fixture readies
 * the sides and a truck prototype; a test then places trucks and either calls one method on its
 * own or runs whole ticks, in which a truck first thinks and then moves. Yaw counts 2048 steps to
 * a turn, with 0 toward positive z and 512 toward positive x. All of these tests share the global
 * tick counter, side table and object bank.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Battle.h"
#include "UnitFixture.h"
#include "frame/SaveStream.h"
#include "sides/HumanPlayer.h"
#include "units/ConvoyTruck.h"
#include "units/GroundTilt.h"
#include "world/MovementPath.h"
#include "world/Targeting.h"

namespace {

class ConvoyTruckTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        gCurrentTick = 1000;
        for (int32_t side : {0, 4}) {
            const auto model =
                static_cast<int16_t>(gPlayerTable[side]->GetStat(kKindConvoyTruck, kStatModel, 0));
            // A prototype already in the bank is kept, so nothing is added twice when both sides
            // use the same model number or an earlier test has added it.
            if (ObjectBank::FindPrototype(kKindConvoyTruck, model)) continue;
            const float extents[3] = {100.0f, 60.0f, 200.0f};
            ObjectBank::AddPrototype(kKindConvoyTruck, model,
                                     new ConvoyVehicle(extents, 220.0f, nullptr, 0, new scenario::TestArt()),
                                     CopyConvoyVehicle);
        }
    }
    ConvoyVehicle* Truck(int32_t side, float x, float z, int32_t yaw = 0) {
        ConvoyVehicle* t = battle::Place<ConvoyVehicle>(side, kKindConvoyTruck, x, z, yaw);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Runs in two passes, so every living truck has thought before any of them moves. Hit points
    // are checked again in the second pass, and the tick advances last, so both passes see the
    // same tick number.
    static void Tick(std::initializer_list<ConvoyVehicle*> trucks) {
        for (ConvoyVehicle* t : trucks)
            if (t->m_hitPoints > 0) t->Think();
        for (ConvoyVehicle* t : trucks)
            if (t->m_hitPoints > 0) t->HandleUniverseTick();
        ++gCurrentTick;
    }
    // Gives the code of the current order, or -1 when the truck has none.
    static int32_t Code(const AI* unit) { return unit->m_order ? unit->m_order->m_code : -1; }
};

TEST_F(ConvoyTruckTest, TurnsFiveAStepTheShortWayAndSnapsWhenClose) {
    struct Case {
        int16_t yaw, want;
        std::vector<int16_t> steps;
    };
    // Each step is 5 until the rest is smaller. From 2040 to 8 is 16 steps up: 2055 stands for 7,
    // one short of the goal, so the next call lands on 8 itself and the yaw is back in range.
    const Case cases[] = {
        {2040, 8, {2045, 2050, 2055, 8}}, // through north without wrapping, then onto the heading
        {10, 2040, {5, 0, -5, 2040}},     // the other way through north
        {100, 113, {105, 110, 113}},
        {1500, 200, {1505, 1510}}, // 748 the short way round is up
        {700, 702, {702}},
    };
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f);
    for (const Case& c : cases) {
        t->m_yaw = c.yaw;
        // Yaw and wanted yaw are written directly, so each case starts afresh on the same truck.
        t->m_wantYaw = c.want;
        for (int16_t expected : c.steps) {
            t->TurnTowardWantedYaw();
            EXPECT_EQ(t->m_yaw, expected) << c.yaw << " toward " << c.want;
        }
    }
}

TEST_F(ConvoyTruckTest, GoalsSetTheStepAndTheHeadingButNotForItsOwnSpot) {
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f);
    ASSERT_GT(t->m_speed, 0.0f);
    t->SetGoal(20000.0f, 30000.0f);
    EXPECT_EQ(t->m_lastTickInstruction, kStepToGoal);
    EXPECT_FLOAT_EQ(t->m_stepX, 0.0f);
    EXPECT_FLOAT_EQ(t->m_stepZ, t->m_speed);
    EXPECT_EQ(t->m_wantYaw, 0);
    t->SetGoal(30000.0f, 20000.0f);
    EXPECT_EQ(t->m_wantYaw, 512);
    // The goal on its own spot: the truck stands and the step is kept.
    t->m_goal[0] = t->m_position[0];
    t->m_goal[2] = t->m_position[2];
    // Only the height differs, by 5000, and that does not count as a distance to drive.
    t->SetGoal3D(t->m_position[0], 5000.0f, t->m_position[2]);
    EXPECT_EQ(t->m_lastTickInstruction, kStepIdle);
    // This is still the step of the eastward goal set before.
    EXPECT_FLOAT_EQ(t->m_stepX, t->m_speed);
    // Near the goal a heading a little off is not steered.
    t->m_yaw = 505;
    t->SetGoal(20000.0f + 10.0f * t->m_speed, 20000.0f);
    // The heading to the goal is 512, only 7 off. The wanted yaw held 512 until now, so 505 shows
    // that the current yaw was written over it.
    EXPECT_EQ(t->m_wantYaw, 505);
}

TEST_F(ConvoyTruckTest, DropsAttackOrdersAndTakesNoAttackRequests) {
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f);
    ConvoyVehicle* enemy = Truck(0, 22000.0f, 20000.0f);
    EXPECT_EQ(t->AttackById(0, enemy->m_id), 0);
    EXPECT_EQ(t->AttackIfHostile(0, enemy), 0);
    EXPECT_EQ(Code(t), kOrderGuardActive);
    // Gives the order directly, past the two request methods that refuse it, so that Think has an
    // attack order to drop.
    t->SetOrderOn(0, kOrderAttack, enemy);
    ASSERT_EQ(Code(t), kOrderAttack);
    t->Think();
    EXPECT_EQ(Code(t), kOrderGuardActive);
    const float before[3] = {t->m_position[0], t->m_position[1], t->m_position[2]};
    Tick({t});
    EXPECT_EQ(std::memcmp(before, t->m_position, sizeof before), 0); // guarding, it stands still
}

TEST_F(ConvoyTruckTest, DrivesItsRouteAndStopsAtTheEnd) {
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f);
    // Three x, y, z points: 6000 north, 6000 east, then 6000 south.
    float points[] = {20000.0f, 0.0f, 26000.0f, 26000.0f, 0.0f, 26000.0f, 26000.0f, 0.0f, 20000.0f};
    MovementPath route{points, 3, 0, nullptr};
    t->FollowPath(&route);
    bool passedMiddle = false;
    // The route is over when the guard order is back; the limit of 2000 ticks makes a stuck truck
    // fail the checks below instead of looping forever.
    for (int32_t i = 0; i < 2000 && Code(t) != kOrderGuardActive; ++i) {
        Tick({t});
        passedMiddle |= std::fabs(t->m_position[0] - 26000.0f) < 300.0f &&
                        std::fabs(t->m_position[2] - 26000.0f) < 300.0f;
    }
    EXPECT_TRUE(passedMiddle);
    EXPECT_NEAR(t->m_position[0], 26000.0f, 300.0f);
    EXPECT_NEAR(t->m_position[2], 20000.0f, 300.0f);
    // Turning can leave the yaw outside 0 to 2047, so it is masked to one turn before it is
    // compared with south, 1024.
    EXPECT_NEAR(t->m_yaw & 0x7ff, 1024, ConvoyVehicle::kStraightSlack); // turned to drive south
    const float end[3] = {t->m_position[0], t->m_position[1], t->m_position[2]};
    for (int32_t i = 0; i < 50; ++i) Tick({t});
    EXPECT_EQ(std::memcmp(end, t->m_position, sizeof end), 0);
}

TEST_F(ConvoyTruckTest, TouchingTrucksPauseOnceUnhurtAndDriveOn) {
    // The trucks stand 300 apart, face each other and have goals beyond one another.
    ConvoyVehicle* a = Truck(4, 20000.0f, 20000.0f, 512);
    ConvoyVehicle* b = Truck(4, 20300.0f, 20000.0f, 1536);
    const int32_t hits[2] = {a->m_hitPoints, b->m_hitPoints};
    const float far[3] = {40000.0f, 0.0f, 20000.0f};
    const float back[3] = {1000.0f, 0.0f, 20000.0f};
    a->SetOrderAt(1, kOrderMoveTo, nullptr, far, 0, 0, 0);
    b->SetOrderAt(1, kOrderMoveTo, nullptr, back, 0, 0, 0);
    a->TakeHit(b, 0.0f, 0.0f, 0.0f, b->m_position);
    b->TakeHit(a, 0.0f, 0.0f, 0.0f, a->m_position);
    for (ConvoyVehicle* t : {a, b}) {
        EXPECT_EQ(Code(t), kOrderWait);
        EXPECT_EQ(t->m_order->m_priority, 1);
        EXPECT_EQ(t->m_order->Next()->m_code, kOrderMoveTo);
    }
    // A second bump while waiting pushes no second pause.
    a->TakeHit(b, 0.0f, 0.0f, 0.0f, b->m_position);
    // A second pause would show here as another wait order ahead of the move.
    EXPECT_EQ(a->m_order->Next()->m_code, kOrderMoveTo);
    // One Think ends the pause, even though the tick counter has not advanced.
    a->Think();
    b->Think();
    EXPECT_EQ(Code(a), kOrderMoveTo);
    EXPECT_EQ(Code(b), kOrderMoveTo);
    EXPECT_EQ(a->m_hitPoints, hits[0]);
    EXPECT_EQ(b->m_hitPoints, hits[1]);
}

TEST_F(ConvoyTruckTest, ShotsHurtAndPauseItAndALethalOneLeavesNoOrders) {
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f);
    const float far[3] = {40000.0f, 0.0f, 20000.0f};
    t->SetOrderAt(1, kOrderMoveTo, nullptr, far, 0, 0, 0);
    WeaponSpec spec;
    spec.m_damage = 1;
    Shot shot;
    shot.m_spec = &spec;
    const int32_t full = t->m_hitPoints;
    t->TakeHit(&shot, 0.0f, 0.0f, 0.0f, t->m_position);
    EXPECT_LT(t->m_hitPoints, full);
    EXPECT_EQ(Code(t), kOrderWait);
    spec.m_damage = 1000000;
    t->TakeHit(&shot, 0.0f, 0.0f, 0.0f, t->m_position);
    // Damage far beyond what is left stops at zero, not below it.
    EXPECT_EQ(t->m_hitPoints, 0);
    EXPECT_EQ(t->m_order, nullptr);
    EXPECT_EQ(t->m_id, 0);
}

TEST_F(ConvoyTruckTest, FireOnALocalTruckHoldsTheReportsBackAtMostEvery97Ticks) {
    ConvoyVehicle* t = Truck(0, 20000.0f, 20000.0f);
    TestUnit* enemy = Place(4, 24000.0f, 20000.0f);
    enemy->m_flags |= kFlagCanHitGround;
    auto* local = LocalHumanSide();
    // Exactly 97 ticks ago, so the first shot is just late enough to renew the stamp. At 96 ticks
    // the stamp stays; one tick later it moves again.
    local->m_lastSpeechTick = gCurrentTick - 97;
    t->OnShotAt(enemy, 5);
    EXPECT_EQ(local->m_lastSpeechTick, gCurrentTick);
    const int32_t first = gCurrentTick;
    gCurrentTick += 96;
    t->OnShotAt(enemy, 5);
    EXPECT_EQ(local->m_lastSpeechTick, first);
    gCurrentTick += 1;
    t->OnShotAt(enemy, 5);
    EXPECT_EQ(local->m_lastSpeechTick, gCurrentTick);
    // Another side's truck, or a friend's fire, leaves the pause alone.
    const int32_t kept = local->m_lastSpeechTick;
    // Well past 97 ticks, so the interval cannot be what keeps the stamp unchanged.
    gCurrentTick += 200;
    Truck(4, 25000.0f, 20000.0f)->OnShotAt(enemy, 5);
    TestUnit* friendly = Place(0, 21000.0f, 20000.0f);
    friendly->m_flags |= kFlagCanHitGround;
    t->OnShotAt(friendly, 5);
    EXPECT_EQ(local->m_lastSpeechTick, kept);
}

TEST_F(ConvoyTruckTest, SavedAndLoadedItKeepsTurningTheSameWay) {
    ConvoyVehicle* t = Truck(4, 20000.0f, 20000.0f, 2040);
    t->SetGoal(20000.0f, 30000.0f);
    t->HandleUniverseTick();
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    t->Save(out);
    std::rewind(file);
    // Starts elsewhere with yaw 0, so the yaw compared below has to come from the record.
    ConvoyVehicle* copy = Truck(4, 30000.0f, 30000.0f);
    SaveStream in;
    in.m_file = file;
    const int32_t loaded = copy->Load(in);
    // Closed before the assertion, which would leave the test at once on failure.
    std::fclose(file);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(copy->m_wantYaw, t->m_wantYaw);
    EXPECT_EQ(copy->m_yaw, t->m_yaw);
}

TEST(GroundTilt, ArgumentsPastTheEndsAreClamped) {
    InitAngleTables();
    struct Case {
        float n[3];
        int32_t yaw;
    };
    // Level ground, a steep side slope, a normal a little past unit length, one lying flat and one
    // with no number in it: every angle stays within a quarter turn.
    const Case cases[] = {{{0.0f, 1.0f, 0.0f}, 0},        {{0.7071f, 0.7071f, 0.0f}, 0},
                          {{-1.0001f, 0.0f, 0.0001f}, 0}, {{0.0f, 0.0f, 1.00002f}, 512},
                          {{0.0f, 0.0f, 1.0f}, 0},        {{NAN, 1.0f, 0.0f}, 300}};
    for (const Case& c : cases) {
        // 9999 lies far outside the allowed range, so an angle left unwritten fails too.
        int32_t roll = 9999, pitch = 9999;
        GroundTiltAngles(c.n, c.yaw, &roll, &pitch);
        EXPECT_LE(std::abs(roll), 512);
        EXPECT_LE(std::abs(pitch), 512);
    }
    int32_t roll = 1, pitch = 1;
    GroundTiltAngles(cases[0].n, 0, &roll, &pitch);
    EXPECT_EQ(roll, 0);
    EXPECT_EQ(pitch, 0);
    EXPECT_EQ(ClampArcSinArgument(1.5f), 1.0f);
    EXPECT_EQ(ClampArcSinArgument(-1.5f), -1.0f);
    // NaN compares false with both limits, so clamping by comparison alone would not catch it; the
    // result is 0.
    EXPECT_EQ(ClampArcSinArgument(NAN), 0.0f);
}

} // namespace
