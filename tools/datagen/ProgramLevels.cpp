/*
 * Converts the written level files in place to the keys of the program that will play them, and
 * checks the result. Both passes walk the same LevelFiles list and match a key only at the very
 * start of a line. The conversion has to run after the levels are written and before the check.
 */
#include "ProgramLevels.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "Level.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnvironmentKey = "ENVIRONMENT_TYPE:";
constexpr const char* kDebrisKey = "DEBRIS_TYPE:";
// The earlier build's debris for the sample levels' dirt: the ground's own, its default.
constexpr const char* kEarlierDebrisLine = "DEBRIS_TYPE: 0";

bool StartsWith(const std::string& line, const char* key) {
    return line.rfind(key, 0) == 0;
}

// Binary mode keeps any carriage return in the line; only the newline is dropped, and
// WriteProgramLevels puts it back.
std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

bool ParseLevelProgram(const char* name, LevelProgram* program) {
    if (!strcasecmp(name, "Halvoren"))
        *program = LevelProgram::Halvoren;
    else if (!strcasecmp(name, "Pyxen"))
        *program = LevelProgram::Pyxen;
    else
        return false;
    return true;
}

bool WriteProgramLevels(const fs::path& out, LevelProgram program) {
    if (program == LevelProgram::Halvoren) return true;
    for (const fs::path& level : LevelFiles(out)) {
        std::string text;
        // The whole line is swapped, value included: "ENVIRONMENT_TYPE: 3" becomes "DEBRIS_TYPE:
        // 0".
        for (const std::string& line : Lines(level))
            text += (StartsWith(line, kEnvironmentKey) ? std::string(kEarlierDebrisLine) : line) + "\n";
        if (!WriteText(level, text)) {
            std::fprintf(stderr, "datagen: %s cannot be written\n", level.c_str());
            return false;
        }
    }
    return true;
}

bool VerifyProgramLevels(const fs::path& out, LevelProgram program) {
    const bool earlier = program == LevelProgram::Pyxen;
    const std::vector<fs::path> levels = LevelFiles(out);
    // Without this an empty folder would pass, since the loop below would have nothing to check.
    if (levels.empty()) {
        std::fprintf(stderr, "datagen: no level files under %s\n", (out / "grids").c_str());
        return false;
    }
    for (const fs::path& level : levels) {
        int own = 0, other = 0;
        for (const std::string& line : Lines(level)) {
            own += StartsWith(line, earlier ? kDebrisKey : kEnvironmentKey);
            other += StartsWith(line, earlier ? kEnvironmentKey : kDebrisKey);
        }
        // Exactly one own key is required, so a duplicate fails too; an unconverted level checked
        // for Pyxen counts own 0, other 1.
        if (own != 1 || other != 0) {
            std::fprintf(stderr, "datagen: %s does not hold the keys its program reads\n", level.c_str());
            return false;
        }
    }
    return true;
}
