#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TechModelButton.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/MenuActions.h"
#include "frontend/OptionPanels.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/SelectGameScreen.h"
#include "frontend/Shell.h"
#include "frontend/StatPicture.h"
#include "mission/LevelFile.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "platform/Platform.h"
#include "platform/fs/GameFs.h"
#include "sides/UnitStats.h"
#include "world/PlayerBase.h"

namespace fs = std::filesystem;

namespace {

// The platform on a folder of the test's own, a dispatcher for the lists' messages, the stat tables
// that price the levels, and a settings record.
class ScreenParts : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        m_root = fs::temp_directory_path() / ("screenparts-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "saves");
        fs::create_directories(m_root / "grids");
        m_oldRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_root.string());
        gDispatcher = new EventDispatcher();
        InitUnitStats();
        gSettings = new Settings();
        for (int32_t& v : gLocalSetupRecords[0]) v = 0;
        gFunds = gStartingFunds = 0;
        gCustomizeTab = kTabWraith;
    }
    void TearDown() override {
        delete gSettings;
        gSettings = nullptr;
        delete gDispatcher;
        gDispatcher = nullptr;
        plat::Fs().SetRoot(m_oldRoot);
        fs::remove_all(m_root);
        plat::StopPlatform();
    }
    void Write(const fs::path& path, const std::string& text) { std::ofstream(m_root / path) << text; }
    static std::vector<Control*> Items(const ListBox& list) {
        std::vector<Control*> out;
        for (Control* c = list.m_first; c; c = c->m_nextItem) out.push_back(c);
        return out;
    }
    static std::vector<std::string> Captions(const ListBox* list) {
        std::vector<std::string> out;
        for (Control* c = list ? list->m_first : nullptr; c; c = c->m_nextItem)
            out.push_back(GetButtonText(static_cast<BitmapButton*>(c)));
        return out;
    }
    fs::path m_root;
    std::string m_oldRoot;
};

} // namespace

// The buys tab sells lives and free units: capped and priced by the screen it is on, paid from the
// funds, and refused when the funds cannot pay.
TEST_F(ScreenParts, BuysAreCappedAndPricedByTheirScreen) {
    struct Case {
        int32_t state;
        int32_t unitCap;
        int32_t prices[5]; // lives, soldiers, tanks, AAVs, bombers
    } cases[] = {
        {kShellQuickStart, 19, {16, 4, 8, 6, 16}},
        {kShellCustomize, 19, {16, 4, 8, 6, 16}},
        {kShellNetworkSetUp, 9, {16, 6, 12, 9, 24}},
        {kShellNetworkCustomize, 9, {16, 6, 12, 9, 24}},
    };
    gCustomizeTab = kTabBuys;
    for (const Case& c : cases) {
        TextListBox list(kCustomizeListId, 0, nullptr);
        FillCustomizeListFor(&list, c.state, 1);
        const std::vector<Control*> items = Items(list);
        ASSERT_EQ(items.size(), 5u) << c.state;
        for (size_t i = 0; i < items.size(); ++i) {
            auto* item = dynamic_cast<TechButton*>(items[i]);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_id, kFirstItemId + static_cast<int32_t>(i));
            EXPECT_EQ(item->m_maximum, i == 0 ? 9 : c.unitCap) << c.state << " item " << i;
            EXPECT_EQ(item->m_fixedCost, c.prices[i]) << c.state << " item " << i;
        }
        // A soldier bought and sold back; one the funds cannot pay is refused.
        auto* soldiers = static_cast<TechButton*>(items[1]);
        gLocalSetupRecords[0][kSetupFreeSoldiers] = 0;
        gFunds = c.prices[1] + 1;
        soldiers->Step(1);
        EXPECT_EQ(gLocalSetupRecords[0][kSetupFreeSoldiers], 1);
        EXPECT_EQ(gFunds, 1);
        soldiers->Step(1);
        EXPECT_EQ(gLocalSetupRecords[0][kSetupFreeSoldiers], 1) << "unpaid step taken in state " << c.state;
        soldiers->Step(-1);
        EXPECT_EQ(gFunds, c.prices[1] + 1);
        // Up to the cap and no further.
        gFunds = 100000;
        for (int32_t n = 0; n < 30; ++n) soldiers->Step(1);
        EXPECT_EQ(gLocalSetupRecords[0][kSetupFreeSoldiers], c.unitCap);
    }
}

