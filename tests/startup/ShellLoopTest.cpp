/*
 * Checks which messages the shell loop and its helpers let through, on the headless platform. Some
 * tests schedule focus changes, keys and callbacks on the harness, run the whole start-up with Run
 * and then read what the harness recorded; others call RouteInputMessage, CbtHook or PumpMessages
 * directly. Run returns once the shell loop has ended, so events are scheduled before it or from a
 * callback inside it, and one of them has to end the loop. The input tests share gCalls as their
 * record and clear it before use.
 */
#include "StartUpFixture.h"

#include "platform/process/MessageBox.h"

namespace {

struct Call {
    char kind; // 'k' key, 'm' mouse
    // For a key, the key and its data; for the mouse, the message and a zero, so b is compared for
    // keys alone.
    int32_t a, b;
};
// At file scope because RecordKey is a plain function and has no object to keep its record in.
std::vector<Call> gCalls;

int32_t RecordKey(int32_t key, int32_t keyData, int32_t) {
    gCalls.push_back({'k', key, keyData});
    return 1;
}

struct MouseOwner : ScreenObject {
    int32_t OnMouse(int32_t, int32_t, uint32_t, int32_t message) {
        gCalls.push_back({'m', message, 0});
        return 1;
    }
};

} // namespace

TEST_F(StartUpFixture, RouteInputMessageSendsKeysAndMouseToTheDispatcher) {
    AppWindow window(nullptr, 0, 640, 480, 1);
    EventDispatcher dispatcher;
    gAppWindow = &window;
    gDispatcher = &dispatcher;
    MouseOwner owner;
    ScreenBox all{0, 0, 640, 480};
    // Six messages from the mouse move to the right button's release. 0x203, the left double
    // click, is registered too but has no row in the table below.
    for (int32_t event = 0x200; event <= 0x205; ++event)
        dispatcher.AddMouseRegion(&owner, &all, event, static_cast<MouseMethod>(&MouseOwner::OnMouse), event);
    dispatcher.SetKeyboardFunction(RecordKey, 0);

    // An arrow key's lParam: the extended bit with a repeat count of 1.
    const intptr_t ext = plat::kKeyExtended | 1;
    // One message, the calls it must cause and gButtonHeld afterwards. The arrow is passed on from
    // its key-down, the letter from WM_CHAR and not from its key-down, so one press of a letter
    // counts once.
    struct Case {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        std::vector<Call> calls;
        int32_t buttonHeld;
    } cases[] = {
        {plat::WM_KEYDOWN, plat::VK_UP, ext, {{'k', plat::VK_UP, int32_t(ext)}}, 0},
        {plat::WM_KEYDOWN, 'A', 1, {}, 0},
        {plat::WM_CHAR, 'a', 1, {{'k', 'a', 1}}, 0},
        {plat::WM_KEYDOWN, plat::VK_F1, 1, {}, 0},
        {plat::WM_KEYUP, plat::VK_UP, ext, {}, 0},
        {plat::WM_MOUSEMOVE, 0, 0, {{'m', 0x200, 0}}, 0},
        {plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, 0, {{'m', 0x201, 0}}, 1},
        {plat::WM_LBUTTONUP, 0, 0, {{'m', 0x202, 0}}, 0},
        {plat::WM_RBUTTONDOWN, plat::MK_RBUTTON, 0, {{'m', 0x204, 0}}, 0},
        {plat::WM_RBUTTONUP, 0, 0, {{'m', 0x205, 0}}, 0},
        {plat::WM_TIMER, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        // The release starts with the button held, so the 0 expected after it shows that the
        // message cleared the flag; the press starts from 0 and must set it.
        gButtonHeld = c.message == plat::WM_LBUTTONUP ? 1 : 0;
        RouteInputMessage(plat::Msg{plat::kGameWindow, c.message, c.wParam, c.lParam, 0, 100, 100});
        SCOPED_TRACE(c.message);
        // Stops here on a different count, since the loop below indexes gCalls by the expected
        // size.
        ASSERT_EQ(gCalls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(gCalls[i].kind, c.calls[i].kind);
            EXPECT_EQ(gCalls[i].a, c.calls[i].a);
            if (c.calls[i].kind == 'k') {
                EXPECT_EQ(gCalls[i].b, c.calls[i].b);
            }
        }
        EXPECT_EQ(gButtonHeld, c.buttonHeld);
    }

    // Window moves store both halves of lParam, sign-extended.
    RouteInputMessage(
        plat::Msg{plat::kGameWindow, plat::WM_MOVE, 0, intptr_t((7u << 16) | 0xFFFBu), 0, 0, 0});
    // The low half, 0xFFFB, is 65531 unsigned and 65531 - 65536 = -5 as a signed 16-bit value; the
    // high half is 7.
    EXPECT_EQ(window.m_windowLeft, -5);
    EXPECT_EQ(window.m_windowTop, 7);
    // TearDown deletes what these two globals point to, and here that is a pair of locals, so both
    // are cleared first.
    gAppWindow = nullptr;
    gDispatcher = nullptr;
}

TEST_F(StartUpFixture, InactiveShellDrainsButNeitherTicksNorRoutes) {
    // Static so that the tick function below can reach it without a capture. It outlives the test,
    // hence the clear.
    static std::vector<uint32_t> tickTimes;
    tickTimes.clear();
    gCalls.clear();
    // Read before anything is scheduled, so focus regained at 30 cannot give a first tick less
    // than 30 ms after it.
    uint32_t start = plat::NowMs();
    h->At(0, [] {
        gDispatcher->AddTickFunction(
            [](ScreenObject*, int32_t, int32_t) -> int32_t {
                tickTimes.push_back(plat::NowMs());
                return 0;
            },
            0);
        gDispatcher->SetKeyboardFunction(RecordKey, 0);
    });
    h->FocusAt(0, false);                 // the game window's set-up made the program active
    h->PostAt(10, plat::WM_CHAR, 'x', 1); // inactive: fetched and dispatched, not routed
    h->PostAt(15, 0x0400, 0, 0);
    h->FocusAt(30, true);
    h->PostAt(35, plat::WM_CHAR, 'y', 1);
    h->PostAt(50, plat::WM_QUIT, 0, 0);
    // Straight to the main menu, which leaves the keyboard to the test (the logo takes it).
    EXPECT_EQ(Run({"-dontshowintro"}), 0);

    ASSERT_FALSE(tickTimes.empty());
    EXPECT_GE(tickTimes.front() - start, 30u);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].a, 'y');
    bool sawUserMessage = false;
    // The message posted at 15 falls in the inactive stretch; finding it among those not sent
    // directly shows that the loop still drained the queue.
    for (const plat::SeenMessage& s : h->m_seen) sawUserMessage |= s.msg.message == 0x0400 && !s.sent;
    EXPECT_TRUE(sawUserMessage);
}

