#pragma once
// The pictures of the quick-start, customize, option panel, select-game and debriefing screens.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddPanelPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                      const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture does not read back.
bool VerifyPanelPictures();
