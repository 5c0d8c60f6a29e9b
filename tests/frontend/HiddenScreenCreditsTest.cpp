// The program's hidden screen in the sample world, as a player meets it: the credits, opened from the
// main menu, show the hidden pack's picture with the list scrolling up over it, give the display back
// and are clicked away to the main menu; opened again, they show it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "frame/HiddenScreen.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "platform/clock/Clock.h"

namespace {

constexpr int32_t kCreditsRow = 3;    // the main menu's credits button
constexpr int32_t kButtonInside = 20; // pixels into a button from its corner
constexpr uint32_t kFirstOpen = 1000, kSecondOpen = 80000, kQuitAt = 160000;
constexpr uint32_t kLookEvery = 500;
// The list's window on the screen: 400 pixels wide from x 116, rows 147 to 394.
constexpr int32_t kTextLeft = 116, kTextRight = 516, kWindowTop = 147, kWindowBottom = 395;

struct HiddenScreenOverCredits : FrontEnd {
    std::vector<uint8_t> picture; // the pack's picture, top row first
    plat::PaletteEntry colours[256];
    int32_t width = 0, height = 0;

    bool ReadPack() {
        std::ifstream in(root / HiddenPackName(), std::ios::binary);
        const std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)), {});
        std::vector<uint8_t> palette, bitmap;
        return ReadHiddenEntry(pack.data(), pack.size(), HiddenPaletteEntry().c_str(), palette) &&
               ReadHiddenPalette(palette, colours) &&
               ReadHiddenEntry(pack.data(), pack.size(), HiddenPictureEntry().c_str(), bitmap) &&
               ReadHiddenPicture(bitmap, &width, &height, picture);
    }
    // What one look saw on the screen.
    struct Look {
        int32_t state = -1;
        bool hidden = false;        // the screen shows a palette of its own, not the game's
        bool hiddenColours = false; // and that palette is the pack's
        bool picture = false;       // outside the list's window the screen is the pack's picture
        int32_t topTextRow = -1;    // the highest row of the window where the list covers the picture
    };
    std::vector<Look> looks;

    Look LookNow() {
        Look look;
        look.state = GetShellState();
        const plat::Palette8* shown = gPrimarySurface ? gPrimarySurface->GetPalette() : nullptr;
        look.hidden = shown && shown != gDisplayPalette;
        if (!look.hidden) return look;
        look.hiddenColours = true;
        for (int32_t i = 0; i < 256; ++i)
            look.hiddenColours = look.hiddenColours && shown->Entries()[i].red == colours[i].red &&
                                 shown->Entries()[i].green == colours[i].green &&
                                 shown->Entries()[i].blue == colours[i].blue;
        auto same = [&](int32_t x, int32_t y) { return gPrimarySurface->At(x, y) == picture[y * width + x]; };
        look.picture = true;
        for (int32_t y = 0; y < 480; y += 7)
            for (int32_t x = 0; x < 640; x += 5)
                if (x < kTextLeft || x >= kTextRight || y < kWindowTop || y >= kWindowBottom)
                    look.picture = look.picture && same(x, y);
        for (int32_t y = kWindowTop; y < kWindowBottom && look.topTextRow < 0; ++y)
            for (int32_t x = kTextLeft; x < kTextRight; ++x)
                if (!same(x, y)) {
                    look.topTextRow = y;
                    break;
                }
        return look;
    }
    void LookEvery(uint32_t ms) {
        h->At(ms, [this, ms] {
            looks.push_back(LookNow());
            LookEvery(ms);
        });
    }
    void OpenCredits(uint32_t ms) {
        h->At(ms - 1, [] {
            if (GetShellState() != kShellMainMenu)
                ADD_FAILURE() << "not at the main menu: " << GetShellState();
        });
        const MenuButtonPlace at = MenuButtonAt(kShellMainMenu, kCreditsRow);
        ClickAt(ms, at.x + kButtonInside, at.y + kButtonInside);
    }
};

TEST_F(HiddenScreenOverCredits, TheCreditsShowThePictureWithTheListScrollingAndAreClickedAway) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ShutHiddenScreenGate(false);
    ASSERT_TRUE(ReadPack());
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    OpenCredits(kFirstOpen);
    OpenCredits(kSecondOpen);
    LookEvery(kLookEvery);
    EXPECT_EQ(RunFor({"-dontshowintro"}, kQuitAt), 0);
    ASSERT_EQ(gHiddenScreenAllowed, 1) << "the gate shut: the test's machine names a place it searches";

    // Each opening: the picture in the pack's colours with the list moving up its window, then the
    // main menu again in its own colours.
    int32_t shows = 0;
    for (size_t i = 0; i < looks.size();) {
        if (!looks[i].hidden) {
            ++i;
            continue;
        }
        ++shows;
        int32_t highest = kWindowBottom, rising = 0;
        for (; i < looks.size() && looks[i].hidden; ++i) {
            EXPECT_EQ(looks[i].state, kShellCredits);
            EXPECT_TRUE(looks[i].hiddenColours) << i;
            EXPECT_TRUE(looks[i].picture) << i;
            if (looks[i].topTextRow >= 0 && looks[i].topTextRow < highest) {
                highest = looks[i].topTextRow;
                ++rising;
            }
        }
        EXPECT_GT(rising, 8) << "the list did not scroll up its window";
        EXPECT_EQ(highest, kWindowTop);
        ASSERT_LT(i, looks.size()) << "the screen did not end";
        EXPECT_EQ(looks[i].state, kShellMainMenu) << "the credits were not clicked away";
    }
    EXPECT_EQ(shows, 2);
    const std::vector<int32_t> states = States();
    EXPECT_EQ(std::count(states.begin(), states.end(), kShellCredits), 2);
}

// The program's quit while the screen shows (the window closed) ends the screen and the program.
TEST_F(HiddenScreenOverCredits, AQuitWhileItShowsEndsItAndTheProgram) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ShutHiddenScreenGate(false);
    ASSERT_TRUE(ReadPack());
    OpenCredits(kFirstOpen);
    LookEvery(kLookEvery);
    constexpr uint32_t kQuitWhileShown = kFirstOpen + 5000;
    EXPECT_EQ(RunFor({"-dontshowintro"}, kQuitWhileShown), 0);
    ASSERT_FALSE(looks.empty());
    EXPECT_TRUE(looks.back().hidden);
    EXPECT_LT(plat::NowMs() - start, kQuitWhileShown + 1000);
}

// With the gate shut (as the menus' tests keep it: a value it looks for is in the registry) the credits
// are only the credits: nothing shows over them.
TEST_F(HiddenScreenOverCredits, WithTheGateShutTheCreditsStayTheCredits) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ASSERT_TRUE(ReadPack());
    OpenCredits(kFirstOpen);
    LookEvery(kLookEvery);
    EXPECT_EQ(RunFor({"-dontshowintro"}, kSecondOpen), 0);
    EXPECT_EQ(gHiddenScreenAllowed, 0);
    int32_t inCredits = 0;
    for (const Look& look : looks) {
        EXPECT_FALSE(look.hidden);
        inCredits += look.state == kShellCredits;
    }
    EXPECT_GT(inCredits, 4);
}

} // namespace
