#include <gtest/gtest.h>

#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/SineTable.h"
#include "platform/process/CrtRandom.h"
#include "render/AngleTables.h"
#include "render/ModelArt.h"
#include "render/ViewMatrix.h"
#include "render/WorldSize.h"
#include "tank/CameraSet.h"
#include "tank/HudMessages.h"
#include "tank/OtherCameras.h"
#include "tank/VehicleCameras.h"
#include "tank/Wraith.h"
#include "units/AI.h"
#include "units/AITank.h"
#include "units/CameraMount.h"
#include "units/CitadelTurret.h"
#include "world/ObjectKinds.h"

#include "world/Mover.h"
#include "world/TickLoop.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// A vehicle whose head turns and gun pitches as a test sets them.
class TurretVehicle : public Mover, public CameraMount {
public:
    TurretVehicle() {
        for (Matrix34* m : {&m_head, &m_gun}) *m = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    }
    const Matrix34* HeadMatrix() const override { return &m_head; }
    const Matrix34* GunMatrix() const override { return &m_gun; }
    int16_t GunPitch() const override { return m_gunPitch; }
    void GetCollisionCentre(float* out) const override { SetVector3(out, 0.0f, 100.0f, 100.0f); }
    void ResetGunRecoil() override { ++m_recoilResets; }
    float VelocityX() const override { return m_speed; }
    int16_t TurnRate() const override { return m_turn; }

    Matrix34 m_head, m_gun;
    int16_t m_gunPitch = 0;
    float m_speed = 0.0f;
    int16_t m_turn = 0;
    int32_t m_recoilResets = 0;
};

// A computer tank whose turret turns 30 a tick.
class TurningTank : public AITank {
public:
    using AITank::AITank;
    int32_t TurretTurnRate() override { return 30; }
    int32_t BarrelTurnRate() override { return 30; }
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitSineTable();
        InitAngleTables();
        gHalfFieldOfView = 30.0f;
        gCurrentTick = 1000;
        gFrameTick = 0;
        gPaused = 0;
        m_wraith.m_kind = kKindWraith;
        SetVector3(m_wraith.m_drawnPosition, 5000.0f, 100.0f, 6000.0f);
        CreateCameras(&m_wraith);
    }
    void TearDown() override { FreeCameras(); }
    TurretVehicle m_wraith;
};

TEST_F(CameraTest, MissionOpensOnTheGunCameraAndOnlyDrivingCamerasBecomePrevious) {
    EXPECT_EQ(gCurrentCamera, gMountedView);
    EXPECT_EQ(gPreviousCamera, nullptr);
    EXPECT_EQ(m_wraith.m_recoilResets, 1);
    RestorePreviousCamera(); // nothing to return to
    EXPECT_EQ(gCurrentCamera, gMountedView);

    // Gun -> object eye -> target, then back: neither transient view became previous.
    SetCurrentCamera(gObjectEyeView);
    SetCurrentCamera(gTargetView);
    EXPECT_EQ(gPreviousCamera, gMountedView);
    RestorePreviousCamera();
    EXPECT_EQ(gCurrentCamera, gMountedView);

    // From the gun camera the toggle and the return swap the two driving cameras.
    SetCurrentCamera(gObjectView);
    RestorePreviousCamera();
    EXPECT_EQ(gCurrentCamera, gMountedView);
    EXPECT_EQ(gPreviousCamera, gObjectView);

    // The gun camera made current over itself becomes its own previous camera.
    SetCurrentCamera(gMountedView);
    EXPECT_EQ(gPreviousCamera, gMountedView);
}

