// Front-end screens of the sample data as the player sees them, against their reviewed pictures
// (golden/, looked at before they were kept): the credits at two scroll steps, the graphics options
// once their panel has slid in, the control remapping screen and the debriefing. With
// HALVOREN_RENDER_DUMP naming a folder each frame also goes there as <name>.ppm in the screen's colours.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BackFrame.h"
#include "FrontEndFixture.h"
#include "GoldenPicture.h"
#include "GraphicsListShown.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frontend/TimedScreens.h"
#include "platform/display2d/Surface8.h"
#include "platform/gdi/Canvas8.h"
#include "sides/HumanPlayer.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The screen's colours, taken while it is shown.
std::vector<plat::PaletteEntry> ShownColours() {
    if (!gDisplayPalette) return {};
    return std::vector<plat::PaletteEntry>(gDisplayPalette->Entries(), gDisplayPalette->Entries() + 256);
}

void Dump(const std::string& name, const std::vector<uint8_t>& frame,
          const std::vector<plat::PaletteEntry>& colours) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    if (!folder || !*folder || frame.empty() || colours.empty()) return;
    FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint8_t index : frame) {
        const uint8_t rgb[3] = {colours[index].red, colours[index].green, colours[index].blue};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// The frame the window shows now, and the same scene drawn whole afresh: alike when the partial redraws
// before left nothing behind.
struct Shown {
    std::vector<uint8_t> partial, whole;
    std::vector<plat::PaletteEntry> colours;
};
Shown TakeShown() {
    Shown s;
    s.colours = ShownColours();
    s.partial = BackFrame();
    gFullRedraw = 1;
    gAppWindow->Redraw();
    s.whole = BackFrame();
    return s;
}

// The credits' window, where the names scroll (the background's frame round it is the sample data's).
constexpr int32_t kWindowLeft = 116, kWindowTop = 147, kWindowRight = 525, kWindowBottom = 395;

TEST_F(FrontEnd, TheCreditsScrollStepByStepOverAClearWindow) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    h->At(100, [] { SendShellState(kShellCredits); });
    // From 4 s on, a look every frame until two scroll steps, one after the other, have been seen: by
    // then the first roles and names are in the window.
    std::vector<Shown> steps;
    int32_t lastTop = 0;
    std::function<void()> look = [&] {
        if (steps.size() < 2 && gCreditsText && plat::NowMs() - start >= 4000) {
            // A look between two steps sees the same place again.
            const int32_t top = gCreditsText->m_rect.top;
            if (lastTop && top == lastTop - 1)
                steps.push_back(TakeShown());
            else if (top != lastTop)
                steps.clear();
            lastTop = top;
        }
        if (steps.size() < 2) h->At(1, look);
    };
    h->At(1, look);
    RunFor({"-dontshowintro"}, 6000);
    ASSERT_EQ(steps.size(), 2u);
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(steps[i].partial.size(), steps[i].whole.size());
        int32_t left = 0;
        for (size_t p = 0; p < steps[i].partial.size(); ++p) left += steps[i].partial[p] != steps[i].whole[p];
        EXPECT_EQ(left, 0) << "pixels a scroll step " << i << " left behind";
    }
    // The second step shows the first's window a pixel higher: the names moved, nothing else.
    int32_t moved = 0, unmoved = 0;
    for (int32_t y = kWindowTop; y + 1 < kWindowBottom; ++y)
        for (int32_t x = kWindowLeft; x < kWindowRight; ++x) {
            const bool same = steps[1].whole[y * kWidth + x] == steps[0].whole[(y + 1) * kWidth + x];
            (same ? moved : unmoved) += 1;
        }
    EXPECT_EQ(unmoved, 0);
    EXPECT_GT(moved, 0);
    // The window shows its black and the game's two inks: the roles' dim green, the names' sand.
    ASSERT_FALSE(steps[1].colours.empty());
    const plat::PaletteEntry* colours = steps[1].colours.data();
    const std::set<uint8_t> inks = {0, plat::PaletteMatch(colours, plat::MakeRgb(43, 83, 28)),
                                    plat::PaletteMatch(colours, plat::MakeRgb(148, 156, 82))};
    std::set<uint8_t> shown;
    for (int32_t y = kWindowTop; y < kWindowBottom; ++y)
        for (int32_t x = kWindowLeft; x < kWindowRight; ++x) shown.insert(steps[1].whole[y * kWidth + x]);
    EXPECT_EQ(shown, inks);
    Dump("credits", steps[1].whole, steps[1].colours);
    golden::ExpectPicture("credits.bmp", steps[1].whole);
}

// Each screen reached as the menus reach it, looked at once it has settled.
TEST_F(FrontEnd, TheOptionAndDebriefingScreensAreTheirReviewedPictures) {
    // The debriefing of a mission the player's side and the Imperium played, started from the main
    // menu: a box each, the player's kills of soldiers and tanks and the Imperium's of soldiers.
    const auto played = [] {
        gSidesInPlay = 1 << 0 | 1 << kSideImperium;
        gDebriefingReturnState = kShellMainMenu; // after the menus' mission: no banner
        gCampaignMission = 0;
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        for (int32_t side : {0, kSideImperium}) gPlayerTable[side]->m_stats.Reset();
        for (int32_t i = 0; i < 5; ++i) gPlayerTable[0]->m_stats.CountKill(kKindSoldier);
        for (int32_t i = 0; i < 3; ++i) gPlayerTable[0]->m_stats.CountKill(kKindAITank);
        for (int32_t i = 0; i < 2; ++i) gPlayerTable[kSideImperium]->m_stats.CountKill(kKindSoldier);
    };
    const struct {
        const char* name;
        std::vector<int32_t> states; // sent a second apart
        std::function<void()> before;
    } screens[] = {
        {"graphics", {kShellOptions, kShellGraphics}, nullptr},
        {"controls", {kShellOptions, kShellRemapKeys}, nullptr},
        {"debriefing", {kShellDebriefing}, played},
    };
    for (const auto& s : screens) {
        SetUp();
        if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
        uint32_t at = 500;
        if (s.before) h->At(at - 100, s.before);
        for (int32_t state : s.states) {
            h->At(at, [state] { SendShellState(state); });
            at += 1000;
        }
        Shown shown;
        ListShown options;
        h->At(at + 1500, [&] {
            shown = TakeShown();
            if (GraphicsOptionsList()) options = GraphicsListAsShown(shown.whole);
        });
        RunFor({"-dontshowintro"}, at + 1600);
        const std::vector<uint8_t>& frame = shown.whole;
        gSidesInPlay = 0;
        Dump(s.name, frame, shown.colours);
        golden::ExpectPicture((std::string(s.name) + ".bmp").c_str(), frame);
        if (std::string(s.name) == "graphics") {
            // Every option the list shows is its picture, caption and all, once and unsmeared.
            EXPECT_GE(options.shown, 3);
            EXPECT_EQ(options.faults, "");
        }
    }
}

} // namespace
