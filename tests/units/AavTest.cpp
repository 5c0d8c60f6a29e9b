#include <cstdio>
#include <vector>

#include "LoadedSounds.h"
#include "OrderChain.h"
#include "UnitFixture.h"
#include "frame/SaveStream.h"
#include "units/Aav.h"
#include "world/HumanSideState.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr float kSpeed = 40.0f;

class TestAav : public Aav {
public:
    using Aav::Aav;
    float GetSpeed() override { return kSpeed; }
    // The scenario world has no blast art.
    void Explode(int32_t, int32_t, int32_t) override {}
};

// Puts the value at the shared table's next draw.
void NextDrawIs(float value) {
    gRandomTable[gRandomIndex & (kRandomTableSize - 1)] = value;
}

class AavTest : public UnitTest {
protected:
    TestAav* PlaceAav(int32_t side, float x, float z, int32_t yaw = 0) {
        const float extents[3] = {200.0f, 60.0f, 200.0f};
        auto* aav = new TestAav(extents, 250.0f, nullptr, 0, nullptr);
        const float at[3] = {x, GetUnitGroundHeight(x, z) + Aav::kCruiseHeight, z};
        Player* owner = gPlayerTable[side];
        aav->Place(owner->NewObjectId(), at, yaw, 0, 0);
        owner->AddObject(aav);
        m_aavs.push_back(aav);
        return aav;
    }
    void TearDown() override {
        for (TestAav* aav : m_aavs)
            if (!aav->m_sidePrev) delete aav;
        UnitTest::TearDown();
    }
    static int32_t CountKind(Player* side, uint8_t kind) {
        int32_t n = 0;
        for (BasicObject* head : {&side->m_otherMovers, &side->m_units, &side->m_statics})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) n += o->m_kind == kind;
        return n;
    }
    std::vector<TestAav*> m_aavs;
};

TEST_F(AavTest, AGunshipIsAFlyingTargetThatCanHitAirAndGround) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    EXPECT_EQ(aav->m_kind, kKindAav);
    EXPECT_NE(aav->m_flags & 0x4000u, 0u);
    EXPECT_NE(aav->m_flags & kFlagUnit, 0u);
    EXPECT_EQ(aav->m_flags & 0x3000u, 0x3000u);
    EXPECT_GE(aav->m_standoffRange, 4000.0f);
    EXPECT_LT(aav->m_standoffRange, 7000.0f);
    EXPECT_EQ(aav->m_lastAttackDir, -1);
}

// A player's target lock sends the side's gunship at it, and its guard think goes on to keep station:
// one guarding a point far off is sent back there first.
TEST_F(AavTest, ALockedTargetIsAttackedAndTheStationStillKept) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    const float post[3] = {60000.0f, 0.0f, 30000.0f}; // 30000 away: beyond the station's 15000
    aav->ResetOrdersAt(0, post);
    aav->BeginOrder();
    TestUnit* enemy = Place(4, 30000.0f, 43000.0f); // within the lock's 15000, beyond the search's 11000
    HumanSideState* human = gPlayerTable[1]->Human();
    human->m_target = enemy;
    human->m_targetId = enemy->m_id;
    gCurrentPlayer = gPlayerTable[1];
    aav->m_lastScanTick = gCurrentTick; // no search on this think
    aav->ThinkGuardActive();
    EXPECT_EQ(chain::Describe(aav->m_order), "0/0 5/0 3/0");
    EXPECT_EQ(aav->m_order->Next()->m_target, enemy);
    human->m_target = nullptr;
    human->m_targetId = 0;
}

TEST_F(AavTest, GoalsStraightBelowOrJustAboveAreHoveredOver) {
    struct Case {
        float dx, dy;
        int32_t hovers;
    };
    const Case cases[] = {
        {0.0f, -1000.0f, 1}, // straight below (the ground keeps it 500 up)
        {0.0f, 599.0f, 1},   // a little above
        {0.0f, 700.0f, 0},   // well above: it climbs
        {1000.0f, 0.0f, 0},  // to the side
    };
    for (const Case& c : cases) {
        TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f, 100);
        aav->m_roll = 100;
        aav->SetGoal3D(aav->m_position[0] + c.dx, aav->m_position[1] + c.dy, aav->m_position[2]);
        EXPECT_EQ(aav->m_hovering, c.hovers) << c.dx << " " << c.dy;
        if (c.hovers) {
            EXPECT_EQ(aav->m_wantPitch, 0);
            EXPECT_EQ(aav->m_roll, 89); // the wings level by 11 a goal
        }
    }
}