TEST_F(CameraTest, ShakeRisesSwingsAndEndsAfterSixteenTicks) {
    const struct {
        int32_t elapsed;
        float factor;
    } cases[] = {{0, 0.0f}, {4, 0.5f}, {8, -1.0f}, {12, 0.5f}};
    for (const auto& c : cases) EXPECT_NEAR(ShakeFactor(c.elapsed), c.factor, 1e-5f) << c.elapsed;

    const float v[3] = {10.0f, 0.0f, -4.0f}, other[3] = {1.0f, 1.0f, 1.0f};
    gMountedView->StartShake(v);
    gCurrentTick = 1002;
    gMountedView->StartShake(other); // ignored while the first one runs
    EXPECT_EQ(gMountedView->m_shakeStart, 1000);
    gCurrentTick = 1008;
    float out[3] = {7.0f, 7.0f, 7.0f};
    EXPECT_EQ(gMountedView->GetShakeOffset(out), 1);
    EXPECT_NEAR(out[0], -10.0f, 1e-4f);
    EXPECT_NEAR(out[2], 4.0f, 1e-4f);
    gCurrentTick = 1016;
    EXPECT_EQ(gMountedView->GetShakeOffset(out), 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(gMountedView->m_shakeStart, -1);
}

TEST_F(CameraTest, BehindTurretPitchFollowsTheGunAroundItsKnee) {
    const int32_t cases[][2] = {{-56, 0}, {0, 84}, {10, 99}, {-60, -2}, {-100, -17}};
    for (const auto& c : cases) EXPECT_EQ(ObjectViewPitch(c[0]), c[1]) << c[0];
}

TEST_F(CameraTest, VehicleCamerasSitOnTheirVehiclesDrawnPose) {
    // The offsets: gun 40 ahead; behind-turret (0, 70, -220) doubled; citadel gun 70 up, 120 ahead.
    m_wraith.m_gunPitch = -56; // the behind-turret camera level
    TurretVehicle turret;
    SetVector3(turret.m_drawnPosition, 3000.0f, 200.0f, 3000.0f);
    turret.m_drawnYaw = 512; // facing +x
    gAttachedView->SetObject(&turret);
    gViewAxisFlag = 7;
    const struct {
        CameraView* camera;
        float eye[3];
        int16_t yaw;
    } cases[] = {
        {gMountedView, {5000.0f, 100.0f, 6040.0f}, 0},
        {gObjectView, {5000.0f, 240.0f, 5560.0f}, 0},
        {gAttachedView, {3120.0f, 270.0f, 3000.0f}, 512},
    };
    for (const auto& c : cases) {
        gCurrentCamera = c.camera;
        c.camera->Apply();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.camera->m_eye[i], c.eye[i], 0.01f) << c.camera->m_kind << " " << i;
        EXPECT_EQ(c.camera->m_yaw, c.yaw) << c.camera->m_kind;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(gViewPyramid.eye[i], c.camera->m_eye[i]);
    }
    // The citadel turret's camera leaves the axis flag as the camera before it set it.
    EXPECT_EQ(gViewAxisFlag, 1);
    gViewAxisFlag = 7;
    gAttachedView->Apply();
    EXPECT_EQ(gViewAxisFlag, 7);
}

TEST_F(CameraTest, GunCameraFollowsTheVehicleTickByTickAndShakesOnlyTheFrame) {
    m_wraith.m_drawnPosition[0] = 5100.0f;
    gMountedView->Apply();
    EXPECT_NEAR(gMountedView->m_eye[0], 5100.0f, 0.01f);
    m_wraith.m_drawnYaw = 512; // now facing +x: the eye 40 along x
    gMountedView->Apply();
    EXPECT_NEAR(gMountedView->m_eye[0], 5140.0f, 0.01f);
    EXPECT_EQ(gMountedView->m_yaw, 512);

    const float v[3] = {0.0f, 30.0f, 0.0f};
    gMountedView->StartShake(v);
    gCurrentTick += 8;
    gMountedView->Apply();
    EXPECT_NEAR(gViewPyramid.eye[1], 70.0f, 0.01f); // this frame's eye: 30 down
    EXPECT_NEAR(gMountedView->m_eye[1], 100.0f, 0.01f);
}

