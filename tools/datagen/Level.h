#pragma once
// The sample level "sahara": its level file and its grid file, which holds the terrain section.
#include <cstdint>
#include <filesystem>

class PackWriter;

// Writes "grids/sahara.lfl" and "grids/sahara.grd" (with the tile pack and tile bitmaps), and the HUD's
// test level "grids/hudtest.lfl" with its grid file on the same terrain.
bool AddLevel(PackWriter& pack, const std::filesystem::path& out);
// Reads both back through the game's level-file and grid-file readers, with six sides and plain
// prototypes standing in for the models. False (and a message) when they do not read as written.
bool VerifyLevel(const std::filesystem::path& out);

// The world a grid-file check reads into: angle tables, textures and model cache, the sides with the
// player, the Imperium and the natives in play, and plain prototypes for the Wraith, tanks, soldiers,
// turrets and soldier pads. Returns what EndGridCheck needs to put back; EndGridCheck frees it all.
int32_t BeginGridCheck();
void EndGridCheck(int32_t keptModel);
