#pragma once
#include "objects/UnitsLink.h"

// What the unit buildings and the gates ask of the units, answered by the units themselves.
class UnitsLinkService : public UnitsLink {
public:
    PadGarrison* NewUnitBuildingGroup(const float* position) override;
    void GiveUnitBuildingGroup(ProductionPad* pad, Player* side) override;
    void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z) override;
    bool IsPathMapBlocked(int32_t x, int32_t z) override;
    void SetPathMapBit(int32_t x, int32_t z, int32_t mode) override;
};

// Makes the units the objects' link: the game's start-up, and the set-up of the tests whose world has
// unit buildings or gates.
void InstallUnitsLink();
