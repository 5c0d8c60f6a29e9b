/*
 * Reads a level's whole script file into memory and hands the text to ParseScriptText, which
 * leaves the rules in gScriptRules. The engine's script tables must exist by then, since parsing
 * declares variables and registers names in them.
 */
#include "mission/ScriptFile.h"

#include <cstdio>
#include <string>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "platform/fs/GameFs.h"
#include "world/MissionLink.h"

namespace {
// The earlier build's texts for the file's own faults begin with the routine's name.
constexpr const char* kFatalPrefix = PYXEN_BUILD ? "Fatal Error in ParseScriptFile: " : "";
} // namespace

int32_t ParseScriptFile() {
    // A level without the script switch counts as success, and gScriptRules is left untouched.
    if (!gMissionSwitches[kSwitchScript]) return 1;
    if (!gLevel.scriptFile[0]) {
        FatalError(kExitBadScript, "Called ParseScriptFile when given script file name is null character\n");
    }
    FILE* file = plat::Fs().Open(SubFolderNamePath("grids\\", gLevel.scriptFile), "r");
    if (!file) {
        FatalError(kExitBadScript, "%sCould not open script file \"%s\"\n", kFatalPrefix, gLevel.scriptFile);
    }
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    std::fclose(file);
    std::string refusal;
    // On a refusal gScriptRules is null and the reason ends up in the fatal text.
    if (!ParseScriptText(text.data(), text.size(), gNetworkGame, &gScriptRules, gLevel.scriptFile,
                         &refusal)) {
        FatalError(kExitBadScript, "Script file \"%s\" is refused: %s\n", gLevel.scriptFile, refusal.c_str());
    }
    return 1;
}
