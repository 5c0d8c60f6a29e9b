// The campaign's technology screen, the probe and spy window and the map's hidden codes, each through
// the whole program on the campaign's command-line road; the probe's report over level files of its
// own.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "CampaignFixture.h"
#include "CampaignRoads.h"
#include "LabelOnScreen.h"
#include "TechTextsClear.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/ListBox.h"
#include "frame/TechButton.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/CustomizeItems.h"
#include "frontend/ProbeSpy.h"
#include "frontend/SharedControls.h"
#include "frontend/TechnologyScreen.h"
#include "mission/LevelOverrides.h"
#include "platform/display2d/Surface8.h"
#include "platform/process/CrtRandom.h"
#include "sides/HumanPlayer.h"

namespace {

TechModelButton* ItemLabelled(const char* label) {
    ListBox* list = Shared().itemList;
    for (Control* c = list ? list->m_first : nullptr; c; c = c->m_nextItem) {
        auto* item = dynamic_cast<TechModelButton*>(c);
        if (item && item->m_label && std::strcmp(item->m_label, label) == 0) return item;
    }
    return nullptr;
}

void Press(BitmapButton* button) {
    ASSERT_NE(button, nullptr);
    const int32_t x = button->m_rect.left + 1, y = button->m_rect.top + 1;
    button->OnLButtonDown(x, y, 0, 0);
    button->OnLButtonUp(x, y, 0, 0);
}

void Type(const char* text) {
    for (const char* c = text; *c; ++c) gDispatcher->RouteKey(*c, 0);
}

std::string Text(const TextLabel* label) {
    return label && label->Text() ? label->Text() : "(none)";
}

bool Has(const std::vector<std::string>& heard, const char* sound) {
    return std::find(heard.begin(), heard.end(), sound) != heard.end();
}

std::string Price(int32_t cost) {
    char text[32];
    std::snprintf(text, sizeof text, cost < 1000 ? "%d" : "%d,%03d", cost < 1000 ? cost : cost / 1000,
                  cost % 1000);
    return text;
}

std::vector<int32_t> Unlocked() {
    std::vector<int32_t> out;
    for (const auto& system : gCampaign->systems) out.push_back(system->unlocked);
    return out;
}

// The screen on the command-line road: an item not owned, the switch, a purchase that the credits
// cannot pay, one they can, the last level, the buys tab; the codes do nothing here; back on the
// map the campaign and the bought level are still there.
TEST_F(CampaignRoads, TheTechnologyScreenSellsTheNextLevel) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    h->At(300, [] { SendShellState(kShellTechnology); });
    std::vector<int32_t> unlockedBefore, unlockedAfter;
    int32_t boughtLevel = -9, levelOnMap = -9, stateAfter = -1;
    h->At(1200, [&] {
        ASSERT_EQ(GetShellState(), kShellTechnology);
        ASSERT_NE(gSelectedTechItem, nullptr);
        EXPECT_STREQ(gSelectedTechItem->m_label, "WRAITH CHASSIS");
        TechScreenParts view = TechScreenView();
        EXPECT_FALSE(view.costShown);
        EXPECT_EQ(Text(view.level), "LEVEL: " + std::to_string(*gSelectedTechItem->m_level + 1))
            << Text(view.title);
        Heard();
        // The current level cannot be bought.
        const int32_t chassis = *gSelectedTechItem->m_level;
        BuyTechnology(nullptr, 0, 0);
        EXPECT_TRUE(Has(Heard(), "shellcanc"));
        EXPECT_EQ(*gSelectedTechItem->m_level, chassis);

        TechModelButton* cupid = ItemLabelled("CUPID\nMISSLE");
        ASSERT_NE(cupid, nullptr);
        ASSERT_EQ(*cupid->m_level, -1);
        SelectTechModelButton(cupid, 0, 0);
        view = TechScreenView();
        EXPECT_EQ(Text(view.title), "TECHNOLOGY NOT OWNED");
        EXPECT_EQ(Text(view.description), " (BUY FIRST UPGRADE)");
        EXPECT_EQ(Text(view.cost), "N/A");
        EXPECT_EQ(Text(view.level), "");
        EXPECT_EQ(TechShownModel(), nullptr);

        Press(view.toggle);
        view = TechScreenView();
        EXPECT_EQ(gTechShowsNext, 1);
        EXPECT_TRUE(view.costShown);
        EXPECT_EQ(Text(view.level), "LEVEL: 1");
        ASSERT_GT(gTechCost, 0);
        EXPECT_EQ(gTechCost % 1000, 0);
        EXPECT_EQ(Text(view.cost), Price(gTechCost));
        EXPECT_NE(Text(view.cost).find(','), std::string::npos);
        EXPECT_STREQ(TechShownModel(), "models\\xcupd.bdm");

        gCampaignCredits = gTechCost - 1;
        BuyTechnology(nullptr, 0, 0);
        EXPECT_TRUE(Has(Heard(), "shellcanc"));
        EXPECT_EQ(*cupid->m_level, -1);
        EXPECT_EQ(gCampaignCredits, gTechCost - 1);

        gCampaignCredits = gTechCost + 5;
        BuyTechnology(nullptr, 0, 0);
        EXPECT_TRUE(Has(Heard(), "blip5"));
        EXPECT_EQ(*cupid->m_level, 0);
        EXPECT_EQ(gCampaignCredits, 5);
        EXPECT_EQ(gTechShowsNext, 0); // the switch flipped back: the level now owned shows
        EXPECT_EQ(view.toggle->m_down, 0);
        EXPECT_EQ(Text(TechScreenView().level), "LEVEL: 1");
        EXPECT_NE(Text(TechScreenView().title), "TECHNOLOGY NOT OWNED");
        EXPECT_EQ(Text(CreditsLabel()), "5");
        boughtLevel = *cupid->m_level;

        // At the last level the buy button is silent.
        *cupid->m_level = cupid->m_itemValue2;
        Press(view.toggle);
        EXPECT_EQ(Text(TechScreenView().title), "NO MORE UPGRADES");
        gCampaignCredits = 100000;
        Heard();
        BuyTechnology(nullptr, 0, 0);
        EXPECT_TRUE(Heard().empty());
        EXPECT_EQ(*cupid->m_level, cupid->m_itemValue2);
        EXPECT_EQ(gCampaignCredits, 100000);
        *cupid->m_level = boughtLevel;
        Press(view.toggle);

        // Units for the next mission are priced with the switch either way.
        ShowBuysTab(nullptr, 0, 0);
        ASSERT_NE(gSelectedTechItem, nullptr);
        EXPECT_STREQ(gSelectedTechItem->m_label, "LIVES");
        view = TechScreenView();
        EXPECT_TRUE(view.costShown);
        const int32_t lives = *gSelectedTechItem->m_level;
        EXPECT_EQ(Text(view.title), std::to_string(lives) + " LIVES\nPURCHASED FOR THE NEXT MISSION");
        EXPECT_EQ(Text(view.cost), "8,000");
        BuyTechnology(nullptr, 0, 0);
        EXPECT_EQ(*gSelectedTechItem->m_level, lives + 1);
        EXPECT_EQ(gCampaignCredits, 100000 - 8000);
        ShowWraithTab(nullptr, 0, 0);

        // The codes only start the typing afresh here.
        unlockedBefore = Unlocked();
        Type("quimb");
        Type("slurt");
        unlockedAfter = Unlocked();
        EXPECT_EQ(gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet)->won, 0);
    });
    // The right arrow pages the list and lights its lamp for a moment.
    int32_t listLeftBefore = 0, listLeftAfter = 0;
    bool litAfterClick = false, litLater = true;
    h->At(1210, [&] { listLeftBefore = Shared().itemList->m_first->m_rect.left; });
    ClickAt(1220, 513 + 20, 145 + 20);
    h->At(1320, [&] { litAfterClick = TechScreenView().lightShown; });
    h->At(1480, [&] {
        litLater = TechScreenView().lightShown;
        listLeftAfter = Shared().itemList->m_first->m_rect.left;
    });
    h->At(1500, [] { SendShellState(kShellCampaignMap); });
    h->At(2500, [&] {
        stateAfter = GetShellState();
        levelOnMap = gCampaign ? LocalPlayerSetupRecord()[22] : -9;
        SendShellState(kShellTechnology);
    });
    // Away from the technology screen to anywhere but the map: the campaign goes.
    h->At(3500, [] { SendShellState(kShellSinglePlayer); });
    h->At(4500, [] { plat::GameWindow().PostQuit(0); });
    Run({"gotocampaign.lfl"});
    const bool campaignLeft = gCampaign == nullptr;
    EndRun();
    EXPECT_EQ(unlockedAfter, unlockedBefore);
    EXPECT_TRUE(litAfterClick);
    EXPECT_FALSE(litLater);
    EXPECT_LT(listLeftAfter, listLeftBefore);
    EXPECT_EQ(stateAfter, kShellCampaignMap);
    EXPECT_EQ(levelOnMap, boughtLevel);
    EXPECT_TRUE(campaignLeft);
}

