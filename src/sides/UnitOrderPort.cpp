#include "sides/UnitOrderPort.h"

#include "frame/Installed.h"
#include "units/AStarPathFinder.h"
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

void UnitOrderPort::OrderAttack(BasicObject*, BasicObject*, int32_t) {}

void UnitOrderPort::OrderGuardObject(BasicObject*, BasicObject*, int32_t) {}

void UnitOrderPort::OrderGuardPoint(BasicObject*, const float*, int32_t) {}

// Stand-in: built with the bombers. Always full.
float UnitOrderPort::BombLoadFraction(BasicObject*) {
    return 1.0f;
}

// Stand-in: built with the bombers. It is placed at its start.
void UnitOrderPort::LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float, float) {
    bomber->Place(id, start, 0, 0, 0);
}

int32_t UnitOrderPort::PathFindersChecksum() {
    return static_cast<int32_t>(static_cast<uint32_t>(gAStarPathFinder.Checksum()) +
                                static_cast<uint32_t>(gGridPathFinder.Checksum()));
}
