// The earlier build's demonstration mission as a player reaches it: started without the intro, the
// single-player menu, play demo with its six buttons, then "mission1"; the recorded win played in it
// ends the mission won, with the success sound and the log's word of the side's end. The win
// (mission1-win.timeline, its times counted from the mission's start) was recorded on this program by
// DemoMission.RecordTheWin, which plays the sample mission's win plan (MissionPlan.h) with
// HALVOREN_RECORD_WIN=<file> set and writes the keys it pressed into the file.
#include <fstream>
#include <iterator>
#include <vector>

#include "MissionPlan.h"
#include "RecordedTimeline.h"
#include "frame/ErrorLog.h"
#include "frame/KeyNavList.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "platform/clock/Clock.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMessages.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kSingleAt = 400, kDemoAt = 1000, kMissionAt = 1600;
constexpr int32_t kSingleRow = 0, kDemoRow = 2, kMissionRow = 3;
constexpr int32_t kButtonInside = 20;
constexpr uint32_t kRunMs = 200000;
// Two frame steps, each frame at most one tick: two frames a tick, and five every four ticks.
constexpr uint32_t kFrameStepsMs[] = {16, 25};
constexpr int32_t kChecksumEvery = 128;
constexpr const char* kWinTimeline = "mission1-win.timeline";
constexpr const char* kRecordSetting = "HALVOREN_RECORD_WIN";

struct Seen {
    int32_t trainingButtons = -1;
    std::string level;
    int32_t quitTick = -1, succeeded = -1;
    std::string endText, hudText;
    bool heardSucceeded = false;
    int32_t stateAfter = -1;
    std::vector<int32_t> sums; // every 128th tick
};

struct DemoMission : FrontEnd {
    Seen seen;
    std::string timeline;
    missionplan::PlanRecorder* recorder = nullptr; // plays the win's plan instead, when recording it
    bool started = false;
    int32_t next = kChecksumEvery;

    void ClickButton(uint32_t ms, int32_t menu, int32_t row) {
        const MenuButtonPlace at = MenuButtonAt(menu, row);
        ClickAt(ms, at.x + kButtonInside, at.y + kButtonInside);
    }
    void LookAtMission() {
        HumanPlayer* side = LocalHumanSide();
        if (!side || !side->m_wraith) return;
        if (!started) {
            started = true;
            seen.level = gLevelName;
            std::string shifted;
            const uint32_t since = plat::NowMs() - gMissionStartTime;
            if (!recorder && (!ShiftTimeline(timeline, -int64_t{since}, &shifted) || !h->AddScript(shifted)))
                ADD_FAILURE() << "the timeline does not fit " << since << " ms after the start";
        }
        if (recorder) recorder->Look(h, side, dynamic_cast<Wraith*>(side->m_wraith));
        if (gCurrentTick >= next) {
            seen.sums.push_back(ComputeWorldChecksum());
            next += kChecksumEvery;
        }
        for (const std::string& sound : Heard())
            seen.heardSucceeded = seen.heardSucceeded || sound == "misssucc";
        if (seen.quitTick < 0 && side->m_quitTick >= 0) {
            seen.quitTick = side->m_quitTick;
            seen.succeeded = side->m_stats.m_succeeded;
            seen.endText = gEndText;
            seen.hudText = gHudMessages ? gHudMessages->Newest(1) : "";
        }
    }
    void Follow() {
        h->At(1, [this] {
            if (GetShellState() == kShellTrainingMenu && gKeyNavList)
                seen.trainingButtons = gKeyNavList->Count();
            if (gGamePhase == kPhaseMission) LookAtMission();
            if (seen.quitTick >= 0 && GetShellState() == kShellDebriefing) {
                for (const std::string& sound : Heard())
                    seen.heardSucceeded = seen.heardSucceeded || sound == "misssucc";
                ClickAt(1000, 320, 440);
                h->At(3000, [this] {
                    seen.stateAfter = GetShellState();
                    plat::GameWindow().PostQuit(0);
                });
                return;
            }
            Follow();
        });
    }
    std::string Log() const {
        CloseErrorLog();
        std::ifstream in(std::filesystem::path(fixtures) / "ERRORFILE.TXT");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The whole program at this frame step: the demonstration mission clicked through the menus and
    // the recorded win played in it (or, when recording, the win's plan), every frame drawn, until the
    // debriefing has been left. False when there is nothing to play.
    bool PlayWin(uint32_t step, missionplan::PlanRecorder* plan = nullptr) {
        seen = Seen{};
        started = false;
        next = kChecksumEvery;
        recorder = plan;
        if (!plan) {
            std::string why;
            timeline = RecordedTimeline(__FILE__, kWinTimeline, &why);
            if (timeline.empty()) ADD_FAILURE() << why;
            if (timeline.empty()) return false;
        }
        h->m_idleStepMs = step;
        h->m_drawEvery = 1;
        ClickButton(kSingleAt, kShellMainMenu, kSingleRow);
        ClickButton(kDemoAt, kShellSinglePlayer, kDemoRow);
        ClickButton(kMissionAt, kShellTrainingMenu, kMissionRow);
        Follow();
        h->At(kRunMs, [] { plat::GameWindow().PostQuit(0); });
        EXPECT_EQ(Run({"-dontshowintro"}), 0);
        return true;
    }
};

TEST_F(DemoMission, RecordTheWin) {
    const char* file = std::getenv(kRecordSetting);
    if (!file) GTEST_SKIP() << "records only with " << kRecordSetting << "=<file>";
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    missionplan::PlanRecorder plan;
    PlayWin(kFrameStepsMs[0], &plan);
    EXPECT_EQ(seen.succeeded, 1) << "the plan did not win: nothing written";
    if (seen.succeeded == 1) std::ofstream(file, std::ios::trunc) << plan.timeline << "\n";
}

// The win at two frame steps: the same checksums every 128th tick, the same ending.
TEST_F(DemoMission, PyxenWinsMissionOneFromThePlayDemoMenuAlikeAtTwoFrameSteps) {
    std::vector<Seen> runs;
    for (uint32_t step : kFrameStepsMs) {
        SCOPED_TRACE(testing::Message() << "frame step " << step << " ms");
        SetUp();
        if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
        ASSERT_TRUE(PlayWin(step));
        EXPECT_EQ(seen.trainingButtons, 6);
        EXPECT_EQ(seen.level, "sahara.lfl");
        EXPECT_GE(seen.quitTick, 0) << "the mission never ended";
        EXPECT_EQ(seen.succeeded, 1);
        EXPECT_EQ(seen.endText, "The Imperium's citadel is yours.");
        EXPECT_EQ(seen.hudText, "Mission succeeded!");
        EXPECT_TRUE(seen.heardSucceeded);
        EXPECT_EQ(seen.stateAfter, kShellTrainingMenu);
        EXPECT_NE(Log().find("Player 0 set time to die to"), std::string::npos);
        runs.push_back(seen);
        TearDown();
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GE(runs[0].sums.size(), 10u);
    EXPECT_EQ(runs[0].sums, runs[1].sums);
    EXPECT_EQ(runs[0].quitTick, runs[1].quitTick);
}

} // namespace
