#pragma once
// The sky's picture: a 256 x 256 24-bit TGA of soft clouds on blue, read at every mission start.
#include <filesystem>

// Writes "grids/skies/tempsky.tga" under out.
bool AddSky(const std::filesystem::path& out);
// Reads it back through the game's loader and checks its texels. False (and a message) when it does not.
bool VerifySky(const std::filesystem::path& out);
