// The HUD shows the world and changes nothing in it: the sample mission run twice, in two processes,
// with one input timeline, the second run adding only the HUD's own keys (the HUD mode, the radar
// range, the weapon panel and the call-in menu opened and closed), gives the same world checksums
// every 128th tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "net/NetSession.h"
#include "sides/Player.h"
#include "startup/StartUpFixture.h"
#include "tank/Hud.h"
#include "tank/HudMode.h"
#include "world/TickLoop.h"

namespace {

constexpr const char* kChildVariable = "HALVOREN_HUD_KEYS_CHILD";

// Both runs: drive forward, a turn right, on forward, then let go. No fire, no pointer.
constexpr const char* kDrive = "key-down:UP@300,key-down:RIGHT@900,key-up:RIGHT@1300,key-up:UP@6000";
// The second run adds the HUD's keys in between: the HUD mode round its four values (F11), the radar
// range out and in (page up and down), the weapon panel (enter) and the call-in menu (right shift)
// each opened and closed again, and the one opened over the other.
constexpr const char* kHudKeys =
    "key-down:F11@500,key-up:F11@550,key-down:PG UP@700,key-up:PG UP@750,"
    "key-down:ENTER@1500,key-up:ENTER@1550,key-down:ENTER@2500,key-up:ENTER@2550,"
    "key-down:RSHIFT@3000,key-up:RSHIFT@3050,key-down:ENTER@3600,key-up:ENTER@3650,"
    "key-down:ENTER@4200,key-up:ENTER@4250,key-down:F11@4600,key-up:F11@4650,"
    "key-down:PG DN@5000,key-up:PG DN@5050,key-down:F11@5400,key-up:F11@5450,"
    "key-down:RSHIFT@7000,key-up:RSHIFT@7050,key-down:RSHIFT@8000,key-up:RSHIFT@8050";
constexpr uint32_t kMissionMs = 12800; // about 400 ticks: checksums at 128, 256 and 384

// The sample level on the headless backend, as a player starts it, every frame drawn.
struct HudDisplayOnly : StartUpFixture {
    std::vector<int32_t> sums;
    int32_t panelsSeen = 0, modesSeen = 0;

    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        h->m_drawEvery = 1;
        return true;
    }

    void RunMission(bool hudKeys, int32_t* exitCode) {
        bool scripted = false;
        int32_t next = 128, lastMode = -1;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission && gLocalPlayer) {
                if (!scripted) {
                    // Input counts from the first mission frame on.
                    scripted = true;
                    lastMode = gHudMode;
                    if (!h->AddScript(kDrive)) ADD_FAILURE() << "the drive does not read";
                    if (hudKeys && !h->AddScript(kHudKeys)) ADD_FAILURE() << "the HUD keys do not read";
                    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
                }
                panelsSeen |= (WeaponPanelFlag(0) ? 1 : 0) | (CallInMenuFlag(0) ? 2 : 0);
                if (gHudMode != lastMode) ++modesSeen, lastMode = gHudMode;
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

TEST_F(HudDisplayOnly, ChildRun) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(true, &code);
    std::printf("CHECKSUMS %s\nPANELS %d\nMODES %d\n", JoinChecksums(sums).c_str(), panelsSeen, modesSeen);
}

TEST_F(HudDisplayOnly, TheHudKeysLeaveTheWorldAsItWouldBeWithoutThem) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(false, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(panelsSeen, 0);
    EXPECT_EQ(modesSeen, 0);

    const ChildRun child = RunChildTest(std::string(kChildVariable) + "=1", "HudDisplayOnly.ChildRun");
    EXPECT_EQ(child.status, 0);
    // The keys did what they do: both panels were up, and the HUD mode went round.
    EXPECT_EQ(child.Line("PANELS"), "3");
    EXPECT_EQ(child.Line("MODES"), "3");
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
}

} // namespace
