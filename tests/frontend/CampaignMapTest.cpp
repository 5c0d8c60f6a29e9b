// The campaign map as a player reaches it: from the command line, from a saved campaign, and from
// the campaign's opening; its options' save and load, the launch of a planet's mission and the way
// back after it.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "BackFrame.h"
#include "CampaignRoads.h"
#include "EndedProcess.h"
#include "FrontEndFixture.h"
#include "WonPlanetOnReturn.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EditField.h"
#include "frame/ExitCodes.h"
#include "frame/ListBox.h"
#include "frame/TextLabel.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/CanvasScene.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MainMenus.h"
#include "frontend/MissionPanel.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseScreens.h"
#include "frontend/SystemView.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionStart.h"
#include "mission/ScriptEngine.h"
#include "platform/display2d/Surface8.h"
#include "render/ModelArt.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

namespace fs = std::filesystem;

// The places of the map's controls and of the dialogs the sample pictures make.
constexpr int32_t kOptionsX = 434 + 20, kLowerY = 454 + 10;
constexpr int32_t kLaunchX = 260 + 20, kLaunchY = 123 + 10;
constexpr int32_t kOverlayLeft = 320 - 170 / 2, kOverlayTop = 240 - 190 / 2;
constexpr int32_t kOverlayButtonX = kOverlayLeft + 36 + 20;
constexpr int32_t kOverlayLoadY = kOverlayTop + 40 + 10, kOverlaySaveY = kOverlayTop + 77 + 10;
constexpr int32_t kDialogLeft = 320 - 244 / 2, kDialogTop = 240 - 160 / 2;
constexpr int32_t kSaveButtonX = kDialogLeft + 34 + 20, kLoadButtonX = kDialogLeft + 36 + 20;
constexpr int32_t kDialogButtonY = kDialogTop + 96 + 10, kDialogSaveY = kDialogTop + 128 + 10;
constexpr uint32_t kMissionMs = 60000;
// The pause menu's save button over the mission: the main screen's background centred, the button
// at (36, 96) inside it.
constexpr int32_t kPauseSaveX = 320 - 220 / 2 + 36 + 20, kPauseSaveY = 240 - 200 / 2 + 96 + 10;

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(CampaignCredits, ShowThousandsApartAboveOneThousand) {
    struct Case {
        int32_t credits;
        const char* shown;
    } cases[] = {{0, "0"}, {1000, "1000"}, {1001, "1,001"}, {999999, "999,999"}, {1234567, "1,234,567"}};
    for (const Case& c : cases) {
        char text[32];
        FormatCredits(c.credits, text, sizeof text);
        EXPECT_STREQ(text, c.shown);
    }
}

