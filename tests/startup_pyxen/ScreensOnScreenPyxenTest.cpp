// The earlier build in a real window (the SDL backend on an X server of the test's own, Xvfb): its main
// menu, started without the intro, is the kept picture, and its mission on the sample level shows the
// sky band above the ground inside the HUD's whole picture. Skipped where Xvfb, the program or the
// generated fixtures are missing.
//
// The main menu's frame is kept as its fingerprint; HALVOREN_KEEP_FRAME=<file.bmp> writes the frame the
// run judged, to be looked at before a new fingerprint is kept.
#include <fstream>
#include <sstream>
#include <string>

#include "SampleLevelOnScreen.h"
#include "frontend/MainMenus.h"
#include "frontend/Shell.h"
#include "platform/fs/GameFs.h"

namespace {

using namespace onscreen;

constexpr milliseconds kMenuSeen{120000}, kMissionSeen{240000};
constexpr int32_t kBackgroundTopRows = 120; // above the buttons
constexpr int32_t kMissionFramesJudged = 5;
// The sky band's rows, below the HUD's top box, and the ground's, above its bottom panel.
constexpr int32_t kSkyTop = 60, kSkyBottom = 150, kGroundTop = 290, kGroundBottom = 330;
constexpr double kMostOfTheBand = 0.9;
constexpr uint32_t kBlackest = 24;    // red, green and blue together: no darker is black
constexpr size_t kFewestColours = 65; // a drawn world, not a screen of flat colours
constexpr const char* kButtonStems[] = {"media\\dibs\\mainmenu\\single", "media\\dibs\\mainmenu\\multi",
                                        "media\\dibs\\mainmenu\\options", "media\\dibs\\mainmenu\\credits",
                                        "media\\dibs\\mainmenu\\exit"};
// The main menu of the sample data as the earlier build shows it (FNV-1a over the 0xRRGGBB pixels).
constexpr uint64_t kMainMenuFingerprint = 3560780662894986779ull;

uint64_t Fingerprint(const Frame& f) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : f.rgb)
        for (int shift : {16, 8, 0}) h = (h ^ (p >> shift & 0xff)) * 1099511628211ull;
    return h;
}

void KeepFrame(const std::string& bytes) {
    if (const char* path = std::getenv("HALVOREN_KEEP_FRAME")) std::ofstream(path, std::ios::binary) << bytes;
}

struct PyxenOnScreen : SampleLevelOnScreen {
    void SetUp() override {
        SampleLevelOnScreen::SetUp();
        programName = "Pyxen";
    }
};

TEST_F(PyxenOnScreen, TheMainMenuIsItsKeptPicture) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    // The earlier build has no pack: its pictures are the sample folder's loose files.
    const std::string oldRoot = plat::Fs().Root();
    plat::Fs().SetRoot(fixtures.string());
    uint32_t palette[256];
    PackPicture background;
    PackPicture buttons[std::size(kButtonStems)];
    bool read = ReadPackPalette("media\\palettes\\shellpal.bmp", palette) &&
                ReadPackPicture("media\\dibs\\mainmenu\\mainmenu.bmp", palette, &background);
    for (size_t i = 0; i < std::size(kButtonStems); ++i)
        read =
            read && ReadPackPicture((std::string(kButtonStems[i]) + "off.bmp").c_str(), palette, &buttons[i]);
    plat::Fs().SetRoot(oldRoot);
    ASSERT_TRUE(read) << "the sample data lacks the main menu's pictures";

    // What the kept picture holds: the background, and each button in its picture at rest.
    // Each frame showing the menu's background is judged, until one is the kept picture: a slow machine
    // may show the menu late, or show it half drawn first.
    uint64_t last = 0;
    std::string bytes;
    bool restingButtons[std::size(kButtonStems)] = {};
    const Outcome run = Watch(kMenuSeen,
                              [&](std::optional<Frame> frame, const std::string&) {
                                  if (!frame || frame->width != 640 || frame->height != 480 ||
                                      !ShowsTopRows(*frame, background, kBackgroundTopRows))
                                      return false;
                                  last = Fingerprint(*frame);
                                  bytes = ReadFile(dump);
                                  for (size_t i = 0; i < std::size(buttons); ++i) {
                                      const MenuButtonPlace at =
                                          MenuButtonAt(kShellMainMenu, static_cast<int32_t>(i));
                                      restingButtons[i] = Shows(*frame, buttons[i], at.x, at.y);
                                  }
                                  return last == kMainMenuFingerprint;
                              },
                              {"-dontshowintro"});
    KeepFrame(bytes);
    ASSERT_FALSE(bytes.empty()) << "no dumped frame showed the main menu's background\n" << run.log;
    for (size_t i = 0; i < std::size(kButtonStems); ++i)
        EXPECT_TRUE(restingButtons[i]) << kButtonStems[i] << " not shown at rest";
    EXPECT_EQ(last, kMainMenuFingerprint) << "the main menu differs from its kept picture\n" << run.log;
}

