#include "mission/ScriptEngine.h"

// Stand-in: built with the mission scripts.
void ScriptEngineRun() {}
