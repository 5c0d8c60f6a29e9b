#include "PanelPictures.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PictureWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint8_t kBlack = 0, kText = 253, kKey = 254, kWhite = 255;
constexpr uint8_t kGrey = 144, kBright = 160;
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

// A framed face with a label: off grey, roll bright, on pressed in.
Canvas Face(int w, int h, const char* label, int state, int scale) {
    const uint8_t face[3] = {static_cast<uint8_t>(kGrey + 6), static_cast<uint8_t>(kBright + 4),
                             static_cast<uint8_t>(kGrey + 2)};
    Canvas c(w, h, face[state]);
    c.Fill(0, 0, w, 1, state == 2 ? kBlack : kWhite);
    c.Fill(0, h - 1, w, h, state == 2 ? kWhite : kBlack);
    const int shift = state == 2 ? 1 : 0;
    c.Label((w - Canvas::LabelWidth(label, scale)) / 2 + shift, (h - 7 * scale) / 2 + shift, label,
            state == 1 ? kBlack : kText, scale);
    return c;
}

// A panel: a framed plate on the transparent colour.
Canvas Panel(int w, int h, const char* title) {
    Canvas c(w, h, kKey);
    c.Fill(0, 0, w, h, static_cast<uint8_t>(kGrey + 3));
    c.Fill(2, 2, w - 2, h - 2, static_cast<uint8_t>(kGrey + 1));
    c.Label(8, 6, title, kText, 2);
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

// An item's face: its name over a plate, the value written below it by the game.
Canvas ItemFace(const char* name, bool down) {
    Canvas c(kItemW, kItemH, static_cast<uint8_t>(down ? kBright + 2 : kGrey + 5));
    c.Fill(0, 0, kItemW, 1, kWhite);
    c.Fill(0, kItemH - 1, kItemW, kItemH, kBlack);
    std::string upper(name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (const size_t dot = upper.find('.'); dot != std::string::npos) upper.resize(dot);
    c.Label(4, 6, upper.c_str(), down ? kBlack : kText, 1);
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

Canvas Arrow(int w, int h, bool left, uint8_t colour) {
    Canvas c(w, h, kKey);
    for (int y = 0; y < h; ++y) {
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
        {"media\\dibs\\debrief\\debrief.bmp", "DEBRIEFING", kRedRamp, false},
        {"media\\dibs\\debrief\\debrief2.bmp", "LESSON OVER", kRedRamp, false},
        {"media\\dibs\\opts\\kbd\\keyboard.bmp", "CONTROLS", kSandRamp, false},
    };
    for (const Full& s : screens)
        if (!w.Add(s.path, Screen(s.title, s.ramp, s.dim))) return false;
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
        !w.Add("media\\dibs\\debrief\\boxes.bmp", Face(430, 44, "", 0, 1)) ||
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
                  {"media\\dibs\\customize\\maps\\rabble.bmp", kItemW, kItemH},
                  {"media\\dibs\\opts\\grx\\sphereoff.bmp", kItemW, kItemH},
                  {"media\\dibs\\customize\\okroll.bmp", kSmallW, kSmallH},
                  {"media\\dibs\\debrief\\boxes.bmp", 430, 44}};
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
