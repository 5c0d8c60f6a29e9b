// The sample mission played to its end on the headless backend from the front end on, as a player
// starts it, both ways it can end.
//
// Lost: quick start is entered through the timeline's state entry, the sample level chosen among the
// campaign levels and launched; the Wraith is left alone at its start and the script's ten minutes run
// out. The mission is lost with the script's text, the failure's sound and HUD line, and the
// debriefing shows the failure banner before a click goes back to quick start. Lost by lives: the
// recorded timeline sample-lives.timeline drives the Wraith under the Imperium's turret by the base
// square from its start and after every revival; MissionEnd.RecordTheLoss records it again.
//
// Won: single, play demo and the training menu's sample mission are clicked, then the recorded
// timeline beside this file (sample-win.timeline, its times counted from the mission's start) plays
// a person's game: the Wraith grabs the neutral citadel on the base square, waits there for its tower
// and buys three tank buildings, drives over the ridge crossing to a stand-off short of the
// Imperium's citadel, fires and calls in tanks until it is destroyed; revived, it drives back, and
// once the tanks have brought down the citadel's tower and building it drives onto the empty platform
// and grabs it, which the script's objective takes as the win. The debriefing follows and a click
// goes back to the training menu. MissionEnd.RecordTheWin records the timeline again.
//
// A second process plays each again at another frame step (16 ms and 25 ms, each frame at most one
// tick), alongside the first: both must take the same checksums every 128th tick and see the same
// ending. The win draws every frame, so a drawn pose that reached a decision would part the two.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "MissionPlan.h"
#include "RecordedTimeline.h"
#include "frame/Picture.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "net/NetSession.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "platform/clock/Clock.h"
#include "platform/window/ScriptTimeline.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMessages.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kChecksumEvery = 128;
// The first step draws two frames a tick, the second five every four ticks, their frames between
// the ticks in different places.
constexpr uint32_t kFirstStepMs = 16, kSecondStepMs = 25;
constexpr const char* kStepSetting = "HALVOREN_END_STEP";
constexpr const char* kRunSetting = "HALVOREN_END_RUN"; // which run the second process plays
constexpr const char* kToQuickStart = "state:9@1000";
constexpr uint32_t kCampaignKindAt = 1600, kSampleItemAt = 1800, kLaunchAt = 2500;
constexpr int32_t kCampaignKindX = 96, kCampaignKindY = 175; // quick start's campaign levels button
constexpr int32_t kSampleItemX = 150, kSampleItemY = 229;    // the second level listed: the sample
constexpr int32_t kLaunchX = 264, kLaunchY = 267;            // inside the launch button
constexpr int32_t kLeaveX = 320, kLeaveY = 440;              // a click anywhere leaves the debriefing
constexpr uint32_t kLookInDebriefing = 3000, kLeaveToQuit = 2000;
constexpr uint32_t kRunMs = 640000; // the script's ten minutes and the debriefing after
constexpr int32_t kKillsView = 1;
constexpr int32_t kQuickStartLives = 4; // the lives quick start gives the side
// The win's road through the menus: single, play demo, then the training menu's sample mission.
constexpr uint32_t kSingleAt = 400, kDemoAt = 1000, kSampleMissionAt = 1600;
constexpr int32_t kSingleRow = 0, kDemoRow = 2, kSampleMissionRow = 3;
constexpr int32_t kButtonInside = 20; // pixels into a button from its corner
constexpr const char* kWinTimeline = "sample-win.timeline";
constexpr const char* kLivesTimeline = "sample-lives.timeline";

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

// --- Recording the win again -------------------------------------------------------------------
// When the game's behaviour changes on purpose the recorded win may no longer win. With
// HALVOREN_RECORD_WIN=<file> set, MissionEnd.RecordTheWin plays the win's plan by looking at the
// mission each tick (drive, buy, call in, wait for the tanks, grab) and writes the keys it pressed as
// a timeline into the file, each entry on a tick boundary counted from the mission's start, the way
// the win test plays it back, every frame drawn (the view locks the player's target on what it shows).

