#pragma once
// A button's picture as every screen of the sample data draws it, in each of its states: off, a dark
// blue under the light label; lit, the bright band under a black label; pressed in, black under the
// light label moved a pixel down and right. Each label stands out from its face as the HUD's text does
// from its boxes in the game's palette, in which the shell's screens and a mission's pause menu
// (data\bg.bmp) are both shown.
#include <cstdint>

#include "Canvas.h"

// The states in the order of the pictures' endings: "off", "roll", "on".
constexpr int kButtonOff = 0, kButtonLit = 1, kButtonPressed = 2;

// The faces' and the labels' palette indexes by state: the dark blue (8, 12, 34) low on the blue ramp,
// the bright band's light yellow and black, under the light text colour or black.
constexpr uint8_t kButtonDarkBlue = 48 + 2, kButtonBright = 160 + 4, kButtonBlack = 0, kButtonText = 253;
constexpr uint8_t kButtonFaces[3] = {kButtonDarkBlue, kButtonBright, kButtonBlack};
constexpr uint8_t kButtonLabels[3] = {kButtonText, kButtonBlack, kButtonText};

constexpr int kCentredLabel = -1;

// Where a button's parts go: its size, its label's scale, the thickness of the light edge along its top
// and of the dark one along its bottom (swapped when pressed), and its label's top, by default halfway
// down.
struct ButtonShape {
    int width, height;
    int scale = 1;
    int edge = 1;
    int labelTop = kCentredLabel;
};

Canvas ButtonFace(const ButtonShape& shape, const char* label, int state);

// The light label on a black plate a pixel of its scale larger all round, for text on a face or a panel
// it would not stand out from by itself: on the plate it does as the HUD's text does from its boxes.
void PlatedLabel(Canvas& c, int x, int y, const char* text, int scale = 1);
