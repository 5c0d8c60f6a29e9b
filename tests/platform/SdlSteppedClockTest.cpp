// The window's stepped clock as the message loop drives it: an idle turn moves it a step, a sleep and
// a wait by their time, and a timeline's entry is played on the first step past its time. Handling
// the messages that wait is no idle turn: a key the timeline presses makes key messages, and the
// key's release must still come a tick after its press. The clock is held to real time from below.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/clock/sdl/SdlSteppedClock.h"
#include "platform/window/ScriptTimeline.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlWindowBackend.h"

using namespace plat;

namespace {

constexpr uint32_t kStepMs = 32;

struct SteppedWindow : ::testing::Test {
    SdlSteppedClock clock{kStepMs};
    GameWindowQueue queue;
    sdl::SdlWindowBackend backend;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SetClock(&clock);
        backend.SetSteppedClock(&clock);
        queue.SetBackend(&backend);
    }
    void TearDown() override {
        queue.SetBackend(nullptr);
        SetClock(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
};

TEST_F(SteppedWindow, AnIdleTurnStepsItAndASleepOrAWaitMovesItByItsTime) {
    Msg m;
    EXPECT_FALSE(queue.Peek(m, true));
    EXPECT_EQ(NowMs(), kStepMs);
    SleepMs(5);
    EXPECT_EQ(NowMs(), kStepMs + 5);
    // A wait for nothing passes its whole time on the clock, and no more.
    EXPECT_EQ(queue.WaitAny({}, 50), -1);
    EXPECT_EQ(NowMs(), kStepMs + 5 + 50);
}

TEST_F(SteppedWindow, TheEmptyLookThatEndsTheHandlingOfMessagesIsNoIdleTurn) {
    Msg m;
    queue.Post(WM_KEYDOWN, 'W', 1);
    queue.Post(WM_CHAR, 'w', 1);
    EXPECT_TRUE(queue.Peek(m, false));
    EXPECT_TRUE(queue.Peek(m, true));
    EXPECT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_FALSE(queue.Peek(m, true)); // the queue is drained: the same turn
    EXPECT_EQ(NowMs(), 0u);
    EXPECT_EQ(queue.WaitAny({}, 0), -1); // the next turn finds nothing to do
    EXPECT_EQ(NowMs(), kStepMs);
    EXPECT_FALSE(queue.Peek(m, true));
    EXPECT_EQ(NowMs(), 2 * kStepMs);
    // After a message the loop's poll ends the drain as a Peek does.
    queue.Post(WM_KEYUP, 'W', 1);
    EXPECT_EQ(queue.WaitAny({}, 0), 0);
    EXPECT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(queue.WaitAny({}, 0), -1);
    EXPECT_EQ(NowMs(), 2 * kStepMs);
}

TEST_F(SteppedWindow, AfterASlowStretchItGoesOnAtRealSpeedRatherThanRacingToCatchUp) {
    constexpr int32_t kSteps = 5;
    Msg m;
    EXPECT_FALSE(queue.Peek(m, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kStepMs)); // the program works a while
    EXPECT_FALSE(queue.Peek(m, true));                                    // this step finds the clock behind
    const auto from = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kSteps; ++i) EXPECT_FALSE(queue.Peek(m, true));
    // Each step waits for its real time again (a loaded machine only makes them longer).
    EXPECT_GE(std::chrono::steady_clock::now() - from, std::chrono::milliseconds((kSteps - 1) * kStepMs));
    EXPECT_EQ(NowMs(), (kSteps + 2) * kStepMs);
}

TEST_F(SteppedWindow, ATimelinesEntryIsPlayedOnTheFirstStepPastItsTime) {
    constexpr uint32_t kQuitAt = 100;
    std::vector<ScriptEntry> entries;
    ASSERT_TRUE(ParseScript("quit@" + std::to_string(kQuitAt), &entries));
    ASSERT_TRUE(backend.SetScript(entries));
    Msg m;
    EXPECT_FALSE(queue.Get(m));
    EXPECT_EQ(m.message, WM_QUIT);
    // The loop stands still between its turns: it reaches the entry in whole steps, the first past it.
    EXPECT_EQ(NowMs() % kStepMs, 0u);
    EXPECT_GE(NowMs(), kQuitAt);
    EXPECT_LT(NowMs(), kQuitAt + kStepMs);
}

// A wait holds the entries after it, whatever the clock does meanwhile, and they follow the file's
// coming at their distance from the wait.
TEST_F(SteppedWindow, AWaitHoldsTheTimelineUntilItsFileIsThere) {
    constexpr uint32_t kWaitAt = 32, kQuitAfterWait = 64;
    constexpr int32_t kHeldSteps = 10;
    const std::string file = testing::TempDir() + "stepped_wait_" + std::to_string(getpid());
    std::remove(file.c_str());
    std::vector<ScriptEntry> entries;
    ASSERT_TRUE(ParseScript("wait-file:" + file + "@" + std::to_string(kWaitAt) + ",quit@" +
                                std::to_string(kWaitAt + kQuitAfterWait),
                            &entries));
    ASSERT_TRUE(backend.SetScript(entries));
    Msg m;
    for (int32_t i = 0; i < kHeldSteps; ++i) EXPECT_FALSE(queue.Peek(m, true));
    EXPECT_GE(NowMs(), kWaitAt + kQuitAfterWait + kStepMs);
    std::fclose(std::fopen(file.c_str(), "w"));
    const uint32_t fileAt = NowMs();
    EXPECT_FALSE(queue.Get(m));
    std::remove(file.c_str());
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_GE(NowMs(), fileAt + kQuitAfterWait);
    EXPECT_LE(NowMs(), fileAt + kQuitAfterWait + 2 * kStepMs);
}

} // namespace
