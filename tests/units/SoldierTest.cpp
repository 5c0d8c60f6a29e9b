/*
 * Drives single soldiers through firing, satchel charges, emerging, being crushed and dying, by
 * calling their orders and steps directly and moving the tick by hand where time matters. Whether
 * side 0 sees the soldier's square decides much of it: a seen fight is aimed and played out over
 * ticks, an unseen one is settled at once, and bodies fall apart only in view. Chance comes from a
 * global random table, which the tests fill with one value or measure by how far its index moves,
 * so the number of draws is checked along with the result.
 */
#include <cstring>
#include <vector>

#include "Battle.h"
#include "UnitFixture.h"
#include "objects/GunMount.h"
#include "tank/Wraith.h"
#include "units/SpriteAnimator.h"
#include "world/Targeting.h"

namespace {

class SoldierTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        // Nothing is seen until a test marks a square, so a test that never calls See runs the
        // unseen path.
        std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
        gCurrentTick = 1000;
        gCurrentPlayer = gPlayerTable[0];
    }
    void TearDown() override {
        gCurrentPlayer = nullptr;
        UnitTest::TearDown();
    }
    Soldier* Make(float x = 20000.0f, float z = 20000.0f) {
        Soldier* s = battle::PlaceSoldier(0, x, z);
        // A check that ends the function at once cannot be used in one that returns a value, so a
        // failed placement is reported here and the caller still receives the pointer.
        EXPECT_NE(s, nullptr);
        return s;
    }
    // The side 0 sees the square of the point.
    static void See(float x, float z) {
        // A square is 4096 units wide, and z picks the row: the point (20000, 20000) falls in
        // column 4 of row 4, while z 22000 or 23000 already lies in row 5.
        gVisibilityGrid[(static_cast<int32_t>(z) >> 12) * kSquaresPerSide + (static_cast<int32_t>(x) >> 12)] =
            1;
    }
    // Every draw gives the same value, and with the index back at 0 it reads afterwards as the
    // number of draws taken, as long as the table has not wrapped.
    static void FillRandom(float value) {
        for (float& v : gRandomTable) v = value;
        gRandomIndex = 0;
    }
    static int32_t Draws(int32_t since) {
        // Adding the table's size before the remainder keeps the result right when the index has
        // wrapped past the end between the two readings.
        return (gRandomIndex - since + kRandomTableSize) % kRandomTableSize;
    }
    static int32_t CountKind(int32_t side, uint8_t kind) {
        int32_t n = 0;
        for (BasicObject* head : {&gPlayerTable[side]->m_otherMovers, &gPlayerTable[side]->m_statics,
                                  &gPlayerTable[side]->m_units})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext)
                n += o->m_kind == kind && o->m_id != 0;
        // An object with id 0 has been removed from the world, so it is not counted even if it is
        // still linked in a list.
        return n;
    }
};

TEST_F(SoldierTest, TheRifleFiresFiveTicksBeforeTheEndOfTheFifteenTickShot) {
    Soldier* s = Make();
    ASSERT_NE(s->m_rifle, nullptr);
    Thing target(kKindAITank, kFlagUnit, 20000.0f, 23000.0f);
    target.m_id = gPlayerTable[kSideImperium]->NewObjectId();
    target.m_hitPoints = 100;
    // Only the shooter's square is marked; the target, at z 23000, stands in the next row. Seeing
    // the soldier is enough for the shot to be aimed and timed.
    See(20000.0f, 20000.0f);
    FillRandom(0.2f); // aimed true, the rifle chosen
    const int32_t start = gCurrentTick;
    // Engage replaces the target pointer but not this id, so after it the two may speak of
    // different objects.
    const int32_t orderTargetId = s->m_orderTargetId;
    s->Engage(&target);
    EXPECT_EQ(s->m_lastTickInstruction, kStepApproach);
    EXPECT_EQ(s->m_orderTarget, &target);
    EXPECT_EQ(s->m_orderTargetId, orderTargetId) << "the id stays the order's";
    EXPECT_EQ(s->m_actionEndTick, start + Soldier::kShotTicks);
    EXPECT_EQ(s->GetAnimState(), kSoldierShoot);
    std::vector<int32_t> shotTicks;
    int32_t endedAt = -1;
    // The limit of 20 ticks lets a soldier that never finishes fail the checks below instead of
    // looping for ever.
    while (gCurrentTick < start + 20 && endedAt < 0) {
        ++gCurrentTick;
        const int32_t before = CountKind(0, s->m_rifle->m_spec->m_shotKind);
        s->StepApproach();
        // Counting the shots around each step gives the tick of firing: 10, which is 5 before the
        // end at 15.
        if (CountKind(0, s->m_rifle->m_spec->m_shotKind) > before) shotTicks.push_back(gCurrentTick - start);
        if (s->m_lastTickInstruction == kStepIdle) endedAt = gCurrentTick - start;
    }
    EXPECT_EQ(shotTicks, std::vector<int32_t>{10});
    EXPECT_EQ(endedAt, 15);
}

