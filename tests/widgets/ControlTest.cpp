/*
 * Checks how a control reacts to mouse and keyboard input, using a simple control that paints its
 * state as a colour. Mouse steps go through Play and keys go straight to gKeyNavList; the tests
 * then read the state, the capture in gCapturedControl or a screen pixel. Place shows and
 * activates each control, because an inactive one is drawn but ignores the mouse.
 */
#include <algorithm>

#include "WidgetFixture.h"
#include "frame/Control.h"

namespace {

// Paints the colour of its state, so the redraw shows what the control thinks.
class Swatch : public Control {
public:
    // Both rectangles start out equal, 40 wide and 20 high, so a new swatch has no older position
    // on record.
    Swatch(int32_t left, int32_t top) : Control(7) {
        m_rect = m_repaintRect = {left, top, left + 40, top + 20};
    }
    // Fills only the overlap of clip and swatch. For a swatch from 100 to 140 and a clip that
    // starts at 120, columns 120 to 139 get the colour 10 plus the state.
    int32_t Draw(plat::Surface8* surface, int32_t, int32_t, const ScreenBox* clip) override {
        plat::Rect r{std::max(clip->left, m_rect.left), std::max(clip->top, m_rect.top),
                     std::min(clip->right, m_rect.right), std::min(clip->bottom, m_rect.bottom)};
        surface->Fill(&r, static_cast<uint8_t>(kColour + m_state));
        return 1;
    }
    static constexpr uint8_t kColour = 10;
};

constexpr uint32_t kMove = plat::WM_MOUSEMOVE, kDown = plat::WM_LBUTTONDOWN, kUp = plat::WM_LBUTTONUP;

} // namespace

class ControlTest : public WidgetFixture {
protected:
    // The caller owns the swatch and must delete it.
    Swatch* Place(int32_t left, int32_t top) {
        auto* s = new Swatch(left, top);
        s->Show();
        s->Activate();
        return s;
    }
};

