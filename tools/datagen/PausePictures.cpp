#include "PausePictures.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "ButtonFace.h"
#include "Canvas.h"
#include "PictureWriter.h"
#include "SharedPictures.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"

namespace {

constexpr uint8_t kWhite = 255;
constexpr uint8_t kGreyBase = 144, kBrightBase = 160, kGreenRamp = 32;
constexpr uint8_t kWell = 241;
constexpr uint8_t kRedRamp = 16;
constexpr uint8_t kPanelFace = kGreenRamp + 3; // inside a panel's frame
// The grips' rims.
constexpr uint8_t kBright = kBrightBase + 4;
// What the menu's light pointer (169) passes over under it: the lit button's frame and label and the
// pressed button's label in a mid red, dark enough for the pointer to stand out on it and still clear
// on the black face; a lit arrow in black.
constexpr uint8_t kUnderPointerInk = kRedRamp + 9;
constexpr uint8_t kLitArrowInk = kButtonBlack;

// One layout: the folder ending, the sizes of its backgrounds and buttons, the text scale.
struct Layout {
    const char* folder;
    int mainW, mainH, optionsW, optionsH, alliesW, alliesH, helpW, helpH;
    int buttonW, buttonH, smallW, checkSide, handleW, handleH, scale;
};
constexpr Layout kLayouts[2] = {
    {"bmp640", 220, 200, 200, 190, 240, 130, 400, 230, 80, 24, 60, 14, 12, 20, 2},
    {"bmp320", 130, 120, 110, 100, 140, 95, 300, 180, 48, 16, 40, 10, 8, 12, 1},
};
// The settings screens of each layout: graphics, volume and CD backgrounds, the strip's arrows, the
// volume knob and the track arrows.
// A volume slider's place on its panel and the name of the volume it sets.
struct VolumeTrack {
    const char* label;
    int x, y;
};
// The volume sliders' size and places are the game's: the tracks are drawn there. The volume and music
// panels end with their back button, which the game puts 184 pixels below their top: any lower and they
// would cover more of the HUD's top edge than the button does.
struct SettingsLayout {
    int graphicsW, graphicsH, volumeW, volumeH, cdW, cdH;
    int arrowW, arrowH, knobW, knobH, trackArrowW, trackArrowH;
    int trackW, trackH;
    VolumeTrack tracks[2]; // effects, then the CD's music
};
const SettingsLayout kSettingsLayouts[2] = {
    {240,
     170,
     220,
     208,
     230,
     208,
     14,
     70,
     12,
     24,
     18,
     12,
     150,
     25,
     {{"EFFECTS", 46, 57}, {"MUSIC", 46, 128}}},
    {130, 112, 150, 140, 130, 140, 12, 70, 8, 18, 12, 8, 102, 20, {{"EFFECTS", 23, 33}, {"MUSIC", 23, 81}}},
};
// The graphics settings' pictures, the same in both layouts (the earlier build shows three more), each
// captioned with its setting's name as the strip names it.
struct SettingPicture {
    const char* stem;
    const char* caption;
};
const SettingPicture kSettingPictures[] = {
    {"screenoff", "SCREEN SIZE"}, {"skyoff", "SKY"},
    {"shadowoff", "SHADOWS"},     {"hudoff", "HUD TYPE"},
    {"smokeoff", "SMOKE LEVEL"},  {"debrisoff", "DEBRIS ON"},
    {"highresoff", "HIGH RES"},   {"lightsoff", "DYNAMIC LIGHTS"},
    {"glowoff", "LASER GLOW"},
};

// A framed green panel, its title on a plate.
Canvas Panel(int w, int h, const char* title, int scale) {
    Canvas c(w, h, static_cast<uint8_t>(kGreyBase + 4));
    c.Fill(2, 2, w - 2, h - 2, kPanelFace);
    PlatedLabel(c, 6, 4, title, scale);
    return c;
}

// The menu's pointer is a light cross, drawn over everything: what it passes over stays dark. So a
// button lit under it shows a black face, framed and labelled in the mid red; a pressed one, which the
// pointer also rests on, its black face with the red along its lower edge and its label moved a pixel
// down and right.
Canvas ButtonPicture(int w, int h, const char* label, int state, int scale) {
    if (state == kButtonOff) return ButtonFace({w, h, scale}, label, state);
    const bool pressed = state == kButtonPressed;
    const int frame = scale, shift = pressed ? 1 : 0;
    Canvas c(w, h, kButtonBlack);
    c.Fill(0, h - frame, w, h, kUnderPointerInk);
    if (!pressed) {
        c.Fill(0, 0, w, frame, kUnderPointerInk);
        c.Fill(0, 0, frame, h, kUnderPointerInk);
        c.Fill(w - frame, 0, w, h, kUnderPointerInk);
    }
    c.Label((w - Canvas::LabelWidth(label, scale)) / 2 + shift, (h - 5 * scale) / 2 + shift, label,
            kUnderPointerInk, scale);
    return c;
}

// A knob or a scroll handle: black, which the pointer stands out on while it drags the grip, with a
// bright rim that shows it on the dark track.
Canvas Grip(int w, int h) {
    Canvas c(w, h, kBright);
    c.Fill(1, 1, w - 1, h - 1, kButtonBlack);
    return c;
}

// A check box, square to its edges: an empty one, or one with a mark.
Canvas Check(int side, bool marked) {
    Canvas c(side, side, kWhite);
    c.Fill(1, 1, side - 1, side - 1, kWell);
    if (marked) c.Fill(3, 3, side - 3, side - 3, static_cast<uint8_t>(kGreenRamp + 12));
    return c;
}

// A strip or track arrow on the panel's face, which it stands on: the earlier build draws a button's
// picture whole, without a see-through colour. Direction 0 right, 1 left, 2 down, 3 up.
Canvas Arrow(int w, int h, int direction, bool pressed) {
    Canvas c(w, h, kPanelFace);
    const uint8_t ink = pressed ? kLitArrowInk : kWhite;
    for (int i = 0; i < (direction < 2 ? w : h); ++i) {
        const int along = direction % 2 == 1 ? i : (direction < 2 ? w : h) - 1 - i;
        if (direction < 2) {
            const int half = h * along / (2 * w);
            c.Fill(i, h / 2 - half, i + 1, h / 2 + half + 1, ink);
        } else {
            const int half = w * along / (2 * h);
            c.Fill(w / 2 - half, i, w / 2 + half + 1, i + 1, ink);
        }
    }
    return c;
}

// The volume screen: each slider's track, a groove along the middle of the rectangle the game gives
// the slider, under the name of the volume it sets.
Canvas VolumePanel(int w, int h, int trackW, int trackH, const VolumeTrack (&tracks)[2], int scale) {
    Canvas c = Panel(w, h, "VOLUME", scale);
    const int groove = 3 * scale, labelGap = 5 * scale + 4 * scale;
    for (const VolumeTrack& t : tracks) {
        PlatedLabel(c, t.x, t.y - labelGap, t.label, scale);
        const int top = t.y + (trackH - groove) / 2;
        c.Fill(t.x, top - 1, t.x + trackW, top + groove + 1, kWhite);
        c.Fill(t.x + 1, top, t.x + trackW - 1, top + groove, kWell);
    }
    return c;
}

bool AddButtons(PictureWriter& w, const std::string& folder, const char* const* bases,
                const char* const* labels, int count, int width, int height, int scale) {
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (int i = 0; i < count; ++i)
        for (int state = 0; state < 3; ++state)
            if (!w.Add(folder + bases[i] + kEndings[state],
                       ButtonPicture(width, height, labels[i], state, scale)))
                return false;
    return true;
}

bool AddSettingsScreens(PictureWriter& w, const Layout& l, const SettingsLayout& s) {
    const bool high = l.scale == 2;
    const std::string graphics = std::string("media\\dibs\\pause\\graphics\\") + l.folder + "\\";
    const std::string volume = std::string("media\\dibs\\pause\\volume\\") + l.folder + "\\";
    const std::string cd = std::string("media\\dibs\\pause\\cd\\") + l.folder + "\\";
    static const char* const kGraphicsButtons[] = {"ok", "reset"};
    static const char* const kGraphicsLabels[] = {"OK", "RESET"};
    static const char* const kCdButtons[] = {"cd", "random", "track", "back"};
    static const char* const kCdLabels[] = {"CD", "RANDOM", "TRACK", "BACK"};
    return AddButtons(w, graphics, kGraphicsButtons, kGraphicsLabels, 2, l.smallW, l.buttonH, l.scale) &&
           AddButtons(w, cd, kCdButtons, kCdLabels, 4, l.smallW, l.buttonH, l.scale) &&
           w.Add(graphics + "opts.bmp", Panel(s.graphicsW, s.graphicsH, "GRAPHICS", l.scale)) &&
           w.Add(graphics + "leftoff.bmp", Arrow(s.arrowW, s.arrowH, 1, false)) &&
           w.Add(graphics + "lefton.bmp", Arrow(s.arrowW, s.arrowH, 1, true)) &&
           w.Add(graphics + "rightoff.bmp", Arrow(s.arrowW, s.arrowH, 0, false)) &&
           w.Add(graphics + "righton.bmp", Arrow(s.arrowW, s.arrowH, 0, true)) &&
           w.Add(volume + (high ? "volume640.bmp" : "volume320.bmp"),
                 VolumePanel(s.volumeW, s.volumeH, s.trackW, s.trackH, s.tracks, l.scale)) &&
           w.Add(volume + "knob.bmp", Grip(s.knobW, s.knobH)) &&
           w.Add(cd + (high ? "cdmodepause640.bmp" : "cdmodepause320.bmp"),
                 Panel(s.cdW, s.cdH, "MUSIC", l.scale)) &&
           w.Add(cd + "uparrow.bmp", Arrow(s.trackArrowW, s.trackArrowH, 3, false)) &&
           w.Add(cd + "downarrow.bmp", Arrow(s.trackArrowW, s.trackArrowH, 2, false));
}

} // namespace

