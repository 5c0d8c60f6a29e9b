// A hit on the player's Wraith in the sample mission shakes the picture he drives by: for a few
// frames the world is drawn from beside the gun camera's settled eye, then from that eye again.
#include <cstring>

#include "SampleLevelRun.h"
#include "objects/Shot.h"
#include "objects/WeaponSpec.h"
#include "render/ViewMatrix.h"
#include "tank/CameraSet.h"
#include "tank/CameraView.h"
#include "tank/VehicleCameras.h"

namespace {

constexpr int32_t kHitAtTick = 32; // before the level's own fire first reaches the idle Wraith
constexpr uint32_t kPlayMs = 3000; // about 90 ticks: the hit and the shake's end well inside
constexpr int32_t kShotDamage = 30;

// Whether the frame's view was built from the gun camera's own eye, with nothing added.
bool DrawnFromTheSettledEye() {
    Matrix34 settled;
    BuildViewMatrix(&settled, gMountedView->m_eye, gMountedView->m_roll, gMountedView->m_pitch,
                    gMountedView->m_yaw);
    return std::memcmp(&settled, &gViewMatrix, sizeof settled) == 0;
}

TEST_F(SampleLevelRun, AHitOnThePlayersWraithShakesTheGunCameraForAMoment) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    WeaponSpec spec;
    spec.m_damage = kShotDamage;
    Shot shot;
    shot.m_spec = &spec;
    shot.m_id = kSideImperium; // an enemy's
    int32_t hitTick = -1, hitPointsLeft = 0;
    int32_t before = 0, steadyBefore = 0, shaken = 0, after = 0, steadyAfter = 0;
    Play play;
    play.mostMs = kPlayMs;
    bool drawn = false; // the frame asked for at the last look has been drawn
    play.look = [&] {
        // Every frame is drawn from here on; each look judges the one drawn since the last.
        h->DrawNextFrame();
        const bool judged = drawn;
        drawn = true;
        Wraith* wraith = LocalWraith();
        if (!judged || !wraith || gCurrentCamera != gMountedView) return;
        const bool steady = DrawnFromTheSettledEye();
        if (hitTick < 0) {
            ASSERT_EQ(wraith->m_hitPoints, wraith->GetMaxHitPoints()) << "struck before the test's hit";
            ++before;
            steadyBefore += steady;
            if (gCurrentTick < kHitAtTick) return;
            // Struck on its flank, as a turret's shell would strike it.
            const float contact[3] = {wraith->m_position[0] + wraith->m_radius, wraith->m_position[1],
                                      wraith->m_position[2]};
            wraith->TakeHit(&shot, 0.0f, 0.0f, 0.0f, contact);
            hitTick = gCurrentTick;
            hitPointsLeft = wraith->m_hitPoints;
        } else if (gCurrentTick <= hitTick + kShakeTicks) {
            shaken += !steady;
        } else if (wraith->m_hitPoints == hitPointsLeft) { // the level's own fire shakes it again later
            ++after;
            steadyAfter += steady;
        }
    };
    RunMission(play);

    ASSERT_GE(hitTick, 0) << "the mission never showed the gun camera";
    EXPECT_GT(before, 0);
    EXPECT_EQ(steadyBefore, before) << "the view shook before the hit";
    EXPECT_GT(shaken, 0) << "the hit did not shake the view";
    EXPECT_GT(after, 0);
    EXPECT_EQ(steadyAfter, after) << "the shake did not end";
}

} // namespace
