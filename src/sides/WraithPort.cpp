#include "sides/WraithPort.h"

#include "frame/Installed.h"
#include "sides/HumanPlayer.h"
#include "sides/StartPoints.h"
#include "units/AITank.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

namespace {
constinit Installed<WraithPort> gPort;
} // namespace

WraithPort& Wraiths() {
    return gPort.Get();
}

void SetWraithPort(WraithPort* port) {
    gPort.Set(port);
}

// Without the Wraith's answers (the game installs them): nothing.
int32_t WraithPort::WraithHasSpecialWeapon(HumanPlayer&, int32_t) {
    return 0;
}

// Without the Wraith's answers: its own position.
void WraithPort::LastSafePosition(HumanPlayer& side, float* point) {
    for (int32_t i = 0; i < 3; ++i) point[i] = side.m_wraith ? side.m_wraith->m_position[i] : 0.0f;
}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::ClearWraithControls(HumanPlayer&) {}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::RespawnWraith(HumanPlayer&, const float*, int16_t) {}

// The slot's start as the grid file gave it; a slot the level does not have gives the origin and keeps
// the heading.
void WraithPort::StartPoint(int32_t slot, float* point, int16_t* heading) {
    if (slot < 0 || slot >= kHumanSlotCount) {
        point[0] = point[1] = point[2] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < 3; ++i) point[i] = gStartSlotPositions[slot][i];
    *heading = gStartSlotHeadings[slot];
}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::BeginDeparture(BasicObject*) {}

// Without the Wraith's answers (the game installs them): nothing.
int32_t WraithPort::IsDeparting(BasicObject*) {
    return 0;
}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::SetWraithTarget(BasicObject*, BasicObject*, int32_t) {}

// A manned citadel tower's turret heading is its own; the Wraith's comes with its answers.
int32_t WraithPort::TurretHeading(BasicObject* vehicle) {
    if (vehicle && vehicle->m_kind == kKindCitadelTurret)
        return static_cast<const AITank*>(vehicle)->m_turretRelativeYaw;
    return 0;
}

// Without the Wraith's answers (the game installs them): nothing.
int32_t WraithPort::EmitVehicleState(BasicObject*, int32_t) {
    return 0;
}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::GrabCitadel(BasicObject*) {}

// Without the Wraith's answers (the game installs them): nothing.
void WraithPort::RepairAtCitadel(BasicObject*) {}