bool AddPausePictures(PackWriter& pack, const plat::PaletteEntry* palette,
                      const std::filesystem::path& scratch) {
    PictureWriter w(pack, palette, scratch);
    for (const Layout& l : kLayouts) {
        const std::string main = std::string("media\\dibs\\pause\\") + l.folder + "\\";
        const std::string opts = std::string("media\\dibs\\pause\\opts\\") + l.folder + "\\";
        const std::string allies = std::string("media\\dibs\\pause\\allies\\") + l.folder + "\\";
        const std::string help = std::string("media\\dibs\\pause\\help\\") + l.folder + "\\";
        const bool high = l.scale == 2;
        static const char* const kMain[] = {"help",     "load",    "save",  "allies",
                                            "messages", "options", "resume"};
        static const char* const kMainLabels[] = {"HELP",     "LOAD",    "SAVE",  "ALLIES",
                                                  "MESSAGES", "OPTIONS", "RESUME"};
        static const char* const kOpts[] = {"volume", "mode", "graphics", "back"};
        static const char* const kOptsLabels[] = {"VOLUME", "MUSIC", "GRAPHICS", "BACK"};
        static const char* const kExit[] = {"exit"};
        static const char* const kExitLabels[] = {"EXIT"};
        static const char* const kOk[] = {"ok"};
        static const char* const kOkLabels[] = {"OK"};
        if (!AddButtons(w, main, kMain, kMainLabels, 7, l.buttonW, l.buttonH, l.scale) ||
            !AddButtons(w, main, kExit, kExitLabels, 1, l.smallW, l.buttonH, l.scale) ||
            !AddButtons(w, opts, kOpts, kOptsLabels, 4, l.buttonW, l.buttonH, l.scale) ||
            !AddButtons(w, allies, kOk, kOkLabels, 1, l.smallW, l.buttonH, l.scale) ||
            !AddButtons(w, help, kOk, kOkLabels, 1, l.smallW, l.buttonH, l.scale))
            return false;
        const Canvas handle = Grip(l.handleW, l.handleH);
        if (!w.Add(main + "pause.bmp", Panel(l.mainW, l.mainH, "PAUSED", l.scale)) ||
            !w.Add(opts + (high ? "optionspause640.bmp" : "options320.bmp"),
                   Panel(l.optionsW, l.optionsH, "OPTIONS", l.scale)) ||
            !w.Add(allies + "allies.bmp", Panel(l.alliesW, l.alliesH, "PLAYERS", l.scale)) ||
            !w.Add(allies + "checkoff.bmp", Check(l.checkSide, false)) ||
            !w.Add(allies + "check.bmp", Check(l.checkSide, true)) ||
            !w.Add(help + "help.bmp", Panel(l.helpW, l.helpH, "HELP", l.scale)) ||
            !w.Add(help + "scrollhandle.bmp", handle))
            return false;
        if (!AddSettingsScreens(w, l, kSettingsLayouts[high ? 0 : 1])) return false;
    }
    // Each picture stands in for its value button's frame, on which the game then paints no arrows: the
    // value button's face with its own. The strip shows the same picture under the pointer.
    const uint8_t ink = ValueInk(palette);
    for (const SettingPicture& p : kSettingPictures)
        if (!w.Add(std::string("media\\dibs\\pause\\graphics\\") + p.stem + ".bmp",
                   ValueFace(p.caption, ink, false)))
            return false;
    // The earlier build's check boxes, beside the other programs' pictures.
    return w.Add("media\\dibs\\c_readya.bmp", Check(kLayouts[0].checkSide, false)) &&
           w.Add("media\\dibs\\c_readyb.bmp", Check(kLayouts[0].checkSide, true));
}

