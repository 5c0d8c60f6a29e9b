// The pause menu's screens over the sample pictures, in both layouts: each builds, takes the input,
// draws inside the screen and goes again, and the dispatcher is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ResourcePack.h"
#include "frame/TextLabel.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseScreens.h"
#include "frontend/Shell.h"
#include "mission/MissionStart.h"
#include "platform/Platform.h"
#include "platform/present/Presenter.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"

namespace {

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln")) GTEST_SKIP();
        const std::string root = folder;
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, root});
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        OpenResourcePackAt((root + "/halvoren.cln").c_str());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDispatcher = new EventDispatcher;
        m_started = true;
        m_keptHigh = gHighResolution;
        // No mission runs here: no sides, whatever an earlier run of the whole game left behind.
        m_keptLocal = gLocalPlayer;
        std::copy(std::begin(gPlayerTable), std::end(gPlayerTable), m_keptSides);
        gLocalPlayer = nullptr;
        std::fill(std::begin(gPlayerTable), std::end(gPlayerTable), nullptr);
    }
    void TearDown() override {
        if (!m_started) return;
        CloseAllPauseScreens();
        gHighResolution = m_keptHigh;
        gNetworkGame = 0;
        gLocalPlayer = m_keptLocal;
        std::copy(std::begin(m_keptSides), std::end(m_keptSides), gPlayerTable);
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        OpenResourcePackAt(nullptr);
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
    }
    bool m_started = false;
    int32_t m_keptHigh = 1;
    Player* m_keptLocal = nullptr;
    Player* m_keptSides[kSideCount] = {};
};

TEST_F(PauseMenuTest, EveryScreenBuildsDrawsAndGoesInBothLayouts) {
    void (*const screens[])(int32_t) = {
        ShowPauseMainScreen, ShowPauseOptionsScreen, ShowPauseAlliesScreen, ShowPauseMessagesScreen,
        ShowPauseHelpScreen, ShowPauseLoadScreen,    ShowPauseSaveScreen};
    for (int32_t high : {1, 0}) {
        gHighResolution = high;
        SCOPED_TRACE(high);
        for (auto* screen : screens) {
            screen(kPauseBuild);
            screen(kPauseActivate);
            screen(kPauseDraw);
            screen(kPauseDeactivate);
            screen(kPauseDestroy);
            screen(kPauseDestroy); // twice is harmless
        }
        EXPECT_EQ(PauseMainButton(0), nullptr);
    }
}

TEST_F(PauseMenuTest, SinglePlayerLoadAndSaveOpenNothingAndClosingLeavesTheDispatcher) {
    EventDispatcher* dispatcher = gDispatcher;
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);
    EXPECT_EQ(gPauseScreen, kPauseMain);
    ASSERT_NE(PauseMainButton(1), nullptr);
    for (int32_t i : {1, 2}) PauseMainButton(i)->m_upCallback(PauseMainButton(i), 0, 0);
    EXPECT_EQ(gPauseScreen, kPauseMain);
    EXPECT_EQ(PauseLoadList(), nullptr);
    EXPECT_EQ(PauseSaveNameField(), nullptr);
    // Help, then its way back; options and its way back.
    PauseMainButton(0)->m_upCallback(PauseMainButton(0), 0, 0);
    EXPECT_EQ(gPauseScreen, kPauseHelp);
    ASSERT_NE(PauseHelpLabel(), nullptr);
    RefreshPauseScreen();
    CloseAllPauseScreens();
    EXPECT_EQ(gPauseScreen, kPauseNone);
    EXPECT_EQ(gDispatcher, dispatcher);
}

TEST_F(PauseMenuTest, ANetworkMenuShowsThreeRowsOfOtherPlayers) {
    gNetworkGame = 1;
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);
    PauseMainButton(1)->m_upCallback(PauseMainButton(1), 0, 0); // allies
    EXPECT_EQ(gPauseScreen, kPauseAllies);
    for (int32_t row = 0; row < 3; ++row) {
        ASSERT_NE(PauseRowCheck(row), nullptr) << row;
        EXPECT_STREQ(PauseRowLabel(row)->Text(), "EMPTY");
    }
    EXPECT_EQ(PauseRowCheck(3), nullptr);
    RefreshPauseScreen();
    CloseAllPauseScreens();
    EXPECT_EQ(PauseRowCheck(0), nullptr);
}

TEST_F(PauseMenuTest, HelpNamesTheLevelAndAddsTheOverviewOnlyToTheSmallLayout) {
    std::strcpy(gLevelFileName, "sahara.lfl");
    std::strcpy(gMissionObjectives, "Hold the valley.");
    char text[8192];
    PauseHelpText(text, sizeof text, false);
    EXPECT_STREQ(text, "MISSION OBJECTIVES: sahara\nHold the valley.\n");
    PauseHelpText(text, sizeof text, true);
    EXPECT_EQ(std::strncmp(text, "MISSION OBJECTIVES: sahara\nHold the valley.\n\nHALVOREN OVERVIEW:", 63),
              0);
    std::strcpy(gLevelFileName, "plain");
    PauseHelpText(text, sizeof text, false);
    EXPECT_EQ(std::strncmp(text, "MISSION OBJECTIVES: plain\n", 26), 0);
    gLevelFileName[0] = 0;
    gMissionObjectives[0] = 0;
}

} // namespace
