// A person's whole path through the game in a real window (SampleLevelOnScreen.h), from the start
// with no arguments to the program's own end: the publisher's logo, the maker's video, the intro, the
// title, the main menu, single player, play demo, the training menu's "mission 1", its loading screen,
// the sample mission won by the recorded timeline beside this file, the debriefing, back through the
// training menu's cancel and the single player menu's main menu to the main menu's exit, the slide
// show and exit code 0. The pointer and the keys come from a timeline on the program's own clock,
// stepped a tick a frame so that the recorded win plays in the ticks it was made in and held to no
// pace: every frame is handed to the test, which judges each screen on them against the sample
// data's own pictures, so the run lasts as long as its frames take to draw and to judge. The same mission
// from quick start, its time-out cut, ends on a debriefing with the failure banner. Skipped where
// Xvfb is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "OnScreenRun.h"
#include "RecordedTimeline.h"
#include "SampleLevelOnScreen.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainMenus.h"
#include "frontend/Shell.h"

namespace {

using namespace onscreen;

// The program runs on its stepped clock (HALVOREN_FRAME_STEP), a tick a frame: two runs see every
// timeline entry in the same tick, the tick a headless run sees it in. The clock is not held to real
// time (HALVOREN_FRAME_PACE=0), and every frame is handed to the test, which takes each: no screen
// goes by unseen however fast it runs, and a still one, shown in a frame or two, is seen too.
constexpr uint32_t kFrameStepMs = 32;
constexpr uint32_t kHandoffEvery = 1;
constexpr const char* kUnpaced = "HALVOREN_FRAME_PACE=0";
constexpr const char* kWinTimeline = "sample-win.timeline";
// The bounds, far beyond what the runs take: the 46 s of the path to the mission and the three
// minutes of the whole path on the program's clock run as fast as their frames are drawn.
constexpr milliseconds kToTheMission{240000};
constexpr milliseconds kWholePath{600000};

// --- The timeline -------------------------------------------------------------------------------
// The intro screens go on by themselves (a logo shows 5 s, the title 5 s). The menus wait for their
// click. Every click first takes the pointer to the window's corner, so it lands where it is meant
// whatever came before.

constexpr int32_t kIntoButton = 20; // from a button's corner to the point clicked
constexpr int32_t kSingleAt = 34000, kPlayDemoAt = 40000, kMission1At = 46000;

using onscreen::ClickAt;

std::string ClickOn(int64_t ms, int32_t menu, int32_t row) {
    const MenuButtonPlace place = MenuButtonAt(menu, row);
    return ClickAt(ms, place.x + kIntoButton, place.y + kIntoButton);
}

// The clicks that take the person from the main menu to the training menu's sample mission.
std::string ToTheMission() {
    return ClickOn(kSingleAt, kShellMainMenu, 0) + ClickOn(kPlayDemoAt, kShellSinglePlayer, 2) +
           ClickOn(kMission1At, kShellTrainingMenu, 3);
}

// The developer's log tells the tick the mission started in.
constexpr const char* kDebugLog = "HALVOREN_DEBUG_LOG=1";

// The sample script's time-out, which loses the mission: the quick start test's copy of the level
// cuts it from ten minutes to kTimeOutSeconds of game time.
constexpr int32_t kTimeOutSeconds = 20;
constexpr const char* kTimeOutRule = "GAME_TIME GREATER_THAN 600";

// Changes the copy of the game folder; false when the level no longer reads as expected.
bool CutTimeOut(const fs::path& game) {
    const fs::path script = game / "grids" / "sahara.scr";
    std::string text = ReadFile(script);
    const size_t at = text.find(kTimeOutRule);
    if (at == std::string::npos) return false;
    text.replace(at, std::string(kTimeOutRule).size(),
                 "GAME_TIME GREATER_THAN " + std::to_string(kTimeOutSeconds));
    std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// The recorded win (sample-win.timeline, from the mission's start) ends the mission by its objective
// a little after its last entry; the debriefing is up well before the first click that leaves it.
constexpr int64_t kLeaveDebriefingAfterWin = 16000;

// After the mission every click is at the same point: it leaves the debriefing (a click anywhere)
// and presses the fifth button of the training menu (cancel), of single player (main menu) and of
// the main menu (exit). Those to spare fall on the slide show, which takes none.
constexpr int32_t kLeaveClicks = 6, kLeaveEvery = 6000, kFifthRow = 4;

// The person's whole timeline: the menu clicks, the win from `missionStartMs` on, and the way out.
std::string Timeline(const std::string& win, int64_t missionStartMs, std::string* why) {
    std::vector<plat::ScriptEntry> entries;
    std::string shifted;
    if (!plat::ParseScript(win, &entries) || !ShiftTimeline(win, missionStartMs, &shifted)) {
        *why = "the recorded win does not shift to " + std::to_string(missionStartMs) + " ms";
        return "";
    }
    uint32_t last = 0;
    for (const plat::ScriptEntry& e : entries) last = std::max(last, e.ms);
    const int64_t leaveFrom = missionStartMs + last + kLeaveDebriefingAfterWin;
    std::string script = ToTheMission() + shifted + ",";
    for (int32_t i = 0; i < kLeaveClicks; ++i)
        script += ClickOn(leaveFrom + i * kLeaveEvery, kShellTrainingMenu, kFifthRow);
    script.pop_back();
    return script;
}

// --- The screens --------------------------------------------------------------------------------

constexpr int32_t kTopRows = 120;       // of a menu's background: above its buttons and its gear
constexpr int32_t kDebriefTopRows = 60; // of the debriefing's: above the kills and losses toggle
constexpr int32_t kSlides = 5;
constexpr int32_t kMissionFramesJudged = 10;
// A debriefing box shows its picture but for the statistics written on it.
constexpr double kBoxShown = 0.6;
constexpr int32_t kBannerCentreX = 302, kBannerY = 134; // where the debriefing centres its banner

PackPicture Picture(const char* palette, const char* name) {
    uint32_t colours[256];
    PackPicture p;
    if (!ReadPackPalette(palette, colours) || !ReadPackPicture(name, colours, &p))
        ADD_FAILURE() << "the sample pack lacks " << name << " or " << palette;
    return p;
}

struct Pictures {
    PackPicture logo, title, mainMenu, single, training, loading, loadingBar, debriefing, box, banner;
    PackPicture slides[kSlides];
    std::vector<uint32_t> hud;

    explicit Pictures(const fs::path& fixtures) {
        hud = HudPicture(fixtures / "halvoren.cln");
        OpenResourcePackAt((fixtures / "halvoren.cln").c_str());
        const char* shell = "media\\palettes\\shellpal.bmp";
        logo = Picture("media\\palettes\\logoJyxpal.bmp", "media\\dibs\\intros\\logoJyx.bmp");
        title = Picture("media\\palettes\\titlepal.bmp", "media\\dibs\\intros\\titlescreen.bmp");
        mainMenu = Picture(shell, "media\\dibs\\mainmenu\\mainmenu.bmp");
        single = Picture(shell, "media\\dibs\\single\\singleplay.bmp");
        training = Picture(shell, "media\\dibs\\training\\demo.bmp");
        loading = Picture("media\\palettes\\loadpal.bmp", "media\\dibs\\misc\\loading.bmp");
        loadingBar = Picture("media\\palettes\\loadpal.bmp", "media\\dibs\\misc\\loadovla.bmp");
        debriefing = Picture("media\\palettes\\debriefpal.bmp", "media\\dibs\\debrief\\debrief.bmp");
        box = Picture("media\\palettes\\debriefpal.bmp", "media\\dibs\\debrief\\boxes.bmp");
        banner = Picture("media\\palettes\\debriefpal.bmp", "media\\dibs\\debrief\\missionfail.bmp");
        for (int32_t i = 0; i < kSlides; ++i) {
            char palette[64], name[64];
            std::snprintf(palette, sizeof palette, "media\\palettes\\slide%dpal.bmp", i + 1);
            std::snprintf(name, sizeof name, "media\\dibs\\intros\\slide%d.bmp", i + 1);
            slides[i] = Picture(palette, name);
        }
        OpenResourcePackAt(nullptr);
    }
};

// The columns of the loading bar the frame shows from its left end, or -1 when the loading screen's
// picture is not there.
int32_t LoadingBarShown(const Frame& f, const Pictures& p) {
    if (!ShowsTopRows(f, p.loading, kLoadingBarY)) return -1;
    const int32_t row = p.loadingBar.height / 2;
    int32_t shown = 0;
    while (shown < p.loadingBar.width &&
           f.At(kLoadingBarX + shown, kLoadingBarY + row) == p.loadingBar.At(shown, row))
        ++shown;
    return shown;
}

// The debriefing boxes the frame shows, one under the other from the first box's place.
int32_t DebriefBoxesShown(const Frame& f, const Pictures& p, int32_t sides) {
    int32_t shown = 0;
    const int32_t step = DebriefBoxStep(sides);
    while (shown < sides && ShareShown(f, p.box, kDebriefBoxX, kDebriefFirstBoxY + shown * step) >= kBoxShown)
        ++shown;
    return shown;
}

// Whether the frame shows the debriefing's background, not an outcome banner, where the banner would
// stand (above the first box).
bool NoBanner(const Frame& f, const Pictures& p) {
    const int32_t left = kBannerCentreX - p.banner.width / 2;
    for (int32_t y = kBannerY; y < std::min(kBannerY + p.banner.height, kDebriefFirstBoxY); ++y)
        for (int32_t x = left; x < left + p.banner.width; ++x)
            if (f.At(x, y) != p.debriefing.At(x, y)) return false;
    return true;
}

// Whether the frame shows the failure banner whole at the banner's place.
bool ShowsFailureBanner(const Frame& f, const Pictures& p) {
    return Shows(f, p.banner, kBannerCentreX - p.banner.width / 2, kBannerY);
}

// A frame of the view outside the HUD's picture differs from another's.
int32_t ViewPixelsApart(const Frame& a, const Frame& b, const std::vector<uint32_t>& hud) {
    int32_t apart = 0;
    for (size_t i = 0; i < a.rgb.size() && i < hud.size(); ++i)
        apart += hud[i] == kSeeThrough && a.rgb[i] != b.rgb[i];
    return apart;
}

enum Screen {
    kLogo,
    kVideo,
    kTitle,
    kMainMenu,
    kSingle,
    kTraining,
    kLoading,
    kMission,
    kDebriefing,
    kTrainingAgain,
    kSingleAgain,
    kMainMenuAgain,
    kSlideShow,
    kScreens
};
const char* const kScreenNames[kScreens] = {
    "publisher's logo",       "maker's video or intro", "title",     "main menu",  "single player",
    "training menu",          "loading screen",         "mission",   "debriefing", "training menu after it",
    "single player after it", "main menu after it",     "slide show"};

using PersonsPathOnScreen = SampleLevelOnScreen;

TEST_F(PersonsPathOnScreen, FromTheLogoThroughTheSampleMissionToTheSlideShowAndExitCodeZero) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const Pictures p(fixtures);
    ASSERT_EQ(p.hud.size(), 640u * 480u);
    std::string why;
    const std::string win = RecordedTimeline(__FILE__, kWinTimeline, &why);
    ASSERT_FALSE(win.empty()) << why;
    const std::string step = "HALVOREN_FRAME_STEP=" + std::to_string(kFrameStepMs);
    handoffEvery = kHandoffEvery;

    // The mission's start on the stepped clock: a first run clicks to the mission in a game folder of
    // its own and reads it from the program's log. The watched run starts it in the same tick.
    const fs::path watchedGame = game;
    game = root / "probe";
    int64_t missionStart = -1;
    std::string toTheMission = ToTheMission();
    toTheMission.pop_back();
    const Outcome probe = Watch(kToTheMission,
                                [&](std::optional<Frame>, const std::string&) {
                                    missionStart = MissionStartIn(ReadFile(root / "halvoren.log"));
                                    return missionStart >= 0;
                                },
                                {}, {"HALVOREN_SCRIPT=" + toTheMission, step, kUnpaced, kDebugLog});
    fs::remove_all(game);
    fs::remove(dump);
    game = watchedGame;
    ASSERT_GE(missionStart, 0) << "the first run never told the mission's start\n" << probe.log;
    const std::string script = Timeline(win, missionStart, &why);
    ASSERT_FALSE(script.empty()) << why;

    // What the frames showed, screen by screen in the path's order.
    int32_t reached = -1; // the last screen seen
    std::vector<int64_t> firstSeenMs(kScreens, -1);
    const Clock::time_point began = Clock::now();
    int32_t videoFrames = 0, widestBar = -1, missionFrames = 0, hudLost = 0, boxes = 0, slides = 0;
    std::optional<Frame> firstMission, lastMission;
    bool banner = false;
    auto menu = [](const Frame& f, const PackPicture& background) {
        return ShowsTopRows(f, background, kTopRows);
    };
    auto debriefing = [&](const Frame& f) { return ShowsTopRows(f, p.debriefing, kDebriefTopRows); };
    // Whether the frame shows the screen; only the next screen is looked for.
    auto shows = [&](int32_t screen, const Frame& f) {
        switch (screen) {
        case kLogo:
            return ShowsTopRows(f, p.logo, p.logo.height);
        case kVideo:
            return !ShowsTopRows(f, p.logo, p.logo.height) && ColoursUpTo(f, 1) > 1;
        case kTitle:
            return ShowsTopRows(f, p.title, p.title.height);
        case kMainMenu:
        case kMainMenuAgain:
            return menu(f, p.mainMenu);
        case kSingle:
        case kSingleAgain:
            return menu(f, p.single);
        case kTraining:
        case kTrainingAgain:
            return menu(f, p.training);
        case kLoading:
            return LoadingBarShown(f, p) >= 0;
        case kMission:
            return WhatTheFrameLacks(f).empty();
        case kDebriefing:
            return debriefing(f);
        case kSlideShow:
            return ShowsTopRows(f, p.slides[0], p.slides[0].height);
        default:
            return false;
        }
    };

    const Outcome run =
        Watch(kWholePath,
              [&](std::optional<Frame> frame, const std::string&) {
                  if (!frame || frame->width != 640 || frame->height != 480) return false;
                  const Frame& f = *frame;
                  if (reached + 1 < kScreens && shows(reached + 1, f)) {
                      ++reached;
                      firstSeenMs[reached] =
                          std::chrono::duration_cast<milliseconds>(Clock::now() - began).count();
                  }
                  switch (reached) {
                  case kVideo:
                      ++videoFrames;
                      break;
                  case kLoading:
                      widestBar = std::max(widestBar, LoadingBarShown(f, p));
                      break;
                  case kMission:
                      // The HUD frames the view while the Wraith lives; its first frames are judged, and
                      // the last one with the whole HUD is compared with the first.
                      if (WhatTheFrameLacks(f).empty()) {
                          const int32_t lost = LostPicturePixels(f, p.hud);
                          if (missionFrames++ < kMissionFramesJudged) hudLost = std::max(hudLost, lost);
                          if (lost == 0) (firstMission ? lastMission : firstMission) = f;
                      }
                      break;
                  case kDebriefing:
                      if (debriefing(f)) {
                          // A box for each side present: the most boxes that stand one under the other.
                          for (int32_t n = kDebriefBoxesMax; n > boxes; --n)
                              if (DebriefBoxesShown(f, p, n) == n) {
                                  boxes = n;
                                  break;
                              }
                          banner = banner || !NoBanner(f, p);
                      }
                      break;
                  case kSlideShow:
                      if (slides < kSlides && ShowsTopRows(f, p.slides[slides], p.slides[slides].height))
                          ++slides;
                      break;
                  default:
                      break;
                  }
                  return false;
              },
              {}, {"HALVOREN_SCRIPT=" + script, step, kUnpaced, kDebugLog});

    std::string seen;
    for (int32_t s = 0; s < kScreens; ++s)
        seen += std::string(kScreenNames[s]) + " " + std::to_string(firstSeenMs[s]) + " ms; ";
    std::printf("screens first seen: %s\n", seen.c_str());
    const std::string story = "screens first seen: " + seen + "\n" + run.log;
    ASSERT_EQ(MissionStartIn(run.log), missionStart)
        << "the watched run's mission did not start in the first run's tick: the stepped clock does not "
           "play the path alike\n"
        << story;
    // The recorded win ends the mission by its objective, as it does headless.
    const std::string outcome = MissionOutcomeIn(run.log);
    EXPECT_EQ(outcome.rfind("succeeded", 0), 0u)
        << "the mission ended \"" << outcome << "\" (empty: never), not by the recorded win\n"
        << story;
    ASSERT_EQ(reached, kSlideShow) << "the path stopped before the "
                                   << kScreenNames[std::min(reached + 1, kScreens - 1)] << "\n"
                                   << story;
    // The maker's video and the intro play; the loading bar fills from the left end of its place.
    EXPECT_GE(videoFrames, 2) << story;
    EXPECT_GE(widestBar, 1) << story;
    // The mission: terrain under the sky framed by the whole HUD, in a view that moves.
    ASSERT_TRUE(lastMission) << "fewer than two mission frames with the whole HUD\n" << story;
    EXPECT_GE(missionFrames, kMissionFramesJudged) << story;
    EXPECT_EQ(hudLost, 0) << "a first mission frame lost the HUD picture";
    EXPECT_GT(ViewPixelsApart(*firstMission, *lastMission, p.hud), 0) << "the mission's view stood still";
    // The debriefing of a mission from the training menu: a box a side, and no outcome banner.
    EXPECT_GE(boxes, 2) << story;
    EXPECT_FALSE(banner) << "a banner on the debriefing of a training menu mission";
    EXPECT_EQ(slides, kSlides) << story;
    // The slide show's end quits the program by itself, with 0.
    EXPECT_TRUE(run.ended) << story;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << DescribeStatus(run.status) << "\n"
                                                                       << story;
}

// The same mission launched from quick start, which the menus offer no road to: a state entry
// takes the program there, a click picks the sample level among the campaign levels and launches it.
// The debriefing after its loss shows the failure banner over the boxes.
constexpr int32_t kQuickStartAt = 3000, kCampaignLevelsAt = 6000, kSampleLevelAt = 8000, kLaunchAt = 11000;
constexpr int32_t kCampaignLevelsX = 96, kCampaignLevelsY = 175; // quick start's campaign levels button
constexpr int32_t kSampleLevelX = 150, kSampleLevelY = 229;      // the second level listed: the sample
constexpr int32_t kLaunchX = 264, kLaunchY = 267;                // inside the launch button
constexpr milliseconds kQuickStartDebriefing{150000};

TEST_F(PersonsPathOnScreen, QuickStartMissionsLossShowsTheFailureBannerOverTheBoxes) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const Pictures p(fixtures);
    CopyGame();
    ASSERT_TRUE(CutTimeOut(game)) << "the sample level's script has no rule \"" << kTimeOutRule << "\"";
    std::string script =
        "state:" + std::to_string(kShellQuickStart) + "@" + std::to_string(kQuickStartAt) + ",";
    script += ClickAt(kCampaignLevelsAt, kCampaignLevelsX, kCampaignLevelsY) +
              ClickAt(kSampleLevelAt, kSampleLevelX, kSampleLevelY) + ClickAt(kLaunchAt, kLaunchX, kLaunchY);
    script.pop_back();