bool VerifyPausePictures() {
    for (const Layout& l : kLayouts) {
        const std::string main = std::string("media\\dibs\\pause\\") + l.folder + "\\pause.bmp";
        const std::string check = std::string("media\\dibs\\pause\\allies\\") + l.folder + "\\check.bmp";
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        bool ok = ReadBmpImage(&w, &h, &pixels, main.c_str()) && w == l.mainW && h == l.mainH;
        GameFree(pixels);
        pixels = nullptr;
        ok = ok && ReadBmpImage(&w, &h, &pixels, check.c_str()) && w == l.checkSide;
        GameFree(pixels);
        if (!ok) {
            std::fprintf(stderr, "datagen: the pause menu's %s pictures do not read back\n", l.folder);
            return false;
        }
    }
    // The settings' pictures are as large as the frame they stand in for: one of another size would be
    // scaled onto it, its caption and arrows smeared.
    const std::string setting = std::string("media\\dibs\\pause\\graphics\\") +
                                kSettingPictures[std::size(kSettingPictures) - 1].stem + ".bmp";
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    const bool ok =
        ReadBmpImage(&w, &h, &pixels, setting.c_str()) && w == kValueFaceWidth && h == kValueFaceHeight;
    GameFree(pixels);
    if (!ok)
        std::fprintf(stderr, "datagen: %s does not read back as the value button's frame\n", setting.c_str());
    return ok;
}
