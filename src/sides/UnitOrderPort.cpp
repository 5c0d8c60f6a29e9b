#include "sides/UnitOrderPort.h"

#include "frame/Installed.h"
#include "units/AI.h"
#include "units/AStarPathFinder.h"
#include "units/Bomber.h"
#include "units/GridPathFinder.h"
#include "world/BasicObject.h"

namespace {
constinit Installed<UnitOrderPort> gPort;
} // namespace

UnitOrderPort& UnitOrders() {
    return gPort.Get();
}

void SetUnitOrderPort(UnitOrderPort* port) {
    gPort.Set(port);
}

// A side's group is kept by id; what answers an order is a unit or nothing.
void UnitOrderPort::OrderAttack(BasicObject* unit, BasicObject* target, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->AttackIfHostile(static_cast<uint8_t>(priority), target);
}

void UnitOrderPort::OrderGuardObject(BasicObject* unit, BasicObject* object, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->ResetOrdersOn(static_cast<uint8_t>(priority), object);
}

void UnitOrderPort::OrderGuardPoint(BasicObject* unit, const float* point, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->ResetOrdersAt(static_cast<uint8_t>(priority), point);
}

// Anything else the side calls a bomber carries its whole load.
float UnitOrderPort::BombLoadFraction(BasicObject* bomber) {
    const auto* b = dynamic_cast<const Bomber*>(bomber);
    return b ? b->BombLoadFraction() : 1.0f;
}

// A bomber flies its run to (x, z); anything else is placed at the start.
void UnitOrderPort::LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z) {
    if (auto* b = dynamic_cast<Bomber*>(bomber))
        b->PlaceForRun(id, start, 0, 0, 0, x, z, nullptr);
    else
        bomber->Place(id, start, 0, 0, 0);
}

int32_t UnitOrderPort::PathFindersChecksum() {
    return static_cast<int32_t>(static_cast<uint32_t>(gAStarPathFinder.Checksum()) +
                                static_cast<uint32_t>(gGridPathFinder.Checksum()));
}
