#include <gtest/gtest.h>

#include <string>

#include "HudPanelFixture.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/clock/Clock.h"
#include "platform/clock/headless/VirtualClock.h"
#include "tank/CenterMessage.h"
#include "tank/GameMode.h"
#include "world/TickLoop.h"

namespace {

class CenterMessageTest : public testing::Test {
protected:
    void SetUp() override {
        BuildGlyphMap();
        plat::SetClock(&m_clock);
        gMissionStartTime = 0;
        m_saved = {gScreenWidth, gScreenHeight, gGameMode, gFrameDrawn};
        gScreenWidth = 640, gScreenHeight = 480;
        gGameMode = kModeDriving;
        gFrameDrawn = 0;
        ClearCenterMessage();
    }
    void TearDown() override {
        gScreenWidth = m_saved[0], gScreenHeight = m_saved[1], gGameMode = m_saved[2],
        gFrameDrawn = m_saved[3];
        plat::SetClock(nullptr);
    }
    void At(int32_t tick) { m_clock.Set(static_cast<uint32_t>(tick) * 32); }
    // The box drawn at a tick: its width, or -1 once it has gone.
    int32_t WidthAt(int32_t tick) {
        At(tick);
        DrawCenterMessage();
        const CenterBox& d = gCenterMessage.drawn;
        return gCenterMessage.shown ? d.right - d.left : -1;
    }

