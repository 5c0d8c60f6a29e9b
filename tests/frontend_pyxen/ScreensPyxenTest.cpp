// The earlier build's screens as a player sees them. It draws a button's picture whole, with no
// see-through colour, so no screen of it shows that colour (254, the sample palette's magenta): not
// its menus, its graphics panel, its campaign map nor its pause screens. Its graphics panel at rest
// and its training menu are their reviewed pictures (golden/); the panel shows each option as its
// picture, and the training menu's six buttons stand between the lines that frame its column. With
// HALVOREN_RENDER_DUMP naming a folder each frame looked at also goes there as pyxen-<name>.ppm in its
// colours (the pause screens' indexes as greys: they are shown in the mission's).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "app/StartUp.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frame/TextLabel.h"
#include "frontend/BackFrame.h"
#include "frontend/Campaign.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/GraphicsListShown.h"
#include "frontend/MissionPanel.h"
#include "frontend/PauseScreenFixture.h"
#include "frontend/PauseScreens.h"
#include "frontend/PauseSettingsScreens.h"
#include "frontend/PauseStripShown.h"
#include "frontend/ShellStates.h"
#include "platform/Platform.h"
#include "platform/display2d/Surface8.h"
#include "platform/present/Presenter.h"
#include "sides/HumanPlayer.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kSeeThrough = 254;

// The frame drawn whole afresh, and the colours it is shown in.
struct Shown {
    std::vector<uint8_t> frame;
    std::vector<plat::PaletteEntry> colours;
};
Shown TakeShown() {
    Shown s;
    if (gDisplayPalette) s.colours.assign(gDisplayPalette->Entries(), gDisplayPalette->Entries() + 256);
    gFullRedraw = 1;
    gAppWindow->Redraw();
    s.frame = BackFrame();
    return s;
}

