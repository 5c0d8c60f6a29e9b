#include <cstdint>
#include <utility>
#include <vector>

#include "LoadedSounds.h"
#include "UnitFixture.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "units/AITank.h"
#include "units/AStarPathFinder.h"
#include "world/TickLoop.h"

namespace {

float Centre(int32_t cell) {
    return static_cast<float>(cell * 512 + 256);
}

// A tank with the turn rates the test gives it and the speed of its side's record.
class TestTank : public AITank {
public:
    using AITank::AITank;
    using AITank::DeleteMounts;
    using AITank::MarkCrater;
    int32_t TurretTurnRate() override { return m_rate; }
    int32_t BarrelTurnRate() override { return m_rate; }
    float GetSpeed() override { return 20.0f; }
    int32_t m_rate = 30;
};

class AITankTest : public UnitTest {
protected:
    TestTank* PlaceTank(int32_t side, float x, float z, int32_t yaw = 0, uint8_t kind = kKindAITank) {
        const float extents[3] = {100.0f, 50.0f, 150.0f};
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        auto* tank = new TestTank(extents, 160.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
        tank->m_kind = kind;
        const float at[3] = {x, 0.0f, z};
        Player* owner = gPlayerTable[side];
        tank->Place(owner->NewObjectId(), at, yaw, 0, 0);
        owner->AddObject(tank);
        m_tanks.push_back(tank);
        return tank;
    }
    void TearDown() override {
        if (gTerrainCells) FreeTerrainGrid();
        for (TestTank* tank : m_tanks)
            if (!tank->m_sidePrev) delete tank;
        UnitTest::TearDown();
    }
    std::vector<TestTank*> m_tanks;
};

TEST_F(AITankTest, ANearGoalNearlyInLineIsDrivenToWithoutTurning) {
    struct Case {
        float dx, dz;
        int16_t heading;
    };
    // Speed 20: 64 ticks of travel is 1280. Yaw 0 faces +z.
    const Case cases[] = {
        {0.0f, -1000.0f, 0},    // straight behind, near: backward
        {0.0f, 1000.0f, 0},     // straight ahead
        {0.0f, -2000.0f, 1024}, // behind but far: it turns round
        {1000.0f, 0.0f, 512},   // to the side: it turns
    };
    for (const Case& c : cases) {
        TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
        tank->SetGoal(20000.0f + c.dx, 20000.0f + c.dz);
        EXPECT_EQ(tank->m_heading, c.heading) << c.dx << " " << c.dz;
        EXPECT_EQ(tank->m_lastTickInstruction, kStepToGoal);
    }
}

// The checksum wraps: on an object sum at the bottom of an int, a turret turned the other way gives
// the top of it.
TEST_F(AITankTest, TheChecksumWrapsPastTheEndsOfAnInt) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    const auto base = static_cast<uint32_t>(tank->Checksum());
    tank->m_id = static_cast<int32_t>(static_cast<uint32_t>(tank->m_id) + (0x80000000u - base));
    ASSERT_EQ(tank->Checksum(), INT32_MIN);
    tank->m_turretYaw = -1;
    EXPECT_EQ(tank->Checksum(), INT32_MAX);
}

TEST_F(AITankTest, ATankStepsTwiceATick) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    tank->SetGoal(20000.0f, 21000.0f);
    tank->StepTowardGoal();
    EXPECT_FLOAT_EQ(tank->m_position[2], 20040.0f);
}

TEST_F(AITankTest, TheTurretStartsAtHalfRateAndSnapsOnWithinOneRate) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    // 900 to the left (toward larger angles): turret motion -1 adds the rate.
    tank->m_turretYaw = 100;
    std::vector<int32_t> yaws;
    for (int32_t tick = 0; tick < 33 && tank->m_turretYaw != 1000; ++tick) {
        tank->AimTurret(1000, 0);
        tank->TurnTurretStep();
        yaws.push_back(tank->m_turretYaw);
    }
    ASSERT_GE(yaws.size(), 3u);
    EXPECT_EQ(yaws[0], 115);
    EXPECT_EQ(yaws[1], 145);
    EXPECT_EQ(yaws.back(), 1000);
    EXPECT_EQ(yaws.size(), 31u); // 15 + 29 x 30 = 885, then a snap over the last 15
}

TEST_F(AITankTest, TheBarrelStopsAtItsLimits) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    for (int32_t tick = 0; tick < 20; ++tick) {
        tank->AimTurret(0, 400);
        tank->TurnTurretStep();
    }
    EXPECT_EQ(tank->m_barrelPitch, AITank::kBarrelMaxPitch);
    EXPECT_EQ(tank->m_barrelMotion, 0.0f);
    for (int32_t tick = 0; tick < 40; ++tick) {
        tank->AimTurret(0, -900);
        tank->TurnTurretStep();
    }
    EXPECT_EQ(tank->m_barrelPitch, AITank::kBarrelMinPitch);
}

