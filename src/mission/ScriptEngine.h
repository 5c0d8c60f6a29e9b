#pragma once
#include <cstdint>

class ScriptAction;

// The run time of a level's mission script: the rules the parser built, the engine's own default
// victory rule, and the switch that rule reads.
extern ScriptAction* gScriptRules;
extern ScriptAction* gBuiltinRules;
extern ScriptAction** gRuleArray;
extern int32_t gRuleCount;
extern int32_t gUseDefaultVictory;
// Set while a script is reloaded during play: the grid file's paths and gates stay.
extern int32_t gKeepMovementPaths;

// An empty engine with fresh script tables and the default victory rule.
void ScriptEngineInit();
// Frees every rule and the script tables (again safe).
void ScriptEngineShutdown();
// The run order: the script's rules in file order, then the built-in rule.
void ScriptEngineCollectRules();
// Runs every rule once (every 32 ticks).
void ScriptEngineRun();
