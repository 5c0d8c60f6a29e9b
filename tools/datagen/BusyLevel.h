#pragma once
// The busy level ("busy.lfl"): two armies of about a hundred units each, the player's and the
// Imperium's, drawn up facing each other on the sample terrain close enough to fight at once, with
// the Wraith's start slot looking down the gap between them. The benchmarks of a crowded mission
// play it.
#include <filesystem>

// Writes the level and its grid file under out/grids, on the terrain of the sample level's grid file,
// which must be written first. Each unit stands on the free cell nearest its place in its rank.
bool AddBusyLevel(const std::filesystem::path& out);
// Reads both back through the game's readers: the level's keys, every unit on free ground, and the
// armies at their strength. False (and a message) when they do not.
bool VerifyBusyLevel(const std::filesystem::path& out);
