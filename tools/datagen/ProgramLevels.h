#pragma once
// The level files as the program that plays the folder reads them. Both programs read the same
// "grids" folder, but where Halvoren reads the ground's environment ("ENVIRONMENT_TYPE:") the
// earlier build reads a ground debris type ("DEBRIS_TYPE:") and takes the other key for a bad line.
// The levels are written with Halvoren's keys; a folder for the earlier build has them changed.
#include <filesystem>

enum class LevelProgram { Halvoren, Pyxen };

// The program named on the command line ("Halvoren" or "Pyxen", any case); false for another name.
bool ParseLevelProgram(const char* name, LevelProgram* program);
// Rewrites every level file under out/grids with the program's keys (nothing to do for Halvoren).
bool WriteProgramLevels(const std::filesystem::path& out, LevelProgram program);
// Every level file under out/grids holds the program's key and not the other program's. False (and
// a message naming the file) when one does not.
bool VerifyProgramLevels(const std::filesystem::path& out, LevelProgram program);
