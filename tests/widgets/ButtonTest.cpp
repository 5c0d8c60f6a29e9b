/*
 * Plays mouse and keyboard input to buttons and checks the button's state, the ink of a pixel on
 * the screen and the log of reports. Message buttons report through gDispatcher to a Receiver, the
 * others call Record directly, and both routes append to one shared list. Each test creates its
 * buttons on the heap and deletes them itself, while pictures lent to them belong to the fixture.
 * Pointer and mouse button state outlives a button, so the loops that click one button after
 * another move the pointer away in between.
 */
#include <string>

#include "WidgetFixture.h"
#include "frame/BitmapButton.h"
#include "frame/Picture.h"
#include "frame/TextLabel.h"

namespace {

constexpr uint32_t kMove = plat::WM_MOUSEMOVE, kDown = plat::WM_LBUTTONDOWN, kUp = plat::WM_LBUTTONUP;
// The four state pictures are solid 20 x 10 blocks of these indices.
constexpr uint8_t kNormalInk = 40, kRolloverInk = 41, kPressedInk = 42, kDisabledInk = 43;

std::vector<std::string> gReports;
// Logs the event number and the parameter joined by a colon. Events are window message numbers,
// 513 for WM_LBUTTONDOWN and 514 for WM_LBUTTONUP, so a release with parameter 9 becomes "514:9".
int32_t Record(BitmapButton*, int32_t event, int32_t param) {
    gReports.push_back(std::to_string(event) + ":" + std::to_string(param));
    return 1;
}
// Writes nothing to gReports, so it cannot disturb an expected click list however often it runs.
// The tests only compare its address with m_tickCallback.
int32_t Tick(BitmapButton*, int32_t, int32_t) {
    return 1;
}

// Built with 5150, the number MessageButton passes to its buttons. Its entries start with a word
// instead of an event number, which tells a report that came through the dispatcher from one
// logged by Record.
class Receiver : public ScreenObject {
public:
    Receiver() : ScreenObject(5150) {}
    int32_t Up(int32_t param) {
        gReports.push_back("up:" + std::to_string(param));
        return 1;
    }
    int32_t Down(int32_t param) {
        gReports.push_back("down:" + std::to_string(param));
        return 1;
    }
};

} // namespace

class ButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        PackWriter pack;
        AddButtonPictures(pack, 20, 10, kNormalInk, kRolloverInk, kPressedInk);
        // AddButtonPictures gets just the other three inks, so the disabled picture is added here.
        // A different ink for each state lets a single pixel tell which picture is showing.
        pack.Add("media\\dibs\\d.bmp", SolidBmp(20, 10, kDisabledInk));
        UsePack(pack);
        // The log is a global and would otherwise carry entries over from an earlier test.
        gReports.clear();
    }
    // The caller owns the button and must delete it. The release pair (700, 11) comes before the
    // press pair (701, 22), so a full click logs "down:22" and then "up:11".
    static BitmapButton* MessageButton(int32_t x, int32_t y, const char* rollover = "media\\dibs\\r.bmp") {
        auto* b = new BitmapButton(1, "media\\dibs\\n.bmp", rollover, "media\\dibs\\p.bmp",
                                   "media\\dibs\\d.bmp", 5150, 700, 11, 701, 22);
        b->MoveTo(x, y, 0);
        b->Show();
        b->Activate();
        return b;
    }
    // Lends out a picture that the fixture keeps. The vector holds pointers, so growing it does
    // not move pictures handed out earlier, and they last until the fixture is destroyed, after
    // the test has deleted its buttons.
    Picture* Shared(const char* name) {
        m_shared.push_back(std::make_unique<Picture>(name));
        return m_shared.back().get();
    }
    std::vector<std::unique_ptr<Picture>> m_shared;
};

