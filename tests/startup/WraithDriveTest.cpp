#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "StartUpFixture.h"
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

// The sample level on the headless backend, as a player starts it, with the keys of kDrive pressed
// from the first mission frame on. The world's sums are taken every 128th tick.
struct WraithDrive : StartUpFixture {
    std::vector<int32_t> sums;
    Pose end;
    bool scripted = false, posed = false, everObstructed = false, onGround = false, wallAhead = false;
    int32_t laserShots = 0;

    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        h->m_drawEvery = 0;
        return true;
    }

    static Wraith* LocalWraith() {
        auto* side = dynamic_cast<HumanPlayer*>(gLocalPlayer);
        return side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
    }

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
        int32_t next = 128;
        std::function<void()> sample = [&] {
            Wraith* w = LocalWraith();
            if (gGamePhase == kPhaseMission && w) {
                if (!scripted) {
                    // Input counts from the first drawn mission frame on.
                    scripted = true;
                    h->DrawNextFrame();
                    if (!h->AddScript(kDrive)) ADD_FAILURE() << "the drive does not read";
                    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
                }
                Look(w);
                if (gCurrentTick >= next) {
                    sums.push_back(ComputeWorldChecksum());
                    next += 128;
                }
            }
            h->At(32, sample);
        };
        h->At(0, sample);
        *exitCode = Run({"sahara.lfl"});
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
