// The front end's screens and small routines on their own: the loading bar, the video view, the
// hints list and the mask fill; and, through the whole program, the credits and the slide show.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "FrontEndFixture.h"
#include "TestPack.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frontend/FrontEndRoutines.h"
#include "frontend/Hints.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainMenus.h"
#include "frontend/SmackerView.h"
#include "frontend/TimedScreens.h"
#include "platform/fs/GameFs.h"
#include "platform/present/Presenter.h"
#include "platform/video/VideoFile.h"
#include "widgets/WidgetFixture.h"

namespace {

// A headless game window over the sample data's pack.
struct ScreenWithSampleData : ::testing::Test {
    plat::HeadlessHarness* h = nullptr;
    std::string fixtures;
    // Returns false before it starts anything when the sample data is absent, so a test can skip
    // at once; `h` is then still null.
    bool Open() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "cd" / "video")) return false;
        fixtures = folder;
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, fixtures});
        h = plat::Headless();
        h->m_idleStepMs = 0;
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        OpenResourcePackAt((fixtures + "/halvoren.cln").c_str());
        OpenScreenWindow(1);
        return true;
    }
    void TearDown() override {
        // A null `h` means Open gave up before starting the platform, so there is nothing to undo.
        if (!h) return;
        // Open's steps are undone in reverse: the window closes while the pack, presenter and
        // platform it was opened on still exist.
        CloseScreenWindow();
        OpenResourcePackAt(nullptr);
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
    }
};

TEST_F(ScreenWithSampleData, TheLoadingBarGrowsAStepAtATimeAndNeverPastItsPicture) {
    if (!Open()) GTEST_SKIP() << "no generated fixtures";
    struct Case {
        // A full bar is 184 pixels and fractions are cut: 1 of 24 is 7.67, so 7, and 17 of 24 is
        // 130.33, so 130. Thirty steps of 24 stay at 184, and a total of 0 must give an empty bar
        // rather than divide by zero.
        int32_t steps, done, width;
    } cases[] = {{24, 1, 7}, {24, 17, 130}, {24, 24, 184}, {24, 30, 184}, {17, 17, 184}, {0, 3, 0}};
    for (const Case& c : cases) {
        ShowLoadingScreen(c.steps);
        for (int32_t i = 0; i < c.done; ++i) StepLoadingScreen("A/I", "Initializing Mission");
        // The bar's pixels on the screen are those that differ from the loading picture's.
        Picture picture("media\\dibs\\misc\\loading.bmp");
        plat::Surface8::Locked shown{}, under{};
        ASSERT_TRUE(GetPrimarySurface()->Lock(&shown));
        ASSERT_TRUE(picture.m_surface->Lock(&under));
        // One row, 5 pixels below the bar's top, stands for the whole bar; the count below equals
        // its width only while its colours differ from the picture's there.
        const int32_t y = kLoadingBarY + 5;
        int32_t width = 0;
        for (int32_t x = 0; x < 640; ++x)
            width += shown.px[y * shown.pitch + x] != under.px[y * under.pitch + x] ? 1 : 0;
        picture.m_surface->Unlock();
        GetPrimarySurface()->Unlock();
        EXPECT_EQ(width, c.width) << c.done << " of " << c.steps;
        HideLoadingScreen();
    }
    EXPECT_EQ(LoadingBarWidth(24, 24, 183), 183);
    // 183 / 24 is 7.625, cut to 7.
    EXPECT_EQ(LoadingBarWidth(1, 24, 183), 7);
}

// Shared by the video tests through CountDone; each test sets gDone back to 0 before it plays
// anything.
int32_t gDone = 0, gDoneMessage = 0, gDoneData = 0;
int32_t CountDone(SmackerView*, int32_t message, int32_t data) {
    ++gDone;
    gDoneMessage = message;
    gDoneData = data;
    return 1;
}