// From the command line: a new campaign, its options' save, then the first planet's mission won on
// the keys, which ends in its debriefing (the run is ended there). Again from the command line: the
// map from the working copy, the same campaign, and the named save loads back to the map with the
// same campaign.
TEST_F(CampaignRoads, CommandLineCampaignSavesLaunchesAndComesBackFromItsWorkingCopy) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::string credits;
    std::vector<uint8_t> atLaunch;
    int32_t succeeded = -1;
    bool keyed = false;
    h->At(300, [&] {
        ASSERT_EQ(GetShellState(), kShellCampaignMap);
        ASSERT_NE(gCampaign, nullptr);
        if (CreditsLabel()) credits = CreditsLabel()->Text();
    });
    // A new campaign's fog draws back from closed over its first 1.4 s on the map: the saves are
    // made once it is still.
    ClickAt(1900, kOptionsX, kLowerY);
    ClickAt(2300, kOverlayButtonX, kOverlaySaveY);
    h->At(2600, [] {
        ASSERT_NE(PauseSaveNameField(), nullptr);
        EXPECT_STREQ(PauseSaveNameField()->Text(), "SAVE");
        PauseSaveNameField()->SetText("CAMP1");
    });
    ClickAt(2700, kSaveButtonX, kDialogSaveY);
    h->At(3000, [&] {
        EXPECT_EQ(PauseSaveNameField(), nullptr);
        atLaunch = EncodeCampaign();
    });
    ClickAt(3100, kLaunchX, kLaunchY);
    ClickAt(4100, 320, 240); // past the briefing
    // In the mission, first its pause menu: Esc pauses, the save button only plays "notavail" and
    // opens nothing, Esc again goes on; then the drive that wins it.
    bool pausedMenu = false, saveOpened = true, resumed = false;
    std::vector<std::string> heardInMenu;
    std::function<void()> sample = [&] {
        if (gGamePhase == kPhaseMission && gLocalPlayer) {
            if (!keyed) {
                keyed = true;
                EXPECT_TRUE(h->AddScript("key-down:1@100,key-up:1@140,key-down:1@1400,key-up:1@1440,"
                                         "key-down:UP@1800,key-up:UP@10500"));
                h->At(500, [&] {
                    pausedMenu = gPaused && gPauseScreen == kPauseMain;
                    Heard();
                });
                ClickAt(600, kPauseSaveX, kPauseSaveY);
                h->At(1000, [&] {
                    heardInMenu = Heard();
                    saveOpened = gPauseScreen != kPauseMain || PauseSaveNameField() != nullptr;
                });
                h->At(1700, [&] { resumed = !gPaused && gPauseScreen == kPauseNone; });
            }
            succeeded = gLocalPlayer->m_stats.m_succeeded;
        }
        if (GetShellState() == kShellDebriefing) {
            plat::GameWindow().PostQuit(0);
            return;
        }
        h->At(32, sample);
    };
    h->At(3500, sample);
    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
    Run({"gotocampaign.lfl"});
    const std::vector<int32_t> states = States();
    const bool quit = gQuitRequested != 0;
    EndRun();

    EXPECT_TRUE(pausedMenu);
    EXPECT_NE(std::find(heardInMenu.begin(), heardInMenu.end(), "notavail"), heardInMenu.end());
    EXPECT_FALSE(saveOpened);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(credits, "1,200");
    EXPECT_TRUE(fs::exists(root / "saves" / "CAMP1.sav"));
    EXPECT_EQ(ReadCampaignSaveHeader("CAMP1"), 0);
    EXPECT_EQ(succeeded, 1);
    EXPECT_NE(std::find(states.begin(), states.end(), kShellBriefing), states.end());
    EXPECT_TRUE(quit);
    EXPECT_EQ(states.back(), kShellDebriefing);
    EXPECT_EQ(Bytes(root / "saves" / "temp"), atLaunch);

    // Again: the working copy, nothing won; then the named save through the options' load.
    Restart();
    std::vector<uint8_t> again, loaded;
    int32_t won = -1;
    h->At(300, [&] {
        ASSERT_NE(gCampaign, nullptr);
        again = EncodeCampaign();
        won = 0;
        for (const auto& system : gCampaign->systems)
            for (const auto& planet : system->planets) won += planet->won;
    });
    ClickAt(400, kOptionsX, kLowerY);
    ClickAt(800, kOverlayButtonX, kOverlayLoadY);
    h->At(1100, [] {
        ASSERT_NE(PauseLoadList(), nullptr);
        EXPECT_NE(PauseLoadList()->m_first, nullptr);
        gCampaignCredits += 77; // changed here, so only the load brings the saved credits back
    });
    ClickAt(1200, kDialogLeft + 38 + 20, kDialogTop + 34 + 5); // the list's first row
    h->At(1450, [] { EXPECT_STREQ(PauseSelectedLoadName(), "CAMP1"); });
    ClickAt(1500, kLoadButtonX, kDialogButtonY);
    h->At(2500, [&] {
        EXPECT_EQ(GetShellState(), kShellCampaignMap);
        if (gCampaign) loaded = EncodeCampaign();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(again, atLaunch);
    EXPECT_EQ(won, 0);
    EXPECT_EQ(loaded, atLaunch);
}

// From the command line's campaign back to the menus, a training mission is a mission like any
// other: its end shows its debriefing, which goes back to the training menu, and the run goes on.
TEST_F(CampaignRoads, AfterTheCommandLineCampaignATrainingMissionEndsInItsDebriefing) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    h->At(300, [] { SendShellState(kShellSinglePlayer); });
    h->At(700, [] { SendShellState(kShellTrainingMenu); });
    const MenuButtonPlace demo = MenuButtonAt(kShellTrainingMenu, 3);
    ClickAt(1100, demo.x + 20, demo.y + 20);
    std::string level;
    bool aborted = false, back = false, quitByMission = true;
    std::function<void()> sample = [&] {
        if (gGamePhase == kPhaseMission && gLocalPlayer && !aborted) {
            aborted = true;
            level = gLevelName;
            if (HumanPlayer* human = LocalHumanSide()) human->AbortMission();
        }
        if (GetShellState() == kShellDebriefing && !back) {
            back = true;
            quitByMission = gQuitRequested != 0;
            h->At(1500, [this] { ClickAt(0, 320, 240); });
        }
        if (back && GetShellState() == kShellTrainingMenu) {
            plat::GameWindow().PostQuit(0);
            return;
        }
        h->At(32, sample);
    };
    h->At(1200, sample);
    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
    Run({"gotocampaign.lfl"});
    const std::vector<int32_t> states = States();
    EndRun();
    EXPECT_EQ(level, "sahara.lfl");
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(quitByMission);
    EXPECT_TRUE(Saw(kShellDebriefing));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), kShellTrainingMenu);
}