// The capture is held only while a pressed control has the pointer dragged outside it: it shows
// normal meanwhile and returns to pressed when the pointer comes back. A release on the left or
// top edge pixel counts as outside, so (100, 110) ends at normal although the swatch paints that
// pixel.
TEST_F(ControlTest, MouseDrivesTheFourStatesAndTheRedrawShowsThem) {
    struct Case {
        const char* what;
        std::vector<MouseStep> steps;
        int32_t state;
        bool captured;
    };
    // The swatch covers (100, 100) to (140, 120), right and bottom exclusive.
    const std::vector<Case> cases = {
        {"pointer enters", {{kMove, 110, 110}}, kStateRollover, false},
        {"enters then leaves", {{kMove, 110, 110}, {kMove, 300, 300}}, kStateNormal, false},
        {"button down inside", {{kMove, 110, 110}, {kDown, 110, 110}}, kStatePressed, false},
        {"released inside", {{kMove, 110, 110}, {kDown, 110, 110}, {kUp, 111, 111}}, kStateRollover, false},
        {"pressed and dragged out",
         {{kMove, 110, 110}, {kDown, 110, 110}, {kMove, 300, 300}},
         kStateNormal,
         true},
        {"dragged out and back in",
         {{kMove, 110, 110}, {kDown, 110, 110}, {kMove, 300, 300}, {kMove, 110, 110}},
         kStatePressed,
         false},
        {"released outside",
         {{kMove, 110, 110}, {kDown, 110, 110}, {kMove, 300, 300}, {kUp, 300, 300}},
         kStateNormal,
         false},
        {"released on the left edge pixel",
         {{kMove, 110, 110}, {kDown, 110, 110}, {kUp, 100, 110}},
         kStateNormal,
         false},
        {"released on the top edge pixel",
         {{kMove, 110, 110}, {kDown, 110, 110}, {kUp, 110, 100}},
         kStateNormal,
         false},
        {"button pressed elsewhere, then in", {{kDown, 300, 300}, {kMove, 110, 110}}, kStateNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Swatch* s = Place(100, 100);
        Play(c.steps);
        EXPECT_EQ(s->m_state, c.state);
        EXPECT_EQ(gCapturedControl == s, c.captured);
        EXPECT_EQ(Pixel(120, 110), Swatch::kColour + c.state);
        EXPECT_EQ(Pixel(99, 110), 0); // nothing outside
        delete s;
        Play({{kUp, 600, 400}, {kMove, 600, 400}}); // the button comes up far away
        // A leftover capture would still refer to the deleted swatch and spoil the next case.
        EXPECT_EQ(gCapturedControl, nullptr);
    }
}

TEST_F(ControlTest, DisabledControlIgnoresTheMouseUntilEnabled) {
    Swatch* s = Place(100, 100);
    s->Disable(0);
    // The last step takes the pointer out again, so the move after Enable is a fresh entry.
    Play({{kMove, 110, 110}, {kDown, 110, 110}, {kUp, 111, 111}, {kMove, 300, 300}});
    EXPECT_EQ(s->m_state, kStateDisabled);
    EXPECT_EQ(Pixel(120, 110), Swatch::kColour + kStateDisabled);
    s->Enable(0);
    Play({{kMove, 110, 110}});
    EXPECT_EQ(s->m_state, kStateRollover);
    delete s;
}

TEST_F(ControlTest, DragIntoAnotherControlLeavesItAlone) {
    Swatch* a = Place(100, 100);
    Swatch* b = Place(200, 100);
    Play({{kMove, 110, 110}, {kDown, 110, 110}, {kMove, 210, 110}});
    EXPECT_EQ(a->m_state, kStateNormal);
    EXPECT_EQ(gCapturedControl, a);
    EXPECT_EQ(b->m_state, kStateNormal);
    // The release lands on the second swatch, but the press belonged to the first. It ends the
    // capture, and the swatch under the pointer does not even roll over.
    Play({{kUp, 211, 111}});
    EXPECT_EQ(b->m_state, kStateNormal);
    EXPECT_EQ(gCapturedControl, nullptr);
    delete a;
    delete b;
}

TEST_F(ControlTest, InactiveControlIsDrawnButDeafAndMovingMovesItsHotArea) {
    Swatch* s = Place(100, 100);
    s->Deactivate();
    Play({{kMove, 110, 110}});
    EXPECT_EQ(s->m_state, kStateNormal);
    // The bare base colour stands for normal here, which relies on kStateNormal being 0.
    EXPECT_EQ(Pixel(110, 110), Swatch::kColour);
    s->Activate();
    s->MoveTo(300, 200, 0);
    // The first move crosses the old place and the second enters the new one, now (300, 200) to
    // (340, 220).
    Play({{kMove, 110, 110}, {kMove, 310, 210}});
    EXPECT_EQ(s->m_state, kStateRollover);
    delete s;
}

TEST_F(ControlTest, ShowHideAndMovesKeepTheFirstOldPosition) {
    Swatch s(10, 10);
    EXPECT_EQ(s.Show(), 1);
    // A repeated Show also returns 1 but does not link the control twice: it stays both first and
    // last in the window's list.
    EXPECT_EQ(s.Show(), 1);
    EXPECT_EQ(gAppWindow->m_first, &s);
    EXPECT_EQ(gAppWindow->m_last, &s);
    s.Validate();
    // The left edge goes from 10 to 15 to 50, yet m_repaintRect must stay at the first corner (10,
    // 10). Taking over the stop at 15 would lose track of the place that has to be repainted.
    s.MoveBy(5, 0, 0);
    s.MoveTo(50, 60, 2);
    EXPECT_EQ(s.m_repaintRect.left, 10);
    EXPECT_EQ(s.m_repaintRect.top, 10);
    EXPECT_EQ(s.m_rect.left, 50);
    EXPECT_EQ(s.m_rect.bottom, 80);
    EXPECT_EQ(s.m_depth, 2);
    EXPECT_EQ(s.Hide(), 1);
    EXPECT_EQ(s.Hide(), 0);
    EXPECT_EQ(gAppWindow->m_first, nullptr);
}

class KeyNavTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            m_controls.push_back(Place(100, 100 + 40 * i));
            // The order of adding is the order in which Up and Down walk, from top 100 through 140
            // to 180.
            gKeyNavList->Add(m_controls.back());
        }
    }
    // The swatches go first, while what the base fixture set up still exists.
    void TearDown() override {
        for (Swatch* s : m_controls) delete s;
        ControlTest::TearDown();
    }
    // Gives the index of the highlighted swatch in m_controls, or -1 when the list has no current
    // entry or it is none of these.
    int Current() const {
        for (size_t i = 0; i < m_controls.size(); ++i)
            if (gKeyNavList->Current() == m_controls[i]) return static_cast<int>(i);
        return -1;
    }
    std::vector<Swatch*> m_controls;
};

