#pragma once
// The sample world's level for network play, "twinholds.lfl": four start slots round the base square,
// two neutral citadels any side can grab (one on the base square, one to the south-east), and the
// Imperium in its home beyond the valley.
#include <filesystem>

// Writes its level file, grid file and mission text (its funds and objectives) under out/grids, on the
// terrain of the sample level's grid file, which must be written first.
bool AddNetworkLevel(const std::filesystem::path& out);
// Reads the level and grid files back through the game's readers. False (and a message) when they do not read
// as written.
bool VerifyNetworkLevel(const std::filesystem::path& out);