// A tank aims from its eye, its collision centre offset's height above its position: a target level
// with the eye 1000 ahead takes the barrel level, one 1000 above the eye 45 degrees up.
TEST_F(AITankTest, ATankAimsFromItsEye) {
    struct Case {
        float aboveEye;
        int16_t pitch;
    };
    const Case cases[] = {{0.0f, 0}, {1000.0f, -256}, {-500.0f, 151}};
    for (const Case& c : cases) {
        TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
        tank->DeleteMounts(); // no shot draws new aiming errors
        TestUnit* target = Place(2, 20000.0f, 21000.0f);
        target->m_position[1] = tank->m_position[1] + tank->m_halfExtents[1] + c.aboveEye;
        tank->SetOrderOn(0, kOrderAttack, target);
        tank->m_lastScanTick = gCurrentTick; // no scan: the order's target is aimed at
        for (int32_t tick = 0; tick < 20; ++tick) {
            tank->AimAndFire();
            tank->TurnTurretStep();
        }
        EXPECT_EQ(tank->m_barrelPitch, c.pitch) << c.aboveEye;
    }
}

TEST_F(AITankTest, ThePlacedKindSetsTheAimingErrorRanges) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    EXPECT_EQ(std::vector<int16_t>(tank->m_errorAmplitudes, tank->m_errorAmplitudes + 4),
              (std::vector<int16_t>{68, 68, 34, 12}));
    TestTank* heavy = PlaceTank(1, 30000.0f, 20000.0f, 0, kKindHeavyTurret);
    EXPECT_EQ(std::vector<int16_t>(heavy->m_errorAmplitudes, heavy->m_errorAmplitudes + 4),
              (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST_F(AITankTest, ADestroyedTankLeavesACraterWhereItStood) {
    ASSERT_TRUE(NewTerrainGrid());
    TestTank* tank = PlaceTank(1, 20000.0f, 30000.0f);
    const int32_t column = 20000 >> kCellShift, row = 30000 >> kCellShift;
    EXPECT_NE(TerrainCellAt(column, row).light, kCraterLight);
    tank->MarkCrater(); // the last step of the tank's death
    // A crater 1024 across: the tank's cell and its four neighbours darken, the corners and the
    // cells two away do not.
    for (int32_t d : {-1, 0, 1}) {
        EXPECT_EQ(TerrainCellAt(column + d, row).light, kCraterLight) << d;
        EXPECT_EQ(TerrainCellAt(column, row + d).light, kCraterLight) << d;
    }
    EXPECT_NE(TerrainCellAt(column + 1, row + 1).light, kCraterLight);
    EXPECT_NE(TerrainCellAt(column + 2, row).light, kCraterLight);
    EXPECT_NE(TerrainCellAt(column, row - 2).light, kCraterLight);
}

} // namespace

// A target in sight beyond 2000 that the tank cannot drive halfway to: the path finder is asked
// first whether the two cells join at all. Walled in, the order ends without a search; through a
// gap in the wall the search runs and lays the way in.
TEST_F(AITankTest, ATargetInSightButWalledInEndsTheAttackWithoutASearch) {
    gAStarPathFinder.Clear();
    // A ring of blocked cells round the target's cell (30, 30); its near side crosses the halfway
    // point (25, 30).
    constexpr int32_t kLow = 24, kHigh = 36;
    for (int32_t i = kLow; i <= kHigh; ++i)
        for (const auto& [x, z] :
             {std::pair{kLow, i}, std::pair{kHigh, i}, std::pair{i, kLow}, std::pair{i, kHigh}})
            SetPlacementBit(x, z, kPlacementSet);
    TestTank* tank = PlaceTank(1, Centre(20), Centre(30));
    TestUnit* target = Place(0, Centre(30), Centre(30));
    tank->SetOrderOn(1, kOrderAttack, target);
    ASSERT_EQ(tank->m_order->m_code, kOrderAttack);
    ASSERT_EQ(tank->m_lastTickInstruction, kStepIdle);
    const int32_t searches = gAStarPathFinder.m_searchCounter;
    tank->think_attack();
    EXPECT_EQ(gAStarPathFinder.m_searchCounter, searches);
    EXPECT_TRUE(!tank->m_order || tank->m_order->m_code != kOrderAttack);

    SetPlacementBit(kLow, 27, kPlacementClear); // a gap in the near side, off the straight line
    tank->SetOrderOn(1, kOrderAttack, target);
    tank->think_attack();
    EXPECT_EQ(gAStarPathFinder.m_searchCounter, searches + 1);
    ASSERT_NE(tank->m_order, nullptr);
    EXPECT_EQ(tank->m_order->m_code, kOrderMoveTo);
    EXPECT_NE(tank->m_order->m_flags & kOrderTransient, 0);
    gAStarPathFinder.Clear();
}

// A tank put back from a neighbour takes its turret and barrel back with its hull: their matrices,
// which place their collision spheres, and their drawn angles are the ones from before the move.
TEST_F(AITankTest, ATankPutBackTakesItsTurretAndBarrelBackToo) {
    TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
    TestUnit* neighbour = Place(1, 20150.0f, 20000.0f); // touching the tank's radius
    // It rises towards the neighbour, out of its pad, while its turret and barrel turn.
    tank->SetOrderOn(0, kOrderEmerge, neighbour);
    tank->m_position[1] = -100.0f;
    tank->m_lastTickInstruction = kStepEmerging;
    tank->m_drawnTurretRelativeYaw = 7;
    tank->m_drawnBarrelPitch = -9;
    const Matrix34 turret = tank->m_turretMatrix, barrel = tank->m_barrelMatrix;
    const int16_t yaw = tank->m_turretRelativeYaw, pitch = tank->m_barrelPitch;
    tank->SetTurretMotion(1.0f, 1.0f);
    tank->Move();
    ASSERT_EQ(tank->m_position[1], -100.0f);   // put back
    ASSERT_NE(tank->m_turretRelativeYaw, yaw); // the turret turned in the move
    ASSERT_NE(tank->m_barrelPitch, pitch);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(tank->m_turretMatrix.m[r][c], turret.m[r][c]) << r << c;
            EXPECT_EQ(tank->m_barrelMatrix.m[r][c], barrel.m[r][c]) << r << c;
        }
    EXPECT_EQ(tank->m_drawnTurretRelativeYaw, 7);
    EXPECT_EQ(tank->m_drawnBarrelPitch, -9);
    tank->Remove();
    neighbour->Remove();
}

