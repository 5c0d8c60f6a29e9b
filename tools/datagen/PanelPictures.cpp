#include "PanelPictures.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "ButtonFace.h"
#include "Canvas.h"
#include "PictureWriter.h"
#include "SharedPictures.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint8_t kBlack = 0, kText = 253, kKey = 254, kWhite = 255;
constexpr uint8_t kGrey = 144, kBright = 160;
constexpr uint8_t kPanelFace = kGrey + 1; // inside a panel's frame
constexpr uint8_t kBlueRamp = 48, kGreenRamp = 32, kRedRamp = 16, kSandRamp = 64;
constexpr int kPanelW = 500, kPanelH = 150;
constexpr int kItemW = 80, kItemH = 64;
constexpr int kSmallW = 70, kSmallH = 22;

// A full screen: a ramp, a title, dimmed to the ramp's dark end when `dim`.
Canvas Screen(const char* title, uint8_t ramp, bool dim) {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        c.Fill(0, y, kScreenW, y + 1,
               static_cast<uint8_t>(ramp + (dim ? 0 : 2) + y * (dim ? 2 : 8) / kScreenH));
    c.CentredLabel(30, title, dim ? static_cast<uint8_t>(kGrey + 4) : kText, 5);
    return c;
}

// A framed face with a label: off, roll and on, its label a little above the middle.
Canvas Face(int w, int h, const char* label, int state, int scale) {
    return ButtonFace({w, h, scale, 1, (h - 7 * scale) / 2}, label, state);
}

// A row of the debriefing's statistics table: a dark plate, framed in grey, on which the side's name and
// numbers, written by the game in its own colours (a light olive, the leader's bright green), read
// clearly. Its corners are the transparent colour: the game keys the picture by its top-left pixel.
constexpr int kStatRowW = 430, kStatRowH = 44;
Canvas StatRow() {
    Canvas c(kStatRowW, kStatRowH, static_cast<uint8_t>(kGrey + 6));
    c.Fill(1, 1, kStatRowW - 1, kStatRowH - 1, kBlack);
    for (int y : {0, kStatRowH - 1})
        for (int x : {0, kStatRowW - 1}) c.Fill(x, y, x + 1, y + 1, kKey);
    return c;
}

// A panel: a framed plate on the transparent colour.
Canvas Panel(int w, int h, const char* title) {
    Canvas c(w, h, kKey);
    c.Fill(0, 0, w, h, static_cast<uint8_t>(kGrey + 3));
    c.Fill(2, 2, w - 2, h - 2, kPanelFace);
    PlatedLabel(c, 8, 6, title, 2);
    return c;
}

// The debriefing: over the first row of statistics boxes (the game puts them at x 105 from y 184)
// the heading of each of the eight columns the game writes a side's numbers in.
constexpr int kBoxesX = 105, kBoxesY = 184;
struct ColumnHeading {
    int x; // the column's left in the box
    const char* lines[2];
};
const ColumnHeading kDebriefColumns[] = {
    {5, {"WRAITHS", ""}},   {60, {"SOLDIERS", ""}},        {115, {"AAVS", ""}},    {170, {"TANKS", ""}},
    {225, {"BOMBERS", ""}}, {280, {"CITADEL", "TURRETS"}}, {335, {"TURRETS", ""}}, {390, {"BUILD-", "INGS"}},
};
Canvas DebriefScreen() {
    Canvas c = Screen("DEBRIEFING", kRedRamp, false);
    constexpr int kLineH = 8, kAbove = 4;
    for (const ColumnHeading& h : kDebriefColumns) {
        const int lines = h.lines[1][0] ? 2 : 1;
        for (int i = 0; i < lines; ++i)
            PlatedLabel(c, kBoxesX + h.x, kBoxesY - kAbove - (lines - i) * kLineH, h.lines[i]);
    }
    return c;
}