TEST_F(CameraTest, EyeStaysAboveTheGroundOnlyInsideTheWorld) {
    // No terrain is loaded: the ground is at 0, so clearance lifts an eye to 50 inside the world.
    const struct {
        float x, z, y;
    } cases[] = {{1000.0f, 1000.0f, 50.0f}, {0.0f, 1000.0f, -10.0f}, {kWorldSize, 1000.0f, -10.0f}};
    for (const auto& c : cases) {
        SetVector3(gChaseView->m_eye, c.x, -10.0f, c.z);
        gChaseView->KeepAboveTerrain();
        EXPECT_EQ(gChaseView->m_eye[1], c.y) << c.x;
    }
    // The behind-turret camera keeps its own 25 units.
    m_wraith.m_gunPitch = -56;
    m_wraith.m_drawnPosition[1] = -400.0f;
    gObjectView->Apply();
    EXPECT_EQ(gObjectView->m_eye[1], 25.0f);
}

// Angle units as radians, for positions worked out by hand.
double Radians(int32_t angle) {
    return angle * 3.14159265358979 / 1024.0;
}

struct OrbitCase {
    int16_t orbit;
    int32_t hold;
    bool moving;
    int32_t ticks; // frame ticks since the last Apply
    bool paused;
    uint8_t targetKind; // 0: the target is the local Wraith
    int16_t orbitAfter;
    int32_t holdAfter;
};

TEST_F(CameraTest, TargetCameraOrbitsAStandingWraithAndSwingsBackWhenItMoves) {
    Mover citadelTurret;
    citadelTurret.m_kind = kKindCitadelTurret;
    Mover unit;
    unit.m_kind = kKindAITank;
    const OrbitCase cases[] = {
        {100, 0, true, 3, false, 0, 0, 16},     // 100 - 240 is not above 0
        {2000, 0, true, 1, false, 0, 0, 16},    // -48 + 80 is not below 0
        {1500, 5, true, 2, false, 0, 1660, 16}, // -548 + 160 the shorter way back
        {0, 16, false, 1, false, 0, 0, 15},     // standing behind the turret: the hold counts down
        {300, 16, false, 1, false, 0, 220, 16}, // standing with the orbit out: it swings back first
        {0, 0, false, 2, false, 0, 40, 0},      // then it circles at 20 a tick
        {2040, 0, false, 1, false, 0, 12, 0},   // and wraps
        {500, 7, false, 2, true, 0, 500, 7},    // paused: nothing moves
        {0, 0, false, 25, false, 0, 20, 0},     // a long gap counts as one tick
        {100, 16, true, 3, false, kKindCitadelTurret, 160, 16}, // a citadel turret is circled without pause
        {0, 0, false, 1, false, kKindAITank, 20, 0}, // another target circles while the Wraith stands
    };
    for (const OrbitCase& c : cases) {
        gTargetView->m_target = c.targetKind == kKindCitadelTurret ? static_cast<BasicObject*>(&citadelTurret)
                                : c.targetKind == kKindAITank      ? static_cast<BasicObject*>(&unit)
                                                                   : &m_wraith;
        gTargetView->m_orbit = c.orbit;
        gTargetView->m_holdCount = c.hold;
        m_wraith.m_speed = c.moving ? 2.0f : 0.0f;
        gPaused = c.paused;
        gTargetView->m_lastTick = 4000;
        gFrameTick = 4000 + c.ticks;
        gTargetView->Apply();
        EXPECT_EQ(gTargetView->m_orbit, c.orbitAfter) << c.orbit << " " << c.ticks;
        EXPECT_EQ(gTargetView->m_holdCount, c.holdAfter) << c.orbit << " " << c.ticks;
        EXPECT_EQ(gTargetView->m_lastTick, gFrameTick);
    }
    // Turning in place counts as moving.
    gPaused = 0;
    gTargetView->m_target = &m_wraith;
    gTargetView->m_holdCount = 0;
    m_wraith.m_speed = 0.0f;
    m_wraith.m_turn = 3;
    gTargetView->Apply();
    EXPECT_EQ(gTargetView->m_holdCount, 16);

    // The first Apply of a mission, long after frame tick 0, moves the orbit one tick's worth.
    m_wraith.m_turn = 0;
    gTargetView->m_lastTick = 0;
    gTargetView->m_orbit = 0;
    gTargetView->m_holdCount = 0;
    gFrameTick = 90000;
    gTargetView->Apply();
    EXPECT_EQ(gTargetView->m_orbit, 20);
}