void Dump(const std::string& name, const std::vector<uint8_t>& frame, const plat::PaletteEntry* colours) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    if (!folder || !*folder || frame.empty()) return;
    FILE* f = std::fopen((std::string(folder) + "/pyxen-" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint8_t index : frame) {
        // Without a palette the indexes show as greys.
        const plat::PaletteEntry c = colours ? colours[index] : plat::PaletteEntry{index, index, index, 0};
        const uint8_t rgb[3] = {c.red, c.green, c.blue};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// The shown buttons, in the window's drawing order.
std::vector<BitmapButton*> ShownButtons() {
    std::vector<BitmapButton*> buttons;
    for (ScreenElement* e = gAppWindow ? gAppWindow->m_first : nullptr; e; e = e->m_next)
        if (auto* b = dynamic_cast<BitmapButton*>(e); b && e->m_shown) buttons.push_back(b);
    return buttons;
}

// Where the frame shows the see-through colour: the number of pixels and, for a reader, the first.
std::string SeeThroughIn(const std::vector<uint8_t>& frame) {
    const auto first = std::find(frame.begin(), frame.end(), kSeeThrough);
    if (first == frame.end()) return "";
    const auto at = first - frame.begin();
    return std::to_string(std::count(frame.begin(), frame.end(), kSeeThrough)) + " pixels, the first at (" +
           std::to_string(at % kWidth) + ", " + std::to_string(at / kWidth) + ")";
}

// The training menu's column: the lines above and below it span x 110 to 390, the buttons x 129 to
// 369. Left of the buttons only the lines cross x 115; each line must show whole across the buttons'
// columns too, below the lowest button.
constexpr int32_t kBesideButtons = 115, kUnderButtons = 250, kColumnTopLine = 121;
std::string ColumnFaults(const std::vector<uint8_t>& frame, const std::vector<BitmapButton*>& buttons) {
    const auto at = [&](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * kWidth + x]; };
    const uint8_t line = at(kBesideButtons, kColumnTopLine);
    int32_t bottomLine = -1;
    for (int32_t y = kColumnTopLine + 8; y < kHeight && bottomLine < 0; ++y)
        if (at(kBesideButtons, y) == line) bottomLine = y;
    if (bottomLine < 0) return "no line below the column";
    std::string faults;
    for (const BitmapButton* b : buttons)
        if (b->m_rect.bottom > bottomLine)
            faults += "a button reaches y " + std::to_string(b->m_rect.bottom) + " past the line at " +
                      std::to_string(bottomLine) + "\n";
    if (at(kUnderButtons, bottomLine) != line) faults += "the line below the column is covered\n";
    return faults;
}

TEST_F(FrontEnd, PyxenGraphicsPanelAndTrainingMenuAreTheirReviewedPictures) {
    const struct {
        const char* name;
        std::vector<int32_t> states; // sent a second apart
    } screens[] = {
        {"graphics", {kShellOptions, kShellGraphics}},
        {"training", {kShellTrainingMenu}},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        SetUp();
        if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
        uint32_t at = 500;
        for (int32_t state : s.states) {
            h->At(at, [state] { SendShellState(state); });
            at += 1000;
        }
        Shown shown;
        ListShown options;
        std::string column;
        h->At(at + 1500, [&] {
            shown = TakeShown();
            if (GraphicsOptionsList()) options = GraphicsListAsShown(shown.frame);
            if (GetShellState() == kShellTrainingMenu) column = ColumnFaults(shown.frame, ShownButtons());
        });
        RunFor({"-dontshowintro"}, at + 1600);
        ASSERT_EQ(shown.colours.size(), 256u);
        Dump(s.name, shown.frame, shown.colours.data());
        EXPECT_EQ(SeeThroughIn(shown.frame), "");
        if (std::string(s.name) == "graphics") {
            // Its first three options show whole, each its picture, caption and all, once.
            EXPECT_GE(options.shown, 3);
            EXPECT_EQ(options.faults, "");
        } else {
            EXPECT_EQ(column, "");
        }
        golden::ExpectPicture((std::string(s.name) + ".bmp").c_str(), shown.frame, kWidth, kHeight,
                              shown.colours.data());
        TearDown();
    }
}

// The campaign map once the fog has drawn back from the first system, its system buttons shown whole
// and its planet won (the panel shows the fist), and the technology screen reached from it, its
// list's arrows too; the technology screen with its items listed is its reviewed picture.
TEST_F(FrontEnd, PyxenCampaignMapAndTechnologyScreenShowNoSeeThroughColour) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    // The same universe every run: the planet won pays the same reward.
    constexpr uint32_t kSeed = 5;
    gStartSeedFixed = true;
    gStartSeed = kSeed;
    Shown map, technology;
    size_t mapButtons = 0, technologyButtons = 0;
    uint32_t mapAt = 0;
    bool won = false;
    std::function<void()> look = [&] {
        const uint32_t now = plat::NowMs();
        if (!won && gCampaign && gMissionPanel && GetShellState() == kShellCampaignMap &&
            now - start > 3800) {
            won = true;
            gCampaign->MarkPlanetWon(gCampaign->currentSystem, gCampaign->currentPlanet);
            gMissionPanel->Refresh();
        } else if (map.frame.empty() && won && now - start > 4000) {
            map = TakeShown();
            mapButtons = ShownButtons().size();
            mapAt = now;
            SendShellState(TechnologyScreenState());
        } else if (!map.frame.empty() && now - mapAt > 2000) {
            technology = TakeShown();
            technologyButtons = GetShellState() == TechnologyScreenState() ? ShownButtons().size() : 0;
            plat::GameWindow().PostQuit(0);
            return;
        }
        h->At(100, look);
    };
    h->At(100, look);
    Run({"gotocampaign.lfl"});
    gStartSeedFixed = false;
    ASSERT_FALSE(map.frame.empty()) << "the map never showed";
    ASSERT_FALSE(technology.frame.empty()) << "the technology screen never showed";
    Dump("campaign", map.frame, map.colours.empty() ? nullptr : map.colours.data());
    Dump("technology", technology.frame, technology.colours.empty() ? nullptr : technology.colours.data());
    EXPECT_GT(mapButtons, 0u);
    EXPECT_GT(technologyButtons, 0u);
    EXPECT_EQ(SeeThroughIn(map.frame), "");
    EXPECT_EQ(SeeThroughIn(technology.frame), "");
    ASSERT_EQ(technology.colours.size(), 256u);
    golden::ExpectPicture("technology.bmp", technology.frame, kWidth, kHeight, technology.colours.data());
}

