// The campaign from the command line in a real window (SampleLevelOnScreen.h): "gotocampaign.lfl"
// with no working copy starts a new campaign; the map's options save it as "CAMP1"; the first planet
// is launched, its briefing passed, and in its mission the pause menu is opened, its options and
// graphics screens opened and closed again, its save pressed (which opens nothing); the mission is
// won on the keys and its debriefing ends the watch. The pointer and the keys come from a timeline on
// the program's stepped clock, held to no pace, and every frame is handed to the test, which judges
// the map against the sample data's pictures and the pause screens over the mission's view by their
// reviewed hashes. With HALVOREN_RENDER_DUMP naming a folder, every screen that stands still for a
// few frames is written there as a PPM picture, to be looked at before a hash is kept. Skipped where
// Xvfb, the program or the generated fixtures are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"

namespace {

using namespace onscreen;

constexpr uint32_t kFrameStepMs = 32;
constexpr const char* kUnpaced = "HALVOREN_FRAME_PACE=0";
constexpr const char* kDebugLog = "HALVOREN_DEBUG_LOG=1";
// Far beyond what the runs take: a few seconds of the program's clock to the mission, some twenty
// in it, run as fast as their frames are drawn and judged.
constexpr milliseconds kToTheMission{240000};
constexpr milliseconds kWholeRun{480000};

// --- The timeline -------------------------------------------------------------------------------

constexpr int32_t kIntoButton = 20, kIntoButtonDown = 10; // from a button's corner to the point clicked
constexpr int32_t kKeyHeldMs = 40, kKeyEveryMs = 60;

// The map's places: its lower buttons and launch; the options overlay and the save dialog centred.
constexpr int32_t kMapOptionsX = 434, kMapLowerY = 454, kTechX = 223;
constexpr int32_t kLaunchX = 260, kLaunchY = 123;
constexpr int32_t kOverlayLeft = 320 - 170 / 2, kOverlayTop = 240 - 190 / 2;
constexpr int32_t kOverlaySaveX = kOverlayLeft + 36, kOverlaySaveY = kOverlayTop + 77;
constexpr int32_t kDialogLeft = 320 - 244 / 2, kDialogTop = 240 - 160 / 2;
constexpr int32_t kDialogSaveX = kDialogLeft + 34, kDialogSaveY = kDialogTop + 128;
constexpr int32_t kSaveNameKeptLetters = 4; // "SAVE", erased before the name is typed

// On the map (ms of the program's clock): a new campaign's fog draws back over its first 1.4 s.
constexpr int32_t kMapOptionsAt = 1900, kOverlaySaveAt = 2300, kTypeFrom = 2500, kDialogSaveAt = 3500;
constexpr int32_t kLaunchAt = 3900, kPastBriefingAt = 4900;

// In the mission, from its start.
constexpr int32_t kPauseAt = 100, kOptionsAt = 700, kGraphicsAt = 1500, kGraphicsOkAt = 2300,
                  kOptionsBackAt = 3100, kSaveAt = 3900, kResumeAt = 4700;
constexpr int32_t kDriveFrom = 5200, kDriveUntil = 13900; // the Wraith drives onto the marker

using onscreen::ClickAt;

std::string Key(int64_t ms, const char* key, int64_t heldMs = kKeyHeldMs) {
    return "key-down:" + std::string(key) + "@" + std::to_string(ms) + ",key-up:" + key + "@" +
           std::to_string(ms + heldMs) + ",";
}

// To the mission: the options' save under "CAMP1", the launch and the briefing passed. (A timeline
// names a key by its name or its code: the key "1" is code 2.)
std::string ToTheMission() {
    std::string script =
        ClickAt(kMapOptionsAt, kMapOptionsX + kIntoButton, kMapLowerY + kIntoButtonDown) +
        ClickAt(kOverlaySaveAt, kOverlaySaveX + kIntoButton, kOverlaySaveY + kIntoButtonDown);
    int64_t ms = kTypeFrom;
    for (int32_t i = 0; i <= kSaveNameKeptLetters; ++i, ms += kKeyEveryMs) script += Key(ms, "BACK");
    for (const char* key : {"C", "A", "M", "P", "2"}) {
        script += Key(ms, key);
        ms += kKeyEveryMs;
    }
    script += ClickAt(kDialogSaveAt, kDialogSaveX + kIntoButton, kDialogSaveY + kIntoButtonDown);
    script += ClickAt(kLaunchAt, kLaunchX + kIntoButton, kLaunchY + kIntoButtonDown);
    script += ClickAt(kPastBriefingAt, 320, 240);
    return script;
}

// A pause screen: its background centred on the 640 x 480 screen, its size read from the sample pack.
struct PauseScreen {
    const char* name;
    const char* background;
    int32_t width = 0, height = 0;
    int32_t Left() const { return 320 - width / 2; }
    int32_t Top() const { return 240 - height / 2; }
};

// The mission's part, from its start at `missionMs`: the pause menu's screens and the drive.
std::string InTheMission(int64_t missionMs, const PauseScreen& main, const PauseScreen& options,
                         const PauseScreen& graphics) {
    auto on = [](const PauseScreen& s, int32_t x, int32_t y, int32_t at, int64_t from) {
        return ClickAt(from + at, s.Left() + x + kIntoButton, s.Top() + y + kIntoButtonDown);
    };
    std::string script = Key(missionMs + kPauseAt, "ESCAPE");
    script += on(main, 36, 128, kOptionsAt, missionMs);        // options
    script += on(options, 35, 114, kGraphicsAt, missionMs);    // graphics
    script += on(graphics, 36, 137, kGraphicsOkAt, missionMs); // its ok
    script += on(options, 35, 151, kOptionsBackAt, missionMs); // back
    script += on(main, 36, 96, kSaveAt, missionMs);            // save: not in a single-player game
    script += Key(missionMs + kResumeAt, "ESCAPE");
    script += Key(missionMs + kDriveFrom, "UP", kDriveUntil - kDriveFrom);
    script.pop_back();
    return script;
}

// --- The log ------------------------------------------------------------------------------------

// A frame as a picture file for a person to look at.
void WritePpm(const fs::path& path, const Frame& f) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << f.width << " " << f.height << "\n255\n";
    for (uint32_t p : f.rgb) out << char(p >> 16) << char(p >> 8 & 0xff) << char(p & 0xff);
}

