#pragma once
// The campaign's sample data: its configuration, a second level for the first ranking, the planet
// textures and conquest flags, the campaign map's pictures and palette, the campaign options and
// the load and save dialogs (the campaign's own and the pause menu's in both layouts), and the planet as
// a text model in each program's folder.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddCampaignData(PackWriter& pack, const plat::PaletteEntry* palette,
                     const std::filesystem::path& scratch, const std::filesystem::path& out);
// With the written pack open: the configuration reads, a seeded campaign drawn from it writes a
// file that reads back to the same bytes, and the pictures read. False (and a message) otherwise.
bool VerifyCampaignData(const std::filesystem::path& out);
