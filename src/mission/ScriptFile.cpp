#include "mission/ScriptFile.h"

#include <cstdio>
#include <string>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "platform/fs/GameFs.h"
#include "platform/process/Process.h"
#include "world/MissionLink.h"

int32_t ParseScriptFile() {
    if (!gMissionSwitches[kSwitchScript]) return 1;
    if (!gLevel.scriptFile[0]) {
        DebugPrint("Called ParseScriptFile when given script file name is null character\n");
        plat::Terminate(kExitBadScript);
    }
    FILE* file = plat::Fs().Open(std::string("grids\\") + gLevel.scriptFile, "r");
    if (!file) {
        DebugPrint("Could not open script file \"%s\"\n", gLevel.scriptFile);
        plat::Terminate(kExitBadScript);
    }
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    std::fclose(file);
    if (!ParseScriptText(text.data(), text.size(), gNetworkGame, &gScriptRules)) {
        DebugPrint("Script file \"%s\" is refused\n", gLevel.scriptFile);
        plat::Terminate(kExitBadScript);
    }
    return 1;
}