TEST_F(SoldierTest, TheLauncherIsChosenByTheTargetsKindAndOneDraw) {
    struct Case {
        const char* name;
        uint8_t kind;
        uint32_t flags;
        // The cases sit on both sides of each limit: a bomber draws the launcher up to 7, an AAV
        // up to 3, a tank only at 0, and a soldier with flag 0x200 up to 1. A plain soldier does
        // not draw it even at 0.
        int32_t k; // the launcher draw, (int)(r x 17)
        int32_t launcher;
    };
    const Case cases[] = {
        {"bomber, k 7", kKindBomber, 0, 7, 1},
        {"bomber, k 8", kKindBomber, 0, 8, 0},
        {"AAV, k 3", kKindAav, 0, 3, 1},
        {"AAV, k 4", kKindAav, 0, 4, 0},
        {"tank, k 0", kKindAITank, 0, 0, 1},
        {"tank, k 1", kKindAITank, 0, 1, 0},
        {"soldier, k 0", kKindSoldier, 0, 0, 0},
        {"flagged soldier, k 1", kKindSoldier, 0x200, 1, 1},
        {"flagged soldier, k 2", kKindSoldier, 0x200, 2, 0},
    };
    See(20000.0f, 20000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Soldier* s = Make();
        ASSERT_NE(s->m_launcher, nullptr);
        s->m_launcher->m_ammo = 2; // the side's first level carries none
        Thing target(c.kind, kFlagUnit | c.flags, 20000.0f, 22000.0f);
        target.m_id = gPlayerTable[kSideImperium]->NewObjectId();
        // Below 0.5 the aim is true (no scatter draws), so the launcher's draw is the second.
        FillRandom((static_cast<float>(c.k) + 0.5f) / 17.0f);
        s->Engage(&target);
        // One draw for the aim and one for the launcher; the second is taken even for the plain
        // soldier, who can never get it.
        EXPECT_EQ(gRandomIndex, 2);
        EXPECT_EQ(s->m_fireLauncher, c.launcher);
    }
    // An empty launcher is never chosen, and takes no draw.
    Soldier* s = Make();
    s->m_launcher->m_ammo = 0;
    Thing bomber(kKindBomber, kFlagUnit, 20000.0f, 22000.0f);
    bomber.m_id = gPlayerTable[kSideImperium]->NewObjectId();
    // A draw of 0 would choose the launcher against a bomber, so only the missing ammunition can
    // hold it back.
    FillRandom(0.0f);
    s->Engage(&bomber);
    EXPECT_EQ(gRandomIndex, 1);
    EXPECT_EQ(s->m_fireLauncher, 0);
}

