// The words typed in the menus: the ring forgets what is typed too slowly; the joke's sequence of
// words, and its credits; Enter, Up, Down and "(" move the menu's keyboard navigation.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "CampaignRoads.h"
#include "frame/KeyNavList.h"
#include "frame/Palettes.h"
#include "frontend/CreditsList.h"
#include "frontend/FrontEndRoutines.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/TypedMenuWords.h"

namespace {

// The whole program over a copy of the sample data, in the menus.
struct TypedWords : CampaignRoads {};

void Type(const char* text) {
    for (const char* c = text; *c; ++c) gDispatcher->RouteKey(static_cast<unsigned char>(*c), 0);
}

bool CreditsHaveTitle(const char* title) {
    return std::any_of(std::begin(gCreditsList), std::end(gCreditsList),
                       [title](const CreditsRow& row) { return std::strcmp(row.title, title) == 0; });
}

TEST_F(TypedWords, AWordTypedTooSlowlyIsNotFoundOneTypedAtOnceIs) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    gLevelListUnfiltered = 0;
    int32_t slow = -1, quick = -1;
    h->At(1000, [] { gDispatcher->RouteKey('q', 0); });
    h->At(3000, [] { gDispatcher->RouteKey('z', 0); });
    h->At(5000, [&] {
        ASSERT_EQ(GetShellState(), kShellMainMenu);
        gDispatcher->RouteKey('v', 0);
        slow = gLevelListUnfiltered;
    });
    h->At(9000, [&] {
        Type("qzv");
        quick = gLevelListUnfiltered;
        plat::GameWindow().PostQuit(0);
    });
    Run({"-dontshowintro"});
    EndRun();
    gLevelListUnfiltered = 0;
    EXPECT_EQ(slow, 0);
    EXPECT_EQ(quick, 1);
}

// Each word on its own: "zindo", "kwe", "zindo" ends at step 1; "zindo", "zindo", "kwe", "zindo"
// strikes and renames the roles, the stored word shown as its joke.
TEST_F(TypedWords, TheJokeWordsInTheirOrderRenameTheCredits) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    int32_t shortStep = -1, fullStep = -1;
    std::vector<std::string> heard;
    h->At(1000, [&] {
        Type("kwe");
        Type("kwe"); // from any step back to 0
        ASSERT_EQ(JokeCreditsStep(), 0);
        Type("zindo");
        Type("kwe");
        Type("zindo");
        shortStep = JokeCreditsStep();
        Type("kwe");
        EXPECT_TRUE(CreditsHaveTitle("Managing Director"));
        Heard();
        Type("zindo");
        Type("zindo");
        Type("kwe");
        Type("zindo");
        fullStep = JokeCreditsStep();
        heard = Heard();
        plat::GameWindow().PostQuit(0);
    });
    Run({"-dontshowintro"});
    EndRun();
    EXPECT_EQ(shortStep, 1);
    EXPECT_EQ(fullStep, 3);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "heavyhit"), heard.end());
    EXPECT_TRUE(CreditsHaveTitle("Chief of Clowns"));
    EXPECT_TRUE(CreditsHaveTitle("Clowns Crammed in a Car"));
    EXPECT_TRUE(CreditsHaveTitle("Big Clown Up In The Sky"));
    EXPECT_FALSE(CreditsHaveTitle("Managing Director"));
    // Once is all: a second swap changes nothing.
    std::vector<std::string> before;
    for (const CreditsRow& row : gCreditsList) before.emplace_back(row.title);
    SwapInJokeCredits();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], gCreditsList[i].title);
}

// "(" moves like Down, "&" like Up; Enter presses the current control and goes into the ring too.
TEST_F(TypedWords, TheMenuKeysMoveTheNavigationAndGoIntoTheRing) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    gLevelListUnfiltered = 0;
    const Control *byDown = nullptr, *byParen = nullptr, *start = nullptr, *byAmp = nullptr;
    int32_t count = 0, unfiltered = -1;
    h->At(1000, [&] {
        ASSERT_NE(gKeyNavList, nullptr);
        count = gKeyNavList->Count();
        gDispatcher->RouteKey(40, 0);
        start = gKeyNavList->Current();
        gDispatcher->RouteKey(40, 0);
        byDown = gKeyNavList->Current();
        gDispatcher->RouteKey('&', 0);
        byAmp = gKeyNavList->Current();
        gDispatcher->RouteKey('(', 0);
        byParen = gKeyNavList->Current();
        gDispatcher->RouteKey('&', 0);
        Type("q\rzv");
        unfiltered = gLevelListUnfiltered;
    });
    h->At(2000, [] { plat::GameWindow().PostQuit(0); });
    Run({"-dontshowintro"});
    EndRun();
    ASSERT_GT(count, 1);
    EXPECT_NE(byDown, start);
    EXPECT_EQ(byAmp, start);
    EXPECT_EQ(byParen, byDown);
    EXPECT_EQ(unfiltered, 0); // the Enter between the letters broke the word
    ASSERT_GE(States().size(), 2u);
    EXPECT_EQ(States()[0], kShellMainMenu);
    EXPECT_NE(States().back(), kShellMainMenu); // the first control was pressed
}

// "dravix" fades the screen in towards the colours "gorbu" kept, which are black before any are kept:
// typed first, it fades the screen to black, and after "gorbu" back to the screen's own colours.
TEST_F(TypedWords, TheFadeInGoesToTheKeptColoursBlackBeforeAnyAreKept) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::fill(std::begin(gSavedPaletteColours), std::end(gSavedPaletteColours), PaletteEntry{});
    std::vector<PaletteEntry> before(kPaletteColours), first(kPaletteColours), kept(kPaletteColours);
    h->At(1000, [&] {
        ASSERT_NE(gDisplayPalette, nullptr);
        gDisplayPalette->Get(0, kPaletteColours, before.data());
        Type("dravix");
        gDisplayPalette->Get(0, kPaletteColours, first.data());
        gDisplayPalette->Set(0, kPaletteColours, before.data());
        Type("gorbu");
        Type("dravix");
        gDisplayPalette->Get(0, kPaletteColours, kept.data());
        plat::GameWindow().PostQuit(0);
    });
    Run({"-dontshowintro"});
    EndRun();
    int32_t lit = 0, litFirst = 0;
    for (int32_t i = 1; i < kPaletteColours - 1; ++i) {
        lit += before[i].red + before[i].green + before[i].blue;
        litFirst += first[i].red + first[i].green + first[i].blue;
        EXPECT_EQ(kept[i].red, before[i].red) << i;
        EXPECT_EQ(kept[i].green, before[i].green) << i;
        EXPECT_EQ(kept[i].blue, before[i].blue) << i;
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(litFirst, 0);
}

} // namespace