TEST_F(AavTest, ATurnOfMoreThan511StartsAClimbThatEndsAt700) {
    struct Case {
        int32_t yaw;
        int32_t climbs;
    };
    // The goal lies along +x (yaw 512); the gunship faces the case's yaw.
    const Case cases[] = {{0, 1}, {1, 0}, {512, 0}, {1536, 1}};
    for (const Case& c : cases) {
        TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f, c.yaw);
        aav->SetGoal3D(aav->m_position[0] + 20000.0f, aav->m_position[1], aav->m_position[2]);
        EXPECT_EQ(aav->m_climbing, c.climbs) << c.yaw;
    }
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f, 1536);
    const float start = aav->m_position[1];
    aav->SetGoal3D(aav->m_position[0] + 20000.0f, start, aav->m_position[2]);
    int32_t ticks = 0;
    while (aav->m_climbing && ticks < 100) {
        aav->StepTowardGoal();
        ++ticks;
    }
    EXPECT_EQ(ticks, 30); // 24 a tick passes 700 on the 30th
    EXPECT_FLOAT_EQ(aav->m_climbOffset, 720.0f);
    EXPECT_GE(aav->m_position[1], start + 720.0f - 1.0f);
    // Then it sinks back by the same steps.
    aav->StepTowardGoal();
    EXPECT_FLOAT_EQ(aav->m_climbOffset, 696.0f);
}

TEST_F(AavTest, GoalsAtTheWorldsEdgeAreRefused) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    const float kept[3] = {aav->m_goal[0], aav->m_goal[1], aav->m_goal[2]};
    for (const float x : {499.0f, 500.0f, 130572.0f, -1.0f}) {
        aav->SetGoal3D(x, 5000.0f, 30000.0f);
        EXPECT_EQ(aav->m_goal[0], kept[0]) << x;
        EXPECT_EQ(aav->m_goal[1], kept[1]);
    }
    EXPECT_EQ(aav->CanWalkStraightTo(500.0f, 500.0f), 1);
    EXPECT_EQ(aav->CanWalkStraightTo(499.0f, 500.0f), 0);
    aav->SetGoal3D(501.0f, kNoHeight, 30000.0f);
    EXPECT_EQ(aav->m_goal[0], 501.0f);
    EXPECT_FLOAT_EQ(aav->m_goal[1], GetUnitGroundHeight(501.0f, 30000.0f) + Aav::kCruiseHeight);
}

TEST_F(AavTest, WithEveryStandOffPointOutOfReachItClimbsAwayAtRandom) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    // A ground target far beyond 1.5 x the unit's range (11000) from every direction's point.
    TestUnit* target = Place(0, 90000.0f, 90000.0f);
    EXPECT_EQ(aav->m_searchRange, 11000);
    aav->m_orderTarget = target;
    aav->m_orderTargetId = target->m_id;
    aav->m_lastAttackDir = 3;
    const float at[3] = {aav->m_position[0], aav->m_position[1], aav->m_position[2]};
    EXPECT_EQ(aav->PickAttackPoint(), 0);
    EXPECT_EQ(aav->m_lastAttackDir, -1);
    EXPECT_FLOAT_EQ(aav->m_goal[1], at[1] + 5000.0f);
    EXPECT_GE(aav->m_goal[0], at[0] - 500.0f);
    EXPECT_LT(aav->m_goal[0], at[0] + 500.0f);
    EXPECT_GE(aav->m_goal[2], at[2] - 500.0f);
    EXPECT_LT(aav->m_goal[2], at[2] + 500.0f);

    // The reach is 1.5 x the unit's range, not the stand-off distance: with the shortest stand-off
    // (draws of 0) only the point toward a target 22000 away is near enough, 14500 from it.
    for (float& value : gRandomTable) value = 0.0f;
    TestUnit* ahead = Place(0, 52000.0f, 30000.0f);
    ahead->m_flags &= ~uint32_t{kFlagTargetable}; // stand-off 6000 to 13000
    aav->m_orderTarget = ahead;
    aav->m_orderTargetId = ahead->m_id;
    aav->m_lastAttackDir = -1;
    EXPECT_EQ(aav->PickAttackPoint(), 1);
    EXPECT_LT(aav->m_standoffRange, 10000.0f);
    EXPECT_GT(aav->m_goal[0], aav->m_position[0] + 5000.0f);
    EXPECT_FLOAT_EQ(aav->m_goal[2], aav->m_position[2]);

    // A target nearby gives a stand-off point in one of the eight directions.
    TestUnit* near = Place(0, 36000.0f, 30000.0f);
    aav->m_orderTarget = near;
    aav->m_orderTargetId = near->m_id;
    if (aav->PickAttackPoint() == 1) {
        EXPECT_GE(aav->m_lastAttackDir, 0);
        EXPECT_LE(aav->m_lastAttackDir, 7);
        EXPECT_GE(aav->m_closeRange, 2000.0f); // a ground unit's ranges
        EXPECT_GE(aav->m_standoffRange, 6000.0f);
    }
}

