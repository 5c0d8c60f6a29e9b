#pragma once
#include "sides/WraithPort.h"

// What the sides ask of their Wraiths, answered by the Wraith itself.
class WraithService : public WraithPort {
public:
    int32_t WraithHasSpecialWeapon(HumanPlayer& side, int32_t place) override;
    void LastSafePosition(HumanPlayer& side, float* point) override;
    void ClearWraithControls(HumanPlayer& side) override;
    void RespawnWraith(HumanPlayer& side, const float* point, int16_t heading) override;
    void BeginDeparture(BasicObject* wraith) override;
    int32_t IsDeparting(BasicObject* wraith) override;
    void SetWraithTarget(BasicObject* wraith, BasicObject* target, int32_t id) override;
    int32_t TurretHeading(BasicObject* vehicle) override;
    int32_t EmitVehicleState(BasicObject* vehicle, int32_t now) override;
    void GrabCitadel(BasicObject* wraith) override;
    void RepairAtCitadel(BasicObject* wraith) override;
};

// Puts the Wraith's answers in as the sides' port; the game does so as it comes up.
void InstallWraithService();
