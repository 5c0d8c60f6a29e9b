#pragma once
#include <cstdint>

class BasicObject;
class HumanPlayer;

// What a human side asks of its Wraith: its special weapons, its controls and target, its turret,
// where it comes back after it is destroyed, and its work at the citadels and at the mission's end.
class WraithPort {
public:
    virtual ~WraithPort() = default;
    // Whether one of the Wraith's 13 special-weapon places holds a weapon.
    virtual int32_t WraithHasSpecialWeapon(HumanPlayer& side, int32_t place);
    // The Wraith's last safe position, its controls let go, and its return at a point and heading.
    virtual void LastSafePosition(HumanPlayer& side, float* point);
    virtual void ClearWraithControls(HumanPlayer& side);
    virtual void RespawnWraith(HumanPlayer& side, const float* point, int16_t heading);
    // The start point and heading of a start slot, as the grid file gave them.
    virtual void StartPoint(int32_t slot, float* point, int16_t* heading);
    // The Wraith leaves the field at the end of its side's mission.
    virtual void BeginDeparture(BasicObject* wraith);
    virtual int32_t IsDeparting(BasicObject* wraith);
    // The Wraith's own target, kept with the side's lock while the side drives it.
    virtual void SetWraithTarget(BasicObject* wraith, BasicObject* target, int32_t id);
    // The heading of a vehicle's turret against its body (the Wraith's or a citadel turret's).
    virtual int32_t TurretHeading(BasicObject* vehicle);
    // A driven vehicle's controls for a frame: 1 when they issued a vehicle command.
    virtual int32_t EmitVehicleState(BasicObject* vehicle, int32_t now);
    // The Wraith takes the citadel it stands in, or is repaired at its own.
    virtual void GrabCitadel(BasicObject* wraith);
    virtual void RepairAtCitadel(BasicObject* wraith);
};

// The port in use; null puts the defaults back.
WraithPort& Wraiths();
void SetWraithPort(WraithPort* port);