// The Wraith tab reads as the customize screens name its items, and as the technology screen does
// there; the technology screen's items are model buttons whose first is chosen on every refill.
TEST_F(ScreenParts, WraithTabNamesItsItemsByScreen) {
    struct Case {
        int32_t state;
        const char* mole;
        const char* mortar;
    } cases[] = {
        {kShellQuickStart, "MOLE\nMINE", "GRENADES"},
        {kShellCustomize, "MOLE\nMINE", "GRENADES"},
        {kShellTechnology, "MOLE\nTORP", "MORTAR"},
    };
    for (const Case& c : cases) {
        TextListBox list(kCustomizeListId, 0, nullptr);
        FillCustomizeListFor(&list, c.state, 1);
        const std::vector<Control*> items = Items(list);
        ASSERT_EQ(items.size(), 15u);
        if (c.state == kShellTechnology) {
            auto* mole = dynamic_cast<TechModelButton*>(items[10]);
            ASSERT_NE(mole, nullptr);
            EXPECT_STREQ(mole->m_label, c.mole);
            EXPECT_STREQ(static_cast<TechModelButton*>(items[11])->m_label, c.mortar);
            EXPECT_STREQ(mole->m_levels[2].file, "models\\xmole.bdm");
        } else {
            auto* mole = dynamic_cast<TechButton*>(items[10]);
            ASSERT_NE(mole, nullptr);
            EXPECT_STREQ(mole->m_label, c.mole);
            EXPECT_STREQ(static_cast<TechButton*>(items[11])->m_label, c.mortar);
            EXPECT_EQ(mole->m_minimum, -1);
            EXPECT_EQ(mole->m_money, &gFunds);
            EXPECT_NE(mole->m_tableB, nullptr);                               // a weapon's levels price it
            EXPECT_NE(static_cast<TechButton*>(items[0])->m_tableA, nullptr); // the chassis is a unit
        }
    }
}

// Only the host of a network game changes the map options; everyone else sees them.
TEST_F(ScreenParts, MapOptionsTakeClicksExceptOnANetworkClient) {
    struct Case {
        int32_t state, host, active;
    } cases[] = {
        {kShellQuickStart, 0, 1},
        {kShellNetworkSetUp, 1, 1},
        {kShellNetworkSetUp, 0, 0},
        {kShellNetworkCustomize, 0, 0},
    };
    const int32_t keptHost = gIsHost;
    gCustomizeTab = kTabMap;
    for (const Case& c : cases) {
        gIsHost = c.host;
        TextListBox list(kCustomizeListId, 0, nullptr);
        // Wide enough for the four items, as the customize screen's list is: an item moved in past its
        // list's side takes no clicks.
        list.SetWidth(4 * 96);
        list.SetHeight(70);
        FillCustomizeListFor(&list, c.state, 1);
        const std::vector<Control*> items = Items(list);
        ASSERT_EQ(items.size(), 4u);
        for (Control* item : items) EXPECT_EQ(item->m_active, c.active) << c.state << " host " << c.host;
        EXPECT_STREQ(static_cast<TechButton*>(items[0])->m_label, "RABBLE");
        EXPECT_EQ(static_cast<TechButton*>(items[0])->m_value, &gSwitchOverrides[1]);
    }
    gIsHost = keptHost;
}

