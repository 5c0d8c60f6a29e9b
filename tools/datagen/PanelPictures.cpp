#include "PanelPictures.h"

#include <cctype>
#include <cstdio>
#include <span>
#include <string>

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

// What an item's picture shows beside its name: a small sign of what is bought or set.
enum class Sign { None, Tank, Missile, Gun, Mine, Cross, Disc, Soldier, Craft, Building, Script, Chance };

struct Item {
    const char* stem; // or the file's name, for the pictures named whole
    Sign sign;
};

const Item kWeaponItems[] = {
    {"wraith", Sign::Tank},  {"laser", Sign::Gun},     {"heat", Sign::Missile},  {"cupid", Sign::Missile},
    {"flame", Sign::Gun},    {"land", Sign::Mine},     {"remote", Sign::Cross},  {"spline", Sign::Gun},
    {"mine", Sign::Mine},    {"helix", Sign::Missile}, {"mole", Sign::Missile},  {"mortar", Sign::Gun},
    {"hive", Sign::Missile}, {"bfm", Sign::Missile},   {"antimatt", Sign::Disc},
};
const char* const kOffOnWeapons[] = {"mine", "mortar", "hive", "bfm", "antimatt"};
// The earlier build's energy building has pictures of its own.
const Item kSupportItems[] = {
    {"soldier", Sign::Soldier},  {"tank", Sign::Tank},        {"aav", Sign::Craft},
    {"bomber", Sign::Craft},     {"samsite", Sign::Building}, {"turret", Sign::Building},
    {"citadel", Sign::Building}, {"power", Sign::Building},   {"ksat", Sign::Building},
    {"energy", Sign::Building},
};
const Item kBuyItems[] = {
    {"lives", Sign::Tank}, {"soldiers", Sign::Soldier}, {"tanks", Sign::Tank},
    {"aavs", Sign::Craft}, {"bombers", Sign::Craft},
};
// The earlier build names its natives' map option "rabble" and shows five graphics options more.
const Item kMapItems[] = {
    {"native.bmp", Sign::Soldier},   {"imperiumup.bmp", Sign::Building}, {"scriptup.bmp", Sign::Script},
    {"randomoff.bmp", Sign::Chance}, {"rabble.bmp", Sign::Soldier},
};
const char* const kGraphicsItems[] = {"viewoff.bmp",     "horizonoff.bmp", "skyoff.bmp",    "shadowoff.bmp",
                                      "smokeoff.bmp",    "debrisoff.bmp",  "screenoff.bmp", "highresoff.bmp",
                                      "texturesoff.bmp", "lightsoff.bmp",  "glowoff.bmp",   "sphereoff.bmp"};
// Each set's signs in a colour of its own, bright on the black face: the Wraith's weapons red, the
// supports green, the units bought blue, the map options sand.
constexpr uint8_t kWeaponSign = kRedRamp + 13, kSupportSign = kGreenRamp + 13, kBuySign = kBlueRamp + 14,
                  kMapSign = kSandRamp + 13;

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

// A disc of the radius round (cx, cy).
void FillDisc(Canvas& c, int cx, int cy, int radius, uint8_t colour) {
    for (int dy = -radius; dy <= radius; ++dy) {
        int half = 0;
        while ((half + 1) * (half + 1) + dy * dy <= radius * radius) ++half;
        c.Fill(cx - half, cy + dy, cx + half + 1, cy + dy + 1, colour);
    }
}

// The sign in the 40 x 17 box at (kSignX, kSignY), between the caption and the value: its rectangles
// (left, top, right, bottom within the box), then the round and slanted parts some signs have.
constexpr int kSignX = 6, kSignY = 23;
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kTankBoxes[] = {{2, 12, 34, 17}, {6, 7, 30, 12}, {12, 2, 22, 7}, {22, 3, 38, 5}};
constexpr Box kMissileBoxes[] = {{6, 7, 32, 10}, {32, 8, 36, 9}, {4, 3, 9, 7}, {4, 10, 9, 14}};
constexpr Box kGunBoxes[] = {{2, 4, 14, 11}, {4, 11, 8, 16}, {14, 6, 32, 9}, {33, 4, 35, 11}};
constexpr Box kMineBoxes[] = {{17, 1, 19, 17}, {10, 8, 26, 10}};
constexpr Box kCrossBoxes[] = {{15, 1, 21, 17}, {10, 6, 26, 12}};
constexpr Box kSoldierBoxes[] = {
    {16, 0, 20, 4}, {12, 5, 24, 7}, {15, 5, 21, 11}, {15, 11, 17, 17}, {19, 11, 21, 17}};
constexpr Box kCraftBoxes[] = {{4, 7, 34, 10}, {16, 1, 22, 16}, {4, 4, 7, 13}};
constexpr Box kBuildingBoxes[] = {{8, 8, 28, 17}};
constexpr Box kScriptBoxes[] = {{10, 1, 28, 17}};

