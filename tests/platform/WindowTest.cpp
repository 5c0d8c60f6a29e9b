#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

std::vector<uint32_t> gProcSaw;
std::vector<uint32_t> gFocusChangedAt; // the clock's times
intptr_t RecordingProc(WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
    gProcSaw.push_back(m);
    if (m == WM_DESTROY) GameWindow().PostQuit(0);
    return DefWindowProc(w, m, wp, lp);
}

struct WindowFixture : ::testing::Test {
    HeadlessHarness* h = nullptr;
    GameWindowQueue& q = GameWindow();
    void SetUp() override {
        StartPlatform(PlatformConfig{Backend::Headless, 1000, true, {}});
        h = Headless();
        h->m_idleStepMs = 0;
        gProcSaw.clear();
        q.SetWindowProc(RecordingProc);
    }
    void TearDown() override { StopPlatform(); }
    std::vector<uint32_t> Drain() {
        std::vector<uint32_t> ids;
        Msg m;
        while (q.Peek(m, true)) {
            ids.push_back(m.message);
            q.Dispatch(m);
        }
        return ids;
    }
};

} // namespace

TEST_F(WindowFixture, PostedMessagesComeInOrderAndSentOnesSkipTheQueue) {
    q.Post(WM_LEAVELOOP, 0, 0);
    q.Post(WM_LEAVELOOP, 0, 0);
    q.Post(WM_CHAR, 'a', 1);
    q.Send(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(gProcSaw, (std::vector<uint32_t>{WM_SETFOCUS}));
    Msg m;
    ASSERT_TRUE(q.Peek(m, false)); // a peek without removing leaves it
    EXPECT_EQ(m.message, WM_LEAVELOOP);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_LEAVELOOP, WM_LEAVELOOP, WM_CHAR}));
    EXPECT_FALSE(q.Peek(m, true));
}

TEST_F(WindowFixture, FilterSeesPostedButNotSentMessages) {
    std::vector<uint32_t> filtered;
    q.SetFilter([&](Msg& m) {
        filtered.push_back(m.message);
        if (m.message == WM_SYSKEYDOWN && m.wParam != uintptr_t(VK_F4))
            m.message = WM_NULL, m.wParam = 0, m.lParam = 0;
    });
    q.Post(WM_SYSKEYDOWN, 'X', 1 | kKeyAltDown);
    q.Send(WM_ACTIVATEAPP, 1, 0);
    Msg m;
    ASSERT_TRUE(q.Peek(m, false));
    EXPECT_EQ(m.message, WM_NULL);
    ASSERT_TRUE(q.Peek(m, true));
    EXPECT_EQ(m.message, WM_NULL); // nulled in the queue, not just in the copy
    EXPECT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[0], WM_SYSKEYDOWN);
}

