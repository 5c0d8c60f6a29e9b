#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/clock/Clock.h"
#include "platform/clock/headless/VirtualClock.h"
#include "tank/GameMode.h"
#include "tank/MessageLines.h"
#include "world/TickLoop.h"

namespace {

// The lines draw into a small frame of their own, so the cursor's blink can be seen.
class MessageLinesTest : public testing::Test {
protected:
    void SetUp() override {
        BuildGlyphMap();
        plat::SetClock(&m_clock);
        gMissionStartTime = 0;
        m_savedDesc = gSurfaceDesc;
        m_savedMode = gGameMode;
        gGameMode = kModeDeparture; // nothing restored under the lines
        m_frame.assign(kWidth * kHeight, 7);
        gSurfaceDesc.m_surface = m_frame.data();
        gSurfaceDesc.m_width = gSurfaceDesc.m_pitch = kWidth;
        gSurfaceDesc.m_height = kHeight;
        SetTextWindow(0, 0, kWidth, kHeight);
        InitMessageLines();
    }
    void TearDown() override {
        FreeMessageLines();
        gSurfaceDesc = m_savedDesc;
        gGameMode = m_savedMode;
        plat::SetClock(nullptr);
    }
    // A frame of its own each time, as the restored background under the lines gives the game.
    void DrawAt(int32_t tick) {
        std::fill(m_frame.begin(), m_frame.end(), 7);
        m_clock.Set(static_cast<uint32_t>(tick) * 32);
        DrawMessageLines();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < MessageLineCount(); ++i) out.push_back(MessageLine(i));
        return out;
    }

    static constexpr int32_t kWidth = 256, kHeight = 32;
    plat::VirtualClock m_clock;
    std::vector<uint8_t> m_frame;
    SurfaceDesc m_savedDesc;
    int32_t m_savedMode = 0;
};

TEST_F(MessageLinesTest, FourLinesOfThirtyNineCharactersNoFormats) {
    EXPECT_EQ(ReplaceLastMessageLine("nothing to replace"), 0);
    EXPECT_EQ(MessageLineCount(), 0);
    for (const char* text : {"one", "two", "three", "four", "Player %s%n: 100%"}) AddMessageLine(text);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "three", "four", "Player %s%n: 100%"}));
    const std::string longest(60, 'x');
    EXPECT_EQ(ReplaceLastMessageLine(longest.c_str()), 1);
    EXPECT_EQ(std::string(MessageLine(3)), longest.substr(0, 39));
    EXPECT_EQ(MessageLineState(), kLineBeingTyped);
    EXPECT_EQ(RemoveLastMessageLine(), 3);
    AddMessageLine("again"); // the dropped line's buffer is used again
    EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "three", "four", "again"}));
    for (int32_t i = 0; i < 6; ++i) RemoveLastMessageLine();
    EXPECT_EQ(MessageLineCount(), 0);
}

TEST_F(MessageLinesTest, CursorBlinksEverySixteenTicksWhileTyping) {
    AddMessageLine("Me: ");
    const int32_t cursorX = 1 + MeasureText("Me: ") + 1;
    auto cursorInked = [&] {
        // The cursor is the last text cell: its glyph ("_" or a blank) is painted opaque, so the
        // bottom row under it shows the ink only when the cursor is on.
        const int32_t y = 1 + 4;
        int32_t ink = 0;
        for (int32_t x = cursorX; x < cursorX + 5; ++x) ink += m_frame[y * kWidth + x] == 0;
        return ink > 0;
    };
    DrawAt(16);
    EXPECT_TRUE(cursorInked());
    DrawAt(32);
    EXPECT_FALSE(cursorInked());
    DrawAt(48);
    EXPECT_TRUE(cursorInked());
    EXPECT_EQ(MessageLineCount(), 1); // nothing vanishes while the entry is typed
}

TEST_F(MessageLinesTest, AfterTheEntryEndsOneLineVanishesEverySixtyFourTicksOldestFirst) {
    for (const char* text : {"a", "b", "c", "d"}) AddMessageLine(text);
    m_clock.Set(1000 * 32);
    SetMessageLineState();
    DrawAt(1063);
    EXPECT_EQ(MessageLineCount(), 4);
    DrawAt(1064);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "c", "d"}));
    DrawAt(1127);
    EXPECT_EQ(MessageLineCount(), 3);
    DrawAt(1128);
    DrawAt(1192);
    DrawAt(1256);
    EXPECT_EQ(MessageLineCount(), 0);
    DrawAt(5000); // nothing left to remove
    EXPECT_EQ(MessageLineCount(), 0);
}

} // namespace
