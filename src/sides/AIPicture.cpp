#include "sides/AI.h"

void CommanderAI::RefreshPicture(int32_t) {}
void CommanderAI::NoteAttack(Citadel*, BasicObject*) {}
int32_t CommanderAI::IsCitadelSafe(int32_t) {
    return 1;
}
