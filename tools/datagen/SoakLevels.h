#pragma once
// The soak levels: ten long-running levels on the sample terrain ("soak01.lfl" to "soak10.lfl") that
// between them put the Imperium in every situation its strategist plans for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The terrain section of the sample level's grid file (between the offsets its header gives); empty
// when the file is missing or its header does not read.
std::vector<uint8_t> SampleTerrain(const std::filesystem::path& out);
// A grid file: a header with fixed-width offsets, the terrain, then the text sections.
std::string GridFile(const std::vector<uint8_t>& terrain, const std::string& text);

// Writes the ten levels with their grid files (and scripts where a level has one) under out/grids,
// on the terrain of the sample level's grid file, which must be written first.
bool AddSoakLevels(const std::filesystem::path& out);
// Reads each back through the game's level-file, grid-file and script readers. False (and a message
// naming the level) when one does not read as written.
bool VerifySoakLevels(const std::filesystem::path& out);
