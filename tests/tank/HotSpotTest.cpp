/*
 * Drives clickable rectangles on their own and in a list, without a window or real input. Presses
 * and releases reach two free callbacks that log signed parameters in gCalls, so one vector shows
 * which callbacks ran, in what order and with what value. Tooltip timing reads a virtual clock
 * that moves only when a test advances it. The log and the installed clock are global, so the
 * fixture resets both around each of its tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/Bitmaps.h"
#include "frame/ScreenFont.h"
#include "platform/clock/Clock.h"
#include "platform/clock/headless/VirtualClock.h"
#include "tank/HotSpot.h"
#include "tank/HotSpotList.h"

namespace {

std::vector<int32_t> gCalls; // +parameter for a press callback, -parameter for a release callback
void OnPress(int32_t p) {
    gCalls.push_back(p);
}
void OnRelease(int32_t p) {
    gCalls.push_back(-p);
}

class HotSpotTest : public testing::Test {
protected:
    void SetUp() override {
        BuildGlyphMap();
        gCalls.clear();
        // The installed clock is a member of the fixture, so TearDown has to take it out again
        // before the member dies with the fixture.
        plat::SetClock(&m_clock);
    }
    void TearDown() override { plat::SetClock(nullptr); }
    // left 10, bottom 40, right 50, top 20
    template <class T> std::unique_ptr<T> Make() {
        // The constructor takes left, bottom, right, top, and y grows downward: bottom 40 is
        // larger than top 20. The press and release parameters differ so that a callback given the
        // wrong one shows in gCalls.
        auto b = std::make_unique<T>(10, 40, 50, 20, OnPress, OnRelease, "OK");
        b->SetPressParameter(7);
        b->SetReleaseParameter(9);
        return b;
    }
    plat::VirtualClock m_clock{5000};
};

TEST_F(HotSpotTest, EdgesAreInsideForPressReleaseAndHover) {
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The first three cases lie on corners or edge lines' ends, the fourth is in the middle, and
    // the last four are one pixel beyond each side in turn.
    for (const Case& c :
         {Case{10, 20, true}, Case{50, 40, true}, Case{10, 40, true}, Case{30, 30, true}, Case{9, 30, false},
          Case{51, 30, false}, Case{30, 19, false}, Case{30, 41, false}}) {
        // A fresh button for each case, because hovering and pressing leave state behind that
        // would change the next answers.
        auto b = Make<PushHotSpot>();
        EXPECT_EQ(b->HoverTest(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(b->Press(c.x, c.y), c.inside);
        // Forced on so that the outside points reach the release path too; their own Press was
        // refused. The log is then emptied of the 7 an inside Press has left.
        b->SetPressed(1);
        gCalls.clear();
        EXPECT_EQ(b->Release(c.x, c.y), 1);
        EXPECT_EQ(gCalls, c.inside ? std::vector<int32_t>{-9} : std::vector<int32_t>{});
    }
}

TEST_F(HotSpotTest, PushButtonPressAndRelease) {
    auto b = Make<PushHotSpot>();
    EXPECT_EQ(b->Release(30, 30), 0); // not pressed
    EXPECT_EQ(b->Press(30, 30), 1);
    EXPECT_TRUE(b->Pressed());
    EXPECT_EQ(b->Release(30, 30), 1);
    EXPECT_EQ(gCalls, (std::vector<int32_t>{7, -9}));
    // A release outside clears the mark without the callback and still reports it took the release.
    b->Press(30, 30);
    EXPECT_EQ(b->Release(200, 200), 1);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(gCalls, (std::vector<int32_t>{7, -9, 7}));
    // Disabled: presses are ignored, but a button pressed before still takes its release.
    b->Press(30, 30);
    b->SetEnabled(0);
    EXPECT_EQ(b->Press(30, 30), 0);
    EXPECT_EQ(b->Release(30, 30), 1);
    // The second 7 belongs to the press released outside, which logged no -9. The third is the
    // press made before disabling, and the refused press adds nothing.
    EXPECT_EQ(gCalls, (std::vector<int32_t>{7, -9, 7, 7, -9}));
}

TEST_F(HotSpotTest, ToggleButtonFlipsOnEveryPressInside) {
    // The last argument starts the toggle pressed: the refused press at x 60 leaves it so, and the
    // first press inside turns it off.
    auto b =
        std::make_unique<ToggleHotSpot>(10, 40, 50, 20, OnPress, OnRelease, nullptr, nullptr, nullptr, 1);
    b->SetPressParameter(3);
    b->SetReleaseParameter(4);
    EXPECT_EQ(b->Press(60, 30), 0);
    EXPECT_TRUE(b->Pressed());
    EXPECT_EQ(b->Press(30, 30), 1);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(b->Release(30, 30), 1); // released whether pressed or not
    EXPECT_EQ(b->Press(30, 30), 1);
    EXPECT_TRUE(b->Pressed());
    EXPECT_EQ(b->Release(30, 30), 1);
    // Unlike a push button, the toggle decides a release by position alone, so one outside returns
    // 0 and logs nothing.
    EXPECT_EQ(b->Release(60, 30), 0);
    b->SetEnabled(0);
    EXPECT_EQ(b->Press(30, 30), 0);
    EXPECT_EQ(gCalls, (std::vector<int32_t>{3, -4, 3, -4}));
}

TEST_F(HotSpotTest, TooltipAfterAHundredMillisecondsOfRestOverAnEnabledButton) {
    auto b = Make<PushHotSpot>();
    b->SetTooltip("fire the mortar");
    EXPECT_EQ(b->HoverTest(30, 30), 1);
    EXPECT_EQ(b->HoverTest(31, 30), 0); // only the entering call reports
    m_clock.Advance(99);
    EXPECT_FALSE(b->TooltipDue());
    m_clock.Advance(1);
    EXPECT_TRUE(b->TooltipDue());
    // Leaving discards the earlier rest of 100 milliseconds. After re-entry 50 is too short, and
    // 50 + 50 makes it due.
    b->HoverTest(0, 0); // out and back in: the delay starts again
    b->HoverTest(30, 30);
    m_clock.Advance(50);
    EXPECT_FALSE(b->TooltipDue());
    m_clock.Advance(50);
    EXPECT_TRUE(b->TooltipDue());
    b->SetEnabled(0);
    EXPECT_FALSE(b->TooltipDue());
    const std::string longest(100, 't');
    b->SetTooltip(longest.c_str());
    // A tooltip is cut to 63 characters, not refused, when the text is longer.
    EXPECT_EQ(std::string(b->Tooltip()), longest.substr(0, 63));

    // Entered at clock 0: the rest still has to last the hundred milliseconds.
    plat::VirtualClock zero{0};
    plat::SetClock(&zero);
    b->SetEnabled(1);
    // The pointer was last inside, so it has to leave first for the next call to count as entering
    // at clock 0.
    b->HoverTest(0, 0);
    b->HoverTest(30, 30);
    EXPECT_FALSE(b->TooltipDue());
    // With the start read as 1, clock 100 would give a rest of only 99; 101 - 1 gives the needed
    // 100.
    zero.Advance(101); // the start reads as 1
    EXPECT_TRUE(b->TooltipDue());
    // The local clock is destroyed when this body ends, before TearDown runs, so the global must
    // not keep pointing at it.
    plat::SetClock(&m_clock);
}

TEST_F(HotSpotTest, SlidingButtonArrivesAfterSeventeenFrames) {
    auto b = Make<SlidingHotSpot>();
    b->SetTooltip("slide");
    b->AddMove(100, -100);
    b->HoverTest(0, 0);
    std::vector<int32_t> steps;
    int32_t left, bottom, right, top, lastLeft = 10;
    while (b->Moving()) {
        EXPECT_EQ(b->HoverTest(35, 35), 0) << "moving buttons report no hover";
        EXPECT_FALSE(b->TooltipDue());
        // Drawing is what advances the slide, one step a call; without it this loop would not end.
        b->Draw();
        b->GetRect(&left, &bottom, &right, &top);
        steps.push_back(left - lastLeft);
        lastLeft = left;
    }
    // Each step is a quarter of the distance left, rounded down but at least 1: 100 gives 25, 75
    // gives 18, 57 gives 14. From 7 pixels on the steps are all 1, and the seventeen add up to
    // exactly 100.
    EXPECT_EQ(steps, (std::vector<int32_t>{25, 18, 14, 10, 8, 6, 4, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(left, 110);
    EXPECT_EQ(top, -80);
    EXPECT_EQ(b->HoverTest(130, -70), 1); // stopped: hovering works again
}

// Images come bottom row first with rows padded to four bytes; the button keeps them upright and
// packed, and its recoloured copies give the face colour 110 the colour 102.
TEST_F(HotSpotTest, ImagesAreCopiedUprightPackedAndRecoloured) {
    uint8_t normalPixels[] = {1, 2, 110, 0, 4, 5, 6, 0}; // 3 x 2, pitch 4: bottom row {1, 2, 110}
    uint8_t pressedPixels[] = {9, 9, 9, 0, 8, 110, 8, 0};
    BitmapInfo normal{3, 2, 4, normalPixels};
    BitmapInfo pressed{3, 2, 4, pressedPixels};
    PushHotSpot b(0, 10, 10, 0, nullptr, nullptr, nullptr, &normal, &pressed);
    // Indices 0 and 1 hold the normal and pressed images, 2 and 3 their recoloured copies. The
    // second source row comes first here and the padding byte is gone, so each image is 3 x 2 = 6
    // bytes.
    EXPECT_EQ(b.ImagePixels(0), (std::vector<uint8_t>{4, 5, 6, 1, 2, 110}));
    EXPECT_EQ(b.ImagePixels(1), (std::vector<uint8_t>{8, 110, 8, 9, 9, 9}));
    EXPECT_EQ(b.ImagePixels(2), (std::vector<uint8_t>{4, 5, 6, 1, 2, 102}));
    EXPECT_EQ(b.ImagePixels(3), (std::vector<uint8_t>{8, 102, 8, 9, 9, 9}));
    PushHotSpot half(0, 10, 10, 0, nullptr, nullptr, nullptr, &normal, nullptr); // images only as a pair
    EXPECT_TRUE(half.ImagePixels(0).empty());
}

TEST_F(HotSpotTest, RescaleBetweenTheTwoLayouts) {
    auto b = Make<PushHotSpot>();
    b->Rescale(1);
    int32_t left, bottom, right, top;
    b->GetRect(&left, &bottom, &right, &top);
    // Layout 1 doubles x and multiplies y by 2.4: 40 becomes 96 and 20 becomes 48. These values
    // convert without a remainder, so the way back gives the starting rectangle exactly.
    EXPECT_EQ((std::vector<int32_t>{left, bottom, right, top}), (std::vector<int32_t>{20, 96, 100, 48}));
    b->Rescale(0);
    b->GetRect(&left, &bottom, &right, &top);
    EXPECT_EQ((std::vector<int32_t>{left, bottom, right, top}), (std::vector<int32_t>{10, 40, 50, 20}));
}

// Counts the buttons alive, so a refused one can be seen freed.
int32_t gAlive = 0;
class CountedHotSpot : public PushHotSpot {
public:
    CountedHotSpot(int32_t left, int32_t top)
        : PushHotSpot(left, top + 10, left + 10, top, OnPress, OnRelease) {
        ++gAlive;
    }
    // The list owns its buttons through the base type, so the count drops only because destruction
    // is virtual.
    ~CountedHotSpot() override { --gAlive; }
};

TEST_F(HotSpotTest, ListHoldsTwoHundredFiftySixButtonsAndFreesTheOneItRefuses) {
    {
        // The inner block ends the list's life before the last check, which shows that its
        // destructor frees the 255 buttons still held.
        HotSpotList list;
        for (int32_t i = 0; i < kHotSpotListLimit; ++i)
            EXPECT_TRUE(list.Add(std::make_unique<CountedHotSpot>(0, 0)));
        EXPECT_FALSE(list.Add(std::make_unique<CountedHotSpot>(0, 0)));
        EXPECT_EQ(list.Count(), 256);
        EXPECT_EQ(gAlive, 256);
        // Indices outside the list are ignored by RemoveAt and give null from At; 256 is the first
        // one past the end.
        list.RemoveAt(300);
        list.RemoveAt(-1);
        EXPECT_EQ(list.At(256), nullptr);
        list.RemoveAt(0);
        EXPECT_EQ(gAlive, 255);
    }
    EXPECT_EQ(gAlive, 0);
}

TEST_F(HotSpotTest, ListResolvesOverlapsInOrderAndSlidesOnlySlidingButtons) {
    HotSpotList list;
    // Both buttons cover the same rectangle, so only their order in the list decides which takes a
    // press.
    list.Add(Make<PushHotSpot>());
    list.Add(Make<SlidingHotSpot>());
    list.At(1)->SetPressParameter(8);
    EXPECT_EQ(list.Press(30, 30), list.At(0));
    EXPECT_EQ(list.Press(100, 100), nullptr);
    list.At(0)->SetEnabled(0); // the next in order takes it
    EXPECT_EQ(list.Press(30, 30), list.At(1));
    list.ClearButtonStates();
    EXPECT_FALSE(list.At(1)->Pressed());
    list.Slide(40, 0);
    // Completes the move at once, with no frames drawn: the sliding button goes from left 10 to 50
    // while the push button stays at 10.
    list.FinishSlides();
    int32_t left, bottom, right, top;
    list.At(0)->GetRect(&left, &bottom, &right, &top);
    EXPECT_EQ(left, 10);
    list.At(1)->GetRect(&left, &bottom, &right, &top);
    EXPECT_EQ(left, 50);
    // The point is inside the moved button, now 50 to 90 across, so the null comes from the
    // cleared pressed state and not from a miss.
    EXPECT_EQ(list.Release(55, 30), nullptr); // nothing pressed any more
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
