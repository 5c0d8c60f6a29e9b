// The quick-start screens in a real window: the program on the SDL backend on an X server of the
// test's own (Xvfb), taken to quick start, customize and the debriefing by state entries of
// HALVOREN_SCRIPT (the menus offer no road to the first), and its dumped frames compared with the
// sample data's own pictures through the screens' palettes. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "CopyGameData.h"
#include "OnScreenRun.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frontend/PanelSlide.h"

namespace {

using namespace onscreen;

constexpr milliseconds kWholeRun{50000};
constexpr milliseconds kProgramEnd{8000};
constexpr milliseconds kPollStep{10};
// The script's times, in milliseconds of the program's clock: each screen stays long enough that a
// loaded machine, slow to start and to dump its frames, still shows it.
constexpr int32_t kQuickStartAt = 3000, kCustomizeAt = 8000, kDebriefingAt = 16000, kCloseAt = 21000;
constexpr int32_t kScreenW = 640, kScreenH = 480;
// The bands no control covers: quick start's and the debriefing's titles, the panel's top rows left
// of its funds texts.
constexpr int32_t kQuickStartBand = 75, kDebriefingBand = 55;
constexpr int32_t kPanelBandW = 300, kPanelBandH = 30;
constexpr int32_t kToggleX = 392, kToggleY = 60; // the debriefing's kills/losses toggle

// An 8-bit picture of the sample pack: its palette indices.
struct PackPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> index; // top row first
    uint8_t At(int32_t x, int32_t y) const { return index[static_cast<size_t>(y) * width + x]; }
};

bool ReadPicture(const char* name, PackPicture* out) {
    uint32_t size = 0;
    uint8_t* bmp = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    int32_t w = 0, h = 0;
    uint8_t* px = nullptr;
    const bool ok = bmp && ParseBmpImage(bmp, size, &w, &h, &px);
    GameFree(bmp);
    if (!ok) return false;
    const int32_t pitch = (w + 3) & ~3;
    out->width = w;
    out->height = h;
    out->index.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out->index[static_cast<size_t>(y) * w + x] = px[(h - 1 - y) * pitch + x];
    GameFree(px);
    return true;
}

// Whether the frame shows the top `rows` of a full-screen picture, every pixel alike.
bool ShowsTop(const Frame& f, const PackPicture& p, const uint32_t (&palette)[256], int32_t rows) {
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < kScreenW; ++x)
            if (f.At(x, y) != palette[p.At(x, y)]) return false;
    return true;
}

// Whether the frame shows the whole picture at (left, top).
bool Shows(const Frame& f, const PackPicture& p, const uint32_t (&palette)[256], int32_t left, int32_t top) {
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if (f.At(left + x, top + y) != palette[p.At(x, y)]) return false;
    return true;
}

// Whether the frame shows the panel's top band with its left edge at `left` (its opaque pixels; the
// part off the screen's right edge is not drawn).
bool ShowsPanelAt(const Frame& f, const PackPicture& panel, const uint32_t (&palette)[256], int32_t left) {
    const uint8_t key = panel.At(0, 0);
    int32_t compared = 0;
    for (int32_t y = 0; y < kPanelBandH; ++y)
        for (int32_t x = 0; x < kPanelBandW && left + x < kScreenW; ++x) {
            if (left + x < 0 || panel.At(x, y) == key) continue;
            if (f.At(left + x, kPanelY + y) != palette[panel.At(x, y)]) return false;
            ++compared;
        }
    return compared > 0;
}

// Where the panel's left edge is in the frame, among the places its slide passes; -1 for none.
int32_t PanelLeft(const Frame& f, const PackPicture& panel, const uint32_t (&palette)[256]) {
    for (int32_t left = kPanelStartX; left > -panel.width; left -= kPanelStepPixels)
        if (ShowsPanelAt(f, panel, palette, left)) return left;
    return -1;
}

std::string GearFrameName(int32_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "media\\dibs\\gear\\gear%02d.bmp", n);
    return name;
}

