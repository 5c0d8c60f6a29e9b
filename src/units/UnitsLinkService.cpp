/*
 * Forwards calls made through the objects' link to the units' own functions and path maps. The one
 * service is static, so the registered pointer stays valid while the game runs.
 */
#include "units/UnitsLinkService.h"

#include "units/Bomber.h"
#include "units/GridPathFinder.h"
#include "units/UnitBuildingGroup.h"
#include "units/UnitBuildings.h"

namespace {
UnitsLinkService gService;
} // namespace

void InstallUnitsLink() {
    SetUnitsLink(&gService);
}

PadGarrison* UnitsLinkService::NewUnitBuildingGroup(const float* position) {
    return new UnitBuildingGroup(position);
}

// The leading :: picks the free function, here and in LaunchBomber; without it the method would
// call itself endlessly.
void UnitsLinkService::GiveUnitBuildingGroup(ProductionPad* pad, Player* side) {
    ::GiveUnitBuildingGroup(pad, side);
}

void UnitsLinkService::LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z) {
    ::LaunchBomber(bomber, id, start, x, z);
}

bool UnitsLinkService::IsPathMapBlocked(int32_t x, int32_t z) {
    return gGridPathFinder.IsMasterBlocked(x, z);
}

void UnitsLinkService::SetPathMapBit(int32_t x, int32_t z, int32_t mode) {
    SetPassMapBit(x, z, mode);
}
