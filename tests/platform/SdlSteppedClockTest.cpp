// The window's stepped clock as the message loop drives it: an idle turn moves it a step, a sleep and
// a wait by their time, and a timeline's entry is played on the first step past its time.
#include <gtest/gtest.h>

#include <SDL.h>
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

} // namespace
