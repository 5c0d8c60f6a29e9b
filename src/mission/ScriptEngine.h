#pragma once

// The mission script's engine: its tables live from mission start to mission end.
void ScriptEngineInit();
void ScriptEngineShutdown();
// Reads the level's script ("grids\\" + name); 1 when read.
int ParseScriptFile(const char* name);
// Gathers the parsed rules into the order they run in.
void ScriptEngineCollectRules();
// Evaluates every collected mission-script rule in collected order (every 32 ticks).
void ScriptEngineRun();