// A rising tank's lift is heard from where the tank rises: its volume follows the distance to the
// camera (row 129 reaches 20000 units) every tick of the rise.
TEST_F(AITankTest, ARisingTanksLiftIsHeardByItsDistance) {
    LoadedSounds sounds;
    if (!sounds.Loaded()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Ear ear;
    const HeardVolume cases[] = {{10000.0f, -2500}, {19000.0f, -10000}};
    for (const auto& c : cases) {
        TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
        ear.StandAt(20000.0f + c.distance, 20000.0f);
        tank->SetOrderOn(0, kOrderEmerge, nullptr);
        tank->m_position[1] = -500.0f;
        tank->ThinkOrder11();
        ASSERT_EQ(tank->m_lastTickInstruction, kStepEmerging);
        ASSERT_NE(tank->m_liftSound, -1);
        LoadedSounds::Events();
        tank->HandleUniverseTick();
        EXPECT_EQ(LoadedSounds::LastVolumeSet(), c.volume) << c.distance;
        tank->Remove();
    }
}

// A tank is put back from a neighbour whatever its order: rising out of its pad too, when its lift
// falls silent. Only a piloted tank drives on.
TEST_F(AITankTest, ARisingTankIsHeldBackByANeighbourAndItsLiftFallsSilent) {
    constexpr int32_t kLiftChannel = 3;
    constexpr float kBelow = -100.0f;
    for (bool piloted : {false, true}) {
        TestTank* tank = PlaceTank(1, 20000.0f, 20000.0f);
        TestUnit* pad = Place(1, 20150.0f, 20000.0f); // touching the tank's radius
        tank->SetOrderOn(0, kOrderEmerge, pad);
        ASSERT_EQ(tank->m_order->m_code, kOrderEmerge);
        tank->m_position[1] = kBelow;
        tank->m_lastTickInstruction = kStepEmerging;
        tank->m_liftSound = kLiftChannel;
        if (piloted) tank->m_status |= kUnitPiloted;
        tank->HandleUniverseTick();
        EXPECT_EQ(tank->m_position[1], piloted ? kBelow + 5.0f : kBelow) << piloted;
        EXPECT_EQ(tank->m_liftSound, piloted ? kLiftChannel : -1) << piloted;
        EXPECT_EQ(tank->m_lastTickInstruction, kStepEmerging) << piloted;
        tank->Remove();
        pad->Remove();
    }
}