constexpr const char* kRecordSetting = "HALVOREN_RECORD_WIN";
// The loss's plan (the same recorder, `lose` set) is recorded by MissionEnd.RecordTheLoss with
// HALVOREN_RECORD_LIVES=<file>, in the lost run's own way.
constexpr const char* kRecordLivesSetting = "HALVOREN_RECORD_LIVES";
using missionplan::PlanRecorder;

struct MissionEnd : FrontEnd {
    std::vector<int32_t> sums;
    Ending seen;
    int32_t next = kChecksumEvery;
    bool started = false, wasDown = false, inDebriefing = false;
    std::string timeline;             // the keys played from the mission's start; empty for none
    PlanRecorder* recorder = nullptr; // plays a plan (the win's or the loss's) instead, when recording it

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
        auto* side = LocalHumanSide();
        auto* wraith = side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
        if (!wraith) return;
        if (!started) {
            // Input counts from the mission's first drawn frame on; the lost runs draw no other.
            started = true;
            h->DrawNextFrame();
            if (!timeline.empty()) {
                std::string shifted;
                const uint32_t since = plat::NowMs() - gMissionStartTime;
                if (!ShiftTimeline(timeline, -int64_t{since}, &shifted) || !h->AddScript(shifted))
                    ADD_FAILURE() << "the timeline does not fit " << since << " ms after the start";
            }
        }
        if (recorder) recorder->Look(h, side, wraith);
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
    // launched (and the recorded timeline `keys`, if any, played in it), until the debriefing has
    // been left.
    void Play(const char* keys = nullptr, PlanRecorder* plan = nullptr) {
        recorder = plan;
        if (keys) {
            std::string why;
            timeline = RecordedTimeline(__FILE__, keys, &why);
            ASSERT_FALSE(timeline.empty()) << why;
        }
        h->m_idleStepMs = Step();
        h->m_drawEvery = 0;
        ASSERT_TRUE(h->AddScript(kToQuickStart));
        ClickAt(kCampaignKindAt, kCampaignKindX, kCampaignKindY);
        ClickAt(kSampleItemAt, kSampleItemX, kSampleItemY);
        h->At(kLaunchAt - 1, [] {
            if (std::string(gLevelFileName) != "SAHARA.lfl") // the list's caption names the level
                ADD_FAILURE() << "quick start chose " << gLevelFileName;
        });
        ClickAt(kLaunchAt, kLaunchX, kLaunchY);
        Follow();
        h->At(kRunMs, [] { plat::GameWindow().PostQuit(0); });
        Run({"-dontshowintro"});
    }

    void ClickButton(uint32_t ms, int32_t menu, int32_t row) {
        const MenuButtonPlace at = MenuButtonAt(menu, row);
        ClickAt(ms, at.x + kButtonInside, at.y + kButtonInside);
    }

    // The whole program from its start at this process's frame step, the training menu's sample
    // mission clicked and the recorded win played (or, when recording it, the win's plan), until the
    // debriefing has been left. Every frame is drawn, as in a window: the view decides the player's
    // target, and no drawn pose may decide anything else.
    void PlayWin(PlanRecorder* plan = nullptr) {
        recorder = plan;
        if (!plan) {
            std::string why;
            timeline = RecordedTimeline(__FILE__, kWinTimeline, &why);
            ASSERT_FALSE(timeline.empty()) << why;
        }
        h->m_idleStepMs = Step();
        h->m_drawEvery = 1;
        ClickButton(kSingleAt, kShellMainMenu, kSingleRow);
        ClickButton(kDemoAt, kShellSinglePlayer, kDemoRow);
        ClickButton(kSampleMissionAt, kShellTrainingMenu, kSampleMissionRow);
        Follow();
        h->At(kRunMs, [] { plat::GameWindow().PostQuit(0); });
        Run({"-dontshowintro"});
    }

    void Report() const {
        std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), seen.Text().c_str());
    }
};

TEST_F(MissionEnd, RecordTheWin) {
    const char* file = std::getenv(kRecordSetting);
    if (!file) GTEST_SKIP() << "records only with " << kRecordSetting << "=<file>";
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    PlanRecorder plan;
    PlayWin(&plan);
    Report();
    EXPECT_EQ(seen.succeeded, 1) << "the plan did not win: nothing written";
    if (seen.succeeded == 1) std::ofstream(file, std::ios::trunc) << plan.timeline << "\n";
}

