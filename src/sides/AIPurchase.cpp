#include "sides/AI.h"

void CommanderAI::BuyUpgradesStep() {}
int32_t CommanderAI::BuyUpgrade(int32_t) {
    return -1;
}
int32_t CommanderAI::PickPersonalityUpgrade() {
    return 0;
}
int32_t CommanderAI::PickUpgradeToSell(int32_t) {
    return -1;
}
void CommanderAI::MakeRoomForEnergy() {}
void CommanderAI::SellThenBuy(int32_t, int32_t, int32_t) {}