std::span<const Box> SignBoxes(Sign sign) {
    switch (sign) {
    case Sign::Tank:
        return kTankBoxes;
    case Sign::Missile:
        return kMissileBoxes;
    case Sign::Gun:
        return kGunBoxes;
    case Sign::Mine:
        return kMineBoxes;
    case Sign::Cross:
        return kCrossBoxes;
    case Sign::Soldier:
        return kSoldierBoxes;
    case Sign::Craft:
        return kCraftBoxes;
    case Sign::Building:
        return kBuildingBoxes;
    case Sign::Script:
        return kScriptBoxes;
    default:
        return {};
    }
}

void DrawSign(Canvas& c, Sign sign, uint8_t colour) {
    const int x = kSignX, y = kSignY;
    for (const Box& b : SignBoxes(sign)) c.Fill(x + b.x0, y + b.y0, x + b.x1, y + b.y1, colour);
    switch (sign) {
    case Sign::Mine: // the spikes through a disc
        FillDisc(c, x + 18, y + 9, 5, colour);
        break;
    case Sign::Disc: // a ring
        FillDisc(c, x + 18, y + 9, 8, colour);
        FillDisc(c, x + 18, y + 9, 3, kBlack);
        break;
    case Sign::Building: // a roof over the walls, a dark door
        for (int row = 0; row < 7; ++row)
            c.Fill(x + 12 - row, y + 1 + row, x + 24 + row, y + 2 + row, colour);
        c.Fill(x + 16, y + 12, x + 20, y + 17, kBlack);
        break;
    case Sign::Script: // the page's lines
        for (int line = 0; line < 4; ++line)
            c.Fill(x + 12, y + 3 + 4 * line, x + 26, y + 4 + 4 * line, kBlack);
        break;
    case Sign::Chance: // a diamond
        for (int row = 0; row < 17; ++row) {
            const int half = row < 8 ? row : 16 - row;
            c.Fill(x + 18 - half, y + row, x + 19 + half, y + row + 1, colour);
        }
        break;
    default:
        break;
    }
}

// An item's face: the value button's face with the item's name (its caption, for the items named
// otherwise), and below the name the item's sign.
Canvas ItemFace(const char* name, Sign sign, uint8_t signColour, bool lit, uint8_t ink) {
    std::string upper(name);
    for (const Caption& k : kCaptions)
        if (upper == k.file) upper = k.caption;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (const size_t dot = upper.find('.'); dot != std::string::npos) upper.resize(dot);
    Canvas c = ValueFace(upper, ink, lit);
    DrawSign(c, sign, signColour);
    return c;
}

bool IsOffOn(const char* stem) {
    for (const char* s : kOffOnWeapons)
        if (std::string(s) == stem) return true;
    return std::string(stem) == "ksat";
}

// A picture for the pointer's absence and one for its presence, "up" and "down" (or "off" and "on").
bool AddUpDown(PictureWriter& w, const std::string& folder, const Item& item, uint8_t signColour,
               uint8_t ink) {
    const bool offOn = IsOffOn(item.stem);
    return w.Add(folder + item.stem + (offOn ? "off.bmp" : "up.bmp"),
                 ItemFace(item.stem, item.sign, signColour, false, ink)) &&
           w.Add(folder + item.stem + (offOn ? "on.bmp" : "down.bmp"),
                 ItemFace(item.stem, item.sign, signColour, true, ink));
}

bool AddItems(PictureWriter& w, uint8_t ink) {
    for (const Item& item : kWeaponItems)
        if (!AddUpDown(w, "media\\dibs\\customize\\wraith\\", item, kWeaponSign, ink)) return false;
    for (const Item& item : kSupportItems)
        if (!AddUpDown(w, "media\\dibs\\customize\\supports\\", item, kSupportSign, ink)) return false;
    for (const Item& item : kBuyItems)
        if (!w.Add(std::string("media\\dibs\\customize\\buys\\") + item.stem + "up.bmp",
                   ItemFace(item.stem, item.sign, kBuySign, false, ink)))
            return false;
    for (const Item& item : kMapItems)
        if (!w.Add(std::string("media\\dibs\\customize\\maps\\") + item.stem,
                   ItemFace(item.stem, item.sign, kMapSign, false, ink)))
            return false;
    for (const char* file : kGraphicsItems)
        if (!w.Add(std::string("media\\dibs\\opts\\grx\\") + file, ItemFace(file, Sign::None, 0, false, ink)))
            return false;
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
    // The items' names in the colour the game writes a plain spinner's label and value in.
    return AddItems(w, ValueInk(palette));
}

bool VerifyPanelPictures() {
    struct Check {
        const char* path;
        int32_t width, height;
    } checks[] = {{"media\\dibs\\quickstart\\quickstartdim.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\customize\\customize1.bmp", kPanelW, kPanelH},
                  {"media\\dibs\\customize\\wraith\\antimattoff.bmp", kValueFaceWidth, kValueFaceHeight},
                  {"media\\dibs\\customize\\supports\\energydown.bmp", kValueFaceWidth, kValueFaceHeight},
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
