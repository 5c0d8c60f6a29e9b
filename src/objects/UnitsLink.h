#pragma once
#include <cstdint>

class BasicObject;
class PadGarrison;
class Player;
class ProductionPad;

// What the unit buildings and the gates ask of the units' folder above them: the native buildings'
// garrison groups, the bomber a building launches, and the ground path finder's coarse map under a
// gate. The units put theirs in (InstallUnitsLink) as the game comes up and in the tests' set-up; a
// building or gate that asks before then ends the program (kExitPortNotInstalled), as it would
// otherwise play differently.
class UnitsLink {
public:
    virtual ~UnitsLink() = default;
    // A native unit building's garrison group: a new one at the building's position (its saved record
    // is read next), and one given to a building with an id of the side and the building kind's squad
    // settings.
    virtual PadGarrison* NewUnitBuildingGroup(const float* position);
    virtual void GiveUnitBuildingGroup(ProductionPad* pad, Player* side);
    // A bomber with its id, flying from a start point to (x, z); anything else is placed at the start.
    virtual void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z);
    // The coarse map's cell (x, z) is blocked, and a gate's blocker setting (mode 1) or clearing (mode 0)
    // the coarse cell of its fine cell (x, z).
    virtual bool IsPathMapBlocked(int32_t x, int32_t z);
    virtual void SetPathMapBit(int32_t x, int32_t z, int32_t mode);
};

// The link in use; null puts back the default, which ends the program when asked.
UnitsLink& Units();
void SetUnitsLink(UnitsLink* link);
