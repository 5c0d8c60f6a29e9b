#pragma once
// The program's hidden screen reads a small pack of its own beside the game's data: its palette and
// its picture, under the names the program keeps.
#include <filesystem>

#include "platform/display2d/Surface8.h"

bool WriteHiddenScreenPack(const std::filesystem::path& out, const plat::PaletteEntry* palette,
                           const std::filesystem::path& scratch);
// Reads the pack back through the screen's own readers.
bool VerifyHiddenScreenPack(const std::filesystem::path& out);
