/*
 * Passes a side's questions and orders about installed buildings on to the Upgrade records,
 * through whichever port Upgrades() hands out. The methods that take an item accept null and give
 * a neutral answer instead of calling into it. The two turret methods also check the item's real
 * type, since only a CitadelTurretUpgrade has turrets to place.
 */
#include "sides/UpgradePort.h"

#include "frame/Installed.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "units/UnitBuildingGroup.h"
#include "world/BasicObject.h"

namespace {
constinit Installed<UpgradePort> gPort;
} // namespace

UpgradePort& Upgrades() {
    return gPort.Get();
}

void SetUpgradePort(UpgradePort* port) {
    gPort.Set(port);
}

void UpgradePort::ThinkUpgrade(Upgrade* item) {
    if (item) item->Think();
}

int32_t UpgradePort::ProducedKind(Upgrade* item) {
    return item ? item->GetProducedKind() : 0;
}

float UpgradePort::CreditProduction(Upgrade* item, float fraction) {
    // With no item nothing is used up, so the whole fraction comes back as left over: 0.5 in, 0.5
    // out.
    return item ? item->Boost(fraction) : fraction;
}

BasicObject* UpgradePort::FindUpgradeObject(Upgrade* item, int32_t id) {
    return item ? item->FindStructure(id) : nullptr;
}

// A building still arriving answers 100; a standing one the share of its period still to run.
int32_t UpgradePort::ProductionWait(Upgrade* item) {
    // An item without a structure answers 0, the same as one that is ready, so 0 alone does not
    // prove a building stands.
    return item && item->m_structure ? item->GetTimeToReady() : 0;
}

int32_t UpgradePort::Produce(Upgrade* item, HumanPlayer& side, int32_t a, int32_t b) {
    return item ? item->Produce(side, a, b) : 0;
}

int32_t UpgradePort::TurretsAvailable(Upgrade* item) {
    // The cast gives null both for a null item and for an upgrade of another type, so one test
    // covers both.
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    return tower ? tower->m_turretsAvailable : 0;
}

int32_t UpgradePort::PlaceTurret(Upgrade* item, HumanPlayer&, int32_t kind, int32_t a, int32_t b) {
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    if (!tower || tower->m_turretsAvailable <= 0) return CitadelTurretUpgrade::kNoRoom;
    // The coordinates are converted by value, 300 becoming 300.0f; they are not float bits carried
    // in an integer.
    return tower->DeployTurret(kind, static_cast<float>(a), static_cast<float>(b));
}

int32_t UpgradePort::UpgradePrice(Upgrade* item, Player& side) {
    return item ? item->GetPrice(&side) : 0;
}

int32_t UpgradePort::UpgradeHitPoints(Upgrade* item) {
    return item ? item->GetHitPoints() : 0;
}

int32_t UpgradePort::UpgradeMaxHitPoints(Upgrade* item) {
    return item ? item->GetMaxHitPoints() : 0;
}

int32_t UpgradePort::PendingRepair(Upgrade* item) {
    return item ? item->m_pendingRepair : 0;
}

// The bought points are restored over the following ticks at the building's repair rate.
void UpgradePort::AddRepair(Upgrade* item, int32_t amount) {
    if (item) item->AddRepair(amount);
}

BasicObject* UpgradePort::UnitBuildingGroupOf(BasicObject* building) {
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    return ::UnitBuildingGroupOf(building);
}