TEST_F(ScreenWithSampleData, AVideoPlaysEachFrameWhenDueAndSaysItsEndOnce) {
    if (!Open()) GTEST_SKIP() << "no generated fixtures";
    gDone = 0;
    auto* view = new SmackerView("cd\\video\\train1.smk", SmackerView::kNoOwnSurface, 0);
    ASSERT_TRUE(view->IsOpen());
    EXPECT_EQ(view->m_rect.right, 320);
    view->SetDoneCallback(CountDone, 17);
    view->MoveTo(160, 120, 6);
    view->Start();
    // A second Start must change nothing: still ten frames shown and one end reported.
    view->Start();
    view->Show();
    // The screen's palette becomes the video's; then ten frames of 100 ms and the end.
    ReleaseDisplayPalette();
    // A fresh palette, so that its match with the video's at the end can only come from the
    // playing.
    gDisplayPalette = new plat::Palette8();
    // Sixty steps of 25 ms: the ten frames take 1000 ms, and the 500 ms left over would show a
    // second report of the end.
    for (int32_t ms = 0; ms < 1500; ms += 25) {
        gDispatcher->Tick();
        gAppWindow->Redraw();
        h->m_clock.Advance(25);
    }
    EXPECT_EQ(view->FramesShown(), 10);
    EXPECT_EQ(gDone, 1);
    EXPECT_EQ(gDoneMessage, -1);
    EXPECT_EQ(gDoneData, 17);
    EXPECT_EQ(view->m_playing, 0);
    EXPECT_EQ(
        std::memcmp(gDisplayPalette->Entries(), view->m_video->Palette(), 256 * sizeof(plat::PaletteEntry)),
        0);
    // Guards against the comparison above passing because both palettes are blank.
    EXPECT_GT(gDisplayPalette->Entries()[253].red, 200);
    delete view;
}

TEST_F(ScreenWithSampleData, AVideoTheReaderRefusesEndsAtOnce) {
    if (!Open()) GTEST_SKIP() << "no generated fixtures";
    gDone = 0;
    // One name has no file behind it, while halvoren.cln is the pack Open uses, a file that exists
    // but is no video.
    for (const char* name : {"cd\\video\\none.smk", "halvoren.cln", "grids\\sahara.lfl"}) {
        SmackerView view(name, SmackerView::kNoOwnSurface, 0);
        EXPECT_FALSE(view.IsOpen()) << name;
        view.SetDoneCallback(CountDone, 0);
        view.Start();
        view.Show();
        gDispatcher->Tick();
        gAppWindow->Redraw();
        gDispatcher->Tick();
    }
    // Summed over the three names: an end reported again on the second Tick would make it more.
    EXPECT_EQ(gDone, 3);
}

// --- Hints ------------------------------------------------------------------------------------

struct HintsTest : ::testing::Test {
    TempFolder folder{"hints"};
    Settings settings;
    void SetUp() override {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, folder.Path().string()});
        std::filesystem::create_directories(folder.Path() / "fonts");
        gSettings = &settings;
    }
    void TearDown() override {
        // Also runs after a case has freed its hints, so it must bear having none loaded; after a
        // failed ASSERT it frees what the case left behind.
        FreeHints();
        gSettings = nullptr;
        plat::StopPlatform();
    }
    void Write(const std::string& text) {
        // Binary, so that the cases' "\n" and "\r\n" reach the file unchanged.
        std::ofstream(folder.Path() / "fonts" / "hints.txt", std::ios::binary) << text;
    }
};

TEST_F(HintsTest, HintsAreTheLinesThatBeginWithTextAndComeRoundInTurn) {
    struct Case {
        const char* text; // null: no file
        int32_t index;
        std::vector<std::string> given; // then null
        int32_t indexAfter;
    } cases[] = {
        {"one\ntwo\nthree\n", 2, {"one", "two"}, 1},
        {"one\ntwo\nthree\n", 0, {"two", "three", "one"}, 0},
        {"  indented\n\nfirst\n\tsecond\nlast", 0, {"last", "first", "last"}, 1},
        {"a\r\nb\r\n", 0, {"b", "a"}, 0},
        {"   all\n   begin\n with space\n", 0, {}, -1},
        {"", 0, {}, -1},
        {nullptr, 0, {}, -1},
        {"one\ntwo\n", -1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        // Otherwise the case without a file would read the previous case's hints.
        std::filesystem::remove(folder.Path() / "fonts" / "hints.txt");
        if (c.text) Write(c.text);
        settings.m_hintIndex = c.index;
        LoadHints();
        for (const std::string& hint : c.given) {
            const char* got = NextHint();
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got, hint);
        }
        // The hints come round without end, so only a case that gives none can expect null.
        if (c.given.empty()) {
            EXPECT_EQ(NextHint(), nullptr);
        }
        EXPECT_EQ(settings.m_hintIndex, c.indexAfter);
        FreeHints();
    }
}

