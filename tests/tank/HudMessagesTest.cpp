#include <gtest/gtest.h>

#include <string>

#include "frame/ScreenFont.h"
#include "tank/GameMode.h"
#include "tank/HudMessages.h"
#include "world/TickLoop.h"

namespace {

class HudTickerTest : public testing::Test {
protected:
    void SetUp() override {
        BuildGlyphMap();
        m_savedMode = gGameMode;
        gGameMode = kModeDriving;
        gFrameTick = 1000;
        m_ticker.Reset();
    }
    void TearDown() override { gGameMode = m_savedMode; }
    // One frame at the next tick.
    void Frame() {
        ++gFrameTick;
        m_ticker.DrawTicker();
    }
    std::string Take() {
        char text[kTickerTextSize];
        m_ticker.TakeNext(text);
        return text;
    }

    HudMessages m_ticker{};
    int32_t m_savedMode = 0;
};

TEST_F(HudTickerTest, RingsKeepTwoTextsEachAndKindZeroGoesFirst) {
    m_ticker.Post("one", 1);
    m_ticker.Post("two", 1);
    m_ticker.Post("three", 1); // the ring is full
    m_ticker.Post("urgent", 0);
    m_ticker.Post("", 2);
    m_ticker.Post(nullptr, 2);
    EXPECT_EQ(m_ticker.Queued(1), 2);
    EXPECT_EQ(m_ticker.Queued(2), 0);
    EXPECT_EQ(Take(), "urgent");
    EXPECT_EQ(Take(), "one");
    EXPECT_EQ(Take(), "two");
    EXPECT_EQ(Take(), "");
    // Room again once the ring was read, and the index wraps.
    m_ticker.Post("four", 1);
    m_ticker.Post("five", 1);
    EXPECT_EQ(Take(), "four");
    EXPECT_EQ(Take(), "five");

    const std::string wide(300, 'x');
    m_ticker.Post(wide.c_str(), 2);
    EXPECT_EQ(Take(), wide.substr(0, kTickerTextSize - 1));
}

TEST_F(HudTickerTest, ARepeatOfTheTextOnShowIsIgnoredUntilTheNextIsTaken) {
    m_ticker.Post("NO TARGET FOUND", 1);
    Frame(); // taken and on show
    m_ticker.Post("NO TARGET FOUND", 1);
    EXPECT_EQ(m_ticker.Queued(1), 0);
    m_ticker.Post("other", 1);
    m_ticker.TakeNext(m_ticker.m_current);
    m_ticker.Post("NO TARGET FOUND", 1);
    EXPECT_EQ(m_ticker.Queued(1), 1);
}

TEST_F(HudTickerTest, OnTheOverheadMapAPostIsShownNextInTheMapsColour) {
    m_ticker.Post("queued", 0);
    m_ticker.Post("also", 0);
    gGameMode = kModeOverheadMap;
    m_ticker.m_width = 50; // a text was on show
    m_ticker.Post("100% armour", 1);
    EXPECT_EQ(m_ticker.m_width, 0);
    EXPECT_EQ(m_ticker.Queued(0), 1);
    EXPECT_EQ(Take(), "\v246100% armour");
}

TEST_F(HudTickerTest, WindowFollowsTheGameMode) {
    struct Case {
        int32_t mode, left, top, right, bottom;
    };
    for (const Case& c :
         {Case{kModeDriving, 480, 348, 618, 356}, Case{kModeTowerView, 103, 11, 216, 17},
          Case{kModeOverheadMap, 418, 79, 593, 90}, Case{kModePowerScreen, 480, 348, 618, 356}}) {
        gGameMode = c.mode;
        m_ticker.Post("gone", 1);
        m_ticker.Reset();
        EXPECT_EQ(m_ticker.Queued(1), 0);
        EXPECT_EQ(m_ticker.m_left, c.left);
        EXPECT_EQ(m_ticker.m_top, c.top);
        EXPECT_EQ(m_ticker.m_right, c.right);
        EXPECT_EQ(m_ticker.m_bottom, c.bottom);
        EXPECT_EQ(m_ticker.m_y, c.bottom);
    }
}

// A text that fits is centred, rolls in a pixel a tick, stays 33 ticks from when it was taken and
// rolls out; the next text follows.
TEST_F(HudTickerTest, AFittingTextRollsInStaysAndRollsOut) {
    m_ticker.Post("HI", 1);
    m_ticker.Post("NEXT", 1);
    Frame();
    const int32_t taken = gFrameTick;
    const int32_t width = MeasureText("HI");
    EXPECT_EQ(m_ticker.m_xOffset, 138 / 2 + width / 2);
    EXPECT_FALSE(m_ticker.m_scrolling);
    for (int32_t y = 355; y >= 349; --y) {
        Frame();
        EXPECT_EQ(m_ticker.m_y, y);
    }
    EXPECT_FALSE(m_ticker.m_rolling);
    while (m_ticker.m_width != 0) Frame();
    EXPECT_EQ(gFrameTick, taken + 33);
    for (int32_t y = 348; y >= 343; --y) {
        Frame();
        EXPECT_EQ(m_ticker.m_y, y);
    }
    EXPECT_FALSE(m_ticker.m_rolling);
    Frame();
    EXPECT_STREQ(m_ticker.m_current, "NEXT");
}

// A text wider than the window starts at its centre, moves two pixels a tick until its end is 35
// pixels past the left side, and rolls out 8 ticks after its last move.
TEST_F(HudTickerTest, AWideTextScrollsFromTheCentreThenRollsOut) {
    const std::string wide(40, 'W');
    const int32_t width = MeasureText("%s", wide.c_str());
    ASSERT_GT(width, 138);
    m_ticker.Post(wide.c_str(), 1);
    Frame();
    EXPECT_TRUE(m_ticker.m_scrolling);
    EXPECT_EQ(m_ticker.m_xOffset, 69);
    while (m_ticker.m_rolling) Frame();
    int32_t offset = m_ticker.m_xOffset, lastMove = 0;
    while (!m_ticker.m_rolling) {
        Frame();
        if (m_ticker.m_xOffset != offset) {
            EXPECT_EQ(m_ticker.m_xOffset, offset + 2);
            offset = m_ticker.m_xOffset;
            lastMove = gFrameTick;
        }
    }
    EXPECT_GE(offset, width + 35);
    EXPECT_LT(offset, width + 37);
    EXPECT_EQ(gFrameTick, lastMove + 8);
}

// A frame in which the clock has not moved moves nothing.
TEST_F(HudTickerTest, NothingMovesWithinOneTick) {
    m_ticker.Post("HI", 1);
    Frame();
    Frame();
    EXPECT_EQ(m_ticker.m_y, 355);
    m_ticker.DrawTicker();
    EXPECT_EQ(m_ticker.m_y, 355);
}

} // namespace
