#pragma once
// The sample videos on the game CD ("cd/video/"): the maker's logo, the intro and the three
// training lessons, written by the generator's own Smacker writer, and the check that the game's
// video reader plays each of them to its last frame.
#include <filesystem>

#include "platform/display2d/Surface8.h"

bool WriteVideos(const std::filesystem::path& out, const plat::PaletteEntry* palette);
bool VerifyVideos(const std::filesystem::path& out);
