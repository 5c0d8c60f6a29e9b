#include "sides/AI.h"

// Stand-in: built with the strategist's spawning.
AI* CommanderAI::SpawnUnit(int32_t, const float*, int32_t, float) {
    return nullptr;
}
// Stand-in: built with the strategist's spawning.
int32_t CommanderAI::PlaceDefensiveTurret(int16_t, int16_t, int32_t) {
    return -1;
}
// Stand-in: built with the strategist's spawning.
int32_t CommanderAI::CallInTurret() {
    return 0;
}
// Stand-in: built with the strategist's spawning.
int32_t CommanderAI::CallInDefenders(int32_t, int32_t, int32_t, const float*, float, int32_t) {
    return 0;
}
