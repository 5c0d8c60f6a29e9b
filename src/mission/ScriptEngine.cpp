#include "mission/ScriptEngine.h"

void ScriptEngineRun() {}
