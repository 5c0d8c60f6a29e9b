#include "mission/ScriptEngine.h"

#include "frame/GameHeap.h"
#include "frontend/Shell.h"
#include "mission/GridFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptActions.h"
#include "mission/ScriptNames.h"
#include "world/MissionLink.h"

ScriptAction* gScriptRules = nullptr;
ScriptAction* gBuiltinRules = nullptr;
ScriptAction** gRuleArray = nullptr;
int32_t gRuleCount = 0;
int32_t gUseDefaultVictory = 0;
int32_t gKeepMovementPaths = 0;

namespace {

void DeleteList(ScriptAction*& first) {
    while (first) {
        ScriptAction* next = first->next;
        delete first;
        first = next;
    }
}

// The level file has set the mission switches by the time the engine starts.
bool LevelHasOpponent() {
    return gMissionSwitches[kSwitchImperium] || gMissionSwitches[kSwitchNatives];
}

} // namespace

void ScriptEngineInit() {
    ScriptEngineShutdown();
    CreateScriptTables();
    // A level started from the command line is a test start: no default victory.
    gUseDefaultVictory = gStartedWithLevel ? 0 : 1;
    // Only a game with an opponent is judged by the default victory rule.
    if (!LevelHasOpponent() && !gNetworkGame) gUseDefaultVictory = 0;
    gBuiltinRules = new DefaultVictoryAction;
}

void ScriptEngineShutdown() {
    // The rules are owned through their lists; the run order only points at them.
    GameFree(gRuleArray);
    gRuleArray = nullptr;
    gRuleCount = 0;
    DeleteList(gScriptRules);
    DeleteList(gBuiltinRules);
    FreeScriptTables();
    // The grid file's paths and gates go with the script, except while a script is reloaded in play.
    if (!gKeepMovementPaths) FreeMovementPaths();
}

void ScriptEngineCollectRules() {
    GameFree(gRuleArray);
    gRuleArray = nullptr;
    gRuleCount = 0;
    int32_t count = 0;
    for (ScriptAction* list : {gScriptRules, gBuiltinRules})
        for (ScriptAction* rule = list; rule; rule = rule->next) ++count;
    if (count == 0) return;
    gRuleArray = static_cast<ScriptAction**>(GameAlloc(static_cast<uint32_t>(count * sizeof(ScriptAction*))));
    if (!gRuleArray) return;
    for (ScriptAction* list : {gScriptRules, gBuiltinRules})
        for (ScriptAction* rule = list; rule; rule = rule->next) gRuleArray[gRuleCount++] = rule;
}

void ScriptEngineRun() {
    for (int32_t i = 0; i < gRuleCount; ++i)
        if (gRuleArray[i]) gRuleArray[i]->Execute();
}