// The item's name, level and description are written over the screen's background, and where the
// model view has no model they show through it: a unit bought for the next mission has none, and
// its title reaches into the view. A model, where there is one, lies over the letters in the view.
// An item not owned and a unit bought for the next mission have no level: its box shows no letter.
TEST_F(CampaignRoads, TheTechnologyScreensTextsShowOnTheScreen) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    constexpr ScreenBox kModelViewArea{48, 268, 48 + 226, 268 + 164};
    h->At(300, [] { SendShellState(kShellTechnology); });
    Letters level, description, bought;
    std::string levelText, boughtText;
    int32_t levelInk = -1, levelShown = -1, levelNotOwned = -1, levelBought = -1;
    h->At(1200, [&] {
        ASSERT_EQ(GetShellState(), kShellTechnology);
        const TechScreenParts view = TechScreenView();
        levelText = Text(view.level);
        level = LettersOnScreen(view.level);
        levelInk = LabelInk(view.level);
        levelShown = InkOnScreenOver(view.level, levelInk);
        description = LettersOnScreen(view.description, kModelViewArea);
        SelectTechModelButton(ItemLabelled("CUPID\nMISSLE"), 0, 0);
    });
    h->At(1300, [&] {
        levelNotOwned = InkOnScreenOver(TechScreenView().level, levelInk);
        ShowBuysTab(nullptr, 0, 0);
    });
    h->At(1400, [&] {
        const TechScreenParts view = TechScreenView();
        boughtText = Text(view.title);
        EXPECT_EQ(TechShownModel(), nullptr);
        bought = LettersOnScreen(view.title, kModelViewArea);
        levelBought = InkOnScreenOver(view.level, levelInk);
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_GT(level.drawn, 0) << levelText;
    EXPECT_EQ(level.shown, level.drawn) << levelText;
    EXPECT_GT(levelShown, 0);
    EXPECT_EQ(levelNotOwned, 0);
    EXPECT_EQ(levelBought, 0);
    EXPECT_GT(description.outside, 0);
    EXPECT_EQ(description.shownOutside, description.outside);
    EXPECT_GT(bought.within, 0) << boughtText;
    EXPECT_EQ(bought.shown, bought.drawn) << boughtText;
}

// The probe: the cost offered, a purchase the credits cannot pay, one they can; the flashing every
// 70 ms, the return button waiting, the report after three seconds; reopened, the report at once
// and the action asleep. The spy shows its report the same way.
TEST_F(CampaignRoads, TheProbeAndTheSpyReportThreeSecondsAfterThePurchase) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    Planet* planet = nullptr;
    uint32_t boughtAt = 0;
    std::vector<uint32_t> flashChanges;
    bool lastFlash = false, closedWhileBusy = false;
    std::string report, reopenedReport, spyText, name;
    int32_t reopenedActive = -1;
    h->At(300, [&] {
        ASSERT_NE(gCampaign, nullptr);
        planet = gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet);
        ASSERT_NE(planet, nullptr);
        planet->probeAvailable = 1;
        planet->probeActive = 0;
        planet->probeCost = 1500;
        planet->won = 0;
        gCampaignCredits = 1000;
        Heard();
        OpenProbeWindow(nullptr, 0, 0);
        EXPECT_TRUE(Has(Heard(), "blip5"));
        EXPECT_EQ(gBuyMode, kBuyProbe);
        EXPECT_NE(std::string(BuyWindowView().text).find("TECHNOLOGY PROBE"), std::string::npos);
        EXPECT_NE(std::string(BuyWindowView().text).find("COST = 1,500"), std::string::npos);
        BuyProbeOrSpy(nullptr, 0, 0);
        EXPECT_TRUE(Has(Heard(), "shellcanc"));
        EXPECT_EQ(planet->probeActive, 0);
        gCampaignCredits = 2000;
        BuyProbeOrSpy(nullptr, 0, 0);
        boughtAt = plat::NowMs();
        EXPECT_EQ(gCampaignCredits, 500);
        EXPECT_EQ(planet->probeActive, 1);
        EXPECT_EQ(gBuyBusy, 1);
        EXPECT_EQ(BuyWindowView().action->m_active, 0);
        EXPECT_STREQ(BuyWindowView().text, "");
    });
    std::function<void()> watch = [&] {
        if (BuyWindowView().back && BuyWindowView().flashing != lastFlash) {
            lastFlash = !lastFlash;
            flashChanges.push_back(plat::NowMs() - boughtAt);
        }
        if (plat::NowMs() - boughtAt < kBuyResultDelayMs + 80) h->At(10, watch);
    };
    h->At(310, watch);
    // The map underneath does not answer while the window is open.
    ClickAt(800, 260 + 20, 123 + 10);
    h->At(1300, [&] {
        CloseBuyWindow(nullptr, 0, 0);
        closedWhileBusy = BuyWindowView().back == nullptr;
    });
    h->At(3400, [&] {
        EXPECT_EQ(gBuyBusy, 0);
        ASSERT_NE(BuyWindowView().report, nullptr);
        report = Text(BuyWindowView().report);
        CloseBuyWindow(nullptr, 0, 0);
        EXPECT_EQ(BuyWindowView().back, nullptr);
        EXPECT_EQ(gBuyMode, kBuyNone);
        OpenProbeWindow(nullptr, 0, 0);
        ASSERT_NE(BuyWindowView().report, nullptr);
        reopenedReport = Text(BuyWindowView().report);
        reopenedActive = BuyWindowView().action->m_active;
        CloseBuyWindow(nullptr, 0, 0);
        planet->spy.available = 1;
        planet->spy.sent = 0;
        planet->spy.cost = 300;
        std::strcpy(planet->spy.text, "Guards at the gate");
        OpenSpyWindow(nullptr, 0, 0);
        BuyProbeOrSpy(nullptr, 0, 0);
        EXPECT_EQ(planet->spy.sent, 1);
        EXPECT_EQ(gCampaignCredits, 200);
    });
    h->At(6500, [&] {
        spyText = BuyWindowView().text;
        name = planet->name;
        CloseBuyWindow(nullptr, 0, 0);
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_FALSE(Saw(kShellBriefing));
    ASSERT_GE(flashChanges.size(), 10u);
    EXPECT_GE(flashChanges[0], kBuyFlashStepMs);
    // The last change is the result's: the flashing stops when it is due.
    for (size_t i = 1; i + 1 < flashChanges.size(); ++i)
        EXPECT_GE(flashChanges[i] - flashChanges[i - 1], kBuyFlashStepMs);
    EXPECT_GE(flashChanges.back(), kBuyResultDelayMs);
    EXPECT_LT(flashChanges.back(), kBuyResultDelayMs + 80);
    // The sample mission names no technology level.
    EXPECT_TRUE(report == "UNSUCCESSFUL" || report == "Probe destroyed by the Imperium") << report;
    EXPECT_TRUE(reopenedReport == "UNSUCCESSFUL" || reopenedReport == "Probe destroyed by the Imperium");
    EXPECT_EQ(reopenedActive, 0);
    EXPECT_EQ(spyText, "\nSPY:\n\n\"" + name + "\"\nGuards at the gate");
}

// On the map: "quimb" unlocks the first locked system and the two after it, also among other keys
// within three seconds; "slurt" wins the selected planet and pays its reward, but not while the fog
// draws back; typed slowly, nothing.
TEST_F(CampaignRoads, TheMapsCodesUnlockSystemsAndWinThePlanet) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::vector<int32_t> before, afterUnlock, afterSlow;
    int32_t wonWhileFogMoves = -1, won = -1, credits = -1, reward = -1, wonSlowly = -1;
    h->At(300, [&] {
        ASSERT_NE(gCampaign, nullptr);
        before = Unlocked();
        Type("xxquimbyy");
        afterUnlock = Unlocked();
        Type("slurt");
        wonWhileFogMoves = gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet)->won;
    });
    // The fog has drawn back to its new target well before this.
    constexpr uint32_t kFogStill = 9000;
    h->At(kFogStill, [&] {
        Planet* planet = gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet);
        reward = planet->reward;
        credits = gCampaignCredits;
        Type("slurt");
        won = planet->won;
        credits = gCampaignCredits - credits;
        gCampaign->currentPlanet = 2;
        gDispatcher->RouteKey('s', 0);
    });
    const char* slow = "slurt";
    for (int32_t i = 1; i < 5; ++i)
        h->At(kFogStill + 2000 * i, [i, slow] { gDispatcher->RouteKey(slow[i], 0); });
    h->At(kFogStill + 9000, [&] {
        wonSlowly = gCampaign->GetPlanet(gCampaign->currentSystem, 2)->won;
        afterSlow = Unlocked();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    ASSERT_FALSE(before.empty());
    const auto first = std::find(before.begin(), before.end(), 0) - before.begin();
    std::vector<int32_t> expected = before;
    for (auto s = first; s < first + 3 && s < static_cast<long>(expected.size()); ++s) expected[s] = 1;
    EXPECT_EQ(afterUnlock, expected);
    EXPECT_EQ(wonWhileFogMoves, 0);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(credits, reward);
    EXPECT_EQ(wonSlowly, 0);
}

// The laser bought on the technology screen, then the first planet launched: the mission's Wraith
// carries the bought level, on the command-line road into the campaign as on its opening.
struct BoughtLevels : CampaignRoads {
    static constexpr int32_t kLaserEntry = 18;
    // The laser's level in the mission after buying one level of it; -9 when no mission ran.
    int32_t LaserInMission(std::vector<std::string> args, bool opening, int32_t* bought) {
        int32_t seen = -9;
        uint32_t t = 300;
        if (opening) {
            h->At(100, [] { SendShellState(kShellCampaignIntro); });
            t = 1500;
        }
        h->At(t, [] { SendShellState(kShellTechnology); });
        h->At(t + 800, [bought] {
            ASSERT_EQ(GetShellState(), kShellTechnology);
            TechModelButton* laser = ItemLabelled("LASER");
            ASSERT_NE(laser, nullptr);
            SelectTechModelButton(laser, 0, 0);
            Press(TechScreenView().toggle);
            gCampaignCredits = 100000;
            BuyTechnology(nullptr, 0, 0);
            *bought = *laser->m_level;
        });
        h->At(t + 1000, [] { SendShellState(kShellCampaignMap); });
        h->At(t + 1800, [] {
            ASSERT_EQ(GetShellState(), kShellCampaignMap);
            gCampaign->currentSystem = 0;
            gCampaign->currentPlanet = 1;
            LaunchCampaignPlanet(nullptr, 0, 0);
        });
        ClickAt(t + 2800, 320, 240); // past the briefing
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission && gLocalPlayer && seen == -9) {
                if (HumanPlayer* human = LocalHumanSide()) seen = human->m_levels[kLaserEntry];
                h->At(100, [] { plat::GameWindow().PostQuit(0); });
            }
            h->At(32, sample);
        };
        h->At(t + 2000, sample);
        h->At(60000, [] { plat::GameWindow().PostQuit(0); });
        Run(std::move(args));
        EndRun();
        return seen;
    }
};

