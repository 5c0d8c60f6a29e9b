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
