#pragma once
// The sample level "sahara": its level file and its grid file, which holds the terrain section.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class PackWriter;

// The grid file's record of the neutral citadel on the flat base square, with its claim and its three
// hard points, as the sample world's levels place it. A literal, so that it joins the levels' texts.
#define BASE_SQUARE_CITADEL                                                                                  \
    "citadel -1 2 3 5000\n"                                                                                  \
    "56 56 72 64\n"                                                                                          \
    "72 72 56 64\n"                                                                                          \
    "claim\n"                                                                                                \
    "48 48 80 80\n"                                                                                          \
    "base 64 64 0\n"                                                                                         \
    "upgrades\n"                                                                                             \
    "60 60 0 0\n"                                                                                            \
    "68 60 90 0\n"                                                                                           \
    "64 68 180 0\n"

// Writes "grids/sahara.lfl" and "grids/sahara.grd" (with the tile pack and tile bitmaps), and the HUD's
// test level "grids/hudtest.lfl" (one player's) with its grid file on the same terrain and its mission text.
bool AddLevel(PackWriter& pack, const std::filesystem::path& out);
// Reads both back through the game's level-file and grid-file readers, with six sides and plain
// prototypes standing in for the models. False (and a message) when they do not read as written.
bool VerifyLevel(const std::filesystem::path& out);

// The world a grid-file check reads into: angle tables, textures and model cache, the sides with the
// player, the Imperium and the natives in play, and plain prototypes for the Wraith, tanks, soldiers,
// turrets and soldier pads. Returns what EndGridCheck needs to put back; EndGridCheck frees it all.
int32_t BeginGridCheck();
void EndGridCheck(int32_t keptModel);

// Writes text to path, making its folder first. False (and a message) when it cannot.
bool WriteText(const std::filesystem::path& path, const std::string& text);
// Every level file (".lfl", any case) written under out/grids, in name order.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& out);
// The terrain section of the sample level's grid file (between the offsets its header gives); empty
// (and a message) when the file is missing or its header does not read.
std::vector<uint8_t> SampleTerrain(const std::filesystem::path& out);
// A grid file: a header with fixed-width offsets, the terrain, then the text sections.
std::string GridFile(const std::vector<uint8_t>& terrain, const std::string& text);
// Reads a grid file through the game's reader into the world BeginGridCheck set up: 1 when it read.
int32_t ReadGridFile(const std::filesystem::path& path);
// Every side's units, and the Wraith, stand on cells the passability grid leaves free. False (and a
// message naming the first that does not) otherwise.
bool UnitsStandFree();
