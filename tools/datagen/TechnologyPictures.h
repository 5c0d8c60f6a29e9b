#pragma once
// The campaign's technology screen: its background, buttons, switch, cost window, tabs, arrows and
// lights, its options overlay, the item list's template pictures and display models for the
// Wraith's equipment; the probe and spy buttons of the map and of their window; the earlier build's
// load, save and main-menu buttons of the map and of this screen.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddTechnologyPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                           const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture or model does not read back (the
// units' text models from the folder written).
bool VerifyTechnologyPictures(const std::filesystem::path& out);