// The control remapping screen: a dark well behind the game's key list (437 x 256 at 102, 124), where
// its dim and bright texts read alike, and the joystick toggle's and the two sensitivity sliders' names
// beside the places the game puts them (the toggle at 237, 84; the 100 x 13 sliders at 365, 80 and
// 94), the sliders on grooves.
constexpr int kKeyListX = 102, kKeyListY = 124, kKeyListW = 437, kKeyListH = 256;
constexpr int kToggleX = 237, kToggleY = 84, kToggleH = 14;
constexpr int kSliderX = 365, kSliderW = 100, kSliderH = 13, kSliderYs[2] = {80, 94};
Canvas ControlsScreen() {
    Canvas c = Screen("CONTROLS", kSandRamp, false);
    c.Fill(kKeyListX - 2, kKeyListY - 2, kKeyListX + kKeyListW + 2, kKeyListY + kKeyListH + 2,
           static_cast<uint8_t>(kGrey + 4));
    c.Fill(kKeyListX, kKeyListY, kKeyListX + kKeyListW, kKeyListY + kKeyListH, kBlack);
    constexpr int kGap = 6;
    const char* joystick = "JOYSTICK";
    PlatedLabel(c, kToggleX - kGap - Canvas::LabelWidth(joystick, 1), kToggleY + (kToggleH - 5) / 2,
                joystick);
    const char* const sensitivity[2] = {"SENSITIVITY 1", "SENSITIVITY 2"};
    for (int i = 0; i < 2; ++i) {
        const int y = kSliderYs[i];
        PlatedLabel(c, kSliderX - kGap - Canvas::LabelWidth(sensitivity[i], 1), y + (kSliderH - 5) / 2,
                    sensitivity[i]);
        c.Fill(kSliderX, y + kSliderH / 2 - 2, kSliderX + kSliderW, y + kSliderH / 2 + 2, kWhite);
        c.Fill(kSliderX + 1, y + kSliderH / 2 - 1, kSliderX + kSliderW - 1, y + kSliderH / 2 + 1, kBlack);
    }
    return c;
}

struct Stem {
    const char* stem;
    const char* label;
};

bool AddStates(PictureWriter& w, const Stem& b, int width, int height, bool threeStates) {
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (int state = 0; state < 3; ++state) {
        if (!threeStates && state == 1) continue;
        if (!w.Add(std::string(b.stem) + kEndings[state], Face(width, height, b.label, state, 1)))
            return false;
    }
    return true;
}

const Stem kThreeStateButtons[] = {
    {"media\\dibs\\quickstart\\launch", "LAUNCH"},
    {"media\\dibs\\quickstart\\cancel", "CANCEL"},
    {"media\\dibs\\quickstart\\customize", "CUSTOMIZE"},
    {"media\\dibs\\customize\\ok", "OK"},
    {"media\\dibs\\customize\\autobuy", "AUTOBUY"},
    {"media\\dibs\\customize\\cancel", "CANCEL"},
    {"media\\dibs\\opts\\grx\\ok", "OK"},
    {"media\\dibs\\opts\\grx\\cancel", "CANCEL"},
    {"media\\dibs\\selgame\\load", "LOAD"},
    {"media\\dibs\\selgame\\cancel", "CANCEL"},
    {"media\\dibs\\opts\\kbd\\ok", "OK"},
    {"media\\dibs\\opts\\kbd\\restore", "RESTORE"},
    {"media\\dibs\\opts\\kbd\\cancel", "CANCEL"},
};
// Two pictures each: "off" and "on".
const Stem kTwoStateButtons[] = {
    {"media\\dibs\\quickstart\\single", "SINGLE"},
    {"media\\dibs\\quickstart\\multi", "MULTI"},
    {"media\\dibs\\quickstart\\campaign", "CAMPAIGN"},
    {"media\\dibs\\customize\\wraith", "WRAITH"},
    {"media\\dibs\\customize\\tech", "SUPPORT"},
    {"media\\dibs\\customize\\buys", "BUYS"},
    {"media\\dibs\\customize\\map", "MAP"},
};

const char* const kWeaponItems[] = {"wraith", "laser", "heat", "cupid",  "flame", "land", "remote",  "spline",
                                    "mine",   "helix", "mole", "mortar", "hive",  "bfm",  "antimatt"};
const char* const kOffOnWeapons[] = {"mine", "mortar", "hive", "bfm", "antimatt"};
// The earlier build's energy building has pictures of its own.
const char* const kSupportItems[] = {"soldier", "tank",    "aav",   "bomber", "samsite",
                                     "turret",  "citadel", "power", "ksat",   "energy"};
