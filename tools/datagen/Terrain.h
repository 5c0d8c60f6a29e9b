#pragma once
// The sample world's terrain: the terrain section of its grid file (alone, until the rest of the grid
// file is written), the tile pack beside it and the tile bitmaps in the resource pack.
#include <filesystem>

class PackWriter;

// Writes "grids/sahara.trn" and "grids/packs/sahara_01.pak" under out and adds "tiles1\\*" to the pack.
bool AddTerrain(PackWriter& pack, const std::filesystem::path& out);
// With the written pack open: loads the section through the game's loader, once with the tile pack and
// once from the bitmaps. False (and a message) when it does not read back as written.
bool VerifyTerrain(const std::filesystem::path& out);
