#pragma once
#include <cstdint>

class ProductionPad;
class SaveStream;

// The garrison group a native unit building keeps, as its building sees it: it thinks on the
// building's tick, releases the building's units and is saved with it. The units' group
// (units/UnitBuildingGroup) is built on it, and the units make new ones (objects/UnitsLink.h).
class PadGarrison {
public:
    virtual ~PadGarrison() = default;

    virtual void Think() = 0;
    // The squad that got a unit, or -1 (nothing to attack, the limit reached, every squad busy, no room).
    virtual int32_t Release(ProductionPad* pad) = 0;
    // Units of the kind lose a quarter of their limit; answers the buildings left.
    virtual int32_t RemoveBuilding(int32_t padKind) = 0;
    // The squads' heads let go of the group, so no unit keeps a link to it.
    virtual void NotifyGroupOfRemoval() = 0;
    virtual void Save(SaveStream& stream) = 0;
    virtual int32_t Load(SaveStream& stream) = 0;
    virtual void OnLoaded() = 0;
};