TEST_F(CameraTest, TargetCameraWaitsSixteenFramesBehindAStandingWraith) {
    Mover unit;
    gTargetView->SetTarget(&unit);
    EXPECT_EQ(gTargetView->m_holdCount, 0);
    gTargetView->m_orbit = 300;
    gTargetView->SetTarget(&unit); // the same target keeps the orbit
    EXPECT_EQ(gTargetView->m_orbit, 300);
    gTargetView->SetTarget(&m_wraith); // a Wraith starts behind its turret and waits
    EXPECT_EQ(gTargetView->m_orbit, 0);
    EXPECT_EQ(gTargetView->m_holdCount, 16);

    gFrameTick = 100;
    gTargetView->m_lastTick = 100;
    for (int frame = 0; frame < 16; ++frame) gTargetView->Apply(); // frames within one tick
    EXPECT_EQ(gTargetView->m_holdCount, 0);
    EXPECT_EQ(gTargetView->m_orbit, 0);
    gFrameTick = 102;
    gTargetView->Apply();
    EXPECT_EQ(gTargetView->m_orbit, 40);
}

TEST_F(CameraTest, TargetCameraLooksDownAtAnotherTargetFromItsSimulatedPosition) {
    // Behind-turret offset (0, 70, -220), taken 1.75 times and doubled, turned down by 199.
    Mover unit;
    SetVector3(unit.m_position, 20000.0f, 300.0f, 30000.0f);
    SetVector3(unit.m_drawnPosition, 0.0f, 0.0f, 0.0f); // not read
    gTargetView->SetTarget(&unit);
    const double c = std::cos(Radians(199)), s = std::sin(Radians(199));
    const double up = c * 245.0 + s * 770.0, back = s * 245.0 - c * 770.0;
    const struct {
        int16_t orbit;
        double x, z;
    } cases[] = {{0, 20000.0, 30000.0 + back}, {512, 20000.0 + back, 30000.0}};
    for (const auto& k : cases) {
        gTargetView->m_orbit = k.orbit;
        gTargetView->ApplyOrbit();
        EXPECT_NEAR(gTargetView->m_eye[0], k.x, 0.5);
        EXPECT_NEAR(gTargetView->m_eye[1], 300.0 + up, 0.5);
        EXPECT_NEAR(gTargetView->m_eye[2], k.z, 0.5);
        EXPECT_EQ(gTargetView->m_yaw, k.orbit);
        EXPECT_EQ(gTargetView->m_pitch, 199);
    }
    // Deep under the ground it keeps 25 units above it.
    unit.m_position[1] = -5000.0f;
    gTargetView->ApplyOrbit();
    EXPECT_EQ(gTargetView->m_eye[1], 25.0f);
}