// The share of the rows' pixels for which `is` holds of (red, green, blue).
template <typename Test> double Share(const Frame& f, int32_t top, int32_t bottom, Test is) {
    int64_t n = 0, yes = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < f.width; ++x, ++n) {
            const uint32_t p = f.At(x, y);
            yes += is(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff);
        }
    return n ? static_cast<double>(yes) / n : 0.0;
}

// What a mission frame lacks of the sky band between the HUD's top box and the horizon (blue sky and
// white clouds, not black) over the sample level's brown ground above the HUD's bottom panel; empty
// when it shows them.
std::string WhatTheSkyBandLacks(const Frame& f) {
    if (f.width != 640 || f.height != 480)
        return "a frame of " + std::to_string(f.width) + " x " + std::to_string(f.height);
    const double sky = Share(f, kSkyTop, kSkyBottom, [](uint32_t r, uint32_t g, uint32_t b) {
        return b >= r && r + g + b > kBlackest;
    });
    const double earth =
        Share(f, kGroundTop, kGroundBottom, [](uint32_t r, uint32_t, uint32_t b) { return r > b; });
    std::ostringstream out;
    if (sky < kMostOfTheBand) out << "sky band " << int(100 * sky) << "% sky; ";
    if (earth < kMostOfTheBand) out << "ground " << int(100 * earth) << "% earth; ";
    if (const size_t colours = ColoursUpTo(f, kFewestColours); colours < kFewestColours)
        out << "only " << colours << " colours; ";
    return out.str();
}

// Each of several mission frames in a row shows the sky band above the ground, and the HUD's picture
// whole: the HUD's own drawing stays behind the picture's pixels, as on the card.
TEST_F(PyxenOnScreen, TheMissionShowsTheSkyBandAboveTheGround) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::string oldRoot = plat::Fs().Root();
    plat::Fs().SetRoot(fixtures.string());
    const std::vector<uint32_t> picture = HudPicture(""); // the earlier build reads the loose file
    plat::Fs().SetRoot(oldRoot);
    ASSERT_FALSE(picture.empty()) << "the sample data has no HUD picture";
    std::string lacks = "no frame dumped";
    int32_t good = 0, lost = 0;
    std::string bytes;
    const Outcome run = Watch(kMissionSeen, [&](std::optional<Frame> frame, const std::string& why) {
        lacks = frame ? WhatTheSkyBandLacks(*frame) : why;
        good = lacks.empty() ? good + 1 : 0;
        if (good == 1) bytes = ReadFile(dump);
        if (good > 0) lost += LostPicturePixels(*frame, picture);
        return good >= kMissionFramesJudged;
    });
    KeepFrame(bytes);
    EXPECT_GE(good, kMissionFramesJudged) << "the mission's frames lack: " << lacks << "\n" << run.log;
    EXPECT_EQ(lost, 0) << "the mission's frames drew over the HUD's picture";
}

} // namespace