// --- The screens --------------------------------------------------------------------------------

// FNV-1a over the frame's pixels inside a screen's rectangle: what a reviewed pause screen is kept by.
uint64_t RegionHash(const Frame& f, const PauseScreen& s) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = s.Top(); y < s.Top() + s.height; ++y)
        for (int32_t x = s.Left(); x < s.Left() + s.width; ++x) {
            const uint32_t p = f.At(x, y);
            for (int shift : {16, 8, 0}) h = (h ^ (p >> shift & 0xff)) * 1099511628211ull;
        }
    return h;
}

// The colours inside the screen's rectangle, counted up to `most` + 1.
size_t RegionColoursUpTo(const Frame& f, const PauseScreen& s, size_t most) {
    std::set<uint32_t> seen;
    for (int32_t y = s.Top(); y < s.Top() + s.height && seen.size() <= most; ++y)
        for (int32_t x = s.Left(); x < s.Left() + s.width; ++x) seen.insert(f.At(x, y));
    return seen.size();
}

// The reviewed pictures of the pause screens over the mission's view, each in its screen's own
// rectangle (looked at as dumped before they were kept): the main screen as Esc opens it (the pointer,
// left where the briefing was clicked, rolls the save button over; its lowest rows lie over the HUD's
// top border and show whole), the options screen with the pointer on its graphics button, and the
// graphics screen with its size setting.
constexpr int32_t kMain = 0, kOptions = 1, kGraphics = 2, kPauseScreens = 3;
struct Reviewed {
    const char* what;
    int32_t screen;
    uint64_t hash;
};
const Reviewed kReviewed[] = {
    {"the main screen", kMain, 12041248247833861870ull},
    {"the options screen", kOptions, 14397318832852054696ull},
    {"the graphics screen", kGraphics, 1501544596545715472ull},
};
// The main screen once back from the options: the save button under the pointer, pressed, and the
// same screen again after it, with nothing opened over it.
const uint64_t kSavePressed[] = {18116679478588466630ull, 3573298400842197542ull, 18116679478588466630ull};