TEST_F(KeyNavTest, UpAndDownWalkAndWrap) {
    struct Step {
        int code, current;
    };
    // With nothing current, Up starts at the first control instead of wrapping to the last. After
    // that Down wraps from 2 to 0 and Up from 0 to 2, and the unknown code 77 changes nothing.
    const std::vector<Step> walk = {{kKeyNavUp, 0}, {kKeyNavDown, 1}, {kKeyNavDown, 2}, {kKeyNavDown, 0},
                                    {kKeyNavUp, 2}, {kKeyNavUp, 1},   {77, 1},          {kKeyNavUp, 0}};
    for (const Step& s : walk) {
        gKeyNavList->HandleKey(s.code);
        EXPECT_EQ(Current(), s.current);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_controls[i]->m_state, i == s.current ? kStateRollover : kStateNormal) << i;
    }
    gKeyNavList->ClearCurrent();
    gKeyNavList->HandleKey(kKeyNavDown); // with none current, Down also starts at the first
    EXPECT_EQ(Current(), 0);
}

TEST_F(KeyNavTest, MouseTakesTheHighlightAwayAndEnterPressesAndReleases) {
    gKeyNavList->HandleKey(kKeyNavDown);
    // The first Down selects control 0, the second control 1, whose rows 140 to 159 include the
    // sampled pixel.
    gKeyNavList->HandleKey(kKeyNavDown);
    Pump();
    EXPECT_EQ(Pixel(110, 150), Swatch::kColour + kStateRollover);
    Play({{kMove, 600, 400}});
    EXPECT_EQ(Current(), -1);
    EXPECT_EQ(m_controls[1]->m_state, kStateNormal);
    EXPECT_EQ(Pixel(110, 150), Swatch::kColour);

    gKeyNavList->HandleKey(kKeyNavEnter); // nothing current: nothing happens
    gKeyNavList->HandleKey(kKeyNavDown);
    gKeyNavList->HandleKey(kKeyNavEnter);
    EXPECT_EQ(m_controls[0]->m_state, kStateNormal); // the release at (0, 0) is outside
}

TEST_F(KeyNavTest, ADeletedControlLeavesTheListAndOneControlDoesNotWrap) {
    gKeyNavList->HandleKey(kKeyNavDown);
    // This is the current control, so deleting it must also leave the list without a current
    // entry.
    delete m_controls[0];
    delete m_controls[2];
    // Keeps just the survivor, so that TearDown does not delete the other two again. Its index in
    // Current() changes from 1 to 0.
    m_controls = {m_controls[1]};
    EXPECT_EQ(gKeyNavList->Count(), 1);
    EXPECT_EQ(Current(), -1);
    // The first Down selects the only control; the next Down and the Up must leave it highlighted.
    gKeyNavList->HandleKey(kKeyNavDown);
    gKeyNavList->HandleKey(kKeyNavDown);
    gKeyNavList->HandleKey(kKeyNavUp);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(m_controls[0]->m_state, kStateRollover);
}
