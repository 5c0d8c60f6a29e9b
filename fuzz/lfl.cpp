// The level-file reader over arbitrary bytes: whatever the file holds, reading ends, every name
// setting stays terminated inside its buffer and keeps to the game's folder, and a fatal fault comes
// back as a value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/ExitCodes.h"
#include "frame/GameFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "render/TerrainLoad.h"

namespace {

// Terminated inside its buffer, and empty or a name that keeps to the game's folder.
void CheckName(const char* name, const char* prefix = "") {
    if (std::memchr(name, 0, kLevelNameBytes) == nullptr) std::abort();
    if (!*name) return;
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0 || !IsSubFolderFileName(name + length)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    bytes.push_back(0); // fmemopen needs at least one byte; a zero ends the text
    ResetLflSettings();
    if (FILE* f = fmemopen(bytes.data(), size ? size : 1, "r")) {
        const MissionFileResult result = ReadLflFile(f, "grids\\fuzz.lfl");
        std::fclose(f);
        if (result.fatal && result.exitCode != kExitBadMissionFile && result.exitCode != kExitBadEnvironment)
            std::abort();
    }
    const LevelSettings& l = gLevel;
    for (const char* name : {l.scriptFile, l.mapText, l.sky1, l.sky2, l.polySky}) CheckName(name);
    CheckName(l.palettePath, PYXEN_BUILD ? "" : "grids\\palettes\\");
    CheckName(gGridFileName);
    if (l.environment < 0 || l.environment >= kEnvironmentCount) std::abort();
    for (const char* key : {"MAP_TEXT", "SLK_FILE", "SKY1"}) {
        char small[8] = {};
        if (FILE* f = fmemopen(bytes.data(), size ? size : 1, "r")) {
            ReadLflItem(f, key, small, sizeof small);
            std::fclose(f);
            if (!std::memchr(small, 0, sizeof small)) std::abort();
        }
    }
    return 0;
}
