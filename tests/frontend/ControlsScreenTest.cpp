/*
 * Checks the list on which the player rebinds keys, and the two mouse sliders of the same screen.
 * Most tests build the list directly from the default key map, make a row current, hand the list a
 * key code and then compare the row's text with the global gKeyMap, which holds an action for each
 * key code. Because that map is shared, the fixture resets it before and after each test. The
 * slider test instead runs the whole front end and acts on the screen at set times.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrontEndFixture.h"
#include "frame/Settings.h"
#include "frame/Slider.h"
#include "frame/TextLabel.h"
#include "frontend/ControlsScreen.h"
#include "frontend/ControlsState.h"
#include "tank/KeyMap.h"

namespace {

constexpr int32_t kKeyJ = 36, kKeyF2 = 60, kKeySpace = 57, kKeyEscape = 1, kKeyUp = 200, kKeyApps = 221;

class ControlsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults must be in the map before the list is built, as the rows show the keys they
        // find there.
        SetDefaultKeyMap();
        list = new KeyBindingList(200, kKeyListFlags, BuildControlsScreen);
        BuildControlsScreen(list, -1, -1);
    }
    void TearDown() override {
        delete list;
        list = nullptr;
        SetDefaultKeyMap();
    }
    // Headings and rows are linked in one list, so the cast picks out the rows. The result is null
    // for an action that has no row, such as CHEAT.
    KeyBindingRow* Row(const std::string& name) const {
        for (Control* c = list->m_first; c; c = c->m_nextItem)
            if (auto* row = dynamic_cast<KeyBindingRow*>(c); row && name == kControlActions[row->Row()].name)
                return row;
        return nullptr;
    }
    std::string KeyOf(const std::string& name) const {
        KeyBindingRow* row = Row(name);
        return row ? row->KeyText() : "(no row)";
    }
    int32_t PressOver(const std::string& name, int32_t key) {
        // The remapping acts on the list's current item, so the row has to be made current before
        // the key is handed over.
        list->SetCurrent(Row(name));
        return list->OnRemapKey(key);
    }
    KeyBindingList* list = nullptr;
};

} // namespace

TEST_F(ControlsScreenTest, RowsShowTheDefaultKeysAfterTheHeadings) {
    int32_t headings = 0;
    Control* c = list->m_first;
    for (; c && !dynamic_cast<KeyBindingRow*>(c); c = c->m_nextItem) ++headings;
    EXPECT_EQ(headings, 5);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(kControlActions[static_cast<KeyBindingRow*>(c)->Row()].name, "MOVE FORWARD");
    EXPECT_EQ(KeyOf("MOVE FORWARD"), "UP");
    EXPECT_EQ(KeyOf("SELL BACK UNIT"), "DELETE");
    EXPECT_EQ(KeyOf("CHEAT"), "(no row)");
}

TEST_F(ControlsScreenTest, AKeyPressedOverARowBindsItThere) {
    // A result of 0 means the key was refused and the row keeps UP. The kKeyApps row is the odd
    // one: the key is accepted and bound, yet the row's text reads NOT ASSIGNED.
    struct Case {
        const char* row;
        int32_t key;
        int32_t result;
        const char* shows;
    } cases[] = {
        {"MOVE FORWARD", kKeyF2, 1, "F2"},
        {"MOVE FORWARD", kKeyUp, 1, "UP"}, // the key it already shows
        {"MOVE FORWARD", kKeyJ, 1, "J"},   // taken from the unlisted cheat
        {"MOVE FORWARD", kKeyEscape, 0, "UP"},
        {"MOVE FORWARD", kKeySpace, 0, "UP"},
        {"MOVE FORWARD", kKeyApps, 1, "NOT ASSIGNED"},
        {"MOVE FORWARD", 256, 0, "UP"},
        {"MOVE FORWARD", -1, 0, "UP"},
    };
    for (const Case& c : cases) {
        // Map and list are rebuilt for each case, so a key bound by one row of the table does not
        // carry over to the next.
        TearDown();
        SetUp();
        const int32_t action = kControlActions[Row(c.row)->Row()].action;
        EXPECT_EQ(PressOver(c.row, c.key), c.result) << c.key;
        EXPECT_EQ(KeyOf(c.row), c.shows) << c.key;
        // Binding a new key must release the old one and a refusal must release nothing, so the
        // count is 1 in both cases.
        int32_t keys = 0;
        for (int32_t k = 0; k < kKeyCodeCount; ++k) keys += gKeyMap[k] == action;
        EXPECT_EQ(keys, 1) << c.key; // one key per action
    }
}

TEST_F(ControlsScreenTest, AKeyTakenFromAnotherActionLeavesItUnassigned) {
    const int32_t deployTank = gKeyMap[kKeyF2];
    // 0 in the map means that the key has no action, so F2 must start with one for there to be
    // something to take away.
    ASSERT_NE(deployTank, 0);
    EXPECT_EQ(PressOver("MOVE FORWARD", kKeyF2), 1);
    EXPECT_EQ(KeyOf("DEPLOY TANK"), "NOT ASSIGNED");
    EXPECT_EQ(gKeyMap[kKeyUp], 0);
    EXPECT_EQ(gKeyMap[kKeyF2], kActionForward);

    PressOver("MOVE FORWARD", kKeyJ);
    for (int32_t k = 0; k < kKeyCodeCount; ++k) EXPECT_NE(gKeyMap[k], kActionCheat);
}

TEST_F(ControlsScreenTest, KeysOverNoRowOrAHeadingDoNothing) {
    list->SetCurrent(nullptr);
    EXPECT_EQ(list->OnRemapKey(kKeyF2), 0);
    // The first item is a heading, which can be made current but has no action to bind.
    list->SetCurrent(list->m_first);
    EXPECT_EQ(list->OnRemapKey(kKeyF2), 0);
    EXPECT_EQ(KeyOf("MOVE FORWARD"), "UP");
    EXPECT_NE(gKeyMap[kKeyF2], kActionForward);
}

// The headings and spacers as the game writes them: its texts, letter for letter, in its bright and
// dim greens.
TEST_F(ControlsScreenTest, TheHeadingsAndSpacersAreTheGamesTextsInItsColours) {
    struct Heading {
        const char* text;
        int32_t red, green, blue;
    };
    const Heading headings[] = {
        {"DIRECTIONS:", 0, 255, 0},
        {"Press a Key to remap the selected control.\nUse the scrollbar for more controls.", 43, 83, 28},
        {"FIXED CONTROLS:", 0, 255, 0},
        {"Look Up, Down, Left, Right\tMouse Movement\nFire Weapon 1\t\t\tLeft Button\nFire Weapon 2\t\tRight "
         "Button\nMenu\t\t\t\tEscape\nRevive After Death\t\tSpacebar",
         43, 83, 28},
        {"CONFIGUREABLE CONTROLS:", 0, 255, 0},
        {" ", 43, 83, 28}, // the first spacer, before row 7
    };
    Control* item = list->m_first;
    // Rows between the headings are passed over, which is how the search gets from the fifth
    // heading to the spacer that stands among the rows.
    for (const Heading& h : headings) {
        while (item && dynamic_cast<KeyBindingRow*>(item)) item = item->m_nextItem;
        auto* button = dynamic_cast<BitmapButton*>(item);
        const auto* label = button ? dynamic_cast<const TextLabel*>(button->m_normal) : nullptr;
        ASSERT_NE(label, nullptr) << h.text;
        EXPECT_STREQ(label->Text(), h.text);
        EXPECT_EQ(label->m_red, h.red) << h.text;
        EXPECT_EQ(label->m_green, h.green) << h.text;
        EXPECT_EQ(label->m_blue, h.blue) << h.text;
        item = item->m_nextItem;
    }
}

// The remapping screen's two mouse sliders, reached through the options: the first starts at the
// settings' mouse sensitivity and moves it, the second starts at the acceleration and moves that.
TEST_F(FrontEnd, EachMouseSliderStartsAtAndMovesItsOwnSetting) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    // The values start at -1 so that a callback that stops early is noticed: sensitivity and
    // acceleration would then be equal, and the check that they differ fails.
    float sensitivity = -1, acceleration = -1, startFirst = -1, startSecond = -1;
    float afterFirst[2] = {-1, -1}, afterSecond[2] = {-1, -1};
    h->At(500, [] { SendShellState(kShellOptions); });
    h->At(1500, [] { SendShellState(kShellRemapKeys); });
    h->At(2500, [&] {
        ASSERT_EQ(GetShellState(), kShellRemapKeys);
        Slider* first = ControlsSensitivitySlider(0);
        Slider* second = ControlsSensitivitySlider(1);
        ASSERT_TRUE(first && second && gSettings);
        sensitivity = gSettings->m_mouseSensitivity;
        acceleration = gSettings->m_mouseAcceleration;
        startFirst = first->m_position;
        startSecond = second->m_position;
        float value = 0.9f;
        // The slider's move handler is called directly with the new value. Both settings are read
        // after each call, to show that the other one was left alone.
        first->m_move(first, first->m_userValue, &value);
        afterFirst[0] = gSettings->m_mouseSensitivity;
        afterFirst[1] = gSettings->m_mouseAcceleration;
        value = 0.1f;
        second->m_move(second, second->m_userValue, &value);
        afterSecond[0] = gSettings->m_mouseSensitivity;
        afterSecond[1] = gSettings->m_mouseAcceleration;
    });
    RunFor({"-dontshowintro"}, 2600);
    EXPECT_NE(sensitivity, acceleration); // the two can be told apart
    EXPECT_FLOAT_EQ(startFirst, sensitivity);
    EXPECT_FLOAT_EQ(startSecond, acceleration);
    EXPECT_FLOAT_EQ(afterFirst[0], 0.9f);
    EXPECT_FLOAT_EQ(afterFirst[1], acceleration);
    EXPECT_FLOAT_EQ(afterSecond[0], 0.9f);
    EXPECT_FLOAT_EQ(afterSecond[1], 0.1f);
}