TEST_F(CameraTest, ObjectEyeLooksFromItsObjectAndAnnouncesItsLoss) {
    HudMessages messages;
    messages.Reset();
    gHudMessages = &messages;
    AI unit;
    unit.m_hitPoints = 10;
    SetVector3(unit.m_position, 7000.0f, 500.0f, 8000.0f);
    unit.m_yaw = 300;
    unit.m_pitch = -20;
    unit.m_roll = 2050;
    SetCurrentCamera(gObjectView);
    gObjectEyeView->SetObject(&unit);
    SetCurrentCamera(gObjectEyeView);
    gObjectEyeView->Apply();
    EXPECT_EQ(gObjectEyeView->m_eye[0], 7000.0f);
    EXPECT_EQ(gObjectEyeView->m_eye[1], 500.0f);
    EXPECT_EQ(gObjectEyeView->m_yaw, 300);
    EXPECT_EQ(gObjectEyeView->m_pitch, 2028); // masked to 0..2047
    EXPECT_EQ(gObjectEyeView->m_roll, 2);
    EXPECT_EQ(CameraInsideObject(), &unit);
    unit.m_position[1] = -100.0f; // never from under the ground
    gObjectEyeView->Apply();
    EXPECT_EQ(gObjectEyeView->m_eye[1], 50.0f);

    // A computer tank's view turns with its turret, not its hull.
    const float extents[3] = {100.0f, 50.0f, 150.0f}, zero[3] = {0.0f, 0.0f, 0.0f};
    TurningTank tank(extents, 160.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
    tank.m_hitPoints = 10;
    tank.m_yaw = tank.m_turretYaw = 300;
    gObjectEyeView->SetObject(&tank);
    std::vector<int32_t> looks;
    for (int32_t tick = 0; tick < 40 && tank.m_turretYaw != 900; ++tick) {
        tank.AimTurret(900, 0);
        tank.TurnTurretStep();
        gObjectEyeView->Apply();
        looks.push_back(gObjectEyeView->m_yaw);
        EXPECT_EQ(gObjectEyeView->m_yaw, tank.m_turretYaw) << tick;
    }
    EXPECT_EQ(looks.back(), 900);
    EXPECT_GT(looks.size(), 2u) << "it turned over several frames";

    // The flag alone makes no unit: a building that carries it (the satellite dish) is looked from
    // along its own heading, and nothing past it is read as a turret's.
    struct Building {
        Mover mover;
        uint8_t after[sizeof(AI)];
    } dish{};
    std::fill(std::begin(dish.after), std::end(dish.after), uint8_t{0x55});
    dish.mover.m_hitPoints = 10;
    dish.mover.m_yaw = 444;
    dish.mover.m_flags |= kFlagAimHeight;
    gObjectEyeView->SetObject(&dish.mover);
    gObjectEyeView->Apply();
    EXPECT_EQ(gObjectEyeView->m_yaw, 444);
    gObjectEyeView->SetObject(&unit);
    unit.m_flags |= kFlagAimHeight; // a unit without a turret of its own looks along its body
    gObjectEyeView->Apply();
    EXPECT_EQ(gObjectEyeView->m_yaw, 300);

    // The object is destroyed: one message, and the behind-turret camera from the next frame.
    unit.m_hitPoints = 0;
    gObjectEyeView->Apply();
    EXPECT_EQ(gCurrentCamera, gObjectView);
    EXPECT_STREQ(messages.Newest(1), "Wraith view");
    EXPECT_EQ(messages.Queued(1), 1);
    // With no previous camera it stays current and keeps posting, which the ticker drops as a repeat
    // of the text on show.
    messages.TakeNext(messages.m_current);
    gPreviousCamera = nullptr;
    gCurrentCamera = gObjectEyeView;
    gObjectEyeView->Apply();
    gObjectEyeView->Apply();
    EXPECT_EQ(gCurrentCamera, gObjectEyeView);
    EXPECT_EQ(messages.Queued(1), 0);
    gHudMessages = nullptr;
}

TEST_F(CameraTest, FreeCameraShowsItsStoredPose) {
    const float at[3] = {100.0f, -20.0f, 200.0f};
    gFreeView->Set(at, 3000, -40); // kept as given, and no ground rule
    gFreeView->Apply();
    EXPECT_EQ(gFreeView->m_eye[1], -20.0f);
    EXPECT_EQ(gFreeView->m_yaw, 3000);
    EXPECT_EQ(gFreeView->m_pitch, -40);
    EXPECT_EQ(gFreeView->m_roll, 0);
    EXPECT_EQ(gViewPyramid.eye[1], -20.0f);
}

class ChaseTest : public CameraTest {
protected:
    void Fly(int32_t elapsed) {
        gFrameTick = 500 + elapsed;
        gChaseView->Apply();
    }
    void ExpectEyeAt(const float* p) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(gChaseView->m_eye[i], p[i], 0.05f) << i;
    }
    const float m_start[3] = {40000.0f, 900.0f, 40000.0f};
    const float m_centre[3] = {41000.0f, 100.0f, 42000.0f};
};

