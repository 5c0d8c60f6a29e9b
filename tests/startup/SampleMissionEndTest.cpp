// The sample mission played to its end on the headless backend from the front end on, as a player
// starts it: quick start is entered through the timeline's state entry, the sample level chosen among
// the campaign levels and launched; the Wraith is left alone under the Imperium's turret by the base
// square and the script's ten minutes run out. The mission is lost with the script's text, the
// failure's sound and HUD line, and the debriefing shows the failure banner before a click goes back
// to quick start. A second process plays it again at another frame step (10 ms and 25 ms, each frame
// at most one tick): both must take the same checksums every 128th tick and see the same ending.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "frame/Picture.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/FrontEndFixture.h"
#include "net/NetSession.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMessages.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kChecksumEvery = 128;
constexpr uint32_t kFirstStepMs = 10, kSecondStepMs = 25;
constexpr const char* kStepSetting = "HALVOREN_END_STEP";
constexpr const char* kToQuickStart = "state:9@1000";
constexpr uint32_t kCampaignKindAt = 1600, kSampleItemAt = 1800, kLaunchAt = 2500;
constexpr int32_t kCampaignKindX = 96, kCampaignKindY = 175; // quick start's campaign levels button
constexpr int32_t kSampleItemX = 150, kSampleItemY = 229;    // the second level listed: the sample
constexpr int32_t kLaunchX = 264, kLaunchY = 267;            // inside the launch button
constexpr int32_t kLeaveX = 320, kLeaveY = 440;              // a click anywhere leaves the debriefing
constexpr uint32_t kLookInDebriefing = 3000, kLeaveToQuit = 2000;
constexpr uint32_t kRunMs = 640000; // the script's ten minutes and the debriefing after
constexpr int32_t kKillsView = 1;

// What a run saw; Text() is what the second process compares besides the checksums.
struct Ending {
    int32_t quitTick = -1, succeeded = -1, deaths = 0;
    std::string endText, hudText;
    bool heardSucceeded = false, heardFailed = false;
    std::string banner;
    int32_t boxes = -1, view = -1, stateAfter = -1;
    std::string Text() const {
        char text[512];
        std::snprintf(text, sizeof text, "quit %d won %d deaths %d end \"%s\" hud \"%s\" banner \"%s\"",
                      quitTick, succeeded, deaths, endText.c_str(), hudText.c_str(), banner.c_str());
        return text;
    }
};

struct MissionEnd : FrontEnd {
    std::vector<int32_t> sums;
    Ending seen;
    int32_t next = kChecksumEvery;
    bool started = false, wasDown = false, inDebriefing = false;

    uint32_t Step() const {
        const char* step = std::getenv(kStepSetting);
        return step ? static_cast<uint32_t>(std::atoi(step)) : kFirstStepMs;
    }

    // The sounds of a mission's end: success and failure.
    void Listen() {
        for (const std::string& sound : Heard()) {
            seen.heardSucceeded = seen.heardSucceeded || sound == "misssucc";
            seen.heardFailed = seen.heardFailed || sound == "missfail";
        }
    }

    void LookAtMission() {
        auto* side = dynamic_cast<HumanPlayer*>(gLocalPlayer);
        auto* wraith = side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
        if (!wraith) return;
        if (!started) {
            // Input counts from the mission's first drawn frame on; no other frame is drawn.
            started = true;
            h->DrawNextFrame();
        }
        // Each frame runs at most one tick, so the sum is taken at the tick itself.
        if (gCurrentTick >= next) {
            if (gCurrentTick != next) ADD_FAILURE() << "the checksum of tick " << next << " was missed";
            sums.push_back(ComputeWorldChecksum());
            next += kChecksumEvery;
        }
        const bool down = wraith->m_hitPoints <= 0;
        if (down && !wasDown) ++seen.deaths;
        wasDown = down;
        Listen();
        if (seen.quitTick < 0 && side->m_quitTick >= 0) {
            seen.quitTick = side->m_quitTick;
            seen.succeeded = side->m_stats.m_succeeded;
            seen.endText = gEndText;
            seen.hudText = gHudMessages ? gHudMessages->Newest(1) : "";
        }
    }

    void LookAtDebriefing() {
        inDebriefing = true;
        if (Picture* banner = DebriefBanner()) seen.banner = banner->m_name;
        int32_t boxes = 0;
        while (boxes < kDebriefBoxSlots && DebriefBox(boxes)) ++boxes;
        seen.boxes = boxes;
        seen.view = gShell ? gShell->m_debriefingMode : -1;
        ClickAt(kLookInDebriefing, kLeaveX, kLeaveY);
        h->At(kLookInDebriefing + kLeaveToQuit, [this] {
            seen.stateAfter = GetShellState();
            plat::GameWindow().PostQuit(0);
        });
    }

    // Follows the run frame by frame until the debriefing has been left.
    void Follow() {
        h->At(1, [this] {
            if (gGamePhase == kPhaseMission) LookAtMission();
            if (!inDebriefing && seen.quitTick >= 0 && GetShellState() == kShellDebriefing) {
                Listen();
                LookAtDebriefing();
                return;
            }
            Follow();
        });
    }

    // The whole program from its start at this process's frame step, quick start's sample mission
    // launched, until the debriefing has been left.
    void Play() {
        h->m_idleStepMs = Step();
        h->m_drawEvery = 0;
        ASSERT_TRUE(h->AddScript(kToQuickStart));
        ClickAt(kCampaignKindAt, kCampaignKindX, kCampaignKindY);
        ClickAt(kSampleItemAt, kSampleItemX, kSampleItemY);
        h->At(kLaunchAt - 1, [] {
            if (std::string(gLevelFileName) != "sahara.lfl")
                ADD_FAILURE() << "quick start chose " << gLevelFileName;
        });
        ClickAt(kLaunchAt, kLaunchX, kLaunchY);
        Follow();
        h->At(kRunMs, [] { plat::GameWindow().PostQuit(0); });
        Run({"-dontshowintro"});
    }

    void Report() const {
        std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), seen.Text().c_str());
    }
};

TEST_F(MissionEnd, ChildRun) {
    if (!std::getenv(kStepSetting)) GTEST_SKIP() << "runs only as the second process";
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    Play();
    Report();
}

TEST_F(MissionEnd, TheScriptsTimeOutLosesTheQuickStartMissionWithItsBannerAlikeAtTwoFrameSteps) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    Play();
    ASSERT_GE(seen.quitTick, 0) << "the mission never ended: " << seen.Text();
    EXPECT_EQ(seen.succeeded, 0);
    EXPECT_EQ(seen.endText, "Out of time.");
    EXPECT_EQ(seen.hudText, "Mission failed!");
    EXPECT_TRUE(seen.heardFailed);
    EXPECT_FALSE(seen.heardSucceeded);
    EXPECT_EQ(seen.banner, "media\\dibs\\debrief\\missionfail.bmp");
    EXPECT_GE(seen.boxes, 2);
    EXPECT_LE(seen.boxes, kDebriefBoxesMax);
    EXPECT_EQ(seen.view, kKillsView);
    EXPECT_EQ(seen.stateAfter, kShellQuickStart);
    ASSERT_GE(sums.size(), 100u);

    const ChildRun child =
        RunChildTest(std::string(kStepSetting) + "=" + std::to_string(kSecondStepMs), "MissionEnd.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), seen.Text());
}

} // namespace
