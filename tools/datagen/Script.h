#pragma once
// The sample level's mission script: a few rules with a timer, an area, counts, messages, variables
// and the mission's end.
#include <filesystem>

// Writes "grids/sahara.scr" under out.
bool AddScript(const std::filesystem::path& out);
// Reads it back through the game's script parser. False (and a message) when it does not read.
bool VerifyScript(const std::filesystem::path& out);