TEST_F(WindowFixture, FrontEndCloseChainEndsWithQuit) {
    // Alt+F4 with the default procedure: close, destroy, quit.
    h->CloseAt(5);
    Msg m;
    int fetched = 0;
    while (q.Get(m)) {
        q.Translate(m);
        q.Dispatch(m);
        ASSERT_LT(++fetched, 10);
    }
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(gProcSaw, (std::vector<uint32_t>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(q.Destroyed());
}

TEST_F(WindowFixture, WaitAnyReportsEventsFirstThenMessagesThenTimeOut) {
    Event mouse, keyboard;
    std::array<Event*, 2> events{&mouse, &keyboard};
    keyboard.Set();
    mouse.Set();
    q.Post(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(q.WaitAny(events, 0), 0);
    EXPECT_EQ(q.WaitAny(events, 0), 1);
    EXPECT_EQ(q.WaitAny(events, 0), 2);
    Drain();
    EXPECT_EQ(q.WaitAny(events, 0), -1);

    uint32_t start = NowMs();
    h->At(30, [&] { keyboard.Set(); });
    EXPECT_EQ(q.WaitAny(events, 100), 1); // a timed wait moves through the timeline
    EXPECT_EQ(NowMs() - start, 30u);
    EXPECT_EQ(q.WaitAny(events, 50), -1);
    EXPECT_EQ(NowMs() - start, 80u);
}

TEST_F(WindowFixture, TimersFireByTheClockOncePerPending) {
    static int fired;
    fired = 0;
    q.SetTimer(4, 300, [](WindowId, uint32_t, uintptr_t id, uint32_t) { fired += id == 4; });
    Drain();
    EXPECT_EQ(fired, 0);
    h->m_clock.Advance(650);
    Drain();
    EXPECT_EQ(fired, 1); // two periods passed, one WM_TIMER
    h->m_clock.Advance(300);
    Drain();
    EXPECT_EQ(fired, 2);
    q.KillTimer(4);
    h->m_clock.Advance(900);
    Drain();
    EXPECT_EQ(fired, 2);
}

TEST_F(WindowFixture, RefusedMessageBoxReturnsAtOnce) {
    bool refuse = true;
    std::vector<WindowRequest> asked;
    q.SetPolicy([&](WindowRequest r, WindowId w) {
        asked.push_back(r);
        return !(refuse && w != kGameWindow);
    });
    EXPECT_FALSE(ShowMessage("text", "caption", MessageIcon::Error));
    EXPECT_TRUE(h->m_boxes.empty());
    refuse = false;
    EXPECT_TRUE(ShowMessage("text", "caption", MessageIcon::Error));
    ASSERT_EQ(h->m_boxes.size(), 1u);
    EXPECT_EQ(h->m_boxes[0].caption, "caption");
    EXPECT_EQ(asked, (std::vector<WindowRequest>{WindowRequest::CreateOther, WindowRequest::CreateOther}));
}

// A window's box is as wide as its longest line: a long reason is broken at its blanks, its own lines
// kept, and a word too long for a line cut.
TEST(MessageBoxText, WrapsEachLineAtItsBlanks) {
    const std::string reason =
        "Could not connect: the session at \"192.168.100.200:47624\" takes no new players "
        "(its host has closed its free slots, or its game has begun)";
    const struct {
        std::string text, shown;
    } cases[] = {
        {"", ""},
        {"Fits here.", "Fits here."},
        {"one line\ntwo lines\n", "one line\ntwo lines\n"},
        {"aaaa bbbb cccc dddd", "aaaa bbbb\ncccc dddd"},
        {"aaaa bbbbbbbbbbbbb\nc", "aaaa\nbbbbbbbbbb\nbbb\nc"},
        {"aaaaaaaaaa bbbbbbbbbb", "aaaaaaaaaa\nbbbbbbbbbb"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapMessageText(c.text, 10), c.shown) << c.text;

    const std::string shown = WrapMessageText(reason);
    std::istringstream lines(shown);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), kMessageBoxColumns) << line;
    EXPECT_EQ(count, 3u) << shown;
    std::string joined = shown;
    for (char& ch : joined)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, reason); // only blanks became line breaks
}

TEST_F(WindowFixture, CursorStaysInsideItsClipAndKeysKeepState) {
    CursorRect clip{10, 20, 110, 120};
    q.ClipCursor(&clip);
    q.SetCursorPos(500, 0);
    int32_t x, y;
    q.GetCursorPos(x, y);
    EXPECT_EQ(x, 109);
    EXPECT_EQ(y, 20);
    q.ClipCursor(nullptr);
    q.SetCursorPos(700, 500);
    q.GetCursorPos(x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);

    EXPECT_EQ(q.GetKeyState(VK_PRIOR), 0);
    h->At(1, [&] { q.SetKeyDown(VK_PRIOR, true); });
    h->m_clock.Advance(1);
    EXPECT_EQ(static_cast<uint16_t>(q.GetAsyncKeyState(VK_PRIOR)), 0x8000); // the async read pumps
    EXPECT_EQ(static_cast<uint16_t>(q.GetKeyState(VK_PRIOR)), 0x8001);      // held, toggled
    q.SetKeyDown(VK_PRIOR, false);
    EXPECT_EQ(q.GetKeyState(VK_PRIOR), 1);
}

// As the system keeps it: the pointer shows while the display counter is not negative and a cursor
// is set; the backend hears every change. A pointer over the window first asks for the cursor.
TEST_F(WindowFixture, CursorShowsWhileCountedInAndSetAndIsAskedForByThePointer) {
    EXPECT_EQ(q.GetCursor(), CursorShape::Arrow);
    EXPECT_TRUE(h->m_cursorVisible);
    EXPECT_EQ(q.SetCursor(CursorShape::None), CursorShape::Arrow);
    EXPECT_FALSE(h->m_cursorVisible);
    EXPECT_EQ(q.ShowCursor(false), -1);
    EXPECT_EQ(q.SetCursor(CursorShape::Arrow), CursorShape::None);
    EXPECT_FALSE(h->m_cursorVisible); // counted out
    EXPECT_EQ(q.ShowCursor(true), 0);
    EXPECT_TRUE(h->m_cursorVisible);

    h->MouseAt(0, WM_RBUTTONDOWN, 30, 40, MK_RBUTTON);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_RBUTTONDOWN}));
    EXPECT_EQ(gProcSaw, (std::vector<uint32_t>{WM_SETCURSOR, WM_RBUTTONDOWN}));
    ASSERT_EQ(h->m_seen.size(), 2u);
    EXPECT_TRUE(h->m_seen[0].sent);
    EXPECT_EQ(h->m_seen[0].msg.lParam, HTCLIENT | (intptr_t(WM_RBUTTONDOWN) << 16));
    EXPECT_EQ(h->m_seen[1].msg.lParam, intptr_t((40 << 16) | 30));
    EXPECT_EQ(h->m_seen[1].msg.wParam, MK_RBUTTON);
}