TEST_F(BoughtLevels, ReachTheNextMissionOnEitherRoadIntoTheCampaign) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    int32_t bought = -9;
    const int32_t opening = LaserInMission({"-dontshowintro"}, true, &bought);
    EXPECT_EQ(opening, bought);
    Restart();
    int32_t boughtAgain = -9;
    const int32_t commandLine = LaserInMission({"gotocampaign.lfl"}, false, &boughtAgain);
    EXPECT_NE(commandLine, -9);
    EXPECT_EQ(commandLine, boughtAgain);
}

struct ProbeReports : CampaignFolder {
    // A seed whose first draw is (or is not) the one in forty that destroys the probe.
    static uint32_t SeedWhere(bool destroyed) {
        for (uint32_t seed = 1;; ++seed) {
            plat::CrtSrand(seed);
            if ((plat::CrtRand() % 40 == 10) == destroyed) return seed;
        }
    }
    std::string Report(const char* level, bool destroyed) {
        plat::CrtSrand(SeedWhere(destroyed));
        char text[512];
        ProbeReport(level, text, sizeof text);
        return text;
    }
};

TEST_F(ProbeReports, NameEachLevelTheFileGivesOrSayUnsuccessful) {
    Write("grids/named.lfl", "title\nRBL_AAV_TL: 0\nIMP_TANK_TL: 1\nEND_LFL_FILE\nIMP_AAV_TL: 3\n");
    Write("grids/bare.lfl", "title\nINIT_LIVES: 3\nEND_LFL_FILE\n");
    struct Case {
        const char* level;
        bool destroyed;
        const char* report;
    } cases[] = {
        {"named.lfl", false, "Imperium has level 2 tanks\nNative has level 1 AAVS\n"},
        {"bare.lfl", false, "UNSUCCESSFUL"},
        {"missing.lfl", false, "UNSUCCESSFUL"}, // a level that is not there ends nothing
        {"named.lfl", true, "Probe destroyed by the Imperium"},
        {"bare.lfl", true, "Probe destroyed by the Imperium"},
    };
    for (const Case& c : cases) EXPECT_EQ(Report(c.level, c.destroyed), c.report) << c.level;
}

// Every level of every item: its title, level and description stand clear of each other.
TEST_F(CampaignRoads, TheTechnologyScreensTextsStandClearOfEachOther) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    EXPECT_EQ(TechTextsThatCoverOnTheScreen(*this), std::vector<std::string>{});
}

} // namespace
