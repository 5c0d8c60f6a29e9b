#include "NetworkScreenPictures.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ButtonFace.h"
#include "Canvas.h"
#include "PictureWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint8_t kBlack = 0, kText = 253, kKey = 254, kWhite = 255;
constexpr uint8_t kGreyBase = 144;   // the interface greys, 144-159
constexpr uint8_t kBrightBase = 160; // the bright band, 160-175
constexpr uint8_t kGreenRamp = 32, kBlueRamp = 48;
constexpr uint8_t kWell = 241;  // the dark navy behind a list or a typed line
constexpr uint8_t kStrip = 243; // a player's row
constexpr uint8_t kFrame = kGreyBase + 12;
constexpr int kCaptionScale = 2, kTitleScale = 5, kTitleY = 40;

// Where the screens put their controls (the front end's own places), and the wells drawn round them.
struct Well {
    int x0, y0, x1, y1;
    const char* caption; // above the well; empty for none
    uint8_t face = kWell;
};

const Well kConnectionWells[] = {
    {96, 170, 344, 191, "PLAYER NAME"},
    {97, 236, 545, 312, "CONNECTION"},
};
const Well kAvailableWells[] = {
    {96, 204, 544, 282, "GAMES FOUND"},
};
// The host's level drop-down shows its choice at 98, 129 (108 x 18) with its 16-pixel handle at 208, 129,
// on black, where the level names read in the game's greens; its list drops below over a box of its own.
const Well kSetupWells[] = {
    {96, 127, 226, 149, "LEVEL", kBlack},
    {246, 123, 548, 253, "MISSION"},
};
constexpr int kSlotRows = 4, kFirstRowY = 263, kRowStep = 29;
constexpr int kRowLeft = 92, kRowRight = 548, kLineLeft = 263;

struct Button {
    const char* stem; // without its state ending
    const char* label;
};

const Button kButtons[] = {
    {"media\\dibs\\mp\\playconn\\create", "CREATE"},  {"media\\dibs\\mp\\playconn\\join", "JOIN"},
    {"media\\dibs\\mp\\playconn\\cancel", "CANCEL"},  {"media\\dibs\\mp\\available\\join", "JOIN"},
    {"media\\dibs\\mp\\available\\cancel", "CANCEL"}, {"media\\dibs\\mp\\setup\\launch", "LAUNCH"},
    {"media\\dibs\\mp\\setup\\cancel", "CANCEL"},     {"media\\dibs\\mp\\setup\\customize", "CUSTOMIZE"},
};

constexpr int kHandleW = 14, kHandleH = 24;
constexpr int kDropW = 16, kDropH = 16;
// The box behind the dropped list: the list is 123 x 248 and opens 4 pixels right of the box and 2 below
// its top, so the box is that much larger to hold it whole (handle and all).
constexpr int kMissionBoxW = 127, kMissionBoxH = 250;
// The punt box's buttons write their captions on plates of colour 248, which the set-up screen's palette
// makes near-black: their olive and green read on it. The box's face is the same plate.
constexpr uint8_t kCaptionPlate = 248;
constexpr plat::PaletteEntry kCaptionPlateColour{8, 8, 16, 0};
// The punt box frames its three 60 x 15 buttons, which the set-up screen puts 10 pixels in from its
// left and top edges, 20 pixels apart.
constexpr int kPuntBoxW = 80, kPuntBoxH = 72;
constexpr int kPuntButtonW = 10, kPuntButtonH = 13;

void Framed(Canvas& c, int x0, int y0, int x1, int y1, uint8_t face) {
    c.Fill(x0 - 2, y0 - 2, x1 + 2, y1 + 2, kFrame);
    c.Fill(x0, y0, x1, y1, face);
}

template <size_t N> Canvas Background(const char* title, uint8_t ramp, const Well (&wells)[N]) {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        c.Fill(0, y, kScreenW, y + 1, static_cast<uint8_t>(ramp + 2 + y * 8 / kScreenH));
    c.CentredLabel(kTitleY, title, kText, kTitleScale);
    for (const Well& w : wells) {
        Framed(c, w.x0, w.y0, w.x1, w.y1, w.face);
        c.Label(w.x0 + 2, w.y0 - 14, w.caption, kText, kCaptionScale);
    }
    return c;
}

