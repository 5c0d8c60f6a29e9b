#include "mission/ScriptEngine.h"

// Stand-in: built with the mission scripts.
void ScriptEngineInit() {}
// Stand-in: built with the mission scripts.
void ScriptEngineShutdown() {}
// Stand-in: built with the mission scripts.
int ParseScriptFile(const char*) {
    return 1;
}
// Stand-in: built with the mission scripts.
void ScriptEngineCollectRules() {}
// Stand-in: built with the mission scripts.
void ScriptEngineRun() {}
