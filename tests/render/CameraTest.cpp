#include <gtest/gtest.h>

#include "frame/Display.h"
#include "frame/SineTable.h"
#include "render/AngleTables.h"
#include "render/CameraMount.h"
#include "render/CameraSet.h"
#include "render/OtherCameras.h"
#include "render/VehicleCameras.h"
#include "render/ViewMatrix.h"
#include "world/Mover.h"
#include "world/TickLoop.h"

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

    Matrix34 m_head, m_gun;
    int16_t m_gunPitch = 0;
    int32_t m_recoilResets = 0;
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitSineTable();
        InitAngleTables();
        gHalfFieldOfView = 30.0f;
        gCurrentTick = 1000;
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
    } cases[] = {{1000.0f, 1000.0f, 50.0f}, {0.0f, 1000.0f, -10.0f}, {131072.0f, 1000.0f, -10.0f}};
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

} // namespace
