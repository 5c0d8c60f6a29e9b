// The front-end screens' texts against what they are written on, in the colours the player sees: the
// reviewed frames (golden/) and the sample data's pictures of buttons and panels in the palette each is shown
// in. In a small box known to hold text, the most frequent colour is the background and the next one the
// text; the two stand apart at least as much as the HUD's text does from its boxes (a few texts that
// cannot, as much as ordinary text must). The pause menu's pointer, a cross in one colour drawn over
// everything, stands out from what it rests on and from every pixel of the lit and pressed pictures it
// crosses as any graphic must.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kLeastContrast = 7.0;
// Texts that cannot reach that, measured against what ordinary text needs: the game's own dim green,
// which its lists write their second texts in and which no ground lifts higher than black does, and
// the pause menu's labels under its pointer, which must leave the light pointer standing out as well.
constexpr double kLeastPlainContrast = 4.5;
constexpr double kLeastGraphicContrast = 3.0;
constexpr int32_t kPointerColour = 169; // the pause menu's pointer
// A box that holds text has at least this many of its pixels: the shortest label, a button's "OK", has 18.
constexpr int32_t kLeastTextPixels = 16;

// An 8-bit BMP's colours and its pixels, top row first; empty when the file is not one.
struct Bmp8 {
    int32_t width = 0, height = 0;
    uint8_t colours[256][3] = {}; // red, green, blue
    std::vector<uint8_t> pixels;
};

uint32_t Le(const std::vector<char>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(d[at + i]);
    return v;
}

Bmp8 ReadBmp8(const std::string& path) {
    Bmp8 bmp;
    std::ifstream f(path, std::ios::binary);
    const std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || Le(d, 28, 2) != 8) return bmp;
    const uint32_t offset = Le(d, 10, 4), header = Le(d, 14, 4);
    const int32_t width = static_cast<int32_t>(Le(d, 18, 4)), rows = static_cast<int32_t>(Le(d, 22, 4));
    const int32_t height = std::abs(rows), stride = (width + 3) & ~3;
    const uint32_t used = Le(d, 46, 4) ? Le(d, 46, 4) : 256;
    if (width <= 0 || used > 256 || 14 + header + 4 * used > offset ||
        offset + static_cast<size_t>(stride) * height > d.size())
        return bmp;
    for (uint32_t i = 0; i < used; ++i)
        for (int c = 0; c < 3; ++c) bmp.colours[i][c] = static_cast<uint8_t>(d[14 + header + 4 * i + 2 - c]);
    bmp.pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t from = rows > 0 ? height - 1 - y : y; // a positive height keeps the rows bottom first
        std::memcpy(&bmp.pixels[static_cast<size_t>(y) * width],
                    &d[offset + static_cast<size_t>(from) * stride], width);
    }
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

