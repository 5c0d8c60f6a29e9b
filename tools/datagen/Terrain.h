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
// The sample ground seen from above, one palette index a cell: its tiles' colours, lighter with
// height. Rows run with the world's z from 0 and columns against its x, as the overhead map's
// picture is stored (the map mirrors x and turns the rows over).
std::vector<uint8_t> SampleOverview();
// A cell of the sample world.
struct SampleCell {
    int x, z;
};
// With the passability grid built from the loaded level: whether a straight line from one of the
// player's base cells (start slot, citadel) to one of the Imperium's crosses no blocked cell, and
// whether the two start slots are joined by free cells at all.
bool AnyStraightLineBetweenBases();
bool BasesJoined();

// With the written pack open: loads the section of the written grid file through the game's loader,
// once with the tile pack and once from the bitmaps. False (and a message) when it does not read back.
bool VerifyTerrain(const std::filesystem::path& out);