TEST_F(SoldierTest, AnUnseenFightIsSettledAtOnceWithoutAiming) {
    struct Case {
        float draw;
        int32_t shots; // a hit strikes at once; a miss only runs the rifle's timing
        int32_t draws;
    };
    // Accuracy 50: a draw of exactly 50 hits; 51 rolls the spread, far wider than the target's angle.
    const Case cases[] = {{0.50f, 1, 1}, {0.51f, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Soldier* s = Make();
        Thing target(kKindAITank, kFlagUnit, 20000.0f, 23000.0f);
        target.m_id = gPlayerTable[kSideImperium]->NewObjectId();
        FillRandom(c.draw);
        const uint8_t shot = s->m_rifle->m_spec->m_shotKind;
        const int32_t before = CountKind(0, shot);
        s->Engage(&target);
        EXPECT_EQ(CountKind(0, shot) - before, c.shots);
        EXPECT_EQ(gRandomIndex, c.draws);
        // The rifle's timing runs for a miss as well, even though no shot object appears.
        EXPECT_EQ(s->m_rifle->m_lastFireTick, gCurrentTick);
        EXPECT_EQ(s->m_lastTickInstruction, kStepIdle); // it never took aim
        gCurrentTick += 100;
    }
}

TEST_F(SoldierTest, ASatchelIsPlantedAgainstAStructureAndTheSoldierRunsAfter208Ticks) {
    Soldier* s = Make();
    Thing building(kKindSceneryBuilding, kFlagTargetable, 20000.0f, 20150.0f, 100.0f);
    building.m_id = gPlayerTable[kSideImperium]->NewObjectId();
    building.m_hitPoints = 500;
    // Touching a structure starts the planting here because it is the soldier's own order target
    // and a charge is left; the touch uses up that charge.
    s->m_orderTarget = &building;
    s->m_orderTargetId = building.m_id;
    const float contact[3] = {20000.0f, 0.0f, 20060.0f};
    const int32_t start = gCurrentTick;
    s->TakeHit(&building, 0, 0, 0, contact);
    ASSERT_EQ(s->m_lastTickInstruction, kStepState1);
    EXPECT_EQ(s->m_satchelCount, 0);
    EXPECT_EQ(s->GetAnimState(), kSoldierSit);
    int32_t crouchAt = -1, standAt = -1, plantedAt = -1, ranAt = -1;
    while (gCurrentTick < start + 300 && ranAt < 0) {
        ++gCurrentTick;
        // The stage and the number of charges are read before the step, so each change is pinned
        // to the tick that made it: 24 to get down, 160 at work, then 24 more to 208 before the
        // run.
        const uint8_t stage = s->m_satchelStage;
        const int32_t charges = CountKind(0, kKindGroundMine);
        s->StepState1();
        const int32_t t = gCurrentTick - start;
        if (stage == 2 && s->m_satchelStage == 3) crouchAt = t;
        if (stage == 3 && s->m_satchelStage == 4) standAt = t;
        if (CountKind(0, kKindGroundMine) > charges) plantedAt = t;
        if (s->m_lastTickInstruction == kStepToGoal) ranAt = t;
    }
    EXPECT_EQ(crouchAt, 24);
    EXPECT_EQ(standAt, 184);
    EXPECT_EQ(plantedAt, 184);
    EXPECT_EQ(ranAt, Soldier::kSatchelTicks);
    EXPECT_EQ(CountKind(0, kKindGroundMine), 1);
    // The first clear way of the nearest: straight on, away along +z.
    EXPECT_EQ(s->m_goal[0], 20000.0f);
    EXPECT_GT(s->m_goal[2], 20000.0f);
    // Another touch finds no charge left: an ordinary contact.
    s->m_lastTickInstruction = kStepIdle;
    s->TakeHit(&building, 0, 0, 0, contact);
    EXPECT_NE(s->m_lastTickInstruction, kStepState1);
}

TEST_F(SoldierTest, ASatchelTargetThatDiesDuringTheKneelSendsTheSoldierRunningWithoutACharge) {
    Soldier* s = Make();
    Thing building(kKindSceneryBuilding, kFlagTargetable, 20000.0f, 20150.0f, 100.0f);
    building.m_id = gPlayerTable[kSideImperium]->NewObjectId();
    building.m_hitPoints = 500;
    s->m_orderTarget = &building;
    s->m_orderTargetId = building.m_id;
    s->BeginState1();
    // Ten ticks in, the soldier is still short of the stage change at 24, so no charge has been
    // set down when the target dies.
    gCurrentTick += 10;
    s->StepState1();
    EXPECT_EQ(s->m_lastTickInstruction, kStepState1);
    building.m_hitPoints = 0;
    ++gCurrentTick;
    // The target's health is looked at during the kneel, so the run starts on the very next step
    // and does not wait for tick 208.
    s->StepState1();
    EXPECT_EQ(s->m_lastTickInstruction, kStepToGoal);
    EXPECT_EQ(CountKind(0, kKindGroundMine), 0);
}

TEST_F(SoldierTest, EmergeSlidesAHiddenSoldierOutOver18Ticks) {
    Soldier* s = Make();
    const float out[3] = {21800.0f, 0.0f, 20000.0f};
    s->SetOrderAt(0, kOrderEmerge, nullptr, out, 0, 0, 0);
    // The slide is only for a hidden soldier; one that is already shown jumps to the point in a
    // single step, as the second half checks.
    s->m_flags |= kFlagHidden;
    s->ThinkOrder11();
    ASSERT_EQ(s->m_lastTickInstruction, kStepEmerging);
    std::vector<float> xs;
    // The slide counts its own steps, as the tick stands still here. The first step stays at the
    // start, so 18 parts take 19 steps: 1800 units make 100 a step, and step 9 stands at 20900.
    for (int32_t tick = 0; tick < 19; ++tick) {
        EXPECT_EQ(s->m_lastTickInstruction, kStepEmerging) << tick;
        s->StepEmerging();
        xs.push_back(s->m_position[0]);
    }
    EXPECT_FLOAT_EQ(xs[0], 20000.0f);
    EXPECT_FLOAT_EQ(xs[9], 20900.0f); // nine eighteenths of the way
    EXPECT_FLOAT_EQ(xs[18], 21800.0f);
    EXPECT_EQ(s->m_lastTickInstruction, kStepIdle);

    // Shown at once, it stands on the point at once.
    Soldier* shown = Make(30000.0f, 30000.0f);
    const float there[3] = {30500.0f, 0.0f, 30000.0f};
    shown->SetOrderAt(0, kOrderEmerge, nullptr, there, 0, 0, 0);
    shown->ThinkOrder11();
    shown->StepEmerging();
    EXPECT_FLOAT_EQ(shown->m_position[0], 30500.0f);
    EXPECT_EQ(shown->m_lastTickInstruction, kStepIdle);
}

TEST_F(SoldierTest, AWraithThatMovedOrTurnedFastCrushesTheSoldier) {
    // The Wraith's last pose step, as every machine applied it from the shared state record.
    struct Case {
        // The squares of both are added and must exceed 1000, so exactly 1000 does not crush.
        float dx, dz;
        // A full turn is 2048, and the difference is brought into the shorter way round before it
        // is compared with 10: -2030 + 2048 = 18 crushes, 2040 - 2048 = -8 does not. Only forward
        // turns count, whatever the size of a backward one.
        int16_t turn;
        bool crushed;
    };
    const Case cases[] = {
        {31.0f, 10.0f, 0, true},                             // 961 + 100 above 1000
        {30.0f, 10.0f, 10, false},                           // exactly 1000, and a turn of 10
        {0.0f, 0.0f, 11, true},    {0.0f, 0.0f, -20, false}, // the turn is signed
        {0.0f, 0.0f, -2030, true},                           // 18 forward across north
        {0.0f, 0.0f, 2040, false},                           // 8 back across north
    };
    See(20000.0f, 20000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx + c.turn);
        Soldier* s = Make();
        Wraith wraith;
        wraith.m_kind = kKindWraith;
        wraith.m_hitPoints = 100;
        wraith.m_stateDelta[0] = c.dx;
        wraith.m_stateDelta[1] = 500.0f; // a climb is no movement over the ground
        wraith.m_stateDelta[2] = c.dz;
        wraith.m_stateDeltaYaw = c.turn;
        wraith.m_id = gPlayerTable[1]->NewObjectId();
        const int32_t blasts = CountKind(0, kKindExplosion);
        const float contact[3] = {20050.0f, 0.0f, 20000.0f};
        s->TakeHit(&wraith, 0, 0, 0, contact);
        // The soldier's record can still be read after the crush; its id of 0 tells that it has
        // left the world.
        EXPECT_EQ(s->m_id == 0, c.crushed); // removed from the world
        EXPECT_EQ(CountKind(0, kKindExplosion) - blasts, c.crushed ? 1 : 0);
    }
}