// Every pause screen in both layouts, drawn over a black frame as the menu draws it in a mission.
class PausePyxen : public PauseScreenFixture {
protected:
    void SetUp() override {
        const char* folder = FrontEnd::SampleFolder();
        if (!folder) GTEST_SKIP() << "no generated fixtures";
        StartScreens(folder, nullptr);
    }
};

TEST_F(PausePyxen, NoPauseScreenShowsTheSeeThroughColour) {
    Settings settings;
    gSettings = &settings;
    SeatTwoPlayers();
    const struct {
        const char* name;
        void (*screen)(int32_t);
        int32_t number;
        bool network;
    } shots[] = {
        {"main", nullptr, kPauseMain, false},
        {"options", ShowPauseOptionsScreen, kPauseOptions, false},
        {"help", ShowPauseHelpScreen, kPauseHelp, false},
        {"graphics", ShowPauseGraphicsScreen, kPauseGraphics, false},
        {"volume", ShowPauseVolumeScreen, kPauseVolume, false},
        {"cd", ShowPauseCdScreen, kPauseCd, false},
        {"allies", ShowPauseAlliesScreen, kPauseAllies, true},
    };
    for (int32_t layout = 0; layout < 2; ++layout) {
        gHighResolution = layout == 0 ? 1 : 0;
        for (const auto& shot : shots) {
            SCOPED_TRACE(testing::Message() << (layout ? "320 " : "640 ") << shot.name);
            gNetworkGame = shot.network ? 1 : 0;
            GetBackSurface()->Fill(nullptr, 0);
            ShowPauseMainScreen(kPauseBuild);
            ShowPauseMainScreen(kPauseActivate);
            if (shot.screen) {
                ShowPauseMainScreen(kPauseDeactivate);
                shot.screen(kPauseBuild);
                shot.screen(kPauseActivate);
                ShowPauseMainScreen(kPauseDraw);
            }
            gPauseScreen = shot.number;
            RefreshPauseScreen();
            const std::vector<uint8_t> frame = BackFrame();
            Dump(std::string("pause-") + (layout ? "320-" : "640-") + shot.name, frame,
                 gDisplayPalette ? gDisplayPalette->Entries() : nullptr);
            EXPECT_GT(std::count_if(frame.begin(), frame.end(), [](uint8_t p) { return p != 0; }), 0)
                << "nothing drawn";
            EXPECT_EQ(SeeThroughIn(frame), "");
            CloseAllPauseScreens();
        }
    }
    gNetworkGame = 0;
    gSettings = nullptr;
}

// The graphics strip shows the player how to change each of its settings (three more than the later
// build's): every setting as its picture, with its two arrows where they take the clicks.
TEST_F(PausePyxen, TheGraphicsStripShowsEverySettingWithItsArrows) {
    Settings settings;
    gSettings = &settings;
    EXPECT_EQ(PauseStripFaults(), "");
    gSettings = nullptr;
}

// The help's one tall text, cut by its list, shows its top part as it is written: each row of the
// list's face is the text's own row, not the whole text squeezed into the list's height.
TEST_F(PausePyxen, TheHelpShowsTheTopOfItsTextAtItsOwnSize) {
    gHighResolution = 1;
    GetBackSurface()->Fill(nullptr, 0);
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseHelpScreen(kPauseBuild);
    ShowPauseHelpScreen(kPauseActivate);
    gPauseScreen = kPauseHelp;
    RefreshPauseScreen();
    const std::vector<uint8_t> frame = BackFrame();
    const TextLabel* text = PauseHelpLabel();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->m_surface, nullptr);
    const plat::Surface8& written = *text->m_surface;
    constexpr int32_t kListHeight = 168; // the 640 x 480 layout's
    ASSERT_GT(written.Height(), kListHeight) << "the text fits its list: nothing to cut";
    const ScreenBox at = text->m_rect;
    int32_t differ = 0, inked = 0;
    for (int32_t y = 0; y < kListHeight; ++y)
        for (int32_t x = 0; x < written.Width(); ++x) {
            const uint8_t shown = frame[(at.top + y) * kWidth + at.left + x];
            differ += shown != written.Pixels()[y * written.Pitch() + x];
            inked += shown != written.Pixels()[0];
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 0);
}

} // namespace