// Relative luminance, 0 to 1, and the contrast of two colours as the HUD's texts are measured.
double Luminance(const uint8_t* c) {
    return (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255.0;
}
double Contrast(const uint8_t* a, const uint8_t* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

enum Source { kGolden, kFixture };
struct Box {
    int32_t left, top, right, bottom; // right and bottom just outside
};
struct Text {
    const char* what;
    Source source;
    const char* picture; // a golden frame, or a picture of the sample data
    const char* palette; // of the sample data: the colours the picture is shown in
    Box box;
    double least = kLeastContrast;
};

const char kShell[] = "media/palettes/shellpal.bmp";
const char kCampaign[] = "media/palettes/camppal.bmp";
const char kTechnology[] = "media/palettes/techpal.bmp";
const char kNetworkSetup[] = "media/palettes/mpsetuppal.bmp";
const char kDebriefing[] = "media/palettes/debriefpal.bmp";
const char kCredits[] = "media/palettes/creditspal.bmp";
// In a mission the card shows the pause menu in the mission's colours.
const char kMission[] = "data/bg.bmp";
const char kVolume640[] = "media/dibs/pause/volume/bmp640/volume640.bmp";
const char kVolume320[] = "media/dibs/pause/volume/bmp320/volume320.bmp";
// Buttons off, lit under the pointer and pressed, and the customize screen's items.
const char kLosses[] = "media/dibs/debrief/losses.bmp";
const char kLaunchLit[] = "media/dibs/quickstart/launchroll.bmp";
const char kMenuButton[] = "media/dibs/mainmenu/singleoff.bmp";
const char kMenuButtonLit[] = "media/dibs/mainmenu/singleroll.bmp";
const char kMenuButtonPressed[] = "media/dibs/mainmenu/singleon.bmp";
const char kItem[] = "media/dibs/customize/wraith/laserup.bmp";
const char kItemChosen[] = "media/dibs/customize/wraith/laserdown.bmp";
const char kMapButton[] = "media/dibs/campaign/techoff.bmp";
const char kMapButtonPressed[] = "media/dibs/campaign/techon.bmp";
const char kTechButton[] = "media/dibs/technology/buyoff.bmp";
const char kTechButtonPressed[] = "media/dibs/technology/buyon.bmp";
const char kTechTab[] = "media/dibs/technology/wraithtechoff.bmp";
const char kTechTabChosen[] = "media/dibs/technology/wraithtechon.bmp";
const char kNetButton[] = "media/dibs/mp/setup/launchoff.bmp";
const char kNetButtonPressed[] = "media/dibs/mp/setup/launchon.bmp";
const char kReadyPressed[] = "media/dibs/mp/setup/readyon.bmp";
const char kPauseButton[] = "media/dibs/pause/bmp640/resumeoff.bmp";
const char kPauseButtonLit[] = "media/dibs/pause/bmp640/resumeroll.bmp";
const char kPauseButtonPressed[] = "media/dibs/pause/bmp640/resumeon.bmp";
const char kPauseKnob[] = "media/dibs/pause/volume/bmp640/knob.bmp";
const char kPauseHandle[] = "media/dibs/pause/help/bmp640/scrollhandle.bmp";
// Texts on the green faces and panels: the technology screen's item templates and options panel, the
// pause menu's panels; and the pause menu's graphics settings' pictures, value buttons' faces.
const char kTemplate[] = "media/dibs/technology/templates/laseroff.bmp";
const char kTemplateChosen[] = "media/dibs/technology/templates/laseron.bmp";
const char kTechOptions[] = "media/dibs/technology/opts/options.bmp";
const char kPausePanel[] = "media/dibs/pause/bmp640/pause.bmp";
const char kPauseSetting[] = "media/dibs/pause/graphics/skyoff.bmp";

const Text kTexts[] = {
    {"controls: the list's headings", kGolden, "controls.bmp", kShell, {102, 126, 300, 138}},
    {"controls: the directions", kGolden, "controls.bmp", kShell, {102, 141, 420, 167}, kLeastPlainContrast},
    {"controls: the fixed controls",
     kGolden,
     "controls.bmp",
     kShell,
     {102, 186, 450, 258},
     kLeastPlainContrast},
    {"controls: the remappable controls", kGolden, "controls.bmp", kShell, {102, 276, 450, 346}},
    {"controls: the joystick toggle's name", kGolden, "controls.bmp", kShell, {202, 87, 232, 94}},
    {"controls: the RESTORE button's label", kGolden, "controls.bmp", kShell, {252, 398, 281, 407}},
    {"graphics: the panel's title", kGolden, "graphics.bmp", kShell, {126, 242, 188, 254}},
    {"graphics: the options' names", kGolden, "graphics.bmp", kShell, {155, 302, 500, 312}},
    {"graphics: an option's value, left of its arrows",
     kGolden,
     "graphics.bmp",
     kShell,
     {155, 342, 200, 353}},
    {"graphics: the OK button's label", kGolden, "graphics.bmp", kShell, {570, 308, 585, 318}},
    {"graphics: the CANCEL button's label", kGolden, "graphics.bmp", kShell, {564, 349, 591, 359}},
    {"debriefing: a column's heading", kGolden, "debriefing.bmp", kDebriefing, {164, 171, 193, 178}},
    {"debriefing: a row's numbers", kGolden, "debriefing.bmp", kDebriefing, {110, 187, 520, 197}},
    {"debriefing: the leaders' numbers", kGolden, "debriefing.bmp", kDebriefing, {168, 186, 292, 198}},
    {"debriefing: the player's name", kGolden, "debriefing.bmp", kDebriefing, {108, 208, 160, 222}},
    {"debriefing: a computer side's name", kGolden, "debriefing.bmp", kDebriefing, {108, 283, 180, 297}},
    {"debriefing: the KILLS button's label", kGolden, "debriefing.bmp", kDebriefing, {423, 65, 444, 74}},
    {"debriefing: the LOSSES button's label", kFixture, kLosses, kDebriefing, {20, 5, 64, 17}},
    {"quick start: a lit button's label", kFixture, kLaunchLit, kShell, {10, 5, 60, 17}},
    {"main menu: a button's label", kFixture, kMenuButton, kShell, {4, 13, 236, 34}},
    {"main menu: a lit button's label", kFixture, kMenuButtonLit, kShell, {4, 13, 236, 34}},
    {"main menu: a pressed button's label", kFixture, kMenuButtonPressed, kShell, {4, 13, 236, 34}},
    {"customize: an item's name", kFixture, kItem, kShell, {2, 4, 40, 13}},
    {"customize: a chosen item's name", kFixture, kItemChosen, kShell, {2, 4, 40, 13}},
    {"campaign map: a button's label", kFixture, kMapButton, kCampaign, {4, 4, 116, 20}},
    {"campaign map: a pressed button's label", kFixture, kMapButtonPressed, kCampaign, {4, 4, 116, 20}},
    {"technology: a button's label", kFixture, kTechButton, kTechnology, {3, 4, 61, 20}},
    {"technology: a pressed button's label", kFixture, kTechButtonPressed, kTechnology, {3, 4, 61, 20}},
    {"technology: a tab's label", kFixture, kTechTab, kTechnology, {4, 6, 106, 20}},
    {"technology: a chosen tab's label", kFixture, kTechTabChosen, kTechnology, {4, 6, 106, 20}},
    {"network set-up: a button's label", kFixture, kNetButton, kNetworkSetup, {4, 8, 108, 28}},
    {"network set-up: a pressed button's label", kFixture, kNetButtonPressed, kNetworkSetup, {4, 8, 108, 28}},
    {"network set-up: the pressed READY's label", kFixture, kReadyPressed, kNetworkSetup, {12, 3, 52, 17}},
    {"network set-up: the chosen level on the drop-down",
     kGolden,
     "setup-punt.bmp",
     kNetworkSetup,
     {98, 131, 180, 146}},
    {"network set-up: the punt box's buttons",
     kGolden,
     "setup-punt.bmp",
     kNetworkSetup,
     {258, 200, 300, 250}},
    {"technology: a template's name", kFixture, kTemplate, kTechnology, {25, 17, 44, 24}},
    {"technology: the chosen template's name", kFixture, kTemplateChosen, kTechnology, {25, 17, 44, 24}},
    {"technology: the options panel's title", kFixture, kTechOptions, kTechnology, {71, 91, 98, 98}},
    {"pause menu: a button's label", kFixture, kPauseButton, kMission, {3, 4, 77, 20}},
    {"pause menu: a lit button's label",
     kFixture,
     kPauseButtonLit,
     kMission,
     {3, 4, 77, 20},
     kLeastPlainContrast},
    {"pause menu: a pressed button's label",
     kFixture,
     kPauseButtonPressed,
     kMission,
     {3, 4, 77, 20},
     kLeastPlainContrast},
    {"pause menu: a panel's title", kFixture, kPausePanel, kMission, {4, 2, 52, 16}},
    {"pause menu: a graphics setting's name", kFixture, kPauseSetting, kMission, {3, 3, 16, 10}},
};

TEST(ScreenTextContrast, EveryScreensTextsStandOutFromWhatTheyAreWrittenOn) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::ifstream(std::string(fixtures) + "/" + kShell))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    for (const Text& t : kTexts) {
        SCOPED_TRACE(t.what);
        const Bmp8 picture =
            ReadBmp8(t.source == kGolden ? std::string(HALVOREN_TEST_FOLDER) + "/golden/" + t.picture
                                         : std::string(fixtures) + "/" + t.picture);
        const Bmp8 palette = ReadBmp8(std::string(fixtures) + "/" + t.palette);
        ASSERT_FALSE(picture.pixels.empty()) << t.picture;
        ASSERT_FALSE(palette.pixels.empty()) << t.palette;
        ASSERT_LE(t.box.right, picture.width);
        ASSERT_LE(t.box.bottom, picture.height);
        int32_t counts[256] = {};
        for (int32_t y = t.box.top; y < t.box.bottom; ++y)
            for (int32_t x = t.box.left; x < t.box.right; ++x)
                ++counts[picture.pixels[y * picture.width + x]];
        const int32_t background = static_cast<int32_t>(std::max_element(counts, counts + 256) - counts);
        int32_t text = background == 0 ? 1 : 0;
        for (int32_t i = 0; i < 256; ++i)
            if (i != background && counts[i] > counts[text]) text = i;
        ASSERT_GE(counts[text], kLeastTextPixels) << "no text in the box";
        EXPECT_GE(Contrast(palette.colours[text], palette.colours[background]), t.least)
            << "text " << text << " on " << background;
    }
}