// A won planet's panel shows the fist picture whole, as it is drawn (with no colour key): the sample
// picture holds no see-through colour.
TEST_F(CampaignRoads, AWonPlanetsFistShowsWithNoSeeThroughColour) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    constexpr uint8_t kSeeThrough = 254;
    constexpr int32_t kFistLeft = 25, kFistTop = 47, kFistWidth = 222, kFistHeight = 124;
    int32_t fistLeft = -1, seeThrough = -1;
    h->At(2000, [] {
        ASSERT_NE(gCampaign, nullptr);
        gCampaign->MarkPlanetWon(gCampaign->currentSystem, gCampaign->currentPlanet);
        gMissionPanel->Refresh();
    });
    h->At(2200, [&] {
        fistLeft = gMissionPanel->m_fist->m_rect.left;
        gFullRedraw = 1;
        gAppWindow->Redraw();
        const std::vector<uint8_t> frame = BackFrame();
        ASSERT_FALSE(frame.empty());
        seeThrough = 0;
        for (int32_t y = kFistTop; y < kFistTop + kFistHeight; ++y)
            for (int32_t x = kFistLeft; x < kFistLeft + kFistWidth; ++x)
                seeThrough += frame[static_cast<size_t>(y) * 640 + x] == kSeeThrough;
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(fistLeft, kFistLeft);
    EXPECT_EQ(seeThrough, 0);
}

// With "-testscript" the options' load lists the mission scripts; a click on one reloads it into the
// engine, and the load button only closes the list.
TEST_F(CampaignRoads, ForScriptTestersTheLoadListReloadsAScript) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::ofstream(root / "grids" / "probe.kts") << "START_SCRIPT_FILE\nVDECL VINT n 0\n"
                                                   "IF ( VBL_TEST n EQUAL 0 ) THEN ( CHANGE_VBL n SET 1 )\n"
                                                   "END_SCRIPT_FILE\n";
    std::string listed, reloaded;
    bool rulesRead = false, closed = false;
    ClickAt(400, kOptionsX, kLowerY);
    ClickAt(800, kOverlayButtonX, kOverlayLoadY);
    h->At(1100, [&] {
        ASSERT_NE(PauseLoadList(), nullptr);
        if (auto* first = static_cast<BitmapButton*>(PauseLoadList()->m_first)) listed = GetButtonText(first);
        gMissionSwitches[kSwitchScript] = 1; // the script is read only for a level that names one
        gLevel.scriptFile[0] = 0;
    });
    ClickAt(1200, kDialogLeft + 38 + 20, kDialogTop + 34 + 5); // the list's first row
    h->At(1450, [&] {
        reloaded = gLevel.scriptFile;
        rulesRead = gScriptRules != nullptr;
    });
    ClickAt(1500, kLoadButtonX, kDialogButtonY);
    h->At(2000, [&] {
        closed = PauseLoadList() == nullptr && GetShellState() == kShellCampaignMap;
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl", "-testscript"});
    EndRun();
    SetScriptTestLoading(0);
    EXPECT_EQ(listed, "PROBE"); // shown in capitals, read by its own name
    EXPECT_EQ(reloaded, "probe.kts");
    EXPECT_TRUE(rulesRead);
    EXPECT_TRUE(closed);
}

namespace {

// Where the road of a won mission has come to.
struct WonMissionRoad {
    bool keyed = false, back = false;
    std::function<void()> onMap;
};

void FollowTheWonMission(CampaignRoads& road, const std::shared_ptr<WonMissionRoad>& r) {
    if (gGamePhase == kPhaseMission && gLocalPlayer && !r->keyed) {
        r->keyed = true;
        EXPECT_TRUE(road.h->AddScript("key-down:UP@300,key-up:UP@9000"));
    }
    if (GetShellState() == kShellDebriefing && !r->back) {
        r->back = true;
        road.h->At(3000, [&road] { road.ClickAt(0, 320, 240); });
    }
    if (r->back && GetShellState() == kShellCampaignMap && gCampaign) {
        r->onMap();
        return;
    }
    road.h->At(32, [&road, r] { FollowTheWonMission(road, r); });
}

// From `from` ms on, sampled every frame: the launched mission won by holding the throttle, its
// debriefing left with a click, and `onMap` called once the map is back.
void WinTheMissionAndComeBack(CampaignRoads& road, uint32_t from, std::function<void()> onMap) {
    auto r = std::make_shared<WonMissionRoad>();
    r->onMap = std::move(onMap);
    road.h->At(from, [&road, r] { FollowTheWonMission(road, r); });
}

} // namespace

// From the main menu to the campaign's opening (29; its video is not there), on to a new campaign,
// and after the won mission's debriefing back to the map with the planet won and its reward paid.
TEST_F(CampaignRoads, TheOpeningStartsACampaignWhoseWonMissionPaysOnTheMap) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    int32_t reward = -1, creditsAfter = -1, wonAfter = -1;
    h->At(100, [] { SendShellState(kShellCampaignIntro); });
    h->At(1500, [&] {
        ASSERT_EQ(GetShellState(), kShellCampaignMap);
        ASSERT_NE(gCampaign, nullptr);
        reward = gCampaign->GetPlanet(0, 1)->reward;
        EXPECT_EQ(gLocalSetupRecords[0][kSetupEnergy], kCampaignSetupFunds);
    });
    ClickAt(1600, kLaunchX, kLaunchY);
    ClickAt(2600, 320, 240);
    WinTheMissionAndComeBack(*this, 2000, [&] {
        wonAfter = gCampaign->GetPlanet(0, 1)->won;
        creditsAfter = gCampaignCredits;
        h->At(200, [] { plat::GameWindow().PostQuit(0); });
    });
    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
    Run({"-dontshowintro"});
    EndRun();
    EXPECT_TRUE(Saw(kShellDebriefing));
    EXPECT_EQ(wonAfter, 1);
    EXPECT_EQ(creditsAfter, kNewCampaignCredits + reward);
}

// Winning the final system's planet ends the campaign: entry 31 becomes 0 and the closing video
// (state 30) follows on the next frame; every planet, won ones too, may then be launched again.
TEST_F(CampaignRoads, WinningTheFinalSystemShowsTheClosingVideo) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    bool keyed = false, back = false;
    int32_t entryAfter = 1;
    h->At(100, [] { SendShellState(kShellCampaignIntro); });
    h->At(1500, [] {
        ASSERT_NE(gCampaign, nullptr);
        // The final system's one planet holds the mission the keys can win.
        Planet* last = gCampaign->GetPlanet(kCampaignSystemCount - 1, 1);
        ASSERT_NE(last, nullptr);
        std::strcpy(last->levelFile, "outpost.lfl");
        gCampaign->currentSystem = kCampaignSystemCount - 1;
        gCampaign->currentPlanet = 1;
    });
    ClickAt(1600, kLaunchX, kLaunchY);
    ClickAt(2600, 320, 240);
    std::function<void()> sample = [&] {
        if (gGamePhase == kPhaseMission && gLocalPlayer && !keyed) {
            keyed = true;
            EXPECT_TRUE(h->AddScript("key-down:UP@300,key-up:UP@9000"));
        }
        if (GetShellState() == kShellDebriefing && !back) {
            back = true;
            h->At(3000, [this] { ClickAt(0, 320, 240); });
        }
        if (back && GetShellState() == kShellCampaignWon) {
            entryAfter = gLocalSetupRecords[0][kCampaignWonEntry];
            h->At(200, [] { plat::GameWindow().PostQuit(0); });
        }
        h->At(32, sample);
    };
    h->At(2000, sample);
    h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
    Run({"-dontshowintro"});
    EndRun();
    EXPECT_TRUE(Saw(kShellCampaignWon));
    EXPECT_EQ(entryAfter, 0);
}

