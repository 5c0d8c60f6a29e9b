// The road of a normal start on the headless backend: the logos, the videos, the title and the main
// menu, with and without the game CD that holds the videos, and the keys that cut it short.
#include "FrontEndFixture.h"
#include "frame/AppWindow.h"
#include "frame/ScreenElement.h"
#include "frontend/IntroScreens.h"
#include "frontend/SmackerView.h"

namespace {

constexpr uint32_t kFrameMs = 32;

TEST_F(FrontEnd, WithoutVideosTheStartShowsTheLogoPicturesAndSkipsTheIntro) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    EXPECT_EQ(RunFor({}, 20000), 0);
    ASSERT_EQ(States(), (std::vector<int32_t>{25, 24, 26, 20, 2}));
    // Each logo and the title stay their five seconds; the intro is left on the next frame.
    for (size_t n : {0u, 1u, 3u}) {
        EXPECT_GE(Stayed(n), 5000u) << n;
        EXPECT_LE(Stayed(n), 5000u + 3 * kFrameMs) << n;
    }
    EXPECT_LE(Stayed(2), 2 * kFrameMs);
}

TEST_F(FrontEnd, WithTheCdTheLogoAndIntroVideosPlayToTheirLastFrames) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    InsertCd();
    int32_t makerFrames = 0, introFrames = 0, playingAtTheEnd = 1;
    std::function<void()> look = [&] {
        if (SmackerView* v = CurrentIntroVideo()) {
            if (GetShellState() == kShellMakerVideo) makerFrames = v->FramesShown();
            if (GetShellState() == kShellIntroVideo)
                introFrames = v->FramesShown(), playingAtTheEnd = v->m_playing;
        }
        h->At(1, look);
    };
    h->At(1, look);
    EXPECT_EQ(RunFor({}, 16000), 0);
    ASSERT_EQ(States(), (std::vector<int32_t>{25, 24, 26, 20, 2}));
    // 15 frames of 100 ms and 20 of them: each video to its end, and its end said once.
    EXPECT_EQ(makerFrames, 15);
    EXPECT_EQ(introFrames, 20);
    EXPECT_EQ(playingAtTheEnd, 0);
    EXPECT_NEAR(Stayed(1), 1500, 150);
    EXPECT_NEAR(Stayed(2), 2000, 150);
    EXPECT_GE(Stayed(3), 5000u);
}

TEST_F(FrontEnd, AKeyOnTheLogoOrInTheIntroMovesOnAtTheNextFrame) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    InsertCd();
    h->KeyAt(1000, plat::VK_SPACE, false, ' ');
    // The maker's video then plays on its own; a key in the intro goes to the title.
    h->KeyAt(1000 + 1600 + 500, plat::VK_ESCAPE, false, 27);
    EXPECT_EQ(RunFor({}, 10000), 0);
    ASSERT_GE(States().size(), 4u);
    EXPECT_EQ(States()[0], 25);
    EXPECT_NEAR(Stayed(0), 1000, 2 * kFrameMs);
    EXPECT_EQ(States()[2], 26);
    EXPECT_EQ(States()[3], 20);
    EXPECT_LE(entered[3].at - 3100, 2 * kFrameMs + 1);
}

TEST_F(FrontEnd, AClickOnThePublishersLogoMovesOnAtOnce) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    ClickAt(300, 320, 240);
    EXPECT_EQ(RunFor({}, 1000), 0);
    ASSERT_GE(States().size(), 2u);
    EXPECT_EQ(States()[1], 24);
    EXPECT_LE(Stayed(0), 380u + 2 * kFrameMs);
}

TEST_F(FrontEnd, WithoutTheIntroTheMainMenuComesFirst) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    EXPECT_EQ(RunFor({"-dontshowintro"}, 500), 0);
    EXPECT_EQ(States(), (std::vector<int32_t>{2}));
}

} // namespace

namespace {

TEST_F(FrontEnd, OnlyTheLastRequestOfAFrameIsEnteredAndAStateWithoutAScreenShowsNothing) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    size_t elementsIn10 = 99;
    h->At(200, [] {
        SendShellState(kShellOptions);
        SendShellState(kShellSinglePlayer);
    });
    h->At(400, [] { SendShellState(10); });
    h->At(600, [&] {
        elementsIn10 = 0;
        for (ScreenElement* e = gAppWindow->m_first; e; e = e->m_next) ++elementsIn10;
    });
    RunFor({"-dontshowintro"}, 700);
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 3, 10}));
    // The single-player menu is gone and nothing took its place.
    EXPECT_EQ(elementsIn10, 0u);
}

// The other numbers that name no state, in the gap and past either end of the numbering, leave the
// screen empty too, and the menus come back after them.
TEST_F(FrontEnd, NumbersThatNameNoStateShowNothingAndTheMenusComeBack) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    auto elementsShown = [] {
        size_t n = 0;
        for (ScreenElement* e = gAppWindow->m_first; e; e = e->m_next) ++n;
        return n;
    };
    std::vector<size_t> shown;
    uint32_t at = 200;
    for (int32_t number : {21, kShellTechnology + 1, -2, 1000, int32_t{kShellMainMenu}}) {
        h->At(at, [number] { SendShellState(number); });
        h->At(at + 100, [&] { shown.push_back(elementsShown()); });
        at += 200;
    }
    RunFor({"-dontshowintro"}, at);
    // -2 is entered too, though the record of states keeps only the positive ones.
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 21, 33, 1000, 2}));
    ASSERT_EQ(shown.size(), 5u);
    for (size_t n = 0; n < 4; ++n) EXPECT_EQ(shown[n], 0u) << n;
    EXPECT_GT(shown[4], 0u);
}

} // namespace
