#pragma once
// The front end's pictures: the menus' backgrounds and buttons, the gear, the logo, title, credits,
// briefing, training and slide-show screens, the loading bar, and their palettes.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddMenuPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                     const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture does not read back.
bool VerifyMenuPictures();

// The size of every menu button picture.
constexpr int kMenuButtonWidth = 240, kMenuButtonHeight = 46;