TEST_F(ChaseTest, FliesFromTheStartIntoALoopRoundTheCentre) {
    gFrameTick = 500;
    gChaseView->Follow(m_start, m_centre, 0, 60.0f);
    // The first ring point lies behind the centre (heading 0: on its -z side), 1300 to 4000 away,
    // between 100 below and 1000 above the ground (0 here) plus the height.
    const float* p1 = gChaseView->m_points[1];
    EXPECT_NEAR(p1[0], m_centre[0], 0.01f);
    EXPECT_LE(p1[2], m_centre[2] - 1300.0f);
    EXPECT_GE(p1[2], m_centre[2] - 4000.0f);
    for (int k : {1, 2, 4, 5, 7, 8}) {
        EXPECT_GE(gChaseView->m_points[k][1], -40.0f) << k;
        EXPECT_LE(gChaseView->m_points[k][1], 1060.0f) << k;
    }
    // Each joint is the midpoint of its neighbours.
    EXPECT_NEAR(gChaseView->m_points[3][0], (gChaseView->m_points[2][0] + gChaseView->m_points[4][0]) / 2,
                0.01f);

    Fly(0);
    ExpectEyeAt(m_start);
    EXPECT_EQ(gChaseView->m_entering, 1);
    Fly(69); // still on the entry segment, close to its end
    float end[3];
    for (int i = 0; i < 3; ++i) {
        end[i] = gChaseView->m_points[3][i];
        EXPECT_NEAR(gChaseView->m_eye[i], end[i], 150.0f);
    }
    Fly(70);
    ExpectEyeAt(gChaseView->m_points[3]);
    EXPECT_EQ(gChaseView->m_entering, 0);
    Fly(210);
    ExpectEyeAt(gChaseView->m_points[0]);
    Fly(280);
    ExpectEyeAt(gChaseView->m_points[3]);
    Fly(140);
    ExpectEyeAt(gChaseView->m_points[6]);
    // The eye always looks at the centre.
    const float dx = m_centre[0] - gChaseView->m_eye[0], dz = m_centre[2] - gChaseView->m_eye[2];
    EXPECT_NEAR(Radians(gChaseView->m_yaw),
                std::atan2(dx, dz) < 0 ? std::atan2(dx, dz) + 6.2831853 : std::atan2(dx, dz), 0.01);
}

// The revived Wraith takes the heading the loop's camera has when the player asks, so the loop must
// come out alike wherever the process's rand stands (it is seeded from the time of day): the same
// start tick gives the same loop, another tick another.
TEST_F(ChaseTest, TheLoopIsChosenByTheTickItStartsOnNotByTheProcessRand) {
    auto loop = [&](uint32_t seed, int32_t tick) {
        plat::CrtSrand(seed);
        gCurrentTick = tick;
        gChaseView->Follow(m_start, m_centre, 0, 60.0f);
        std::vector<float> points;
        for (const auto& p : gChaseView->m_points) points.insert(points.end(), p, p + 3);
        return points;
    };
    const std::vector<float> first = loop(7, 300);
    EXPECT_EQ(loop(1234567, 300), first);
    EXPECT_NE(loop(7, 301), first);
}

