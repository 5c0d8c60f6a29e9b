// The earlier build's column menus as a player meets them: its single-player button sends its state
// itself, its options menu names the remapping button "keyboard", its training menu has a sixth
// button that only refuses, and Enter, Up and Down move through the buttons.
#include <algorithm>

#include "frame/BitmapButton.h"
#include "frame/KeyNavList.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "frontend/SharedControls.h"

namespace {

constexpr uint32_t kMenuReady = 200, kClick = 300, kLook = 500;
constexpr int32_t kButtonInside = 20; // pixels into a button from its corner

// The state a click asked for, seen before the shell enters it; a mission is held back there.
int32_t gRequested = -1;
int32_t HoldMission(ScreenObject*, int32_t, int32_t) {
    if (gShell && gShell->m_changeDelay) {
        gRequested = gShell->m_pendingState;
        if (gRequested == kShellSingleMission) gShell->m_changeDelay = 0;
    }
    return 1;
}

struct ButtonCase {
    int32_t menu, row;
    int32_t next;                    // the state the click leads to; the menu itself when it only refuses
    std::vector<std::string> sounds; // started by the click, in order
    const char* levelFile;           // the level the click chose, or null
};

TEST_F(FrontEnd, PyxenMenuButtonsDoWhatTheEarlierBuildsDo) {
    const std::vector<std::string> blip{"blip5"}, refused{"blip5", "notavail"};
    const ButtonCase cases[] = {
        {kShellMainMenu, 0, kShellSinglePlayer, blip, nullptr},
        {kShellOptions, 1, kShellRemapKeys, blip, nullptr},
        {kShellTrainingMenu, 3, kShellSingleMission, blip, "sahara.lfl"},
        {kShellTrainingMenu, 5, kShellTrainingMenu, refused, nullptr},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " row " << c.row);
        SetUp();
        if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
        const MenuButtonPlace at = MenuButtonAt(c.menu, c.row);
        ASSERT_GE(at.x, 0);
        if (c.menu != kShellMainMenu) h->At(kMenuReady - 100, [&] { SendShellState(c.menu); });
        int32_t stateAtEnd = -1;
        h->At(kClick - 1, [&] {
            Heard();
            gRequested = -1;
            gDispatcher->AddTickFunction(HoldMission, 0);
        });
        ClickAt(kClick, at.x + kButtonInside, at.y + kButtonInside);
        std::vector<std::string> sounds;
        h->At(kClick + 150, [&] {
            sounds = Heard();
            stateAtEnd = GetShellState();
        });
        h->At(kLook, [] { plat::GameWindow().PostQuit(0); });
        gLevelFileName[0] = 0;
        Run({"-dontshowintro"});
        sounds.erase(std::remove(sounds.begin(), sounds.end(), "rollover"), sounds.end());
        EXPECT_EQ(gRequested < 0 ? stateAtEnd : gRequested, c.next);
        EXPECT_EQ(sounds, c.sounds);
        if (c.levelFile) {
            EXPECT_STREQ(gLevelFileName, c.levelFile);
        }
        TearDown();
    }
}

// Down takes the first button, Enter presses it: from the main menu to the single-player menu, then
// three buttons down to the demonstration's menu, whose six buttons the keys go round.
TEST_F(FrontEnd, PyxenKeysMoveThroughTheMenus) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    h->KeyAt(300, plat::VK_DOWN, true);
    h->KeyAt(400, plat::VK_RETURN, false, '\r');
    for (uint32_t t : {700, 800, 900}) h->KeyAt(t, plat::VK_DOWN, true);
    h->KeyAt(1000, plat::VK_RETURN, false, '\r');
    int32_t buttons = -1;
    h->At(1300, [&] { buttons = gKeyNavList ? gKeyNavList->Count() : -1; });
    // Up from the first button wraps round to the last, help, which refuses.
    h->KeyAt(1400, plat::VK_DOWN, true);
    h->KeyAt(1500, plat::VK_UP, true);
    std::vector<std::string> sounds;
    h->At(1590, [&] { Heard(); });
    h->KeyAt(1600, plat::VK_RETURN, false, '\r');
    h->At(1700, [&] { sounds = Heard(); });
    EXPECT_EQ(RunFor({"-dontshowintro"}, 2000), 0);
    EXPECT_EQ(States(), (std::vector<int32_t>{kShellMainMenu, kShellSinglePlayer, kShellTrainingMenu}));
    EXPECT_EQ(buttons, 6);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "notavail"), sounds.end());
}

// The options menu's remapping button shows the keyboard pictures; quick start has no buttons for
// the kinds of level and lists every level file.
TEST_F(FrontEnd, PyxenOptionsAndQuickStartScreensHaveTheirOwnParts) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::string remapPicture;
    h->At(100, [] { SendShellState(kShellOptions); });
    h->At(400, [&] {
        for (int n = 0; n < 2; ++n) gKeyNavList->HandleKey(kKeyNavDown);
        auto* remap = dynamic_cast<BitmapButton*>(gKeyNavList->Current());
        if (remap && remap->m_normal) remapPicture = remap->m_normal->m_name;
        gKeyNavList->ClearCurrent();
    });
    h->At(500, [] { SendShellState(kShellQuickStart); });
    int32_t kindButtons = -1, levels = -1;
    h->At(900, [&] {
        kindButtons = 0;
        for (RadioButton* kind : Shared().kinds) kindButtons += kind != nullptr;
        levels = 0;
        for (Control* c = Shared().levelList ? Shared().levelList->m_first : nullptr; c; c = c->m_nextItem)
            ++levels;
    });
    EXPECT_EQ(RunFor({"-dontshowintro"}, 1200), 0);
    EXPECT_EQ(remapPicture, "media\\dibs\\opts\\keyboardoff.bmp");
    EXPECT_EQ(kindButtons, 0);
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(fixtures) / "grids"))
        files += entry.path().extension() == ".lfl";
    EXPECT_GT(files, 1);
    EXPECT_EQ(levels, files);
}

} // namespace
