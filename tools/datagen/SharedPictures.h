#pragma once
// The level spinners' shared arrows, frame and technology-screen faces, the lists' scroll handle,
// and the overhead map's small-screen button set.
#include <filesystem>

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