// A release inside reports and goes back to the rollover picture; a release outside logs no "up"
// and ends on the normal picture.
TEST_F(ButtonTest, PressAndReleaseReportOnceEachAndTheStatePictureShows) {
    Receiver receiver;
    gDispatcher->AddHandler(&receiver, 700, static_cast<MessageMethod>(&Receiver::Up));
    gDispatcher->AddHandler(&receiver, 701, static_cast<MessageMethod>(&Receiver::Down));
    struct Case {
        const char* what;
        std::vector<MouseStep> steps;
        uint8_t ink;
        std::vector<std::string> reports;
    };
    // The button covers (100, 100) to (120, 110).
    const std::vector<Case> cases = {
        {"rolled over", {{kMove, 105, 105}}, kRolloverInk, {}},
        {"held down", {{kMove, 105, 105}, {kDown, 105, 105}}, kPressedInk, {"down:22"}},
        {"clicked",
         {{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 106, 105}},
         kRolloverInk,
         {"down:22", "up:11"}},
        {"released elsewhere",
         {{kMove, 105, 105}, {kDown, 105, 105}, {kMove, 300, 300}, {kUp, 300, 300}},
         kNormalInk,
         {"down:22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gReports.clear();
        BitmapButton* b = MessageButton(100, 100);
        Play(c.steps);
        EXPECT_EQ(Pixel(110, 105), c.ink);
        EXPECT_EQ(gReports, c.reports);
        delete b;
        // The button is already gone; this resets the input for the next case. After "held down"
        // the mouse button would otherwise still count as pressed, and a pointer that enters with
        // it pressed does not roll over.
        Play({{kUp, 600, 400}, {kMove, 600, 400}});
    }
    // The receiver lives on this test's stack, so its handlers must leave the dispatcher before it
    // goes out of scope.
    gDispatcher->RemoveOwner(&receiver, 0);
}

TEST_F(ButtonTest, DisableMovesTheButtonOutOfReachAndEnableBringsItBack) {
    struct Case {
        int32_t left, afterDisable, afterEnable;
    };
    // The rows follow a shift of 1000: a left of 100 goes to -900 and back, and a left of 0 does
    // not move at all. A left of -5 stays put when disabled but becomes 995 when enabled, so there
    // the round trip does not restore the position.
    for (const Case& c : std::vector<Case>{{100, -900, 100}, {0, 0, 0}, {-5, -5, 995}}) {
        BitmapButton* b = MessageButton(c.left, 100);
        b->Disable(0);
        EXPECT_EQ(b->m_rect.left, c.afterDisable) << c.left;
        EXPECT_EQ(b->m_normal->m_rect.left, c.afterDisable) << "pictures follow";
        EXPECT_EQ(b->m_state, kStateDisabled);
        b->Enable(0);
        EXPECT_EQ(b->m_rect.left, c.afterEnable) << c.left;
        EXPECT_EQ(b->m_state, kStateNormal);
        delete b;
    }
    BitmapButton* b = MessageButton(100, 100);
    b->Disable(0);
    // These steps land where the button was before Disable moved it to -900, so neither action may
    // report.
    Play({{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 106, 105}});
    EXPECT_TRUE(gReports.empty());
    delete b;
}

TEST_F(ButtonTest, WithoutARolloverPictureTheMouseNeverRollsOver) {
    BitmapButton* b = MessageButton(100, 100, nullptr);
    Play({{kMove, 105, 105}});
    EXPECT_EQ(b->m_state, kStateNormal);
    EXPECT_EQ(Pixel(110, 105), kNormalInk);
    delete b;
}

TEST_F(ButtonTest, EnterOnTheKeyboardFiresBothActionsAndLeavesTheButtonNormal) {
    auto* b = new BitmapButton(1, Shared("media\\dibs\\n.bmp"), Shared("media\\dibs\\r.bmp"),
                               Shared("media\\dibs\\p.bmp"), nullptr, Record, 3, Record, 4, nullptr);
    b->MoveTo(100, 100, 0);
    b->Show();
    b->Activate();
    // The test never added the button to the key list itself, and deleting it below takes it out
    // again.
    EXPECT_EQ(gKeyNavList->Count(), 1);
    gKeyNavList->HandleKey(kKeyNavDown);
    EXPECT_EQ(b->m_state, kStateRollover);
    // Enter acts as press and release in one call, with 4 for the press and 3 for the release, as
    // the release pair comes first in the constructor. The state ends at normal, whereas a mouse
    // click inside the button ends at rollover.
    gKeyNavList->HandleKey(kKeyNavEnter);
    EXPECT_EQ(gReports, (std::vector<std::string>{"513:4", "514:3"}));
    EXPECT_EQ(b->m_state, kStateNormal);
    delete b;
    EXPECT_EQ(gKeyNavList->Count(), 0);
    // C++ does not fix the order in which constructor arguments are evaluated, so entry 0 may be
    // any of the three pictures. The check holds for whichever it is.
    EXPECT_NE(m_shared[0]->m_surface, nullptr) << "shared pictures outlive the button";
}

TEST_F(ButtonTest, ToggleLatchesAndReportsEachClickAsARelease) {
    auto* t = new ToggleButton(1, Shared("media\\dibs\\n.bmp"), Shared("media\\dibs\\r.bmp"),
                               Shared("media\\dibs\\p.bmp"), Record, 9, Record, 8, nullptr);
    t->MoveTo(100, 100, 0);
    t->Show();
    t->Activate();
    // The last move takes the pointer away, which proves that the latch and not the pointer keeps
    // the pressed picture up.
    Play({{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 105, 105}, {kMove, 300, 300}});
    EXPECT_EQ(t->m_state, kStatePressed);
    EXPECT_EQ(t->m_down, 1);
    EXPECT_EQ(Pixel(110, 105), kPressedInk);
    // The second click unlatches. The pointer still rests on the button, yet the state is normal
    // and not rollover.
    Play({{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 105, 105}});
    EXPECT_EQ(t->m_state, kStateNormal);
    EXPECT_EQ(t->m_down, 0);
    EXPECT_EQ(gReports, (std::vector<std::string>{"514:9", "514:9"}));
    delete t;
}

TEST_F(ButtonTest, PressingARadioButtonReleasesOnlyItsOwnGroup) {
    std::vector<RadioButton*> radios;
    const int32_t groups[] = {3, 3, 3, 4};
    for (int i = 0; i < 4; ++i) {
        auto* r = new RadioButton(1, groups[i], Shared("media\\dibs\\n.bmp"), Shared("media\\dibs\\r.bmp"),
                                  Shared("media\\dibs\\p.bmp"), Record, i, nullptr, 0, nullptr);
        r->MoveTo(100, 100 + 20 * i, 0);
        r->Show();
        r->Activate();
        radios.push_back(r);
    }
    // SetDown latches without reporting, since the final log holds just the click on button 0.
    // Button 1 shares group 3 with it and must pop up, while button 3 is in group 4 and must stay
    // down.
    radios[1]->SetDown();
    radios[3]->SetDown();
    Play({{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 105, 105}});
    EXPECT_EQ(radios[0]->m_state, kStatePressed);
    EXPECT_EQ(radios[1]->m_state, kStateNormal);
    EXPECT_EQ(radios[3]->m_state, kStatePressed);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(110, 105 + 20 * i), i == 1 || i == 2 ? kNormalInk : kPressedInk);
    Play({{kDown, 105, 105}, {kUp, 105, 105}}); // pressing a pressed radio button does nothing
    EXPECT_EQ(radios[0]->m_state, kStatePressed);
    EXPECT_EQ(gReports, (std::vector<std::string>{"514:0"}));
    for (RadioButton* r : radios) delete r;
}

// The buttons made from bitmap names or a caption with plain functions for their actions: each
// owns its pictures, a toggle or radio button has no disabled picture, and a click reports through
// the functions with the parameters given (-1 for the radio button that takes none).
TEST_F(ButtonTest, NamedAndCaptionedButtonsReportThroughTheirFunctions) {
    ASSERT_NE(gAppWindow->GetFont(0), nullptr) << "no font file installed";
    const char *n = "media\\dibs\\n.bmp", *r = "media\\dibs\\r.bmp", *p = "media\\dibs\\p.bmp",
               *d = "media\\dibs\\d.bmp";
    struct Case {
        const char* what;
        BitmapButton* button;
        ButtonCallback tick;
        int32_t group;
        bool disabledPicture;
        std::vector<std::string> click;
    };
    // Marks rows that are not radio buttons. The group is compared only after the cast to
    // RadioButton succeeds, so this value never reaches a check.
    constexpr int32_t kNoGroup = -2;
    // All four are created up front, but each is shown in its own turn and deleted at the end of
    // it, so they can use the same position.
    const Case cases[] = {
        {"four names",
         new BitmapButton(1, n, r, p, d, Record, 5, Record, 6, Tick),
         Tick,
         kNoGroup,
         true,
         {"513:6", "514:5"}},
        {"three-name toggle",
         new ToggleButton(1, n, r, p, Record, 7, Record, 8, nullptr),
         nullptr,
         kNoGroup,
         false,
         {"514:7"}},
        {"three-name radio",
         new RadioButton(1, 3, n, r, p, Record, Record, Tick),
         Tick,
         3,
         false,
         {"514:-1"}},
        {"captioned radio",
         new RadioButton(1, 4, 0, "ALPHA", 5, 20, 10, 2, 1, Record, 9, Record, 10, nullptr),
         nullptr,
         4,
         false,
         {"514:9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapButton* b = c.button;
        EXPECT_EQ(b->m_sharedPictures, 0);
        ASSERT_NE(b->m_normal, nullptr);
        EXPECT_NE(b->m_rollover, nullptr);
        EXPECT_NE(b->m_pressed, nullptr);
        EXPECT_EQ(b->m_disabled != nullptr, c.disabledPicture);
        // Read before MoveTo, while right and bottom still equal the 20 x 10 size.
        EXPECT_EQ(b->m_rect.right, 20);
        EXPECT_EQ(b->m_rect.bottom, 10);
        EXPECT_EQ(b->m_upMessage, kNoMessage);
        EXPECT_EQ(b->m_downMessage, kNoMessage);
        EXPECT_EQ(b->m_tickCallback, c.tick);
        if (auto* radio = dynamic_cast<RadioButton*>(b)) {
            EXPECT_EQ(radio->m_group, c.group);
            EXPECT_EQ(radio->m_down, 0);
        }
        b->MoveTo(100, 100, 0);
        b->Show();
        b->Activate();
        gReports.clear();
        Play({{kMove, 105, 105}, {kDown, 105, 105}, {kUp, 105, 105}});
        EXPECT_EQ(gReports, c.click);
        delete b;
        Play({{kMove, 600, 400}});
    }
}

// A capture left behind (the release went to another window) ends when the pointer comes to a
// latched toggle, as it does on any other control: a button dragged onto later stays out of it.
TEST_F(ButtonTest, ALatchedToggleEndsAStaleCapture) {
    BitmapButton* b = MessageButton(100, 100);
    auto* t = new ToggleButton(2, Shared("media\\dibs\\n.bmp"), Shared("media\\dibs\\r.bmp"),
                               Shared("media\\dibs\\p.bmp"), Record, 1, nullptr, 0, nullptr);
    t->MoveTo(200, 100, 0);
    t->Show();
    t->Activate();
    t->SetDown();
    // Pressing the first button and dragging out leaves it holding the capture.
    Play({{kMove, 105, 105}, {kDown, 105, 105}, {kMove, 300, 300}});
    EXPECT_EQ(gCapturedControl, b);
    // Clearing the flag without playing a kUp imitates the release that went elsewhere.
    gButtonHeld = 0;
    Play({{kMove, 205, 105}});
    EXPECT_EQ(gCapturedControl, nullptr);
    EXPECT_EQ(t->m_state, kStatePressed);
    EXPECT_EQ(t->m_down, 1);
    // Were the capture still held by the first button, coming back to it with the mouse button
    // down would press it again.
    Play({{kMove, 300, 300}, {kDown, 300, 300}, {kMove, 105, 105}});
    EXPECT_EQ(b->m_state, kStateNormal);
    Play({{kUp, 105, 105}});
    delete t;
    delete b;
}

TEST_F(ButtonTest, CaptionButtonKeepsItsTextInThreeLabels) {
    ASSERT_NE(gAppWindow->GetFont(0), nullptr) << "no font file installed";
    auto* c = new CaptionButton(1, 0, "START", 5, 80, 20, 4, 2, Record, 1, nullptr, 0, nullptr);
    EXPECT_STREQ(c->m_caption, "START");
    EXPECT_STREQ(GetButtonText(c), "START");
    EXPECT_EQ(c->m_rect.right, 80);
    EXPECT_EQ(c->m_disabled, nullptr);
    c->MoveTo(200, 200, 0);
    c->Show();
    Pump();
    // The button spans columns 200 to 279, so this is its top right corner pixel.
    EXPECT_EQ(Pixel(279, 200), 248); // scheme 5 paints its box in index 248
    delete c;
    EXPECT_EQ(GetButtonText(nullptr), nullptr);
}