const char* const kBuyItems[] = {"lives", "soldiers", "tanks", "aavs", "bombers"};
// The earlier build names its natives' map option "rabble" and shows five graphics options more.
const char* const kMapItems[] = {"native.bmp", "imperiumup.bmp", "scriptup.bmp", "randomoff.bmp",
                                 "rabble.bmp"};
const char* const kGraphicsItems[] = {"viewoff.bmp",     "horizonoff.bmp", "skyoff.bmp",    "shadowoff.bmp",
                                      "smokeoff.bmp",    "debrisoff.bmp",  "screenoff.bmp", "highresoff.bmp",
                                      "texturesoff.bmp", "lightsoff.bmp",  "glowoff.bmp",   "sphereoff.bmp"};

// What an item's picture says where its file name is not the control's name: the graphics options
// as the list names them (the earlier build's five more among them) and the map options.
struct Caption {
    const char* file;
    const char* caption;
};
const Caption kCaptions[] = {
    {"viewoff.bmp", "FIELD OF VIEW"},
    {"horizonoff.bmp", "HORIZON DISTANCE"},
    {"skyoff.bmp", "BACKGROUND BITMAP"},
    {"shadowoff.bmp", "SHADOWS"},
    {"smokeoff.bmp", "SMOKE LEVEL"},
    {"debrisoff.bmp", "DEBRIS"},
    {"screenoff.bmp", "SCREEN SIZE"},
    {"highresoff.bmp", "HIGH RESOLUTION"},
    {"texturesoff.bmp", "HIGH RES TEXTURE MAP"},
    {"lightsoff.bmp", "DYNAMIC LIGHTS"},
    {"glowoff.bmp", "LASER GLOW"},
    {"sphereoff.bmp", "SPHERE EXPLOSIONS"},
    {"native.bmp", "NATIVES"},
    {"imperiumup.bmp", "IMPERIUM UPGRADES"},
    {"scriptup.bmp", "SCRIPT UPGRADES"},
    {"randomoff.bmp", "RANDOM POWER-UPS"},
    {"rabble.bmp", "NATIVES"},
};