TEST_F(StartUpFixture, FrontEndAltF4ClosesTheWindowAndEndsTheShell) {
    h->FocusAt(0, true);
    h->CloseAt(20);
    EXPECT_EQ(Run({}), 0);
    // The loop ended by itself and Run returned; nothing exited the process, unlike Alt+F4 in the
    // next test.
    EXPECT_TRUE(h->m_exitCodes.empty());
    std::vector<uint32_t> chain;
    for (const plat::SeenMessage& s : h->m_seen)
        if (s.msg.message != plat::WM_ACTIVATEAPP && s.msg.message != plat::WM_SETFOCUS)
            chain.push_back(s.msg.message);
    // Each message leads to the next, from the key to the window's end. Activation and focus
    // messages are filtered out above because FocusAt brings its own.
    EXPECT_EQ(chain, (std::vector<uint32_t>{plat::WM_SYSKEYDOWN, plat::WM_SYSCOMMAND, plat::WM_CLOSE,
                                            plat::WM_DESTROY}));
    EXPECT_EQ(gShell, nullptr);
}

TEST_F(StartUpFixture, SystemKeysDuringAMissionOrNetGame) {
    struct Case {
        int32_t phase, network;
    } cases[] = {{10, 0}, {0, 1}};
    for (const Case& c : cases) {
        // Each case gets a fresh platform and folder. The framework's own SetUp and TearDown run
        // around these calls, so both must bear being called twice in a row.
        SetUp();
        h->At(5, [c] {
            gGamePhase = c.phase;
            gNetworkGame = c.network;
        });
        h->SysKeyAt(10, 'X');
        h->PostAt(12, plat::WM_SYSKEYDOWN, plat::VK_F10, 0);
        h->SysKeyAt(20, plat::VK_F4);
        int32_t code = 0;
        try {
            Run({});
        } catch (const plat::ProcessExit& e) {
            code = e.code;
        }
        // Alt+F4 leaves through ProcessExit, caught above; a normal return would leave code at 0
        // and fail here.
        EXPECT_EQ(code, 244);
        std::vector<uint32_t> dispatched;
        for (const plat::SeenMessage& s : h->m_seen)
            if (!s.sent) dispatched.push_back(s.msg.message);
        // Alt+X and F10 still reach the dispatch, but blanked to WM_NULL; Alt+F4 ends the run
        // before it is dispatched.
        EXPECT_EQ(dispatched, (std::vector<uint32_t>{plat::WM_NULL, plat::WM_NULL}));
        TearDown();
    }
}

