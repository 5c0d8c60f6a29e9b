#pragma once
// The level spinners' shared arrows, frame and technology-screen faces, the lists' scroll handle,
// and the overhead map's small-screen button set.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Canvas.h"
#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddSharedPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                       const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture does not read back.
bool VerifySharedPictures();

// The level spinners' frame, which every spinner takes its size from, and the pictures that stand
// in for it. Side by side they fill the lists they stand in whole: five the front end's 350-pixel
// lists, two and one the pause menu's strips of 140 and 70. A spinner a list cuts at its edge is
// drawn squeezed into the part that shows, its caption smeared.
constexpr int kValueFaceWidth = 70, kValueFaceHeight = 66;

// A level spinner's arrow, pointing up or down: a solid triangle on the see-through colour (index 0,
// which the game keys the arrows by). The shared arrows are drawn in the grey; a picture that stands in
// for the frame carries them itself, where the game puts the arrows' click areas: 6 pixels in from the
// face's right edge, the up arrow at 34 and the down arrow 15 below it.
constexpr int kValueArrowSize = 13;
constexpr uint8_t kValueArrowKey = 0;
constexpr uint8_t kValueArrowColour = 144 + 8;
constexpr int kValueArrowX = kValueFaceWidth - kValueArrowSize - 6, kValueArrowY = 34, kValueArrowGap = 15;
Canvas ValueArrow(bool up, uint8_t colour);

// The value button's colour for its label and value (the game's) in the palette.
uint8_t ValueInk(const plat::PaletteEntry* palette);
// A picture that stands in for a value button's frame pixel for pixel (it is the frame's size), which
// the game then paints no arrows on: on black, framed, the caption where the game writes a plain
// button's label, in its colour `ink` (in lines that fit), and the two arrows where the game puts their
// click areas, drawn as the shared arrows. The value the game writes at (8, 44) reads on the black. Lit
// (the picture under the pointer) its frame and arrows are bright.
Canvas ValueFace(const std::string& caption, uint8_t ink, bool lit);
