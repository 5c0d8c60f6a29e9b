#include "sides/AI.h"

void CommanderAI::LayMines() {}
void CommanderAI::MarkForMines(int32_t) {}
int32_t CommanderAI::PickUpgradeToBuy() {
    return 0;
}
int32_t CommanderAI::PickBooster() {
    return -1;
}
void CommanderAI::WatchCitadelHealth(int32_t, int32_t) {}
void CommanderAI::RecordVisit() {}
int32_t CommanderAI::CanRaidSide(int32_t) {
    return 0;
}
void CommanderAI::NoteTurretLost(int32_t) {}
