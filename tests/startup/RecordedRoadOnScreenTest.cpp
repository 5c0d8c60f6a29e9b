// A road through the menus recorded in a real window (HALVOREN_RECORD) and played back without one,
// as the README shows it: the window's run clicks single, play demo and the training menu's sample
// mission, waits in the mission and is closed; the headless run of the recording, every frame
// drawn, clicks the same buttons, reaches the same mission and is closed in it too.
// The window's clock is stepped a tick a frame, so the clicks come in the same ticks however fast the
// machine draws. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"
#include "frame/ExitCodes.h"
#include "frontend/MainMenus.h"
#include "frontend/Shell.h"
#include "platform/window/ScriptTimeline.h"

namespace {

using namespace onscreen;

constexpr int32_t kIntoButton = 20; // from a button's corner to the point clicked
// On whole ticks, as a recording writes them, so that the replay sees each entry when the window did.
constexpr int64_t kTickMs = 32;
constexpr int64_t kSingleAt = 63 * kTickMs, kPlayDemoAt = 125 * kTickMs, kMission1At = 188 * kTickMs;
constexpr int64_t kPressFor = 3 * kTickMs;
constexpr int64_t kCloseAt = 625 * kTickMs; // well inside the mission, which starts soon after its click
constexpr int64_t kLoadingSlack = 2 * kTickMs;
constexpr milliseconds kRunLimit{240000};

std::string ClickOn(int64_t ms, int32_t menu, int32_t row) {
    const MenuButtonPlace place = MenuButtonAt(menu, row);
    return "mouse-move:-2000:-2000@" + std::to_string(ms) +
           ",mouse-move:" + std::to_string(place.x + kIntoButton) + ":" +
           std::to_string(place.y + kIntoButton) + "@" + std::to_string(ms) + ",mouse-down:0@" +
           std::to_string(ms + kPressFor) + ",mouse-up:0@" + std::to_string(ms + 2 * kPressFor) + ",";
}

struct RecordedRoad : SampleLevelOnScreen {};

} // namespace

TEST_F(RecordedRoad, ARoadThroughTheMenusRecordedInTheWindowReplaysHeadless) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const fs::path recording = root / "road.txt";
    const std::string road =
        ClickOn(kSingleAt, kShellMainMenu, 0) + ClickOn(kPlayDemoAt, kShellSinglePlayer, 2) +
        ClickOn(kMission1At, kShellTrainingMenu, 3) + "close@" + std::to_string(kCloseAt);
    const Outcome window =
        Watch(kRunLimit, [](std::optional<Frame>, const std::string&) { return false; }, {"-dontshowintro"},
              {"HALVOREN_FRAME_STEP=32", "HALVOREN_FRAME_PACE=0", "HALVOREN_DEBUG_LOG=1",
               "HALVOREN_SCRIPT=" + road, "HALVOREN_RECORD=" + recording.string()});
    ASSERT_TRUE(window.ended) << window.log;
    const int64_t windowStart = MissionStartIn(window.log);
    ASSERT_GE(windowStart, 0) << "the window's run did not reach the mission:\n" << window.log;
    ASSERT_LT(windowStart, kCloseAt) << window.log;
    EXPECT_TRUE(WIFEXITED(window.status) && WEXITSTATUS(window.status) == (kExitAltF4 & 0xff))
        << DescribeStatus(window.status) << "\n"
        << window.log;

    const std::string recorded = ReadFile(recording);
    std::vector<plat::ScriptEntry> entries;
    ASSERT_TRUE(plat::ParseScript(recorded, &entries)) << recorded;

    // Played back headless from the README's command, in the same game folder.
    Child replay;
    ASSERT_TRUE(replay.Start({program, "-dontshowintro"},
                             {"HALVOREN_BACKEND=headless", "HALVOREN_DRAW_EVERY=1", "HALVOREN_DEBUG_LOG=1",
                              "HALVOREN_SCRIPT=" + recorded},
                             game, root / "replay.log"));
    int status = 0;
    const Clock::time_point until = Clock::now() + kRunLimit;
    bool ended = false;
    while (!(ended = replay.Ended(&status)) && Clock::now() < until) std::this_thread::sleep_for(kPollStep);
    if (!ended) status = replay.Stop(SIGKILL, kProgramEnd);
    const std::string log = ReadFile(root / "replay.log");
    // The two clocks step alike through the menus but not quite through the mission's loading: the
    // replay's mission starts within a tick or two of the window's.
    const int64_t replayStart = MissionStartIn(log);
    EXPECT_GT(replayStart, kMission1At) << "the recording:\n" << recorded << "\nthe replay's log:\n" << log;
    EXPECT_LE(std::abs(replayStart - windowStart), kLoadingSlack) << "the recording:\n"
                                                                  << recorded << "\nthe replay's log:\n"
                                                                  << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (kExitAltF4 & 0xff))
        << DescribeStatus(status) << "\n"
        << log;
}
