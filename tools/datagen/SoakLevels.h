#pragma once
// The soak levels: ten long-running levels on the sample terrain ("soak01.lfl" to "soak10.lfl") that
// between them put the Imperium in every situation its strategist plans for.
#include <filesystem>

// Writes the ten levels with their grid files (and scripts where a level has one) under out/grids,
// on the terrain of the sample level's grid file, which must be written first.
bool AddSoakLevels(const std::filesystem::path& out);
// Reads each back through the game's level-file, grid-file and script readers. False (and a message
// naming the level) when one does not read as written.
bool VerifySoakLevels(const std::filesystem::path& out);
