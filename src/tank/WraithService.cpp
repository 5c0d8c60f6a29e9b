/*
 * Answers the sides' calls about their Wraiths by narrowing a plain object pointer to Wraith and
 * passing the request on. The single instance holds no data of its own and takes effect once it is
 * installed as the port. When the object is null or of another class, commands do nothing and the
 * queries give 0, except TurretHeading and EmitVehicleState, which fall back to the WraithPort
 * base.
 */
#include "tank/WraithService.h"

#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"

namespace {

WraithService gService;

Wraith* WraithOf(BasicObject* object) {
    // A null object casts to null as well, so callers need only the one test on the result.
    return dynamic_cast<Wraith*>(object);
}

} // namespace

void InstallWraithService() {
    SetWraithPort(&gService);
}

// The 13 special-weapon places are the weapon slots after the laser and the missile.
int32_t WraithService::WraithHasSpecialWeapon(HumanPlayer& side, int32_t place) {
    const Wraith* wraith = WraithOf(side.m_wraith);
    return wraith && wraith->MountAt(place + kSlotRemoteHealth) ? 1 : 0;
}

void WraithService::LastSafePosition(HumanPlayer& side, float* point) {
    // The caller's array must hold three floats; all three are written even without a Wraith, so
    // it never keeps old values.
    const Wraith* wraith = WraithOf(side.m_wraith);
    for (int32_t i = 0; i < 3; ++i) point[i] = wraith ? wraith->m_lastSafePosition[i] : 0.0f;
}

void WraithService::ClearWraithControls(HumanPlayer& side) {
    if (Wraith* wraith = WraithOf(side.m_wraith)) wraith->StopAll();
}

void WraithService::RespawnWraith(HumanPlayer& side, const float* point, int16_t heading) {
    if (Wraith* wraith = WraithOf(side.m_wraith)) wraith->Revive(point, heading);
}

void WraithService::BeginDeparture(BasicObject* object) {
    Wraith* wraith = WraithOf(object);
    // A negative m_departureTick means no departure is under way, so a repeated call cannot start
    // it again; a Wraith without hit points is refused.
    if (wraith && wraith->m_hitPoints > 0 && wraith->m_departureTick < 0) wraith->BeginDeparture();
}

int32_t WraithService::IsDeparting(BasicObject* object) {
    const Wraith* wraith = WraithOf(object);
    return wraith && wraith->m_departureTick >= 0 ? 1 : 0;
}

void WraithService::SetWraithTarget(BasicObject* object, BasicObject* target, int32_t id) {
    if (Wraith* wraith = WraithOf(object)) {
        wraith->m_target = target;
        wraith->m_targetId = id;
    }
}

int32_t WraithService::TurretHeading(BasicObject* vehicle) {
    if (const Wraith* wraith = WraithOf(vehicle)) return wraith->m_turretYaw;
    return WraithPort::TurretHeading(vehicle);
}

int32_t WraithService::EmitVehicleState(BasicObject* vehicle, int32_t now) {
    if (Wraith* wraith = WraithOf(vehicle)) return wraith->IssueState();
    return WraithPort::EmitVehicleState(vehicle, now);
}

void WraithService::GrabCitadel(BasicObject* object) {
    if (Wraith* wraith = WraithOf(object)) wraith->GrabCitadel();
}

void WraithService::RepairAtCitadel(BasicObject* object) {
    if (Wraith* wraith = WraithOf(object)) wraith->Repair();
}
