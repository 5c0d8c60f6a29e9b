#pragma once
// The sample world's terrain: the terrain section of its grid file, the tile pack beside it and the
// tile bitmaps in the resource pack.
#include <cstdint>
#include <filesystem>
#include <vector>

class PackWriter;

// Writes "grids/packs/sahara_01.pak" under out, adds "tiles1\\*" to the pack and gives the terrain
// section for the grid file (empty, with a message, when it cannot be made).
std::vector<uint8_t> MakeTerrainSection(PackWriter& pack, const std::filesystem::path& out);
// With the written pack open: loads the section of the written grid file through the game's loader,
// once with the tile pack and once from the bitmaps. False (and a message) when it does not read back.
bool VerifyTerrain(const std::filesystem::path& out);