// The set-up screen: the level list and the mission's text side by side, then a strip for each of the
// four players (name, punt mark, ready toggle and message line), and the buttons below.
Canvas SetupBackground() {
    Canvas c = Background("NETWORK GAME", kGreenRamp, kSetupWells);
    for (int i = 0; i < kSlotRows; ++i) {
        const int y = kFirstRowY + kRowStep * i;
        Framed(c, kRowLeft, y - 4, kRowRight, y + 19, kStrip);
        c.Fill(kLineLeft, y - 1, kRowRight - 4, y + 16, kWell);
    }
    return c;
}

// The network screens' buttons have edges two pixels thick.
Canvas ButtonPicture(int w, int h, const char* label, int state, int scale) {
    return ButtonFace({w, h, scale, 2}, label, state);
}

// The ready toggle: released it is a button reading "READY"; pressed it lights green round its label's
// plate.
Canvas ReadyPicture(int state) {
    Canvas c = ButtonPicture(kReadyWidth, kReadyHeight, "READY", state, 2);
    if (state < 2) return c;
    c.Fill(0, 2, kReadyWidth, kReadyHeight - 2, static_cast<uint8_t>(kGreenRamp + 10));
    PlatedLabel(c, (kReadyWidth - Canvas::LabelWidth("READY", 2)) / 2 + 1, (kReadyHeight - 10) / 2 + 1,
                "READY", 2);
    return c;
}

Canvas Plain(int w, int h, uint8_t face) {
    Canvas c(w, h, kFrame);
    c.Fill(1, 1, w - 1, h - 1, face);
    return c;
}

// A small arrow pointing down, for the level list's handle.
Canvas DropHandle() {
    Canvas c = Plain(kDropW, kDropH, static_cast<uint8_t>(kGreyBase + 6));
    for (int row = 0; row < 6; ++row) c.Fill(3 + row, 5 + row, kDropW - 3 - row, 6 + row, kText);
    return c;
}

// The game keys these pictures by their top-left pixel: their corners are the transparent colour.
void KeyedCorners(Canvas& c, int w, int h) {
    for (int y : {0, h - 1})
        for (int x : {0, w - 1}) c.Fill(x, y, x + 1, y + 1, kKey);
}

// The punt mark beside a player's name: a cross on red.
Canvas PuntButton() {
    Canvas c = Plain(kPuntButtonW, kPuntButtonH, 16 + 9);
    for (int i = 0; i < 7; ++i) {
        c.Fill(1 + i, 3 + i, 2 + i, 4 + i, kWhite);
        c.Fill(kPuntButtonW - 2 - i, 3 + i, kPuntButtonW - 1 - i, 4 + i, kWhite);
    }
    KeyedCorners(c, kPuntButtonW, kPuntButtonH);
    return c;
}

Canvas PuntBox() {
    Canvas c = Plain(kPuntBoxW, kPuntBoxH, kCaptionPlate);
    c.Label(10, 3, "PLAYER", kText, 1);
    KeyedCorners(c, kPuntBoxW, kPuntBoxH);
    return c;
}

} // namespace