TEST_F(AavTest, AnEvasionHopsAwayAndUpThenEndsAfter96Ticks) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    aav->SetGoal3D(31000.0f, aav->m_position[1], 30000.0f);
    const float step[2] = {aav->m_stepX, aav->m_stepZ};
    const float y = aav->m_position[1];
    aav->SetOrderAt(0, kOrderEvade, nullptr, aav->m_position, 0, 0, 0);
    aav->ThinkOrder12();
    EXPECT_FLOAT_EQ(aav->m_goal[0], 30000.0f - 128.0f * step[0]);
    EXPECT_FLOAT_EQ(aav->m_goal[2], 30000.0f - 128.0f * step[1]);
    EXPECT_FLOAT_EQ(aav->m_goal[1], y + 1024.0f);
    EXPECT_EQ(aav->m_evasionTick, gCurrentTick + 96);
    gCurrentTick += 95;
    aav->ThinkOrder12();
    EXPECT_EQ(aav->m_order->m_code, kOrderEvade);
    gCurrentTick += 1;
    aav->ThinkOrder12();
    EXPECT_NE(aav->m_order->m_code, kOrderEvade);
}

// A gunship rising out of its building hums as loud as its distance to the camera lets any positioned
// sound be heard (row 129 reaches 20000 units), set every fourth tick.
TEST_F(AavTest, TheLaunchHumFollowsTheDistanceToTheCamera) {
    LoadedSounds sounds;
    if (!sounds.Loaded()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Ear ear;
    const HeardVolume cases[] = {{5000.0f, -625}, {15000.0f, -10000}};
    for (const auto& c : cases) {
        TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
        ear.StandAt(aav->m_position[0] + c.distance, aav->m_position[2]);
        gSoundManager.Play(kSoundCitadelTurn, 0.0f, 1.0f, 0.0f, kSoundPlayLoop, 1);
        aav->m_humChannel = gSoundManager.m_lastChannel;
        aav->m_evasionStep = 0; // the first phase, with no building to rise from
        gCurrentTick = 400;
        LoadedSounds::Events();
        aav->StepEmerging();
        EXPECT_EQ(LoadedSounds::LastVolumeSet(), c.volume) << c.distance;
        gSoundManager.Stop(kSoundCitadelTurn, aav->m_humChannel);
    }
}

// A model that no wreck size holds cannot fall as one piece: it breaks up at once and makes no
// wreck piece (which would take a size index the bank does not have).
TEST_F(AavTest, AGunshipTooLargeForAWreckBreaksUpInsteadOfFalling) {
    TestAav* aav = PlaceAav(1, 30000.0f, 30000.0f);
    const int32_t before = gAavWrecksNotMade;
    aav->m_hitPoints = 0;
    NextDrawIs(0.1f); // (int)(0.1 x 4) = 0: a falling wreck is asked for
    aav->Die(nullptr);
    aav->Remove();
    EXPECT_EQ(gAavWrecksNotMade, before + 1);
    EXPECT_EQ(CountKind(gPlayerTable[1], kKindWreckPiece), 0);
}

TEST_F(AavTest, TheRecordComesBackAndABadWeaponFlagIsRefused) {
    TestAav* aav = PlaceAav(4, 30000.0f, 30000.0f);
    aav->SetGoal3D(40000.0f, 6000.0f, 35000.0f);
    aav->m_lastAttackDir = 5;
    aav->m_closeRange = 2345.0f;
    aav->m_climbOffset = 48.0f;
    delete aav->m_weaponC; // the record then ends with weapon C's absent flag
    aav->m_weaponC = nullptr;
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    aav->Save(out);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);

    auto load = [&](std::vector<uint8_t> record, TestAav** into) {
        const float extents[3] = {200.0f, 60.0f, 200.0f};
        auto* copy = new TestAav(extents, 250.0f, nullptr, 0, nullptr);
        std::FILE* in = fmemopen(record.data(), record.size(), "rb");
        SaveStream stream;
        stream.m_file = in;
        const int32_t loaded = copy->Load(stream);
        std::fclose(in);
        if (!loaded) {
            GiveBackSavedObject(copy);
            delete copy;
            *into = nullptr;
            return 0;
        }
        gPlayerTable[4]->AddObject(copy);
        m_aavs.push_back(copy);
        *into = copy;
        return 1;
    };
    TestAav* copy = nullptr;
    ASSERT_EQ(load(bytes, &copy), 1);
    EXPECT_EQ(copy->m_lastAttackDir, 5);
    EXPECT_FLOAT_EQ(copy->m_closeRange, 2345.0f);
    EXPECT_FLOAT_EQ(copy->m_climbOffset, 48.0f);
    EXPECT_FLOAT_EQ(copy->m_stepY, aav->m_stepY);
    EXPECT_EQ(copy->m_wantYaw, aav->m_wantYaw);
    EXPECT_EQ(copy->m_humChannel, -1);

    // A flag of 2 names neither a present nor an absent weapon.
    std::vector<uint8_t> bad = bytes;
    ASSERT_EQ(bad[bad.size() - 4], 0);
    bad[bad.size() - 4] = 2;
    TestAav* refused = nullptr;
    EXPECT_EQ(load(bad, &refused), 0);
}

} // namespace