    plat::VirtualClock m_clock;
    std::array<int32_t, 4> m_saved{};
};

TEST_F(CenterMessageTest, BoxIsCentredAtAQuarterOfTheHeightSixPixelsALine) {
    At(10);
    ShowCenterMessage(5, "ONE\nTWO LINES");
    const int32_t m = MeasureText("TWO LINES") + 1;
    const CenterBox& t = gCenterMessage.target;
    EXPECT_EQ(t.left, 320 - m / 2);
    EXPECT_EQ(t.right, 320 + (m + 1) / 2);
    EXPECT_EQ(t.top, 120 - 6);
    EXPECT_EQ(t.bottom, 120 + 6);
    EXPECT_EQ(gCenterMessage.end, 10 + 156);
}

// A 5-second box grows over 15.6 ticks without text, shows its text, and shrinks over the last
// 15.6 ticks; then it is gone.
TEST_F(CenterMessageTest, FiveSecondBoxGrowsStaysAndShrinks) {
    At(100);
    ShowCenterMessage(5, "Mission succeeded!");
    const int32_t full = gCenterMessage.target.right - gCenterMessage.target.left;
    struct Step {
        int32_t tick;
        bool text;
        bool fullSize;
    };
    int32_t last = -1;
    for (const Step& s : {Step{100, false, false}, Step{104, false, false}, Step{108, false, false},
                          Step{115, false, false}, Step{116, true, true}, Step{200, true, true},
                          Step{240, true, true}, Step{241, false, false}, Step{250, false, false}}) {
        const int32_t width = WidthAt(s.tick);
        EXPECT_EQ(gCenterMessage.textDrawn != 0, s.text) << s.tick;
        EXPECT_EQ(width == full, s.fullSize) << s.tick;
        if (s.tick <= 116) {
            EXPECT_GE(width, last) << s.tick; // growing
        }
        if (s.tick == 250) {
            EXPECT_LT(width, last); // shrinking
        }
        last = width;
    }
    EXPECT_EQ(WidthAt(100), 0);
    EXPECT_EQ(gCenterMessage.fillLevel, 24);
    EXPECT_GE(WidthAt(256), 0);
    EXPECT_EQ(WidthAt(257), -1);
}

TEST_F(CenterMessageTest, UntilClearedAndNoTimeBoxes) {
    At(500);
    ShowCenterMessage(kCenterUntilCleared, "\fWraith destroyed");
    const int32_t full = gCenterMessage.target.right - gCenterMessage.target.left;
    EXPECT_EQ(WidthAt(500), full);
    EXPECT_TRUE(gCenterMessage.textDrawn);
    EXPECT_EQ(WidthAt(2000000), full);
    HideCenterMessage();
    EXPECT_EQ(WidthAt(2000001), -1);

    At(600);
    ShowCenterMessage(0, "gone");
    EXPECT_EQ(WidthAt(600), MeasureText("gone") + 1);
    EXPECT_EQ(WidthAt(601), -1); // closed on the next frame, with no division by its zero ramp
}

TEST_F(CenterMessageTest, OnceAndIfCompareTheTextShown) {
    At(0);
    ShowCenterMessageOnce(2, "wait");
    At(20);
    ShowCenterMessageOnce(2, "wait"); // shown already: keeps its start
    EXPECT_EQ(gCenterMessage.start, 0);
    EXPECT_NE(HideCenterMessageIf("other"), 0);
    EXPECT_TRUE(gCenterMessage.shown);
    EXPECT_EQ(HideCenterMessageIf("wait"), 0);
    EXPECT_FALSE(gCenterMessage.shown);
    ShowCenterMessageOnce(2, "wait"); // hidden: shown again
    EXPECT_EQ(gCenterMessage.start, 20);
}

// Texts are shown as they stand: a '%' is no format. A peer's chat cannot add lines or colour
// codes, and even a local text of many lines keeps its box on the screen.
TEST_F(CenterMessageTest, OutsideTextIsNeverAFormatAndStaysOnTheScreen) {
    At(0);
    ShowCenterMessage(1, "%s%n%d 100%");
    EXPECT_STREQ(gCenterMessage.text, "%s%n%d 100%");

    ShowChatMessage("Bo\tb", "hi\n\n\n\nthere\v255\a");
    EXPECT_STREQ(gCenterMessage.text, "Message from \"Bo b\":\nhi    there 255 ");
    EXPECT_EQ(gCenterMessage.target.bottom - gCenterMessage.target.top, 12);
    EXPECT_EQ(gCenterMessage.end, 125);

    const std::string flood(127, '\n');
    ShowChatMessage("peer", flood.c_str());
    EXPECT_EQ(gCenterMessage.target.bottom - gCenterMessage.target.top, 12);
    ShowCenterMessage(1, flood.c_str());
    EXPECT_GE(gCenterMessage.target.top, 0);
    EXPECT_LE(gCenterMessage.target.bottom, 480);
    const std::string longest(400, 'A');
    ShowCenterMessage(1, longest.c_str());
    EXPECT_EQ(std::string(gCenterMessage.text).size(), 255u);
}

// A line wider than the screen is wrapped at its blanks, the box staying clear of the screen's sides;
// the text kept for comparisons is the one given.
TEST_F(CenterMessageTest, ALineTooWideForTheScreenIsWrappedAtItsBlanks) {
    At(0);
    std::string words;
    for (int i = 0; i < 20; ++i) words += "valley ford ";
    words += "end";
    ASSERT_GT(MeasureText("%s", words.c_str()), 640);
    ShowCenterMessage(kCenterUntilCleared, words.c_str());
    EXPECT_EQ(std::string(gCenterMessage.text), words);
    const CenterBox& t = gCenterMessage.target;
    EXPECT_EQ((t.bottom - t.top) / 6, 2);
    EXPECT_GE(t.left, 8);
    EXPECT_LE(t.right, 640 - 8);

    // A word that cannot be broken stays whole on a line of its own.
    const std::string word(200, 'W');
    ShowCenterMessage(kCenterUntilCleared, ("a " + word + " b").c_str());
    EXPECT_EQ((gCenterMessage.target.bottom - gCenterMessage.target.top) / 6, 3);
    ShowCenterMessage(kCenterUntilCleared, "short\nlines stay");
    EXPECT_EQ(gCenterMessage.target.bottom - gCenterMessage.target.top, 12);
}

TEST_F(CenterMessageTest, OverheadMapKeepsTheBoxToTheLeft) {
    At(0);
    ShowCenterMessage(kCenterUntilCleared, "map");
    DrawCenterMessage();
    const int32_t left = gCenterMessage.drawn.left;
    gGameMode = kModeOverheadMap;
    DrawCenterMessage();
    EXPECT_EQ(gCenterMessage.drawn.left, left - 100);
}

// On the card: the edges one pixel outside the box, then the inside filled from a pixel above and
// left of the box to a pixel short of its right and bottom, over the left edge and the top edge's
// start; the box's last column and row keep what was there.
class CenterBoxOnCardTest : public HudPanelTest {};

TEST_F(CenterBoxOnCardTest, TheInsideIsFilledOnePixelUpAndLeft) {
    constexpr uint16_t kUnder = 0x07E0;
    GameCard().Clear(0x0000FF00, 0, 0xFFFF);
    ASSERT_EQ(Back(0, 0), kUnder);
    ShowCenterMessage(kCenterUntilCleared, "TEXT");
    DrawCenterMessage();
    const CenterBox& d = gCenterMessage.drawn;
    const uint16_t inside = Palette565(0), shade = Palette565(5), light = Palette565(13);
    const struct {
        int32_t x, y;
        uint16_t colour;
    } cases[] = {
        {d.left - 1, d.top - 1, inside}, {d.left - 1, d.top + 2, inside}, {d.left + 2, d.top - 1, inside},
        {d.right - 1, d.top, inside},    {d.left - 1, d.bottom, shade},   {d.left + 2, d.bottom + 1, shade},
        {d.right, d.top - 1, light},     {d.right + 1, d.top + 2, light}, {d.right, d.top + 2, kUnder},
        {d.left + 2, d.bottom, kUnder},
    };
    for (const auto& c : cases) EXPECT_EQ(Back(c.x, c.y), c.colour) << c.x - d.left << "," << c.y - d.top;
}

} // namespace