    bool inMission = false;
    int32_t judged = 0, boxes = 0;
    bool banner = false;
    const Outcome run = Watch(kQuickStartDebriefing,
                              [&](std::optional<Frame> frame, const std::string&) {
                                  if (!frame || frame->width != 640 || frame->height != 480) return false;
                                  inMission = inMission || WhatTheFrameLacks(*frame).empty();
                                  if (!inMission || !ShowsTopRows(*frame, p.debriefing, kDebriefTopRows))
                                      return false;
                                  // A still screen is dumped once: its first frame is the one there is.
                                  ++judged;
                                  banner = ShowsFailureBanner(*frame, p);
                                  for (int32_t n = kDebriefBoxesMax; n >= 1 && boxes == 0; --n)
                                      if (DebriefBoxesShown(*frame, p, n) == n) boxes = n;
                                  return true;
                              },
                              {"-dontshowintro"}, {"HALVOREN_SCRIPT=" + script});

    EXPECT_FALSE(run.ended) << DescribeStatus(run.status) << "\n" << run.log;
    ASSERT_TRUE(inMission) << "the quick start mission never showed\n" << run.log;
    ASSERT_EQ(judged, 1) << "no debriefing after the mission\n" << run.log;
    EXPECT_TRUE(banner) << "the failure banner is not shown whole";
    EXPECT_GE(boxes, 2);
}

} // namespace