TEST_F(ScreenParts, DifficultyTextsFollowTheRating) {
    struct Case {
        float rating;
        const char* text;
    } cases[] = {
        {-1.0f, "TRAINING"},     {0.0f, "0 (VERY EASY)"},   {19.99f, "199 (VERY EASY)"},
        {20.0f, "200 (EASY)"},   {59.99f, "599 (MEDIUM)"},  {79.99f, "799 (HARD)"},
        {80.0f, "800 (EXPERT)"}, {150.0f, "1500 (EXPERT)"},
    };
    for (const Case& c : cases) {
        char text[32];
        FormatDifficulty(c.rating, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.rating;
    }
}

// The host's funds arrows move ten at a time, keeping the level's funds within 0 to 999 and the
// player's at 0 or more.
TEST_F(ScreenParts, StartingFundsStepWithinTheirRange) {
    struct Case {
        int32_t starting, funds, step;
        int32_t result, startingAfter, fundsAfter;
    } cases[] = {
        {100, 50, 1, 1, 110, 60}, {100, 50, -1, 1, 90, 40}, {995, 50, 1, 0, 995, 50},
        {5, 50, -1, 0, 5, 50},    {100, 5, -1, 1, 100, 5},
    };
    for (const Case& c : cases) {
        gStartingFunds = c.starting;
        gFunds = c.funds;
        EXPECT_EQ(AdjustStartingFunds(nullptr, 0, c.step), c.result);
        EXPECT_EQ(gStartingFunds, c.startingAfter);
        EXPECT_EQ(gFunds, c.fundsAfter);
    }
}

// The graphics list shows the horizon in hundreds; leaving the panel stores world units again. A
// second fill does not divide again, and the record keeps world units while the panel is open.
TEST_F(ScreenParts, HorizonIsEditedInHundreds) {
    gSettings->m_viewDistance = 14000;
    TextListBox list(kGraphicsListId, 0, nullptr);
    FillGraphicsOptionsList(&list, 0, 0);
    FillGraphicsOptionsList(&list, 0, 0);
    const std::vector<Control*> items = Items(list);
    ASSERT_EQ(items.size(), 7u);
    auto* horizon = static_cast<TechButton*>(items[1]);
    EXPECT_STREQ(horizon->m_label, "HORIZON DISTANCE");
    EXPECT_STREQ(horizon->ValueText(), "140");
    EXPECT_EQ(gSettings->m_viewDistance, 14000);
    horizon->Step(1);
    EXPECT_STREQ(horizon->ValueText(), "145");
    ApplyDisplayOptionsFromSettings();
    EXPECT_EQ(gSettings->m_viewDistance, 14500);
    EXPECT_EQ(GetGameOption(kOptionViewDistance), 14500);
    // The on/off items read as such, and the range holds.
    EXPECT_STREQ(static_cast<TechButton*>(items[2])->ValueText(), gSettings->m_skyLayer ? "ON" : "OFF");
    for (int32_t n = 0; n < 40; ++n) horizon->Step(1);
    EXPECT_STREQ(horizon->ValueText(), "200");
}

TEST_F(ScreenParts, VolumeSlidersMapTheirFraction) {
    struct Case {
        int32_t kind;
        float fraction;
        uint16_t volume;
    } cases[] = {
        {kVerticalVolumeSlider, 0.0f, 65535}, {kHorizontalVolumeSlider, 0.0f, 0},
        {kVerticalVolumeSlider, 0.5f, 32767}, {kHorizontalVolumeSlider, 0.5f, 32767},
        {kVerticalVolumeSlider, 1.0f, 0},     {kHorizontalVolumeSlider, 1.0f, 65535},
        {kHorizontalVolumeSlider, -0.5f, 0},  {kHorizontalVolumeSlider, 2.0f, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeFromKnob(c.kind, c.fraction), c.volume) << c.kind << " " << c.fraction;
    float fraction = 0.0f;
    OnCdVolumeKnob(nullptr, kVerticalVolumeSlider, &fraction);
    OnEffectsVolumeKnob(nullptr, kHorizontalVolumeSlider, &fraction);
    EXPECT_EQ(gSettings->m_cdVolume, 65535);
    EXPECT_EQ(gSettings->m_waveVolume, 0);
}

TEST_F(ScreenParts, DebriefingBoxesShareTheirBand) {
    struct Case {
        uint8_t sides;
        int32_t boxes, step;
    } cases[] = {
        {0x01, 1, 75}, {0x03, 2, 75}, {0x07, 3, 75}, {0x0F, 4, 59},
        {0x1F, 5, 47}, {0x3F, 5, 47}, {0x28, 2, 75},
    };
    const uint8_t kept = gSidesInPlay;
    for (const Case& c : cases) {
        gSidesInPlay = c.sides;
        ShowDebriefBoxes(1);
        int32_t shown = 0;
        for (int32_t n = 0; n < kDebriefBoxSlots; ++n) {
            StatPicture* box = DebriefBox(n);
            if (!box) continue;
            ++shown;
            EXPECT_EQ(box->m_rect.left, kDebriefBoxX);
            EXPECT_EQ(box->m_rect.top, kDebriefFirstBoxY + n * c.step) << int(c.sides) << " box " << n;
        }
        EXPECT_EQ(shown, c.boxes) << int(c.sides);
    }
    // The first box belongs to the first side present.
    gSidesInPlay = 0x28;
    ShowDebriefBoxes(1);
    ASSERT_NE(DebriefBox(0), nullptr);
    EXPECT_EQ(DebriefBox(0)->m_side, gPlayerTable[3]);
    gSidesInPlay = 0;
    ShowDebriefBoxes(1);
    EXPECT_EQ(DebriefBox(0), nullptr);
    LeaveDebriefing();
    gSidesInPlay = kept;
}

// Both save lists come sorted and upper-cased; a save is named by its caption, and its file is found
// whatever its letters' case; Delete removes the save chosen last and refills both lists; loading
// names the save for the mission and makes it the settings' last level.
TEST_F(ScreenParts, SelectGameListsLoadAndDeleteTheSavesOnDisk) {
    Write("saves/zulu.sfl", "z");
    Write("saves/Alpha.sfl", "a");
    Write("saves/mid.sfl", "m");
    Write("saves/camp.sav", "c");
    Write("saves/notes.txt", "n");
    EnterSelectGame();
    EXPECT_EQ(Captions(MissionSaveList()), (std::vector<std::string>{"ALPHA", "MID", "ZULU"}));
    EXPECT_EQ(Captions(CampaignSaveList()), (std::vector<std::string>{"CAMP"}));

    // Nothing chosen: Delete passes, other keys always do.
    EXPECT_EQ(DeleteSelectedSave(kDeleteKey, 0, -1), kDeleteKey);
    EXPECT_EQ(DeleteSelectedSave('A', 0, -1), 'A');

    // The last list clicked wins.
    SelectSaveItem(static_cast<BitmapButton*>(CampaignSaveList()->m_first), kEventButtonUp, 0);
    SelectSflItem(static_cast<BitmapButton*>(MissionSaveList()->m_first), kEventButtonUp, 0);
    EXPECT_STREQ(SelectedCampaignSave(), "");
    EXPECT_STREQ(SelectedMissionSave(), "ALPHA");

    EXPECT_EQ(DeleteSelectedSave(kDeleteKey, 0, -1), 0);
    EXPECT_FALSE(fs::exists(m_root / "saves/Alpha.sfl"));
    EXPECT_STREQ(SelectedMissionSave(), "");
    EXPECT_EQ(Captions(MissionSaveList()), (std::vector<std::string>{"MID", "ZULU"}));
    EXPECT_EQ(Captions(CampaignSaveList()), (std::vector<std::string>{"CAMP"}));

    // A save deleted behind the screen's back: the key is refused and the lists stay.
    SelectSflItem(static_cast<BitmapButton*>(MissionSaveList()->m_first), kEventButtonUp, 0);
    fs::remove(m_root / "saves/mid.sfl");
    EXPECT_EQ(DeleteSelectedSave(kDeleteKey, 0, -1), 0);
    EXPECT_STREQ(SelectedMissionSave(), "MID");
    EXPECT_EQ(Captions(MissionSaveList()), (std::vector<std::string>{"MID", "ZULU"}));

    SelectSflItem(static_cast<BitmapButton*>(MissionSaveList()->m_first->m_nextItem), kEventButtonUp, 0);
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "sahara.lfl");
    LoadSelectedSave(nullptr, kEventButtonUp, 0);
    EXPECT_STREQ(gPendingSavePath, "saves\\ZULU.sfl");
    EXPECT_TRUE(plat::Fs().Exists(gPendingSavePath));
    EXPECT_STREQ(gSettings->m_lastLevel, "ZULU");
    EXPECT_STREQ(gLevelFileName, "");
    EXPECT_STREQ(SelectedMissionSave(), "");
    // Nothing chosen: the load is refused and nothing is named.
    gPendingSavePath[0] = 0;
    LoadSelectedSave(nullptr, kEventButtonUp, 0);
    EXPECT_STREQ(gPendingSavePath, "");
    LeaveSelectGame();
    EXPECT_EQ(MissionSaveList(), nullptr);
}

// A mission save whose file is gone or whose level file is missing runs no mission: the start is
// refused before the level would end the program.
TEST_F(ScreenParts, AMissingSaveIsRefusedByTheMissionStart) {
    std::snprintf(gPendingSavePath, sizeof gPendingSavePath, "%s", "saves\\gone.sfl");
    gLevelName[0] = 0;
    StartMission();
    EXPECT_EQ(gSaveRefused, 1);
    EXPECT_STREQ(gPendingSavePath, "");
}

// The quick-start level list: the kind's levels, less those that belong to another kind; a level is
// launched by its caption, and its file is found whatever its letters' case.
TEST_F(ScreenParts, QuickStartListsLevelsOfItsKind) {
    Write("grids/Solo.lfl", "QUICKSTART");
    Write("grids/both.lfl", "QUICKSTART MULTIPLAYER");
    Write("grids/camp.lfl", "CAMPAIGN QUICKSTART MULTIPLAYER");
    Write("grids/arena.lfl", "MULTIPLAYER");
    struct Case {
        int32_t kind, state;
        std::vector<std::string> names;
    } cases[] = {
        {kSingleLevels, kShellQuickStart, {"BOTH", "SOLO"}},
        {kMultiLevels, kShellQuickStart, {"ARENA"}},
        {kCampaignLevels, kShellQuickStart, {"CAMP"}},
        {kSingleLevels, kShellNetworkSetUp, {"ARENA", "BOTH", "CAMP"}},
        {kSingleLevels, kShellMainMenu, {}},
    };
    for (const Case& c : cases) {
        ListBox list(-1, 15, nullptr, nullptr);
        FillLevelList(&list, c.kind, c.state);
        EXPECT_EQ(Captions(&list), c.names) << c.kind << " in " << c.state;
        if (c.kind == kSingleLevels && c.state == kShellQuickStart) {
            gSelectedLevelName = nullptr;
            EXPECT_EQ(LaunchQuickStart(nullptr, 0, 0), 0); // nothing clicked yet
            gSelectedLevelName = GetButtonText(static_cast<BitmapButton*>(list.m_first->m_nextItem));
            EXPECT_EQ(LaunchQuickStart(nullptr, 0, 0), 1);
            EXPECT_STREQ(gLevelFileName, "SOLO.lfl");
            EXPECT_TRUE(LevelFileExists(gLevelFileName));
            gSelectedLevelName = nullptr;
        }
    }
}