// A screen that shows this many frames alike stands still: it is kept and, asked, dumped.
constexpr int32_t kStillFrames = 3;
constexpr int32_t kMostDumped = 64;
constexpr size_t kFewestColours = 4; // the sample pictures have a few colours each; a blank one has one
constexpr int32_t kMapTopRows = 20;  // of the map's background: above the panels

using PauseMenuOnScreen = SampleLevelOnScreen;

TEST_F(PauseMenuOnScreen, TheCommandLineCampaignIsSavedAndItsMissionWonThroughThePauseMenusScreens) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    if (!fs::exists(fixtures / "fonts" / "campaign.cfg")) GTEST_SKIP() << "no campaign in the fixtures";
    PauseScreen screens[kPauseScreens] = {
        {"main", "media\\dibs\\pause\\bmp640\\pause.bmp"},
        {"options", "media\\dibs\\pause\\opts\\bmp640\\optionspause640.bmp"},
        {"graphics", "media\\dibs\\pause\\graphics\\bmp640\\opts.bmp"}};
    PackPicture map, techOff, optionsOff;
    OpenResourcePackAt((fixtures / "halvoren.cln").c_str());
    uint32_t palette[256];
    ASSERT_TRUE(ReadPackPalette("media\\palettes\\camppal.bmp", palette));
    ASSERT_TRUE(ReadPackPicture("media\\dibs\\campaign\\campaign.bmp", palette, &map));
    ASSERT_TRUE(ReadPackPicture("media\\dibs\\campaign\\techoff.bmp", palette, &techOff));
    ASSERT_TRUE(ReadPackPicture("media\\dibs\\campaign\\optionsoff.bmp", palette, &optionsOff));
    PackPicture debriefing;
    uint32_t debriefingPalette[256];
    ASSERT_TRUE(ReadPackPalette("media\\palettes\\debriefpal.bmp", debriefingPalette));
    ASSERT_TRUE(ReadPackPicture("media\\dibs\\debrief\\debrief.bmp", debriefingPalette, &debriefing));
    for (PauseScreen& s : screens) {
        PackPicture p;
        ASSERT_TRUE(ReadPackPicture(s.background, palette, &p)) << s.background;
        s.width = p.width;
        s.height = p.height;
    }
    OpenResourcePackAt(nullptr);
    const std::string step = "HALVOREN_FRAME_STEP=" + std::to_string(kFrameStepMs);
    handoffEvery = 1;
    // Every run starts without the campaign's working copy: a new campaign.
    auto freshGame = [&] {
        CopyGame();
        fs::remove_all(game / "saves");
        fs::create_directories(game / "saves");
    };

    // The mission's start on the stepped clock, from a first run in a game folder of its own.
    const fs::path watchedGame = game;
    game = root / "probe";
    freshGame();
    int64_t missionStart = -1;
    std::string toTheMission = ToTheMission();
    toTheMission.pop_back();
    const Outcome probe =
        Watch(kToTheMission,
              [&](std::optional<Frame>, const std::string&) {
                  missionStart = MissionStartIn(ReadFile(root / "halvoren.log"));
                  return missionStart >= 0;
              },
              {"gotocampaign.lfl"}, {"HALVOREN_SCRIPT=" + toTheMission, step, kUnpaced, kDebugLog});
    fs::remove_all(game);
    fs::remove(dump);
    game = watchedGame;
    ASSERT_GE(missionStart, 0) << "the first run never told the mission's start\n" << probe.log;
    freshGame();
    const std::string script =
        ToTheMission() + InTheMission(missionStart, screens[kMain], screens[kOptions], screens[kGraphics]);

    const char* dumpFolder = std::getenv("HALVOREN_RENDER_DUMP");
    int32_t mapFrames = 0, missionFrames = 0, dumped = 0;
    bool debriefed = false;
    std::optional<Frame> lastMap;
    // Each screen's rectangle's pictures that stood still over the mission's view, in the order they
    // came.
    std::vector<uint64_t> still[kPauseScreens];
    size_t fewestColours[kPauseScreens] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    uint64_t last[kPauseScreens] = {};
    int32_t alike[kPauseScreens] = {};
    const Outcome run = Watch(
        kWholeRun,
        [&](std::optional<Frame> frame, const std::string&) {
            if (!frame || frame->width != 640 || frame->height != 480) return false;
            const Frame& f = *frame;
            // The map, its fog drawn back, before the pointer comes to its options.
            if (missionFrames == 0 && ShowsTopRows(f, map, kMapTopRows) &&
                Shows(f, techOff, kTechX, kMapLowerY) && Shows(f, optionsOff, kMapOptionsX, kMapLowerY)) {
                ++mapFrames;
                lastMap = f;
            }
            // The mission's end shows its debriefing: the run has shown all it has to.
            if (missionFrames > 0 && ShowsTopRows(f, debriefing, kMapTopRows)) {
                debriefed = true;
                return true;
            }
            if (!WhatTheFrameLacks(f).empty()) return false;
            ++missionFrames;
            std::string stood;
            for (int32_t s = 0; s < kPauseScreens; ++s) {
                const uint64_t h = RegionHash(f, screens[s]);
                alike[s] = h == last[s] ? alike[s] + 1 : 1;
                last[s] = h;
                if (alike[s] != kStillFrames) continue;
                still[s].push_back(h);
                fewestColours[s] =
                    std::min(fewestColours[s], RegionColoursUpTo(f, screens[s], kFewestColours));
                stood += std::string("-") + screens[s].name + "-" + std::to_string(h);
            }
            if (dumpFolder && !stood.empty() && dumped < kMostDumped) {
                char name[32];
                std::snprintf(name, sizeof name, "pause-%02d", dumped++);
                WritePpm(fs::path(dumpFolder) / (name + stood + ".ppm"), f);
            }
            return false;
        },
        {"gotocampaign.lfl"}, {"HALVOREN_SCRIPT=" + script, step, kUnpaced, kDebugLog});

    if (dumpFolder && lastMap) WritePpm(fs::path(dumpFolder) / "campaign-map.ppm", *lastMap);
    std::ostringstream seen;
    for (int32_t s = 0; s < kPauseScreens; ++s) {
        seen << screens[s].name << ":";
        for (uint64_t h : still[s]) seen << " " << h << "ull";
        seen << "\n";
    }
    const std::string story = "still pictures by screen\n" + seen.str() + run.log;
    ASSERT_EQ(MissionStartIn(run.log), missionStart)
        << "the watched run's mission did not start in the first run's tick\n"
        << story;
    EXPECT_GT(mapFrames, 0) << "the campaign map never showed\n" << story;
    // The campaign was saved by name from the map, and the launch kept its working copy.
    EXPECT_TRUE(fs::exists(game / "saves" / "CAMP1.sav")) << story;
    EXPECT_TRUE(fs::exists(game / "saves" / "temp")) << story;
    // Each pause screen showed as reviewed over the mission's view, none nearly blank; the save
    // opened nothing.
    for (const Reviewed& r : kReviewed) {
        const std::vector<uint64_t>& kept = still[r.screen];
        EXPECT_NE(std::find(kept.begin(), kept.end(), r.hash), kept.end())
            << r.what << " never showed as reviewed\n"
            << story;
    }
    EXPECT_NE(std::search(still[kMain].begin(), still[kMain].end(), std::begin(kSavePressed),
                          std::end(kSavePressed)),
              still[kMain].end())
        << "the main screen did not stay as it was after its save was pressed\n"
        << story;
    for (int32_t s = 0; s < kPauseScreens; ++s)
        EXPECT_GE(fewestColours[s], kFewestColours) << screens[s].name << " stood still nearly blank";
    // The recorded drive wins the mission, whose end shows its debriefing.
    const std::string outcome = MissionOutcomeIn(run.log);
    EXPECT_EQ(outcome.rfind("succeeded", 0), 0u) << "the mission ended \"" << outcome << "\"\n" << story;
    EXPECT_TRUE(debriefed) << story;
    EXPECT_FALSE(run.ended) << DescribeStatus(run.status) << "\n" << story;
}

} // namespace