// Entering the map shows the pointer however it was hidden before, here by the count on the
// technology screen.
TEST_F(CampaignRoads, EnteringTheMapShowsThePointer) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    bool hiddenBefore = false, shownAfter = false;
    int32_t stateAfter = -1;
    h->At(300, [] { SendShellState(kShellTechnology); });
    h->At(1000, [&] {
        ASSERT_EQ(GetShellState(), kShellTechnology);
        plat::GameWindowQueue& window = plat::GameWindow();
        while (window.ShowCursor(false) >= 0) {
        }
        hiddenBefore = !window.CursorVisible();
        SendShellState(kShellCampaignMap);
    });
    h->At(1500, [&] {
        stateAfter = GetShellState();
        shownAfter = plat::GameWindow().CursorVisible();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_TRUE(hiddenBefore);
    EXPECT_EQ(stateAfter, kShellCampaignMap);
    EXPECT_TRUE(shownAfter);
}

// The save dialog's name: ten characters, none that cannot stand in a file name; an empty name saves
// nothing and keeps the dialog, Enter saves. A planet won already cannot be launched again.
TEST_F(CampaignRoads, TheSaveNameIsCheckedAndAWonPlanetStaysDown) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::string typed;
    bool keptOpen = false, closed = false;
    int32_t stateAfterLaunch = -1;
    std::vector<std::string> heard;
    ClickAt(400, kOptionsX, kLowerY);
    ClickAt(800, kOverlayButtonX, kOverlaySaveY);
    h->At(1100, [&] {
        EditField* field = PauseSaveNameField();
        ASSERT_NE(field, nullptr);
        field->SetText("");
        // The refused characters come first, among the letters, while the field still has room.
        for (char c : std::string("|a>b.c:d*e\tfghijkl")) gDispatcher->RouteKey(c, 0);
        char text[kEditTextSize];
        field->GetText(text);
        typed = text;
        field->SetText("");
        PauseSaveNamed();
        keptOpen = PauseSaveNameField() != nullptr;
        field->SetText("X");
        gDispatcher->RouteKey(13, 0);
        closed = PauseSaveNameField() == nullptr;
        gCampaign->MarkPlanetWon(0, 1);
        gCampaign->currentSystem = 0;
        gCampaign->currentPlanet = 1;
        Heard();
    });
    ClickAt(1200, kLaunchX, kLaunchY);
    h->At(1700, [&] {
        stateAfterLaunch = GetShellState();
        heard = Heard();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(typed, "ABCDEFGHIJ");
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(fs::exists(root / "saves" / "X.sav"));
    EXPECT_EQ(stateAfterLaunch, kShellCampaignMap);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "shellcanc"), heard.end());
}

