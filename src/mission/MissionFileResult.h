#pragma once
#include <cstdint>

// How reading a mission file ended. A fault that ends the game comes back as fatal with the exit
// code the game ends with; the file entry points end the program with it, while tests and fuzz
// targets that call the readers over an open stream see the value.
struct MissionFileResult {
    bool fatal = false;
    int32_t exitCode = 0;

    static MissionFileResult Ok() { return {}; }
    static MissionFileResult Fatal(int32_t code) { return {true, code}; }
};

constexpr int32_t kExitBadMissionFile = 26; // a level, grid or script file that cannot be used
constexpr int32_t kExitBadEnvironment = 12; // a level file's environment name is not in the list
