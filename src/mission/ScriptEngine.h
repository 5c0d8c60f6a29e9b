#pragma once

// Evaluates every collected mission-script rule in collected order (every 32 ticks).
void ScriptEngineRun();