TEST_F(SoldierTest, ADeadSoldierCriesWithOneSharedDrawAndFallsApartWhereItIsSeen) {
    struct Case {
        const char* name;
        uint8_t killer;
        bool seen;
        int32_t chunks;
        // The cry takes its draw whether or not anyone sees the death, and the rest is drawn only
        // in view: a seen blast makes 1 + 6 x 5 = 31, a seen laser death 2.
        int32_t draws;
    };
    const Case cases[] = {
        // The cry, then four draws a body part and the chunk's own (whether its picture is mirrored).
        {"blast, seen", kKindExplosion, true, 6, 1 + 6 * (4 + 1)},
        {"blast, unseen", kKindExplosion, false, 0, 1},
        {"laser, seen", kKindLaserShot, true, 1, 1 + 1}, // the falling body
        {"laser, unseen", kKindLaserShot, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Squares marked by an earlier case would stay seen, so the unseen cases need the grid
        // cleared on each pass.
        std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
        if (c.seen) See(20000.0f, 20000.0f);
        Soldier* s = Make();
        Thing killer(c.killer, 0, 20000.0f, 19000.0f);
        killer.m_id = gPlayerTable[kSideImperium]->NewObjectId();
        const int32_t chunks = CountKind(0, kKindDebrisChunk);
        // Read after the soldier is placed, so that draws made while placing it are left out. The
        // table is not reset here, hence the count that allows for wrapping.
        const int32_t from = gRandomIndex;
        s->Die(&killer);
        EXPECT_EQ(CountKind(0, kKindDebrisChunk) - chunks, c.chunks);
        EXPECT_EQ(Draws(from), c.draws);
    }
}

} // namespace
