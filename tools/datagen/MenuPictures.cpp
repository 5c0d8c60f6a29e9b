#include "MenuPictures.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "ButtonFace.h"
#include "Canvas.h"
#include "PictureWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
// The gear's frames set how far the sliding panels come in (18 pixels a frame from x 659): thirty
// bring the 500-pixel panels to rest at x 119, wholly on the screen with their buttons in reach.
constexpr int kGearFrames = 30, kGearSize = 64;
constexpr uint8_t kBlack = 0, kText = 253, kKey = 254;
constexpr uint8_t kGreyBase = 144;   // the interface greys, 144-159
constexpr uint8_t kBrightBase = 160; // the bright band, 160-175
constexpr uint8_t kBlueRamp = 48, kGreenRamp = 32, kRedRamp = 16, kSandRamp = 64;

struct Button {
    const char* stem; // without its state ending
    const char* label;
};

const Button kButtons[] = {
    {"media\\dibs\\mainmenu\\single", "SINGLE PLAYER"},
    {"media\\dibs\\mainmenu\\multi", "MULTIPLAYER"},
    {"media\\dibs\\mainmenu\\options", "OPTIONS"},
    {"media\\dibs\\mainmenu\\credits", "CREDITS"},
    {"media\\dibs\\mainmenu\\exit", "EXIT"},
    {"media\\dibs\\single\\quick", "QUICK START"},
    {"media\\dibs\\single\\new", "NEW CAMPAIGN"},
    {"media\\dibs\\single\\playdemo", "PLAY DEMO"},
    {"media\\dibs\\single\\load", "LOAD GAME"},
    {"media\\dibs\\single\\main", "MAIN MENU"},
    {"media\\dibs\\opts\\graphics", "GRAPHICS"},
    {"media\\dibs\\opts\\controls", "CONTROLS"},
    {"media\\dibs\\opts\\sound", "SOUND"},
    {"media\\dibs\\training\\train1", "TRAINING 1"},
    {"media\\dibs\\training\\train2", "TRAINING 2"},
    {"media\\dibs\\training\\train3", "TRAINING 3"},
    {"media\\dibs\\training\\mission1", "MISSION 1"},
    {"media\\dibs\\training\\cancel", "CANCEL"},
    // The earlier build's remapping button and its training menu's help.
    {"media\\dibs\\opts\\keyboard", "KEYBOARD"},
    {"media\\dibs\\training\\help", "HELP"},
};

// A full-screen background: bands down a ramp, a frame round the button column, and its title. The
// column's lines lie above the first button (y 137) and below the last: the fifth ends at y 399, the
// earlier build's sixth on the training menu, help, at 453.
constexpr int kColumnTop = 120, kBelowFiveButtons = 410, kBelowSixButtons = 456, kLineH = 4;
struct Screen {
    const char* path;
    const char* title;
    uint8_t ramp;
    int columnBottom = kBelowFiveButtons;
};

const Screen kScreens[] = {
    {"media\\dibs\\mainmenu\\mainmenu.bmp", "MAIN MENU", kBlueRamp},
    {"media\\dibs\\single\\singleplay.bmp", "SINGLE PLAYER", kGreenRamp},
    {"media\\dibs\\opts\\options.bmp", "OPTIONS", kSandRamp},
    {"media\\dibs\\training\\demo.bmp", "TRAINING", kRedRamp, kBelowSixButtons},
    {"media\\dibs\\intros\\logoJyx.bmp", "PUBLISHER", kGreenRamp},
    {"media\\dibs\\intros\\logobrastel.bmp", "DEVELOPER", kRedRamp},
    {"media\\dibs\\intros\\titlescreen.bmp", "HALVOREN", kBlueRamp},
    {"media\\dibs\\opts\\credits\\credits.bmp", "CREDITS", kSandRamp},
    {"media\\dibs\\debrief\\brief.bmp", "BRIEFING", kGreenRamp},
    {"media\\dibs\\training\\train1bkg.bmp", "LESSON 1", kRedRamp},
    {"media\\dibs\\training\\train2bkg.bmp", "LESSON 2", kRedRamp},
    {"media\\dibs\\training\\train3bkg.bmp", "LESSON 3", kRedRamp},
    {"media\\dibs\\intros\\slide1.bmp", "THANK YOU FOR PLAYING", kBlueRamp},
    {"media\\dibs\\intros\\slide2.bmp", "THE CITADELS", kGreenRamp},
    {"media\\dibs\\intros\\slide3.bmp", "THE IMPERIUM", kRedRamp},
    {"media\\dibs\\intros\\slide4.bmp", "THE WRAITH", kSandRamp},
    {"media\\dibs\\intros\\slide5.bmp", "SEE YOU AGAIN", kBlueRamp},
};

const char* const kPalettes[] = {
    "media\\palettes\\logoJyxpal.bmp",   "media\\palettes\\logobrastelpal.bmp",
    "media\\palettes\\creditspal.bmp",   "media\\palettes\\debriefpal.bmp",
    "media\\palettes\\train1bkgpal.bmp", "media\\palettes\\train2bkgpal.bmp",
    "media\\palettes\\train3bkgpal.bmp", "media\\palettes\\slide1pal.bmp",
    "media\\palettes\\slide2pal.bmp",    "media\\palettes\\slide3pal.bmp",
    "media\\palettes\\slide4pal.bmp",    "media\\palettes\\slide5pal.bmp",
};