TEST_F(WindowFixture, HeadlessScriptText) {
    EXPECT_FALSE(h->AddScript("close@abc"));
    EXPECT_FALSE(h->AddScript("explode@5"));
    EXPECT_EQ(h->PendingEvents(), 0u);
    EXPECT_TRUE(h->AddScript("focus-lost@5,focus-gained@6,close@10"));
    EXPECT_EQ(h->PendingEvents(), 3u);
    // A wait names a file, and only one a timeline can write back.
    for (const char* bad : {"wait-file@5", "wait-file:@5", "wait-file:a:b@5", "wait-file:a b@5"})
        EXPECT_FALSE(h->AddScript(bad)) << bad;
}

// The entries after a wait keep their distance from it, counted from when its file came; those
// before it play on their time meanwhile.
TEST_F(WindowFixture, HeadlessScriptHoldsAtAWaitUntilItsFileIsThere) {
    constexpr uint32_t kWaitAt = 100, kAfterWait = 50, kFileAt = 1000;
    const std::string file = testing::TempDir() + "headless_wait_" + std::to_string(getpid());
    std::remove(file.c_str());
    gFocusChangedAt.clear();
    const uint32_t start = NowMs();
    q.SetWindowProc([](WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (m == WM_ACTIVATEAPP) gFocusChangedAt.push_back(NowMs());
        return DefWindowProc(w, m, wp, lp);
    });
    ASSERT_TRUE(h->AddScript("focus-gained@" + std::to_string(kWaitAt + kAfterWait) + ",wait-file:" + file +
                             "@" + std::to_string(kWaitAt) + ",focus-lost@10"));
    h->At(kFileAt, [&] { std::fclose(std::fopen(file.c_str(), "w")); });
    h->m_idleStepMs = 1;
    Msg m;
    while (gFocusChangedAt.size() < 2 && NowMs() - start < 10 * kFileAt)
        if (q.Peek(m, true)) q.Dispatch(m);
    std::remove(file.c_str());
    ASSERT_EQ(gFocusChangedAt.size(), 2u);
    EXPECT_EQ(gFocusChangedAt[0] - start, 10u);
    // The file is seen at the first look after it came, a few milliseconds at most.
    EXPECT_GE(gFocusChangedAt[1] - start, kFileAt + kAfterWait);
    EXPECT_LE(gFocusChangedAt[1] - start, kFileAt + kAfterWait + 10);
}

TEST(Terminate, RecordsFullCodeRunsAtExitNewestFirstAndThrows) {
    StartPlatform(PlatformConfig{Backend::Headless, 0, true, {}});
    static std::string order;
    order.clear();
    AtExit([] { order += "1"; });
    AtExit([] { order += "2"; });
    AtExit([] { order += "3"; });
    try {
        Terminate(static_cast<int32_t>(0xdeadbeef));
        FAIL();
    } catch (const ProcessExit& e) {
        EXPECT_EQ(static_cast<uint32_t>(e.code), 0xdeadbeefu);
    }
    EXPECT_EQ(order, "321");
    ASSERT_EQ(Headless()->m_exitCodes.size(), 1u);
    StopPlatform();
}

// A program run in a test ends with the layer's stop: what it left for its end runs then, and the next
// start finds the layer as a fresh process has it. A handler that stops the layer, as the program
// registers, leaves a test's Terminate still throwing.
TEST(PlatformStop, RunsTheAtExitListAndHandsBackTheWorkingFolder) {
    StartPlatform(PlatformConfig{Backend::Headless, 0, true, "/tmp/a-game-folder"});
    static std::string order;
    order.clear();
    AtExit([] { order += "1"; });
    AtExit([] { order += "2"; });
    StopPlatform();
    EXPECT_EQ(order, "21");
    EXPECT_EQ(Fs().Root(), "");

    StartPlatform(PlatformConfig{Backend::Headless, 0, true, "/tmp/a-game-folder"});
    AtExit(StopPlatform);
    AtExit([] { order += "3"; });
    EXPECT_THROW(Terminate(0), ProcessExit);
    EXPECT_EQ(order, "213");
    EXPECT_EQ(Fs().Root(), "");
    StopPlatform();
    EXPECT_EQ(order, "213");
}

TEST(TerminateDeathTest, PrintsTheWholeCodeAndExitsWithItsLowBits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetTerminateThrows(false);
            Terminate(static_cast<int32_t>(0xf000000d));
        },
        ::testing::ExitedWithCode(13), "exit code 0xf000000d");
}
