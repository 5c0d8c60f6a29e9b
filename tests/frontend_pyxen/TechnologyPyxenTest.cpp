// The earlier build's technology screen from the campaign's command line: its items are plain
// caption buttons in its own order, without models; a click selects one and the screen names it, the
// arrows page the list, and the switch and the buy button sell the next level for the credits.
#include <cstring>
#include <string>
#include <vector>

#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/CampaignRoads.h"
#include "frontend/CustomizeItems.h"
#include "frontend/SharedControls.h"
#include "frontend/ShellStates.h"
#include "frontend/TechTextsClear.h"
#include "frontend/TechnologyScreen.h"

namespace {

constexpr int32_t kItemWidth = 70, kItemHeight = 42;
constexpr int32_t kListLeft = 158, kListTop = 144;

std::vector<std::string> Captions() {
    std::vector<std::string> out;
    ListBox* list = Shared().itemList;
    for (Control* c = list ? list->m_first : nullptr; c; c = c->m_nextItem) {
        const auto* item = dynamic_cast<const TechModelButton*>(c);
        const bool plain = item && item->m_rect.right - item->m_rect.left == kItemWidth &&
                           item->m_rect.bottom - item->m_rect.top == kItemHeight;
        out.push_back(plain && item->m_label ? item->m_label : "?");
    }
    return out;
}

std::string Text(const TextLabel* label) {
    return label && label->Text() ? label->Text() : "(none)";
}

void Press(BitmapButton* button) {
    ASSERT_NE(button, nullptr);
    const int32_t x = button->m_rect.left + 1, y = button->m_rect.top + 1;
    button->OnLButtonDown(x, y, 0, 0);
    button->OnLButtonUp(x, y, 0, 0);
}

TEST_F(CampaignRoads, PyxenTechnologyScreenListsAndSellsItsItems) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    h->At(300, [] { SendShellState(TechnologyScreenState()); });
    std::vector<std::string> wraith, supports;
    std::string firstSelected, firstTitle, firstLevel, clicked, clickedTitle, boughtTitle;
    const char* firstModel = "none looked at";
    int32_t firstLeft = 0, pagedLeft = 0, laserBefore = -9, laserAfter = -9, creditsBefore = 0, paid = -1;
    h->At(1200, [&] {
        ASSERT_EQ(GetShellState(), TechnologyScreenState());
        wraith = Captions();
        firstSelected = gSelectedTechItem && gSelectedTechItem->m_label ? gSelectedTechItem->m_label : "";
        firstTitle = Text(TechScreenView().title);
        firstLevel = Text(TechScreenView().level);
        firstModel = TechShownModel();
        firstLeft = Shared().itemList->m_first->m_rect.left;
        Press(TechScreenView().rightArrow);
    });
    // The list slides over a few frames.
    h->At(1500, [&] {
        pagedLeft = Shared().itemList->m_first->m_rect.left;
        Press(TechScreenView().leftArrow);
    });
    // The second item, clicked as a player clicks it.
    ClickAt(1800, kListLeft + kItemWidth + kItemWidth / 2, kListTop + kItemHeight / 2);
    h->At(2100, [&] {
        clicked = gSelectedTechItem && gSelectedTechItem->m_label ? gSelectedTechItem->m_label : "";
        clickedTitle = Text(TechScreenView().title);
        laserBefore = gSelectedTechItem && gSelectedTechItem->m_level ? *gSelectedTechItem->m_level : -9;
        Press(TechScreenView().toggle);
        gCampaignCredits = creditsBefore = 100000;
        BuyTechnology(nullptr, 0, 0);
        laserAfter = gSelectedTechItem && gSelectedTechItem->m_level ? *gSelectedTechItem->m_level : -9;
        paid = creditsBefore - gCampaignCredits;
        boughtTitle = Text(TechScreenView().level);
        ShowSupportsTab(nullptr, 0, 0);
        supports = Captions();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(wraith, (std::vector<std::string>{"WRAITH", "LASER", "HEAT SEEK MISSLE", "CUPID\nMISSLE",
                                                "HELIX\nMISSLE", "SPLINE GUN", "MOLE\nTORP", "FLAME\nGUN",
                                                "LAND\nMINE", "MORTAR", "REMOTE HEALTH", "ANTI MATTER DISCS",
                                                "HIVE\nMISSILE", "biG-1 MISSILE", "MINE LAYER"}));
    // The first item is selected as the screen opens, and named with its level; no model shows.
    EXPECT_EQ(firstSelected, "WRAITH");
    EXPECT_NE(firstTitle, "(none)");
    EXPECT_NE(firstTitle, "");
    EXPECT_NE(firstTitle, "UNKNOWN TECHNOLOGY");
    EXPECT_EQ(firstLevel, "LEVEL: 1");
    EXPECT_EQ(firstModel, nullptr);
    EXPECT_LT(pagedLeft, firstLeft);
    EXPECT_EQ(clicked, "LASER");
    EXPECT_NE(clickedTitle, firstTitle);
    EXPECT_EQ(laserAfter, laserBefore + 1);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(boughtTitle, "LEVEL: " + std::to_string(laserAfter + 1));
    EXPECT_EQ(supports, (std::vector<std::string>{"SOLDIER", "TANK", "BOMBER", "SAM SITE", "TURRET",
                                                  "CITADEL TURRET", "ENERGY BLDG", "KSAT BLDG"}));
}

// Every level of every item: the long titles of the earlier build stand clear of the level and the
// description.
TEST_F(CampaignRoads, PyxenTechnologyTextsStandClearOfEachOther) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    EXPECT_EQ(TechTextsThatCoverOnTheScreen(*this), std::vector<std::string>{});
}

} // namespace