TEST_F(StartUpFixture, MessageBoxRefusedDuringAMission) {
    // Both start as the opposite of what is expected, so a callback that never ran fails the test.
    bool shownInMission = true, shownInFrontEnd = false;
    h->At(5, [&] {
        gGamePhase = 10;
        shownInMission = plat::ShowMessage("text", "caption", plat::MessageIcon::Warning);
        gGamePhase = 0;
        shownInFrontEnd = plat::ShowMessage("text", "caption", plat::MessageIcon::Warning);
        plat::GameWindow().PostQuit(0);
    });
    EXPECT_EQ(Run({}), 0);
    EXPECT_FALSE(shownInMission);
    EXPECT_TRUE(shownInFrontEnd);
    EXPECT_EQ(h->m_boxes.size(), 1u);
}

TEST(CbtHook, RefusalTable) {
    using namespace plat;
    // A result of 1 refuses the action. In phase 10 other windows may not be created, unless the
    // layout is resetting, nor activated or focused, while the game window may. The key menu is
    // refused in phase 0 too, if the program is active. A negative code gives 0 whatever the
    // state.
    struct Case {
        int32_t code;
        uintptr_t wParam;
        int32_t phase, active, layoutResetting;
        intptr_t result;
    } cases[] = {
        {HCBT_SYSCOMMAND, SC_KEYMENU, 0, 1, 0, 1},
        {HCBT_SYSCOMMAND, SC_KEYMENU, 0, 0, 0, 0},
        {HCBT_SYSCOMMAND, SC_CLOSE, 0, 1, 0, 0},
        {HCBT_SYSCOMMAND, SC_CLOSE, 10, 1, 0, 1},
        {HCBT_MINMAX, kGameWindow, 0, 1, 0, 0},
        {HCBT_MINMAX, kGameWindow, 10, 0, 0, 1},
        {HCBT_CREATEWND, kOtherWindow, 0, 1, 0, 0},
        {HCBT_CREATEWND, kOtherWindow, 10, 1, 0, 1},
        {HCBT_CREATEWND, kGameWindow, 10, 1, 0, 0},
        {HCBT_CREATEWND, kOtherWindow, 10, 1, 1, 0},
        {HCBT_ACTIVATE, kOtherWindow, 10, 1, 0, 1},
        {HCBT_ACTIVATE, kGameWindow, 10, 1, 0, 0},
        {HCBT_SETFOCUS, kOtherWindow, 10, 1, 0, 1},
        {HCBT_SETFOCUS, kOtherWindow, 0, 1, 0, 0},
        {-1, SC_KEYMENU, 10, 1, 0, 0},
    };
    for (const Case& c : cases) {
        gGamePhase = c.phase;
        gAppActive = c.active;
        gLayoutResetting = c.layoutResetting;
        EXPECT_EQ(CbtHook(c.code, c.wParam, 0), c.result)
            << c.code << " " << c.wParam << " phase " << c.phase;
    }
    // This test has no fixture to reset the globals, so it puts them back itself.
    gGamePhase = gAppActive = gLayoutResetting = 0;
}