// What the pause menu's pointer may rest on, in the mission's colours: the most frequent colour of
// each picture. The pointer is drawn over everything, in one colour.
struct UnderThePointer {
    const char* what;
    const char* picture;
};
const UnderThePointer kUnderThePointer[] = {
    {"a panel", kPausePanel},
    {"a graphics setting", kPauseSetting},
    {"the volume knob", kPauseKnob},
    {"the help's scroll handle", kPauseHandle},
};

// The pause menu's pictures that show under its pointer: every lit and pressed button of its screens
// in both layouts, the graphics strip's lit arrows and the value buttons' lit arrows. An arrow is drawn
// with its corner's colour left out.
const char* const kPauseFolders[] = {
    "media/dibs/pause/bmp640",          "media/dibs/pause/bmp320",        "media/dibs/pause/opts/bmp640",
    "media/dibs/pause/opts/bmp320",     "media/dibs/pause/allies/bmp640", "media/dibs/pause/allies/bmp320",
    "media/dibs/pause/help/bmp640",     "media/dibs/pause/help/bmp320",   "media/dibs/pause/graphics/bmp640",
    "media/dibs/pause/graphics/bmp320", "media/dibs/pause/cd/bmp640",     "media/dibs/pause/cd/bmp320"};
const char* const kLitValueArrows[] = {"media/dibs/misc/up_a.bmp", "media/dibs/misc/dn_a.bmp"};

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(ScreenTextContrast, ThePausePointerStandsOutFromWhatItRestsOn) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::ifstream(std::string(fixtures) + "/" + kShell))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const Bmp8 palette = ReadBmp8(std::string(fixtures) + "/" + kMission);
    ASSERT_FALSE(palette.pixels.empty());
    const uint8_t* pointer = palette.colours[kPointerColour];
    for (const UnderThePointer& u : kUnderThePointer) {
        SCOPED_TRACE(u.what);
        const Bmp8 picture = ReadBmp8(std::string(fixtures) + "/" + u.picture);
        ASSERT_FALSE(picture.pixels.empty()) << u.picture;
        int32_t counts[256] = {};
        for (uint8_t p : picture.pixels) ++counts[p];
        const int32_t background = static_cast<int32_t>(std::max_element(counts, counts + 256) - counts);
        EXPECT_GE(Contrast(pointer, palette.colours[background]), kLeastGraphicContrast)
            << "the pointer on " << background;
    }

    // Every pixel the pointer can cross on a lit or pressed button or arrow.
    std::vector<std::pair<std::string, bool>> lit; // the picture, drawn keyed
    for (const char* folder : kPauseFolders)
        for (const auto& entry : std::filesystem::directory_iterator(std::string(fixtures) + "/" + folder)) {
            const std::string name = entry.path().filename().string();
            if (EndsWith(name, "roll.bmp") || EndsWith(name, "on.bmp"))
                lit.emplace_back(entry.path().string(), name == "lefton.bmp" || name == "righton.bmp");
        }
    for (const char* arrow : kLitValueArrows) lit.emplace_back(std::string(fixtures) + "/" + arrow, true);
    // In each layout the main screen's 8 buttons, the options' 4, the allies' and the help's ok, the
    // graphics screen's 2 and the music screen's 4, lit and pressed, and the strip's 2 arrows; then the 2
    // value arrows.
    ASSERT_EQ(lit.size(), 2u * (2 * (8 + 4 + 1 + 1 + 2 + 4) + 2) + 2) << "pictures missing";
    for (const auto& [path, keyed] : lit) {
        SCOPED_TRACE(path);
        const Bmp8 picture = ReadBmp8(path);
        ASSERT_FALSE(picture.pixels.empty());
        const int32_t key = keyed ? picture.pixels[0] : -1;
        std::set<int32_t> faint;
        for (uint8_t p : picture.pixels)
            if (p != key && Contrast(pointer, palette.colours[p]) < kLeastGraphicContrast) faint.insert(p);
        EXPECT_TRUE(faint.empty()) << "the pointer is lost on colour " << *faint.begin();
    }
}

} // namespace
