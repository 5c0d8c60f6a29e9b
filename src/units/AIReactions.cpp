// The reactions and the combat thinks of a unit: what it does when hit or shot at, how it picks and
// attacks targets, guards, waits, hides and evades.
#include "units/AI.h"
#include "world/TickLoop.h"

// Stand-in: built with the AI reactions. A guarding unit stands.
void AI::ThinkGuardActive() {}

// Stand-in: built with the AI reactions. The guard think runs until the wait is over.
void AI::ThinkWait() {
    if (gCurrentTick >= m_waitUntilTick)
        OrderDone();
    else
        ThinkGuardActive();
}

// Stand-in: built with the AI reactions.
void AI::ThinkHide() {}

// Stand-in: built with the AI reactions.
void AI::ThinkAttackRockHop() {}

// Stand-in: built with the AI reactions.
void AI::ThinkOrder12() {}

// Stand-in: built with the AI reactions.
void AI::ThinkOrder14() {}

// Stand-in: built with the AI reactions. Shots are not answered.
void AI::OnShotAt(BasicObject*, int32_t) {}

// Stand-in: built with the AI reactions. No spot is ever found.
int32_t AI::FindCoverPoint() {
    return 0;
}
int32_t AI::IsCoverPointGood() {
    return 0;
}
int32_t AI::FindFiringSpot() {
    return 0;
}
int32_t AI::FindFlankSpot() {
    return 0;
}

// Stand-in: built with the AI reactions. No attack is ordered.
int32_t AI::AttackIfHostile(uint8_t, BasicObject*) {
    return 0;
}
int32_t AI::AttackById(uint8_t, int32_t) {
    return 0;
}

// Stand-in: built with the AI reactions. No target is ever found.
BasicObject* AI::SearchForTarget(uint32_t, int32_t) {
    return nullptr;
}
BasicObject* AI::ScanSquareForTarget(int32_t, int32_t, float*, int32_t*, BasicObject*, uint32_t, int32_t) {
    return nullptr;
}
int32_t AI::TargetValue(const UnitStatRecord*, BasicObject*) {
    return 0;
}
