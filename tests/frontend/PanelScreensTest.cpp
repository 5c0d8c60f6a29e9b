// The quick-start, customize and sound screens through the whole program: reached by the scripted
// timeline's state entries, as the menus offer no road to them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "audio/SoundList.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/SharedControls.h"
#include "mission/LevelOverrides.h"
#include "platform/window/ScriptTimeline.h"

namespace {

// Follows the list's own chain from m_first through m_nextItem, so captions come out in list
// order; a null list gives an empty vector. The cast is unchecked, so call it only on lists whose
// items are BitmapButtons.
std::vector<std::string> Captions(const ListBox* list) {
    std::vector<std::string> out;
    for (Control* c = list ? list->m_first : nullptr; c; c = c->m_nextItem)
        out.push_back(GetButtonText(static_cast<BitmapButton*>(c)));
    return out;
}

// Counts from 0 along the shared item list, so Item(1) is the second item. A missing list, too
// short a list or an item that is no TechButton gives null.
TechButton* Item(int32_t n) {
    Control* c = Shared().itemList ? Shared().itemList->m_first : nullptr;
    while (c && n-- > 0) c = c->m_nextItem;
    return dynamic_cast<TechButton*>(c);
}

TEST_F(FrontEnd, CustomizePanelSlidesInTakesClicksOnlyOnceInAndCancelGivesTheFundsBack) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    gQuickStartKind = kCampaignLevels;
    ASSERT_TRUE(h->AddScript("state:9@100"));
    std::vector<std::string> levels;
    std::string levelFile;
    // The callbacks below fill these while RunFor runs. The -1 starts stay, or are written again,
    // where a control is missing, so a missing control fails the 0 or 1 expected.
    int32_t funds = -1, startingFunds = -1, soldiers = -1, fundsAfterBuy = -1;
    int32_t activeWhileSliding = -1, activeOnceIn = -1, panelX = 0, gearFrames = 0, wraithDown = -1;
    std::string lastLevel;
    std::vector<std::string> heardOnEntry;
    // The settings name the second level last played: quick start chooses it.
    h->At(50, [] {
        if (gSettings) gSettings->SetLastLevel("SAHARA");
    });
    h->At(400, [&] {
        levels = Captions(Shared().levelList);
        levelFile = gLevelFileName;
        lastLevel = gSettings && gSettings->m_lastLevel ? gSettings->m_lastLevel : "";
        funds = gFunds;
        startingFunds = gStartingFunds;
        soldiers = gLocalSetupRecords[0][kSetupFreeSoldiers];
        // With another tab left down, the Wraith tab found down at 520 must have been pressed by
        // the entry into customize.
        if (Shared().tabs[kTabBuys]) Shared().tabs[kTabBuys]->SetDown(); // left on another tab
        // The result is dropped: only the sounds after this point matter to heardOnEntry.
        Heard();
        SendShellState(kShellCustomize);
    });
    // Only 120 ms after the change of state, so the panel is still on its way in and its ok must
    // not answer yet.
    h->At(520, [&] {
        activeWhileSliding = Shared().ok ? Shared().ok->m_active : -1;
        heardOnEntry = Heard();
        wraithDown = Shared().tabs[kTabWraith] ? Shared().tabs[kTabWraith]->m_down : -1;
    });
    h->At(2000, [&] {
        activeOnceIn = Shared().ok ? Shared().ok->m_active : -1;
        panelX = Shared().panel ? Shared().panel->m_rect.left : 0;
        gearFrames = SharedGear() ? SharedGear()->m_frameCount : 0;
        ShowBuysTab(nullptr, kEventButtonUp, 0);
    });
    h->At(2100, [&] {
        if (TechButton* item = Item(1)) item->Step(1);
        // Read before the cancel below, which puts gFunds back.
        fundsAfterBuy = gFunds;
        OnCustomizeCancel(nullptr, kEventButtonUp, 0);
    });
    RunFor({"-dontshowintro"}, 4000);
    // 9 comes from the script, 11 from the customize request at 400, and the second 9 from the
    // cancel.
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 9, 11, 9}));
    EXPECT_EQ(levels, (std::vector<std::string>{"HUDTEST", "SAHARA"}));
    // The level chosen is named by its caption, as the settings keep it.
    EXPECT_EQ(levelFile, "SAHARA.lfl");
    EXPECT_EQ(lastLevel, "SAHARA");
    // Entering customize presses the Wraith tab as a click does, its click heard.
    EXPECT_EQ(wraithDown, 1);
    EXPECT_NE(std::find(heardOnEntry.begin(), heardOnEntry.end(), gSoundList[kSoundTab].name),
              heardOnEntry.end());
    EXPECT_EQ(funds, startingFunds);
    EXPECT_EQ(activeWhileSliding, 0);
    EXPECT_EQ(activeOnceIn, 1);
    // The panel moves 18 pixels left for each gear frame: 10 frames would put it at 659 - 180 =
    // 479. Both values are read in one callback, so they belong to the same moment.
    EXPECT_EQ(panelX, 659 - 18 * gearFrames);
    EXPECT_EQ(fundsAfterBuy, startingFunds - 4); // a soldier in the single player's screens
    EXPECT_EQ(gFunds, startingFunds);
    EXPECT_EQ(gLocalSetupRecords[0][kSetupFreeSoldiers], soldiers);
}

