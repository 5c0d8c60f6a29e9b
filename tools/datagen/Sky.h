#pragma once
// The sky's pictures: a 256 x 256 24-bit TGA of soft clouds on blue, read at every mission start of
// the card's program; and the earlier build's three 8-bit ones in the game palette, the clouds
// "tempsky.bmp" and "tempsky2.bmp" (64 x 64) and the horizon band "tempskyt.bmp" (256 x 32).
#include <filesystem>

// Writes them into "grids/skies" under out.
bool AddSky(const std::filesystem::path& out);
// Reads them back through the game's loaders and checks their texels. False (and a message) when it does not.
bool VerifySky(const std::filesystem::path& out);
