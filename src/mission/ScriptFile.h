#pragma once
#include <cstdint>

// Reads the level's mission script ("grids\\" and the level's SCRIPT_FILE) into the engine, when the
// level names one. A script that cannot be opened or does not read ends the program (exit code 0)
// after the debug texts name the fault and its line. Returns 1.
int32_t ParseScriptFile();
