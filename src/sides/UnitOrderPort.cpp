#include "sides/UnitOrderPort.h"

#include "world/BasicObject.h"

namespace {
UnitOrderPort gDefaultPort;
UnitOrderPort* gPort = &gDefaultPort;
} // namespace

UnitOrderPort& UnitOrders() {
    return *gPort;
}

void SetUnitOrderPort(UnitOrderPort* port) {
    gPort = port ? port : &gDefaultPort;
}

// Stand-in: built with the AI units.
void UnitOrderPort::OrderAttack(BasicObject*, BasicObject*, int32_t) {}

// Stand-in: built with the AI units.
void UnitOrderPort::OrderGuardObject(BasicObject*, BasicObject*, int32_t) {}

// Stand-in: built with the AI units.
void UnitOrderPort::OrderGuardPoint(BasicObject*, const float*, int32_t) {}

// Stand-in: built with the bombers. Always full.
float UnitOrderPort::BombLoadFraction(BasicObject*) {
    return 1.0f;
}

// Stand-in: built with the bombers. It is placed at its start.
void UnitOrderPort::LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float, float) {
    bomber->Place(id, start, 0, 0, 0);
}

// Stand-in: built with the path finders. They keep no state yet.
int32_t UnitOrderPort::PathFindersChecksum() {
    return 0;
}