// The words of the caption in lines that fit the width at scale 1.
std::vector<std::string> CaptionLines(const std::string& caption, int width) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < caption.size()) {
        const size_t space = caption.find(' ', at);
        const std::string word =
            caption.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? caption.size() : space + 1;
        if (!lines.empty() && Canvas::LabelWidth((lines.back() + " " + word).c_str(), 1) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

// An item's face: the control's name over a plate, the value written below it by the game. A plain
// item's face is a button's, off or lit.
constexpr int kCaptionX = 4, kCaptionY = 6, kCaptionLineH = 8;
// A captioned item (a graphics or map option) is a dark plate, on which both its caption and the value
// the game writes under it read clearly. It is the size of the spinner's frame it stands in for, so
// that the game copies it pixel for pixel rather than stretched.
Canvas ItemFace(const char* name, bool down) {
    std::string upper(name);
    bool captioned = false;
    for (const Caption& k : kCaptions)
        if (upper == k.file) upper = k.caption, captioned = true;
    const int w = captioned ? kValueFaceWidth : kItemW, h = captioned ? kValueFaceHeight : kItemH;
    Canvas c(w, h, captioned ? kBlack : static_cast<uint8_t>(down ? kBright + 2 : kButtonFaces[kButtonOff]));
    c.Fill(0, 0, w, 1, kWhite);
    c.Fill(0, h - 1, w, h, captioned ? kWhite : kBlack);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (const size_t dot = upper.find('.'); dot != std::string::npos) upper.resize(dot);
    int y = kCaptionY;
    for (const std::string& line : CaptionLines(upper, w - 2 * kCaptionX)) {
        c.Label(kCaptionX, y, line.c_str(), down && !captioned ? kBlack : kText, 1);
        y += kCaptionLineH;
    }
    return c;
}

bool IsOffOn(const char* stem) {
    for (const char* s : kOffOnWeapons)
        if (std::string(s) == stem) return true;
    return std::string(stem) == "ksat";
}

bool AddItems(PictureWriter& w) {
    const std::string weapons = "media\\dibs\\customize\\wraith\\",
                      supports = "media\\dibs\\customize\\supports\\";
    for (const char* stem : kWeaponItems) {
        const bool offOn = IsOffOn(stem);
        if (!w.Add(weapons + stem + (offOn ? "off.bmp" : "up.bmp"), ItemFace(stem, false)) ||
            !w.Add(weapons + stem + (offOn ? "on.bmp" : "down.bmp"), ItemFace(stem, true)))
            return false;
    }
    for (const char* stem : kSupportItems) {
        const bool offOn = IsOffOn(stem);
        if (!w.Add(supports + stem + (offOn ? "off.bmp" : "up.bmp"), ItemFace(stem, false)) ||
            !w.Add(supports + stem + (offOn ? "on.bmp" : "down.bmp"), ItemFace(stem, true)))
            return false;
    }
    for (const char* stem : kBuyItems)
        if (!w.Add(std::string("media\\dibs\\customize\\buys\\") + stem + "up.bmp", ItemFace(stem, false)))
            return false;
    for (const char* file : kMapItems)
        if (!w.Add(std::string("media\\dibs\\customize\\maps\\") + file, ItemFace(file, false))) return false;
    for (const char* file : kGraphicsItems)
        if (!w.Add(std::string("media\\dibs\\opts\\grx\\") + file, ItemFace(file, false))) return false;
    return true;
}

// An arrow on the panel's face, which it stands on: the earlier build draws a button's picture whole,
// without a see-through colour. Its first and last rows stay the face: Halvoren keys the picture by
// its top-left pixel, which the tip of an arrow pointing right would take otherwise.
Canvas Arrow(int w, int h, bool left, uint8_t colour) {
    Canvas c(w, h, kPanelFace);
    for (int y = 1; y < h - 1; ++y) {
        const int reach = (y < h / 2 ? y : h - 1 - y) * w / (h / 2 + 1);
        if (left)
            c.Fill(w - 1 - reach, y, w, y + 1, colour);
        else
            c.Fill(0, y, reach + 1, y + 1, colour);
    }
    return c;
}

} // namespace

bool AddPanelPictures(PackWriter& pack, const plat::PaletteEntry* palette, const fs::path& scratch) {
    PictureWriter w(pack, palette, scratch);
    struct Full {
        const char* path;
        const char* title;
        uint8_t ramp;
        bool dim;
    } screens[] = {
        {"media\\dibs\\quickstart\\quickstart.bmp", "QUICK START", kGreenRamp, false},
        {"media\\dibs\\quickstart\\quickstartdim.bmp", "QUICK START", kGreenRamp, true},
        {"media\\dibs\\opts\\optionsdim.bmp", "OPTIONS", kSandRamp, true},
        {"media\\dibs\\selgame\\selectgame.bmp", "SELECT GAME", kBlueRamp, false},
        {"media\\dibs\\debrief\\debrief2.bmp", "LESSON OVER", kRedRamp, false},
    };
    for (const Full& s : screens)
        if (!w.Add(s.path, Screen(s.title, s.ramp, s.dim))) return false;
    if (!w.Add("media\\dibs\\debrief\\debrief.bmp", DebriefScreen()) ||
        !w.Add("media\\dibs\\opts\\kbd\\keyboard.bmp", ControlsScreen()))
        return false;
    if (!w.Add("media\\dibs\\customize\\customize1.bmp", Panel(kPanelW, kPanelH, "CUSTOMIZE")) ||
        !w.Add("media\\dibs\\opts\\grx\\graphics.bmp", Panel(kPanelW, kPanelH, "GRAPHICS")) ||
        !w.Add("media\\dibs\\opts\\sound\\sound.bmp", Panel(kPanelW + 40, kPanelH, "SOUND")))
        return false;
    for (const Stem& b : kThreeStateButtons)
        if (!AddStates(w, b, kSmallW, kSmallH, true)) return false;
    for (const Stem& b : kTwoStateButtons)
        if (!AddStates(w, b, 84, kSmallH, false)) return false;
    for (const char* folder : {"media\\dibs\\customize\\", "media\\dibs\\opts\\grx\\"}) {
        const std::string f(folder);
        if (!w.Add(f + "leftarrowoff.bmp", Arrow(14, 60, true, kGrey + 8)) ||
            !w.Add(f + "leftarrowon.bmp", Arrow(14, 60, true, kBright + 6)) ||
            !w.Add(f + "rightarrowoff.bmp", Arrow(14, 60, false, kGrey + 8)) ||
            !w.Add(f + "rightarrowon.bmp", Arrow(14, 60, false, kBright + 6)))
            return false;
    }
    if (!w.Add("media\\dibs\\customize\\upoff.bmp", Face(16, 12, "+", 0, 1)) ||
        !w.Add("media\\dibs\\customize\\downoff.bmp", Face(16, 12, "-", 0, 1)) ||
        !w.Add("media\\dibs\\opts\\sound\\upbutton.bmp", Face(24, 24, "", 0, 1)) ||
        !w.Add("media\\dibs\\opts\\sound\\downbutton.bmp", Face(24, 24, "", 2, 1)) ||
        !w.Add("media\\dibs\\opts\\sound\\uparrow.bmp", Face(16, 16, "+", 0, 1)) ||
        !w.Add("media\\dibs\\opts\\sound\\downarrow.bmp", Face(16, 16, "-", 0, 1)) ||
        !w.Add("media\\dibs\\opts\\sound\\blueknob.bmp", Canvas(27, 10, kBlueRamp + 6)) ||
        !w.Add("media\\dibs\\opts\\sound\\greenknob.bmp", Canvas(27, 10, kGreenRamp + 6)) ||
        !w.Add("media\\dibs\\opts\\kbd\\upbutton.bmp", Face(24, 14, "", 0, 1)) ||
        !w.Add("media\\dibs\\opts\\kbd\\downbutton.bmp", Face(24, 14, "", 2, 1)) ||
        !w.Add("media\\dibs\\opts\\kbd\\knob.bmp", Canvas(8, 13, kBright + 6)) ||
        !w.Add("media\\dibs\\debrief\\boxes.bmp", StatRow()) ||
        !w.Add("media\\dibs\\debrief\\kills.bmp", Face(84, kSmallH, "KILLS", 0, 1)) ||
        !w.Add("media\\dibs\\debrief\\losses.bmp", Face(84, kSmallH, "LOSSES", 2, 1)) ||
        !w.Add("media\\dibs\\debrief\\missionaccom.bmp", Face(220, 30, "MISSION ACCOMPLISHED", 1, 1)) ||
        !w.Add("media\\dibs\\debrief\\missionabort.bmp", Face(220, 30, "MISSION ABORTED", 0, 1)) ||
        !w.Add("media\\dibs\\debrief\\missionfail.bmp", Face(220, 30, "MISSION FAILED", 2, 1)))
        return false;
    return AddItems(w);
}

bool VerifyPanelPictures() {
    struct Check {
        const char* path;
        int32_t width, height;
    } checks[] = {{"media\\dibs\\quickstart\\quickstartdim.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\customize\\customize1.bmp", kPanelW, kPanelH},
                  {"media\\dibs\\customize\\wraith\\antimattoff.bmp", kItemW, kItemH},
                  {"media\\dibs\\customize\\supports\\energydown.bmp", kItemW, kItemH},
                  {"media\\dibs\\customize\\maps\\rabble.bmp", kValueFaceWidth, kValueFaceHeight},
                  {"media\\dibs\\opts\\grx\\sphereoff.bmp", kValueFaceWidth, kValueFaceHeight},
                  {"media\\dibs\\customize\\okroll.bmp", kSmallW, kSmallH},
                  {"media\\dibs\\debrief\\boxes.bmp", kStatRowW, kStatRowH}};
    for (const Check& c : checks) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (!ReadBmpImage(&w, &h, &pixels, c.path) || w != c.width || h != c.height) {
            std::fprintf(stderr, "datagen: %s does not read back as %d x %d\n", c.path, c.width, c.height);
            return false;
        }
        GameFree(pixels);
    }
    return true;
}
