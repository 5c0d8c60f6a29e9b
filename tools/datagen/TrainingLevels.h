#pragma once
// The three training lessons the training menu starts ("Training1.lfl" to "Training3.lfl"): short
// missions on the sample terrain that a new player finishes in a minute or two. The first has the
// Wraith drive to a marker, the second fire at three unarmed Imperial trucks, the third grab a neutral
// citadel. The lessons' videos, palettes and backgrounds come with the menu pictures and the videos.
#include <filesystem>

// Writes each lesson's level file, grid file, script and mission text under out/grids, on the terrain
// of the sample level's grid file, which must be written first.
bool AddTrainingLevels(const std::filesystem::path& out);
// Reads each back through the game's level-file, grid-file and script readers. False (and a message
// naming the lesson) when one does not read as written.
bool VerifyTrainingLevels(const std::filesystem::path& out);