// A level whose name holds the current one's is a level of its own; the current one clicked again
// changes nothing.
TEST_F(FrontEnd, QuickStartTellsALevelFromOneWhoseNameHoldsIt) {
    // The test adds a level file, so it works on a copy of the fixtures.
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::filesystem::copy_file(root / "game" / "grids" / "hudtest.lfl", root / "game" / "grids" / "hud.lfl");
    gQuickStartKind = kCampaignLevels;
    ASSERT_TRUE(h->AddScript("state:9@100"));
    h->At(50, [] {
        // Starting on the longer name matters: "HUDTEST" contains "HUD", so a substring test would
        // take HUD for the level already chosen.
        if (gSettings) gSettings->SetLastLevel("HUDTEST");
    });
    std::vector<std::string> levels;
    std::string chosen, again, other;
    int32_t clickedAgain = -1, clickedOther = -1;
    h->At(400, [&] {
        levels = Captions(Shared().levelList);
        chosen = gLevelFileName;
        for (Control* c = Shared().levelList->m_first; c; c = c->m_nextItem) {
            auto* item = static_cast<BitmapButton*>(c);
            if (std::string(GetButtonText(item)) == "HUDTEST") {
                clickedAgain = SelectGridListItem(item, kEventButtonUp, 0);
                again = gLevelFileName;
            }
        }
        // A second walk keeps the clicks in order. HUD stands before HUDTEST in the list, so a
        // single pass would choose HUD first and HUDTEST would no longer be the current level when
        // clicked.
        for (Control* c = Shared().levelList->m_first; c; c = c->m_nextItem) {
            auto* item = static_cast<BitmapButton*>(c);
            if (std::string(GetButtonText(item)) == "HUD") {
                clickedOther = SelectGridListItem(item, kEventButtonUp, 0);
                other = gLevelFileName;
            }
        }
    });
    RunFor({"-dontshowintro"}, 600);
    EXPECT_EQ(levels, (std::vector<std::string>{"HUD", "HUDTEST", "SAHARA"}));
    EXPECT_EQ(chosen, "HUDTEST.lfl");
    EXPECT_EQ(clickedAgain, 0);
    EXPECT_EQ(again, "HUDTEST.lfl");
    EXPECT_EQ(clickedOther, 1);
    EXPECT_EQ(other, "HUD.lfl");
}

TEST_F(FrontEnd, SoundPanelShowsNoTrackWithoutADisc) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    ASSERT_TRUE(h->AddScript("state:7@100"));
    // Differs from the expected "--", so a label that was never built cannot pass for one showing
    // no track.
    std::string track = "(none)";
    int32_t okActive = -1;
    h->At(3000, [&] {
        if (Shared().trackLabel) track = Shared().trackLabel->Text();
        okActive = Shared().soundOk ? Shared().soundOk->m_active : -1;
    });
    RunFor({"-dontshowintro"}, 3200);
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(track, "--");
    EXPECT_EQ(okActive, 1);
}

TEST(ScriptTimeline, StateEntriesReadOnlyWithAScreenNumber) {
    std::vector<plat::ScriptEntry> entries;
    EXPECT_TRUE(plat::ParseScript("state:9@100,state:11@900", &entries));
    // Stops the test here on a wrong count, as entries[1] is read next.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].kind, plat::ScriptEntry::Kind::State);
    EXPECT_EQ(entries[1].a, 11);
    EXPECT_EQ(entries[1].ms, 900u);
    // In turn: no number, a word, a negative number, a number too large, and a second field after
    // the number.
    for (const char* bad : {"state@100", "state:x@100", "state:-1@100", "state:100@100", "state:9:1@100"})
        EXPECT_FALSE(plat::ParseScript(bad, &entries)) << bad;
}

} // namespace