bool AddNetworkScreenPictures(PackWriter& pack, const plat::PaletteEntry* palette, const fs::path& scratch) {
    PictureWriter w(pack, palette, scratch);
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (const Button& b : kButtons)
        for (int state = 0; state < 3; ++state)
            if (!w.Add(std::string(b.stem) + kEndings[state],
                       ButtonPicture(kNetButtonWidth, kNetButtonHeight, b.label, state, 2)))
                return false;
    const char* const readyNames[3] = {"media\\dibs\\mp\\setup\\readyoff.bmp",
                                       "media\\dibs\\mp\\setup\\readyroll.bmp",
                                       "media\\dibs\\mp\\setup\\readyon.bmp"};
    for (int state = 0; state < 3; ++state)
        if (!w.Add(readyNames[state], ReadyPicture(state))) return false;
    const Canvas handle = Plain(kHandleW, kHandleH, static_cast<uint8_t>(kBrightBase + 4));
    // The set-up screen's palette is the game's own (its pictures are drawn in it) but for the captions'
    // plate.
    const Canvas dot(1, 1, 0);
    plat::PaletteEntry setupColours[256];
    std::copy(palette, palette + 256, setupColours);
    setupColours[kCaptionPlate] = kCaptionPlateColour;
    PictureWriter setupPalette(pack, setupColours, scratch);
    return w.Add("media\\dibs\\mp\\playconn\\playconn.bmp",
                 Background("CONNECT", kBlueRamp, kConnectionWells)) &&
           w.Add("media\\dibs\\mp\\available\\availgames.bmp",
                 Background("AVAILABLE GAMES", kBlueRamp, kAvailableWells)) &&
           w.Add("media\\dibs\\mp\\setup\\multisetup.bmp", SetupBackground()) &&
           w.Add("media\\dibs\\mp\\playconn\\scrollhandle.bmp", handle) &&
           w.Add("media\\dibs\\mp\\setup\\scrollhandle.bmp", handle) &&
           w.Add("media\\dibs\\mp\\setup\\drophandleoff.bmp", DropHandle()) &&
           w.Add("media\\dibs\\mp\\setup\\largemissionbox.bmp", Plain(kMissionBoxW, kMissionBoxH, kBlack)) &&
           w.Add("media\\dibs\\mp\\setup\\puntbox.bmp", PuntBox()) &&
           w.Add("media\\dibs\\mp\\setup\\puntbutton.bmp", PuntButton()) &&
           setupPalette.Add("media\\palettes\\mpsetuppal.bmp", dot);
}

bool VerifyNetworkScreenPictures() {
    struct Check {
        const char* path;
        int32_t width, height;
    } checks[] = {{"media\\dibs\\mp\\playconn\\playconn.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\mp\\playconn\\createoff.bmp", kNetButtonWidth, kNetButtonHeight},
                  {"media\\dibs\\mp\\playconn\\scrollhandle.bmp", kHandleW, kHandleH},
                  {"media\\dibs\\mp\\available\\availgames.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\mp\\available\\cancelroll.bmp", kNetButtonWidth, kNetButtonHeight},
                  {"media\\dibs\\mp\\setup\\multisetup.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\mp\\setup\\launchoff.bmp", kNetButtonWidth, kNetButtonHeight},
                  {"media\\dibs\\mp\\setup\\customizeon.bmp", kNetButtonWidth, kNetButtonHeight},
                  {"media\\dibs\\mp\\setup\\readyoff.bmp", kReadyWidth, kReadyHeight},
                  {"media\\dibs\\mp\\setup\\readyon.bmp", kReadyWidth, kReadyHeight},
                  {"media\\dibs\\mp\\setup\\puntbox.bmp", kPuntBoxW, kPuntBoxH},
                  {"media\\dibs\\mp\\setup\\puntbutton.bmp", kPuntButtonW, kPuntButtonH},
                  {"media\\dibs\\mp\\setup\\drophandleoff.bmp", kDropW, kDropH},
                  {"media\\dibs\\mp\\setup\\largemissionbox.bmp", kMissionBoxW, kMissionBoxH},
                  {"media\\dibs\\mp\\setup\\scrollhandle.bmp", kHandleW, kHandleH},
                  {"media\\palettes\\mpsetuppal.bmp", 1, 1}};
    for (const Check& c : checks) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (!ReadBmpImage(&w, &h, &pixels, c.path) || w != c.width || h != c.height) {
            std::fprintf(stderr, "datagen: %s does not read back as %d x %d\n", c.path, c.width, c.height);
            if (pixels) GameFree(pixels);
            return false;
        }
        GameFree(pixels);
    }
    return true;
}