// The map's working area through the window: the frames show the planets over the map; systems
// unlocked on the map answer once the fog has drawn back, a click on one flies there and presses its
// button, and a click on a planet selects it and names it in the panel, the system's button still
// pressed.
TEST_F(CampaignRoads, ASystemAndAPlanetAreChosenWithTheMouse) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    int32_t planetPixels = 0, systemAfter = -1, planetAfter = -1, fogAfter = -1;
    std::vector<int32_t> pressedAtArrival, pressedAfterPlanet;
    const auto pressed = [] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 3; ++i) out.push_back(gGalaxyMap->m_buttons[i]->m_state == kStatePressed);
        return out;
    };
    std::string named, expected;
    h->At(2000, [&] {
        ASSERT_NE(gGalaxyMap, nullptr);
        // The view's part of the screen: the sample map's background there is one colour.
        plat::Surface8* screen = GetPrimarySurface();
        ASSERT_NE(screen, nullptr);
        for (int32_t y = kSystemViewY; y < kSystemViewY + kSystemViewHeight; ++y)
            for (int32_t x = kSystemViewX; x < kSystemViewX + kSystemViewWidth; ++x)
                planetPixels += screen->At(x, y) != screen->At(kSystemViewX, kSystemViewY);
        gCampaign->systems[1]->unlocked = gCampaign->systems[2]->unlocked = 1;
        gGalaxyMap->UpdateFogTarget();
    });
    int32_t buttonX = 0, buttonY = 0;
    SystemButtonPlace(1, &buttonX, &buttonY);
    ClickAt(4600, buttonX + kSystemButtonWidth / 2, buttonY + 20);
    h->At(6100, [&] {
        pressedAtArrival = pressed();
        fogAfter = gCampaign->fogOffset;
        systemAfter = gCampaign->currentSystem;
        expected = gCampaign->GetPlanet(1, 2)->name;
        ClickPlanet(h, 100, 2);
    });
    h->At(6600, [&] {
        planetAfter = gCampaign->currentPlanet;
        pressedAfterPlanet = pressed();
        if (gMissionPanel) named = gMissionPanel->m_nameLabel->Text();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_GT(planetPixels, 200);
    EXPECT_EQ(fogAfter, 224);
    EXPECT_EQ(systemAfter, 1);
    EXPECT_EQ(planetAfter, 2);
    EXPECT_EQ(named, expected);
    EXPECT_EQ(pressedAtArrival, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(pressedAfterPlanet, (std::vector<int32_t>{0, 1, 0}));
}

// Without a configuration, or with one that lists no level, there is no campaign to draw: the program
// ends saying which file to mend, in a box as every failure does, instead of a black window.
TEST_F(CampaignRoads, WithoutAUsableConfigurationTheMapEndsTheProgramSayingWhy) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    const struct {
        const char* bytes; // null: no file
        const char* says;
    } cases[] = {
        {nullptr, "The campaign configuration fonts\\campaign.cfg is missing"},
        {"\x93\x01LEVEL\xff\n\nGALAXYNAMES_BEGIN\nA\n",
         "The campaign configuration fonts\\campaign.cfg lists no level"},
    };
    for (const auto& c : cases) {
        ProcessEndScope ending;
        if (&c != cases) Restart();
        fs::remove(root / "fonts" / "campaign.cfg");
        if (c.bytes) std::ofstream(root / "fonts" / "campaign.cfg", std::ios::binary) << c.bytes;
        h->At(3000, [] { plat::GameWindow().PostQuit(0); });
        int32_t code = 0;
        try {
            Run({"gotocampaign.lfl"});
        } catch (const plat::ProcessExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, kExitNoCampaignConfig) << c.says;
        ASSERT_FALSE(h->m_boxes.empty()) << c.says;
        EXPECT_NE(h->m_boxes.back().text.find(c.says), std::string::npos) << h->m_boxes.back().text;
        EndRun();
    }
}

} // namespace

// Back from a won mission's debriefing, the map shows the won planet's panel whole (its name and the
// picture of a completed mission), as it shows it when the planet is chosen again.
TEST_F(CampaignRoads, BackFromAWonMissionThePanelShowsThePlanetWhole) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    const WonPlanetFrames frames = WonPlanetOnReturn(*this, "won-planet");
    EXPECT_EQ(frames.won, 1);
    EXPECT_EQ(frames.differ, 0);
}
