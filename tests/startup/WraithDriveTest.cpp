#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SampleLevelRun.h"
#include "mission/GridFile.h"
#include "net/NetSession.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward, a short turn right (toward +z), a burst of the laser, on
// forward into the wall of the course by the start slot, then the controls let go.
constexpr const char* kDrive = "key-down:UP@300,key-down:NUM0@800,key-up:NUM0@1100,"
                               "key-down:LSHIFT@1300,key-up:LSHIFT@1500,key-up:UP@3500";
constexpr uint32_t kMissionMs = 12500; // about 390 ticks: checksums at 128, 256 and 384
constexpr int32_t kPoseTick = 380;

struct Pose {
    float x = 0, y = 0, z = 0;
    int32_t yaw = 0;
    std::string Text() const {
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %d", x, y, z, yaw);
        return text;
    }
};

// The sample level as a player starts it, with the keys of kDrive pressed from the first mission frame
// on.
struct WraithDrive : SampleLevelRun {
    Pose end;
    bool posed = false, everObstructed = false, onGround = false, wallAhead = false;
    int32_t laserShots = 0;

    void Look(Wraith* w) {
        for (BasicObject* o = gLocalPlayer->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            laserShots += o->m_kind == kKindLaserShot;
        everObstructed = everObstructed || (w->m_wraithFlags & kWraithObstructed);
        if (gCurrentTick < kPoseTick || posed) return;
        posed = true;
        end = {w->m_position[0], w->m_position[1], w->m_position[2], w->m_yaw};
        const float ground = GetUnitGroundHeight(end.x, end.z);
        onGround =
            (w->m_wraithFlags & kWraithOnGround) && std::fabs(end.y - ground - w->m_halfExtents[1]) < 8.0f;
        // The cell just past the hull's front, straight ahead in +z, is the wall's.
        const float front = end.z + w->m_radius + kCellUnits / 2;
        wallAhead = TerrainCellAt(static_cast<int32_t>(end.x) >> kCellShift,
                                  static_cast<int32_t>(front) >> kCellShift)
                        .flags &
                    kTerrainTankA;
    }

    void RunMission(int32_t* exitCode) {
        Play play;
        play.keys = kDrive;
        play.mostMs = kMissionMs;
        play.look = [this] { Look(LocalWraith()); };
        *exitCode = SampleLevelRun::RunMission(play);
    }
};

TEST_F(WraithDrive, ChildRun) {
    if (!std::getenv("HALVOREN_DRIVE_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\nPOSE %s\n", JoinChecksums(sums).c_str(), end.Text().c_str());
}

TEST_F(WraithDrive, KeysDriveTheWraithIntoTheWallTheSameWayInTwoProcesses) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sums.size(), 3u);
    ASSERT_TRUE(posed);
    const float* slot = gStartSlotPositions[0];
    EXPECT_GT(end.z - slot[2], 8.0f * kCellUnits) << "it drove off its slot: " << end.Text();
    EXPECT_NE(end.yaw, 256) << "the turn did not turn it";
    EXPECT_TRUE(everObstructed);
    EXPECT_TRUE(wallAhead) << "not in front of the wall: " << end.Text();
    EXPECT_TRUE(onGround) << end.Text();
    EXPECT_GT(laserShots, 0);

    const ChildRun child = RunChildTest("HALVOREN_DRIVE_CHILD=1", "WraithDrive.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("POSE"), end.Text());
}

} // namespace
