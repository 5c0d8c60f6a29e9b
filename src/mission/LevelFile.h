#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mission/MissionFileResult.h"

// The level file, "grids\\<level>.lfl": a title line, then KEY: value lines up to END_LFL_FILE, read
// over the level settings (ResetLflSettings gives the defaults first).

// The mission start's entry: the defaults, then "grids\\<levelName>" over them (ParseLflFile). The
// overrides (ApplyLflOverrides) and the grid file (LoadSlkFile) follow once the start slots are set.
void LoadLevelFile(const char* levelName);
// The environment whose ground debris the mission's effects take: the level's environment, or in
// the earlier build its debris type (1 snow's chunks, 0 grass's earth).
int32_t DebrisEnvironment();
// Whether "grids\<levelName>" is there for LoadLevelFile to read.
bool LevelFileExists(const char* levelName);
// The game path of a level named by a file, a save or another machine: "grids\\<levelName>", or
// empty when the name is not a bare file name (LevelFileExists then says no, and LoadLevelFile ends
// the program as over a level it cannot open).
std::string LevelFilePath(const char* levelName);
// Reads the level file of a game path. A file that cannot be opened or holds a fatal fault writes its
// debug text and ends the program (exit code 0, or 12 for an unknown environment name).
void ParseLflFile(const char* path);
// The same over an open text stream; the path only names the file in the debug texts. A fatal fault
// comes back as the result instead of ending the program.
MissionFileResult ReadLflFile(FILE* file, const char* path);

// The value of one key (without its colon) of a level file, into dest (at most destSize - 1
// characters and the terminator), without touching any setting. "MAP_TEXT" gives the whole rest of
// its line from the eleventh character (line end included), any other key one word. 1 when the key
// was found, 0 when the file ended first. A file that cannot be opened ends the program (exit code 0).
int32_t GetLflItem(const char* path, const char* key, char* dest, size_t destSize);
// The same over an open text stream.
int32_t ReadLflItem(FILE* file, const char* key, char* dest, size_t destSize);
