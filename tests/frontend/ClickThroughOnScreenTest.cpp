// The menus clicked through in a real window, as a player would: the program on the SDL backend on
// an X server of the test's own (Xvfb), its mouse scripted through HALVOREN_SCRIPT, and the frames
// it dumps compared with the sample data's own pictures: each menu's background, the button under
// the pointer in its rollover picture and the others in their normal one. Skipped without Xvfb.
#include <gtest/gtest.h>

#include "CopyGameData.h"
#include "OnScreenRun.h"
#include "frame/ResourcePack.h"
#include "frontend/MainMenus.h"
#include "frontend/Shell.h"

namespace {

using namespace onscreen;

constexpr milliseconds kAllViews{60000};
// The script's times, in milliseconds of the program's clock.
constexpr int32_t kFirstMove = 4000;
constexpr int32_t kStep = 4000;
constexpr int32_t kNudge = 2500; // into a step: the pointer moves a pixel and back
constexpr milliseconds kProgramEnd{8000};
constexpr milliseconds kPollStep{40};
constexpr int32_t kButtonW = 240, kButtonH = 46;
constexpr int32_t kBackgroundTopRows = 120; // above the buttons and the gear

// A menu as it should look: its background, one button rolled over, another at rest.
struct View {
    const char* name;
    int32_t menu;
    const char* background;
    int32_t rolledRow;
    const char* rolledStem;
    int32_t restingRow;
    const char* restingStem;
    PackPicture backgroundPicture, rolled, resting;
};

TEST(ClickThroughOnScreen, TheMenusShowTheButtonUnderThePointerRolledOver) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb installed";
    const char* bin = std::getenv("HALVOREN_BIN");
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    const std::string program = std::string(bin ? bin : "") + "/Halvoren";
    if (!bin || access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " not built";
    if (!fixtures || !fs::exists(fs::path(fixtures) / "media")) GTEST_SKIP() << "no generated fixtures";

    View views[] = {
        {"main menu, options",
         kShellMainMenu,
         "media\\dibs\\mainmenu\\mainmenu.bmp",
         2,
         "media\\dibs\\mainmenu\\options",
         0,
         "media\\dibs\\mainmenu\\single",
         {},
         {},
         {}},
        {"options, main",
         kShellOptions,
         "media\\dibs\\opts\\options.bmp",
         3,
         "media\\dibs\\single\\main",
         0,
         "media\\dibs\\opts\\graphics",
         {},
         {},
         {}},
        {"main menu, single",
         kShellMainMenu,
         "media\\dibs\\mainmenu\\mainmenu.bmp",
         0,
         "media\\dibs\\mainmenu\\single",
         4,
         "media\\dibs\\mainmenu\\exit",
         {},
         {},
         {}},
        {"single player, play demo",
         kShellSinglePlayer,
         "media\\dibs\\single\\singleplay.bmp",
         2,
         "media\\dibs\\single\\playdemo",
         4,
         "media\\dibs\\single\\main",
         {},
         {},
         {}},
        {"training, lesson 1",
         kShellTrainingMenu,
         "media\\dibs\\training\\demo.bmp",
         0,
         "media\\dibs\\training\\train1",
         4,
         "media\\dibs\\training\\cancel",
         {},
         {},
         {}},
    };
    OpenResourcePackAt((std::string(fixtures) + "/halvoren.cln").c_str());
    uint32_t palette[256];
    ASSERT_TRUE(ReadPackPalette("media\\palettes\\shellpal.bmp", palette));
    for (View& v : views) {
        ASSERT_TRUE(ReadPackPicture(v.background, palette, &v.backgroundPicture)) << v.background;
        ASSERT_TRUE(ReadPackPicture((std::string(v.rolledStem) + "roll.bmp").c_str(), palette, &v.rolled));
        ASSERT_TRUE(ReadPackPicture((std::string(v.restingStem) + "off.bmp").c_str(), palette, &v.resting));
        ASSERT_EQ(v.rolled.width, kButtonW);
        ASSERT_EQ(v.rolled.height, kButtonH);
    }
    OpenResourcePackAt(nullptr);

    // The pointer's road: into the corner, then onto each button and a click. Each view stays kStep
    // on screen, so that a loaded machine, slow to start and to dump its frames, still shows each.
    const int32_t x = MenuButtonAt(kShellMainMenu, 0).x + 20;
    const int32_t yOptions = MenuButtonAt(kShellMainMenu, 2).y + 20,
                  yMain = MenuButtonAt(kShellOptions, 3).y + 20;
    const int32_t ySingle = MenuButtonAt(kShellMainMenu, 0).y + 20,
                  yDemo = MenuButtonAt(kShellSinglePlayer, 2).y + 20;
    const int32_t dy[] = {yMain - yOptions, ySingle - yMain, yDemo - ySingle, ySingle - yDemo};
    int32_t ms = kFirstMove;
    std::string script = "mouse-move:-2000:-2000@" + std::to_string(ms) + ",mouse-move:" + std::to_string(x) +
                         ":" + std::to_string(yOptions) + "@" + std::to_string(ms);
    // A slow start may put the main menu up after the first move: the same nudge shows it the pointer.
    script += ",mouse-move:0:1@" + std::to_string(ms + kNudge) + ",mouse-move:0:-1@" +
              std::to_string(ms + kNudge + 100);
    for (int32_t step : dy) {
        ms += kStep;
        script += ",mouse-down:0@" + std::to_string(ms) + ",mouse-up:0@" + std::to_string(ms + 100);
        script += ",mouse-move:0:" + std::to_string(step) + "@" + std::to_string(ms + 500);
        // A slow machine may put the next menu up after that move: a nudge within the button shows it
        // the pointer again.
        script += ",mouse-move:0:1@" + std::to_string(ms + kNudge) + ",mouse-move:0:-1@" +
                  std::to_string(ms + kNudge + 100);
    }
    script += ",close@" + std::to_string(ms + kStep);

    const fs::path root = fs::temp_directory_path() / ("clickthrough_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path game = root / "game";
    CopyGameData(fixtures, game);
    fs::remove_all(game / "cd"); // no CD: no music to wait for
    const fs::path dump = root / "frame.bmp";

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

        // Each view in its turn, as the dumped frames show them.
        size_t seen = 0;
        std::string lastStamp;
        int status = 0;
        bool ended = false;
        const Clock::time_point until = Clock::now() + kAllViews;
        while (Clock::now() < until && seen < std::size(views)) {
            if (halvoren.Ended(&status)) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(kPollStep);
            struct stat now {};
            if (stat(dump.c_str(), &now) != 0) continue;
            const std::string stamp = std::to_string(now.st_ino) + "." + std::to_string(now.st_mtim.tv_nsec);
            if (stamp == lastStamp) continue;
            lastStamp = stamp;
            std::optional<Frame> frame = ReadBmp(ReadFile(dump), &why);
            if (!frame || frame->width != 640 || frame->height != 480) continue;
            const View& v = views[seen];
            if (ShowsTopRows(*frame, v.backgroundPicture, kBackgroundTopRows) &&
                Shows(*frame, v.rolled, MenuButtonAt(v.menu, v.rolledRow).x,
                      MenuButtonAt(v.menu, v.rolledRow).y) &&
                Shows(*frame, v.resting, MenuButtonAt(v.menu, v.restingRow).x,
                      MenuButtonAt(v.menu, v.restingRow).y))
                ++seen;
        }
        if (!ended) status = halvoren.Stop(SIGTERM, kProgramEnd);
        const std::string log = ReadFile(root / "halvoren.log");
        EXPECT_EQ(seen, std::size(views))
            << "the view not seen: " << (seen < std::size(views) ? views[seen].name : "") << "\n"
            << log;
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << DescribeStatus(status) << "\n"
            << log;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