TEST_F(StartUpFixture, PumpMessagesDrainsAndNotesQuit) {
    EXPECT_EQ(PumpMessages(), 0);
    plat::GameWindow().Post(0x0400, 0, 0);
    plat::GameWindow().PostQuit(0);
    // The quit is posted last, so the message before it has to be drained on the way.
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_EQ(gQuitRequested, 1);
    EXPECT_FALSE(plat::GameWindow().HasPosted());
}

// The pointer shows only while the arrow is asked for: the window's set-up hides the one the program
// starts with, one show undoes any number of hides, and a pointer moving over the window makes the
// window set the cursor its flag names, whatever was set in between.
TEST_F(StartUpFixture, CursorFollowsTheShownFlagThroughTheWindow) {
    plat::GameWindowQueue& window = plat::GameWindow();
    // The flag and the real pointer are recorded as a pair because they can disagree, as in the
    // third look, {1, false}.
    struct Look {
        int32_t flag;
        bool visible;
        bool operator==(const Look&) const = default;
    };
    std::vector<Look> looks;
    auto look = [&] { looks.push_back({gCursorShown, h->m_cursorVisible}); };
    // Each step is timed from the one before, so the shell loop drains the messages in between.
    h->At(0, [&] {
        look();
        HideCursor();
        HideCursor();
        ShowArrowCursor();
        look();
        window.SetCursor(plat::CursorShape::None); // as another window's cursor would
        look();
        h->MouseAt(5, plat::WM_MOUSEMOVE, 100, 100);
        h->At(10, [&] {
            look();
            HideCursor();
            window.SetCursor(plat::CursorShape::Arrow);
            look();
            h->MouseAt(5, plat::WM_LBUTTONDOWN, 120, 100, plat::MK_LBUTTON);
            h->At(10, [&] {
                look();
                window.PostQuit(0);
            });
        });
    });
    EXPECT_EQ(Run({}), 0);
    // In order: at the start; after two hides and one show; with None set behind the flag; after
    // the move brought the arrow back; with Arrow set while the flag is 0; after the button press
    // hid it again.
    EXPECT_EQ(looks,
              (std::vector<Look>{{0, false}, {1, true}, {1, false}, {1, true}, {0, true}, {0, false}}));

    // Each pointer message is preceded by the cursor question, sent with the message in its high word.
    std::vector<std::pair<uint32_t, bool>> order;
    for (const plat::SeenMessage& s : h->m_seen) {
        if (s.msg.message == plat::WM_SETCURSOR) {
            EXPECT_EQ(s.msg.wParam, uintptr_t(plat::kGameWindow));
            EXPECT_EQ(s.msg.lParam & 0xFFFF, plat::HTCLIENT);
            // For a move, 0x200, lParam is 0x02000001: the message above, HTCLIENT below. Shifting
            // right by 16 gives 0x200 back, to pair with the pointer message that follows.
            order.emplace_back(static_cast<uint32_t>(s.msg.lParam >> 16), s.sent);
        } else if (s.msg.message == plat::WM_MOUSEMOVE || s.msg.message == plat::WM_LBUTTONDOWN) {
            order.emplace_back(s.msg.message, s.sent);
        }
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, bool>>{{plat::WM_MOUSEMOVE, true},
                                                             {plat::WM_MOUSEMOVE, false},
                                                             {plat::WM_LBUTTONDOWN, true},
                                                             {plat::WM_LBUTTONDOWN, false}}));
}