TEST_F(ChaseTest, KeepsAboveTheGroundAndPitchesTowardTheCentre) {
    const float low[3] = {40000.0f, -500.0f, 40000.0f};
    gFrameTick = 500;
    gChaseView->Follow(low, m_centre, 0, 0.0f);
    Fly(0);
    EXPECT_EQ(gChaseView->m_eye[1], 50.0f); // lifted before the direction is measured
    // The centre 50 above the lifted eye at ~2236 units: a small pitch up, which is negative.
    const double s = 50.0 / std::sqrt(1000.0 * 1000.0 + 50.0 * 50.0 + 2000.0 * 2000.0);
    EXPECT_NEAR(gChaseView->m_pitch, -std::asin(s) * 1024.0 / 3.14159265, 1.0);
    EXPECT_LT(gChaseView->m_pitch, 0);

    // s = 0.9 still takes the coarse table; just above it the fine one from its start.
    EXPECT_EQ(PitchFromElevationSine(0.9f), -gArcSinTable[1945]);
    EXPECT_EQ(PitchFromElevationSine(0.90001f), -gArcSinFineTable[0]);
    EXPECT_EQ(PitchFromElevationSine(-0.90001f), gArcSinFineTable[0]);
    EXPECT_EQ(PitchFromElevationSine(1.0f), -512); // straight up
}

TEST_F(CameraTest, WraithCarriesTheCamerasOnItsHeadAndGunParts) {
    Wraith wraith;
    ModelArt* hull = new ModelArt("hull");
    ModelArt* head = new ModelArt("head");
    ModelArt* gun = new ModelArt("gun");
    head->PushChild(gun);
    hull->PushChild(head);
    wraith.m_art = hull;
    head->m_modelMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 30}, {0, 0, 1, 0}}};
    gun->m_modelMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 15}}};
    hull->m_modelMatrix = Matrix34{{{1, 0, 0, 9000}, {0, 1, 0, 200}, {0, 0, 1, 9000}}};
    ASSERT_EQ(MountOf(&wraith), static_cast<CameraMount*>(&wraith));
    MountedView gunCamera(&wraith);
    gunCamera.Apply();
    EXPECT_NEAR(gunCamera.m_eye[1], 230.0f, 0.01f);  // 30 up the head
    EXPECT_NEAR(gunCamera.m_eye[2], 9055.0f, 0.01f); // 15 along the gun and 40 ahead of it
    wraith.m_recoil = 50.0f;
    wraith.ResetGunRecoil();
    EXPECT_EQ(wraith.m_recoil, 0.0f);
    // The lean fades out as the gun goes down.
    wraith.m_lean = 28;
    const int32_t leans[][2] = {{0, 28}, {-112, 28}, {-284, 28}, {-200, 14}, {-285, 0}};
    for (const auto& c : leans) {
        wraith.m_drawnGunPitch = static_cast<int16_t>(c[0]);
        EXPECT_EQ(wraith.GetViewRollOffset(), c[1]) << c[0];
    }
    wraith.m_art = nullptr;

    // A manned citadel turret: its camera 70 up and 120 along the gun, looking along the head.
    const float turretExtents[3] = {100.0f, 100.0f, 100.0f}, noPivot[3] = {0.0f, 0.0f, 0.0f};
    CitadelTurret turret(turretExtents, 150.0f, nullptr, 0, 0, 0, nullptr, noPivot, noPivot, noPivot);
    turret.m_art = hull;
    turret.m_drawnBarrelPitch = 12;
    turret.m_drawnTurretRelativeYaw = 256;
    turret.m_drawnYaw = 2000;
    turret.m_recoil = 30.0f;
    gAttachedView->SetObject(&turret);
    SetCurrentCamera(gAttachedView);
    EXPECT_EQ(turret.m_recoil, 0.0f);
    gAttachedView->Apply();
    EXPECT_NEAR(gAttachedView->m_eye[0], 9000.0f, 0.01f);
    EXPECT_NEAR(gAttachedView->m_eye[1], 300.0f, 0.01f);  // 200 + 30 up the head + 70
    EXPECT_NEAR(gAttachedView->m_eye[2], 9135.0f, 0.01f); // 15 along the gun + 120
    EXPECT_EQ(gAttachedView->m_yaw, (256 + 2000) & 0x7ff);
    EXPECT_EQ(gAttachedView->m_pitch, 12);
    turret.m_art = nullptr;
    DestroyModelTree(hull);
}

} // namespace