TEST(MaskFill, AlignsWithWhiteThenRepeatsThePatternAndNeverWritesPastTheEnd) {
    // Aligned to 32, so that the offset alone decides how far the fill starts from a block's edge.
    alignas(32) uint8_t buffer[256 + 8];
    for (size_t offset : {0u, 1u, 31u}) {
        for (size_t bytes : {200u, 96u, 40u, 5u}) {
            // 0x11 is neither of the values the fill writes, so a skipped byte or an overrun
            // shows.
            std::memset(buffer, 0x11, sizeof buffer);
            FillMaskBuffer(buffer + offset, bytes);
            // An aligned start still gets a whole block of white: offset 0 leads with 32 bytes,
            // offset 31 with 1.
            const size_t lead = std::min(bytes, 32 - offset % 32);
            for (size_t i = 0; i < bytes; ++i) {
                // For i below lead this wraps round, harmlessly, as patterned is false there.
                const size_t inBlock = (i - lead) % 32;
                // Only whole blocks of 32 are patterned. With offset 1 and 96 bytes the lead is
                // 31, 65 bytes remain, bytes 31 to 94 carry the pattern and byte 95 is white
                // again.
                const bool patterned = i >= lead && i < lead + (bytes - lead) / 32 * 32;
                EXPECT_EQ(buffer[offset + i], patterned && inBlock % 8 == 6 ? 0xDF : 0xFF)
                    << offset << " " << i;
            }
            EXPECT_EQ(buffer[offset + bytes], 0x11);
        }
    }
}

// --- Timed screens through the program ----------------------------------------------------------

TEST_F(FrontEnd, TheCreditsScrollAwayIntoTheMainMenuOrGoAtAClick) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    h->At(100, [] { SendShellState(kShellCredits); });
    RunFor({"-dontshowintro"}, 160000);
    ASSERT_EQ(States(), (std::vector<int32_t>{2, 8, 2}));
    // 131 rows of 15 pixels from y = 400 up to a bottom at 140, a pixel at least 42 ms apart and at
    // most one a frame.
    const uint32_t pixels = 400 + 131 * 15 - 140;
    // 2225 pixels, so from 93450 to 142464 ms, which the run of 160000 leaves room for.
    EXPECT_GE(Stayed(1), pixels * 42);
    EXPECT_LE(Stayed(1), pixels * 64 + 64);

    // Sets the fixture up anew for a second run within the same test.
    SetUp();
    ASSERT_TRUE(UseFixtures());
    h->At(100, [] { SendShellState(kShellCredits); });
    // The run ends at 1300 ms, long before the scroll could, so only the click can bring the main
    // menu back.
    ClickAt(1000, 10, 10);
    RunFor({"-dontshowintro"}, 1300);
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 8, 2}));
}

TEST_F(FrontEnd, TheSlideShowQuitsTwentySecondsLaterWhateverKeysArePressed) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    const MenuButtonPlace exit = MenuButtonAt(kShellMainMenu, 4);
    ClickAt(200, exit.x + 20, exit.y + 20);
    // Sixteen presses, the last at 23500 ms, reach past the end of the twenty seconds, so a key
    // that cut the stay short or drew it out would show.
    for (uint32_t t = 1000; t < 25000; t += 1500) h->KeyAt(t, plat::VK_SPACE, false, ' ');
    // No time limit is passed here: the program has to quit by itself, with exit code 0.
    EXPECT_EQ(Run({"-dontshowintro"}), 0);
    ASSERT_EQ(States(), (std::vector<int32_t>{2, 28, 1}));
    EXPECT_GE(Stayed(1), 20000u);
    EXPECT_LE(Stayed(1), 20000u + 64);
}

} // namespace
