#include "sides/UpgradePort.h"

#include "frame/Installed.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/ProductionPad.h"
#include "objects/UnitBuildingGroup.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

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

// Stand-in: built with the unit structures and boosters. The kind the item's building is made for.
int32_t UpgradePort::ProducedKind(Upgrade* item) {
    if (!item || !item->m_structure) return 0;
    switch (item->m_structure->m_kind) {
    case kKindInfantryUpgrade:
    case kKindInfantryBooster:
        return kKindSoldier;
    case kKindTankUpgrade:
    case kKindTankBooster:
        return kKindAITank;
    case kKindAavUpgrade:
    case kKindAavBooster:
        return kKindAav;
    case kKindBomberUpgrade:
    case kKindBomberBooster:
        return kKindBomber;
    case kKindKsatDish:
        return kKindKsatStrike;
    default:
        return 0;
    }
}

// Stand-in: built with the unit structures and boosters.
float UpgradePort::CreditProduction(Upgrade*, float fraction) {
    return fraction;
}

BasicObject* UpgradePort::FindUpgradeObject(Upgrade* item, int32_t id) {
    return item ? item->FindStructure(id) : nullptr;
}

// A building still arriving is not ready. Stand-in: built with the unit structures and boosters. A
// standing one is ready.
int32_t UpgradePort::ProductionWait(Upgrade* item) {
    return item && item->m_structure ? item->GetTimeToReady() : 0;
}

// Stand-in: built with the unit structures and boosters. It delivers at once: the delivery each building asks
// of its side; the strike has no body yet.
int32_t UpgradePort::Produce(Upgrade* item, HumanPlayer& side, int32_t a, int32_t b) {
    switch (ProducedKind(item)) {
    case kKindSoldier:
        return side.DeliverUnit(kKindSoldier, a, 128, 6000.0f, 500.0f);
    case kKindAITank:
    case kKindAav:
        return side.DeliverUnit(static_cast<uint8_t>(ProducedKind(item)), 1, 199, 6000.0f, 1000.0f);
    case kKindBomber:
        return side.BuildUnitAt(item->m_structure->m_position, static_cast<float>(a), static_cast<float>(b));
    default:
        return 0;
    }
}

int32_t UpgradePort::TurretsAvailable(Upgrade* item) {
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    return tower ? tower->m_turretsAvailable : 0;
}

int32_t UpgradePort::PlaceTurret(Upgrade* item, HumanPlayer&, int32_t kind, int32_t a, int32_t b) {
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    if (!tower || tower->m_turretsAvailable <= 0) return CitadelTurretUpgrade::kNoRoom;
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
    auto* pad = dynamic_cast<ProductionPad*>(building);
    return pad ? pad->m_group : nullptr;
}