TEST_F(MissionEnd, RecordTheLoss) {
    const char* file = std::getenv(kRecordLivesSetting);
    if (!file) GTEST_SKIP() << "records only with " << kRecordLivesSetting << "=<file>";
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    PlanRecorder plan;
    plan.lose = true;
    Play(nullptr, &plan);
    Report();
    const bool lost = seen.succeeded == 0 && seen.endText == "You lose because you ran out of lives.";
    EXPECT_TRUE(lost) << "the plan did not lose by lives: nothing written";
    if (lost) std::ofstream(file, std::ios::trunc) << plan.timeline << "\n";
}

TEST_F(MissionEnd, ChildRun) {
    if (!std::getenv(kStepSetting)) GTEST_SKIP() << "runs only as the second process";
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    const std::string run = std::getenv(kRunSetting) ? std::getenv(kRunSetting) : "";
    if (run == "win")
        PlayWin();
    else if (run == "lives")
        Play(kLivesTimeline);
    else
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

    const ChildRun child = RunChildTest(std::string(kRunSetting) + "=timeout " + kStepSetting + "=" +
                                            std::to_string(kSecondStepMs),
                                        "MissionEnd.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), seen.Text());
}

TEST_F(MissionEnd,
       TheWraithDrivenUnderTheTurretsAfterEveryRevivalLosesByLivesWithItsBannerAlikeAtTwoFrameSteps) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    Play(kLivesTimeline);
    ASSERT_GE(seen.quitTick, 0) << "the mission never ended: " << seen.Text();
    EXPECT_EQ(seen.succeeded, 0);
    EXPECT_EQ(seen.endText, "You lose because you ran out of lives.");
    EXPECT_EQ(seen.hudText, "Mission failed!");
    EXPECT_TRUE(seen.heardFailed);
    EXPECT_FALSE(seen.heardSucceeded);
    // Each revival at the side's own citadel drove back out (the first one comes back beside the
    // satellite dish, touching it) to be destroyed again.
    EXPECT_GE(seen.deaths, kQuickStartLives) << seen.Text();
    EXPECT_EQ(seen.banner, "media\\dibs\\debrief\\missionfail.bmp");
    EXPECT_GE(seen.boxes, 2);
    EXPECT_LE(seen.boxes, kDebriefBoxesMax);
    EXPECT_EQ(seen.view, kKillsView);
    EXPECT_EQ(seen.stateAfter, kShellQuickStart);
    // Five lives take well over 20 checksums' worth of ticks: enough to compare the two runs by.
    ASSERT_GE(sums.size(), 20u);

    const ChildRun child = RunChildTest(std::string(kRunSetting) + "=lives " + kStepSetting + "=" +
                                            std::to_string(kSecondStepMs),
                                        "MissionEnd.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), seen.Text());
}

TEST_F(MissionEnd, TheRecordedWinTakesTheImperiumsCitadelAndReturnsToTheTrainingMenuAlikeAtTwoFrameSteps) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    std::FILE* second = StartChildTest(std::string(kRunSetting) + "=win " + kStepSetting + "=" +
                                           std::to_string(kSecondStepMs),
                                       "MissionEnd.ChildRun");
    PlayWin();
    const ChildRun child = CollectChildTest(second);
    ASSERT_GE(seen.quitTick, 0) << "the mission never ended: " << seen.Text();
    EXPECT_EQ(seen.succeeded, 1) << seen.Text();
    EXPECT_EQ(seen.endText, "The Imperium's citadel is yours.");
    EXPECT_EQ(seen.hudText, "Mission succeeded!");
    EXPECT_TRUE(seen.heardSucceeded);
    EXPECT_FALSE(seen.heardFailed);
    EXPECT_GE(seen.deaths, 1) << "the timeline plays a revival";
    EXPECT_GE(seen.boxes, 2);
    EXPECT_LE(seen.boxes, kDebriefBoxesMax);
    EXPECT_EQ(seen.view, kKillsView);
    EXPECT_EQ(seen.stateAfter, kShellTrainingMenu);
    ASSERT_GE(sums.size(), 20u);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), seen.Text());
}

} // namespace
