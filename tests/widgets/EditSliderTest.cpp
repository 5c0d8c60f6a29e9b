/*
 * Drives the text field and the slider through the window fixture, mostly with scripted mouse and
 * key input, and checks the state they end in. Callbacks at namespace scope record what the
 * widgets report: a counter for the field, a list of "value@hundredths" strings for the slider.
 * Both records outlive a single test, so each fixture's SetUp resets its own before input is
 * played.
 */
#include <string>

#include "WidgetFixture.h"
#include "frame/EditField.h"
#include "frame/Slider.h"
#include "frame/TextLabel.h"

namespace {

int gChanged = 0;
int32_t Changed(EditField*, int32_t, int32_t) {
    ++gChanged;
    return 1;
}

std::vector<std::string> gSliderCalls;
// The position is noted in whole hundredths, rounded by the added half: 0.999 becomes 100.4 and is
// noted as 100, not 99.
int32_t Note(Slider*, int32_t value, float* position) {
    gSliderCalls.push_back(std::to_string(value) + "@" +
                           std::to_string(static_cast<int>(*position * 100 + 0.5f)));
    return 1;
}

} // namespace

class EditFieldTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        gChanged = 0;
        m_field = new EditField(9, 100, 100, 200, 20, 0, "");
        m_field->m_changed = Changed;
        m_field->Show();
        m_field->Activate();
    }
    void TearDown() override {
        delete m_field;
        WidgetFixture::TearDown();
    }
    // Types the text through the window as WM_CHAR messages (backspace as "\b").
    void Type(const std::string& text) {
        // Each character gets its own rising time, starting at 1 on each call, and one Pump at the
        // end handles them all. The casts keep characters above 127 from turning into huge values
        // by sign extension.
        uint32_t at = 1;
        for (char c : text)
            h->KeyAt(at++, static_cast<unsigned char>(c), false, static_cast<unsigned char>(c));
        Pump();
    }
    EditField* m_field = nullptr;
};

TEST_F(EditFieldTest, ClickTakesTheFocusAndTypingIsUpperCase) {
    Type("a");
    EXPECT_STREQ(m_field->Text(), ""); // no focus yet
    Play({{plat::WM_LBUTTONDOWN, 110, 110}, {plat::WM_LBUTTONUP, 110, 110}});
    Type("ab_c");
    EXPECT_STREQ(m_field->Text(), "ABC");
    // Three changes, not four: the refused underscore does not reach the callback.
    EXPECT_EQ(gChanged, 3);
    Type("\b");
    EXPECT_STREQ(m_field->Text(), "AB");
    EXPECT_EQ(m_field->OnKey('x', static_cast<int32_t>(kExtendedKeyBit), -1), 0);
    EXPECT_STREQ(m_field->Text(), "AB");
}

TEST_F(EditFieldTest, BackspaceOnAnEmptyFieldStillRefreshes) {
    m_field->TakeFocus();
    Type("\b");
    EXPECT_STREQ(m_field->Text(), "");
    EXPECT_EQ(gChanged, 1);
}

TEST_F(EditFieldTest, TheLengthLimitScrollsOrRefuses) {
    m_field->TakeFocus();
    m_field->SetMaxLength(11);
    Type("abcdefghijkl");
    EXPECT_STREQ(m_field->Text(), "ABCDEFGHIJK");
    m_field->EnableLengthLimit(0);
    Type("l");
    EXPECT_STREQ(m_field->Text(), "BCDEFGHIJKL");
}

TEST_F(EditFieldTest, BoundKeysNeverReachTheTextAndATenthIsRefused) {
    m_field->TakeFocus();
    // The nine bindings are '\r' and '1' to '8'. The refused tenth, '\t', stays an ordinary
    // character, so it enters the text below while '\r' and '1' do not.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m_field->AddKeyAction(static_cast<int8_t>(i == 0 ? '\r' : '0' + i), nullptr), 1);
    EXPECT_EQ(m_field->AddKeyAction('\t', nullptr), 0);
    Type("a\r1\tb");
    EXPECT_STREQ(m_field->Text(), "A\tB");
    EXPECT_EQ(gChanged, 3);
}

TEST_F(EditFieldTest, TheCaretBlinksInTheLabelOnly) {
    m_field->SetText("name");
    m_field->TakeFocus();
    gDispatcher->Tick();
    EXPECT_EQ(m_field->m_caretShown, 1);
    EXPECT_STREQ(m_field->m_label->Text(), "NAME_");
    EXPECT_STREQ(m_field->Text(), "NAME");
    Type("s");
    EXPECT_STREQ(m_field->Text(), "NAMES");
    char out[kEditTextSize];
    m_field->GetText(out);
    EXPECT_STREQ(out, "NAMES");
    // Longer than the buffer: cut, never written past it.
    m_field->SetText(std::string(300, 'q').c_str());
    EXPECT_EQ(std::string(m_field->Text()).size(), size_t(kEditTextSize - 1));
}

class SliderTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        PackWriter pack;
        pack.Add("media\\dibs\\knob.bmp", SolidBmp(10, 10, 70));
        UsePack(pack);
        gSliderCalls.clear();
    }
};

TEST_F(SliderTest, HandleSitsOnItsPositionAndDragsStopAtTheEnds) {
    // A horizontal track 111 pixels wide: the handle's free length is 100.
    Slider s(3, "media\\dibs\\knob.bmp", 111, 11, Note, 42, kSliderHorizontal, 0.5f, Note, Note);
    s.MoveTo(200, 100, 0);
    // Half of the free length of 100 puts the left edge at 200 + 50. The right edge names the
    // handle's last pixel, 250 + 10 - 1.
    EXPECT_EQ(s.m_handleRect.left, 250);
    EXPECT_EQ(s.m_handleRect.right, 259);
    s.Show();
    s.Activate();
    Play({{plat::WM_MOUSEMOVE, 100, 105}});
    EXPECT_EQ(Pixel(255, 105), 70);

    // A drag puts another dispatcher in place until the release, so comparing with this pointer
    // tells whether one is running.
    EventDispatcher* screen = gDispatcher;
    Play({{plat::WM_LBUTTONDOWN, 130, 105}}); // the track itself does nothing
    EXPECT_EQ(gDispatcher, screen);
    Play({{plat::WM_LBUTTONUP, 130, 105},
          {plat::WM_MOUSEMOVE, 252, 105},
          {plat::WM_LBUTTONDOWN, 252, 105},
          {plat::WM_MOUSEMOVE, 600, 400}});
    EXPECT_NE(gDispatcher, screen);
    EXPECT_FLOAT_EQ(s.m_position, 1.0f);
    EXPECT_EQ(s.m_handleRect.right, 310);
    Play({{plat::WM_MOUSEMOVE, 0, 105}, {plat::WM_LBUTTONUP, 0, 400}});
    EXPECT_EQ(gDispatcher, screen);
    EXPECT_FLOAT_EQ(s.m_position, 0.0f);
    // The entries with -1 come from the press and the release, those with 42 from the two moves of
    // the drag. The move to 252 before the press leaves no entry.
    EXPECT_EQ(gSliderCalls, (std::vector<std::string>{"-1@50", "42@100", "42@0", "-1@0"}));
}