Canvas Background(const Screen& s) {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        c.Fill(0, y, kScreenW, y + 1, static_cast<uint8_t>(s.ramp + 2 + y * 8 / kScreenH));
    c.Fill(110, kColumnTop, 390, kColumnTop + kLineH, static_cast<uint8_t>(kGreyBase + 12));
    c.Fill(110, s.columnBottom, 390, s.columnBottom + kLineH, static_cast<uint8_t>(kGreyBase + 12));
    c.CentredLabel(40, s.title, kText, 6);
    return c;
}

// The credits' background: the window the game scrolls the names through is dark and plain, so
// that both the role titles' dark green and the names' light olive read on it, framed just outside.
constexpr int kCreditsLeft = 116, kCreditsTop = 147, kCreditsRight = 525, kCreditsBottom = 395;
constexpr int kCreditsFrame = 3;
Canvas CreditsBackground(const Screen& s) {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        c.Fill(0, y, kScreenW, y + 1, static_cast<uint8_t>(s.ramp + 2 + y * 8 / kScreenH));
    c.Fill(kCreditsLeft - kCreditsFrame, kCreditsTop - kCreditsFrame, kCreditsRight + kCreditsFrame,
           kCreditsBottom + kCreditsFrame, static_cast<uint8_t>(kGreyBase + 12));
    c.Fill(kCreditsLeft, kCreditsTop, kCreditsRight, kCreditsBottom, kBlack);
    c.CentredLabel(40, s.title, kText, 6);
    return c;
}

// The menus' wide buttons: the label in the large scale, the edges two pixels thick.
Canvas ButtonPicture(const char* label, int state) {
    constexpr int kLabelScale = 3, kLabelTop = 16;
    return ButtonFace({kMenuButtonWidth, kMenuButtonHeight, kLabelScale, 2, kLabelTop}, label, state);
}

// A toothed wheel turned a step a frame, on the transparent colour.
Canvas GearFrame(int frame) {
    Canvas c(kGearSize, kGearSize, kKey);
    const int centre = kGearSize / 2;
    for (int y = 0; y < kGearSize; ++y)
        for (int x = 0; x < kGearSize; ++x) {
            const int dx = x - centre, dy = y - centre, r2 = dx * dx + dy * dy;
            // Eight teeth: the angle's sector, turned by the frame, decides whether the rim reaches out.
            const int sector = ((dx >= 0) * 2 + (dy >= 0) + (std::abs(dx) > std::abs(dy)) * 4 + frame) % 2;
            if (r2 < 64) continue;
            if (r2 < 22 * 22 || (sector && r2 < 29 * 29))
                c.px[static_cast<size_t>(y) * kGearSize + x] = kGreyBase + 10;
        }
    return c;
}

} // namespace

bool AddMenuPictures(PackWriter& pack, const plat::PaletteEntry* palette, const fs::path& scratch) {
    PictureWriter w(pack, palette, scratch);
    Canvas dot(1, 1, 0);
    for (const char* name : kPalettes)
        if (!w.Add(name, dot)) return false;
    for (const Screen& s : kScreens) {
        const bool credits = std::string(s.path) == "media\\dibs\\opts\\credits\\credits.bmp";
        if (!w.Add(s.path, credits ? CreditsBackground(s) : Background(s))) return false;
    }
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (const Button& b : kButtons)
        for (int state = 0; state < 3; ++state)
            if (!w.Add((std::string(b.stem) + kEndings[state]).c_str(), ButtonPicture(b.label, state)))
                return false;
    for (int frame = 0; frame < kGearFrames; ++frame) {
        char name[64];
        std::snprintf(name, sizeof name, "media\\dibs\\gear\\gear%02d.bmp", frame);
        if (!w.Add(name, GearFrame(frame))) return false;
    }
    // The loading screen: its picture in the top half, and the bar drawn over it step by step.
    Canvas loading(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        loading.Fill(0, y, kScreenW, y + 1, static_cast<uint8_t>(kBlueRamp + 1 + y * 6 / kScreenH));
    loading.Fill(224, 384, 416, 412, static_cast<uint8_t>(kGreyBase + 2));
    loading.CentredLabel(340, "LOADING", kText, 4);
    Canvas bar(184, 20, static_cast<uint8_t>(kBrightBase + 8));
    for (int x = 0; x < 184; x += 8) bar.Fill(x, 0, x + 2, 20, static_cast<uint8_t>(kBrightBase + 2));
    return w.Add("media\\dibs\\misc\\loading.bmp", loading) && w.Add("media\\dibs\\misc\\loadovla.bmp", bar);
}

bool VerifyMenuPictures() {
    struct Check {
        const char* path;
        int32_t width, height;
    } checks[] = {{"media\\dibs\\mainmenu\\mainmenu.bmp", kScreenW, kScreenH},
                  {"media\\dibs\\mainmenu\\singleroll.bmp", kMenuButtonWidth, kMenuButtonHeight},
                  {"media\\dibs\\training\\cancelon.bmp", kMenuButtonWidth, kMenuButtonHeight},
                  {"media\\dibs\\training\\helpoff.bmp", kMenuButtonWidth, kMenuButtonHeight},
                  {"media\\dibs\\opts\\keyboardroll.bmp", kMenuButtonWidth, kMenuButtonHeight},
                  {"media\\dibs\\gear\\gear07.bmp", kGearSize, kGearSize},
                  {"media\\dibs\\misc\\loadovla.bmp", 184, 20},
                  {"media\\dibs\\intros\\slide5.bmp", kScreenW, kScreenH}};
    for (const Check& c : checks) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (!ReadBmpImage(&w, &h, &pixels, c.path) || w != c.width || h != c.height) {
            std::fprintf(stderr, "datagen: %s does not read back\n", c.path);
            if (pixels) GameFree(pixels);
            return false;
        }
        GameFree(pixels);
    }
    return true;
}