TEST(QuickStartOnScreen, QuickStartCustomizeSlideAndDebriefingShowTheirPictures) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb installed";
    const char* bin = std::getenv("HALVOREN_BIN");
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    const std::string program = std::string(bin ? bin : "") + "/Halvoren";
    if (!bin || access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " not built";
    if (!fixtures || !fs::exists(fs::path(fixtures) / "media")) GTEST_SKIP() << "no generated fixtures";

    uint32_t shellPalette[256], debriefPalette[256];
    PackPicture quickStart, dim, panel, debriefing, kills;
    OpenResourcePackAt((std::string(fixtures) + "/halvoren.cln").c_str());
    ASSERT_TRUE(ReadPackPalette("media\\palettes\\shellpal.bmp", shellPalette));
    ASSERT_TRUE(ReadPackPalette("media\\palettes\\debriefpal.bmp", debriefPalette));
    ASSERT_TRUE(ReadPicture("media\\dibs\\quickstart\\quickstart.bmp", &quickStart));
    ASSERT_TRUE(ReadPicture("media\\dibs\\quickstart\\quickstartdim.bmp", &dim));
    ASSERT_TRUE(ReadPicture("media\\dibs\\customize\\customize1.bmp", &panel));
    ASSERT_TRUE(ReadPicture("media\\dibs\\debrief\\debrief.bmp", &debriefing));
    ASSERT_TRUE(ReadPicture("media\\dibs\\debrief\\kills.bmp", &kills));
    int32_t gearFrames = 0; // the gear's frames set how far the panel slides
    for (PackPicture frame; ReadPicture(GearFrameName(gearFrames).c_str(), &frame);) ++gearFrames;
    OpenResourcePackAt(nullptr);
    ASSERT_EQ(quickStart.width, kScreenW);
    ASSERT_EQ(debriefing.width, kScreenW);

    const std::string script = "state:9@" + std::to_string(kQuickStartAt) + ",state:11@" +
                               std::to_string(kCustomizeAt) + ",state:19@" + std::to_string(kDebriefingAt) +
                               ",close@" + std::to_string(kCloseAt);

    const fs::path root = fs::temp_directory_path() / ("quickstart_onscreen_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path game = root / "game";
    CopyGameData(fixtures, game);
    fs::remove_all(game / "cd"); // no CD: no music to wait for
    const fs::path dump = root / "frame.bmp";

    bool sawQuickStart = false, sawDebriefing = false;
    std::vector<int32_t> panelPlaces; // each new place of the panel, in the order shown
    std::string why;
    {
        XServer server;
        const std::string display = server.Start(xvfb, root, &why);
        ASSERT_FALSE(display.empty()) << why;
        std::vector<std::string> env = {"DISPLAY=" + display,         "SDL_VIDEODRIVER=x11",
                                        "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy",
                                        "HALVOREN_BACKEND=sdl",       "HALVOREN_FRAME_DUMP=" + dump.string(),
                                        "HALVOREN_SCRIPT=" + script,  "HALVOREN_MESSAGE_BOXES=stderr"};
#ifdef __SANITIZE_ADDRESS__
        env.push_back("LSAN_OPTIONS=detect_leaks=0");
#endif
        Child halvoren;
        ASSERT_TRUE(halvoren.Start({program, "-dontshowintro"}, env, game, root / "halvoren.log"));

        std::string lastStamp;
        int status = 0;
        bool ended = false;
        const Clock::time_point until = Clock::now() + kWholeRun;
        while (Clock::now() < until) {
            if (halvoren.Ended(&status)) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(kPollStep);
            struct stat now {};
            if (stat(dump.c_str(), &now) != 0) continue;
            const std::string stamp = std::to_string(now.st_ino) + "." + std::to_string(now.st_mtim.tv_sec) +
                                      "." + std::to_string(now.st_mtim.tv_nsec) + "." +
                                      std::to_string(now.st_size);
            if (stamp == lastStamp) continue;
            lastStamp = stamp;
            std::optional<Frame> frame = ReadBmp(ReadFile(dump), &why);
            if (!frame || frame->width != kScreenW || frame->height != kScreenH) continue;
            if (!sawQuickStart) {
                sawQuickStart = ShowsTop(*frame, quickStart, shellPalette, kQuickStartBand);
            } else if (!sawDebriefing && ShowsTop(*frame, dim, shellPalette, kQuickStartBand)) {
                const int32_t left = PanelLeft(*frame, panel, shellPalette);
                if (left >= 0 && (panelPlaces.empty() || panelPlaces.back() != left))
                    panelPlaces.push_back(left);
            } else if (!sawDebriefing) {
                sawDebriefing = ShowsTop(*frame, debriefing, debriefPalette, kDebriefingBand) &&
                                Shows(*frame, kills, debriefPalette, kToggleX, kToggleY);
            }
        }
        if (!ended) status = halvoren.Stop(SIGTERM, kProgramEnd);
        const std::string log = ReadFile(root / "halvoren.log");
        EXPECT_TRUE(sawQuickStart) << log;
        // The panel came in from the right, a whole step at a time, to rest wholly on the screen; leaving
        // for the debriefing, it slid back out to the right.
        const int32_t rest = kPanelStartX - kPanelStepPixels * gearFrames;
        const auto rested = std::find(panelPlaces.begin(), panelPlaces.end(), rest);
        ASSERT_NE(rested, panelPlaces.end()) << "the panel never came to rest at " << rest << "\n" << log;
        EXPECT_NE(rested, panelPlaces.begin()) << "no frame showed the panel on its way in";
        EXPECT_TRUE(std::is_sorted(panelPlaces.begin(), rested + 1, std::greater<>()));
        EXPECT_TRUE(std::is_sorted(rested, panelPlaces.end()));
        EXPECT_LE(rest + panel.width, kScreenW) << "the panel rests partly off the screen";
        EXPECT_TRUE(sawDebriefing) << log;
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << DescribeStatus(status) << "\n"
            << log;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
