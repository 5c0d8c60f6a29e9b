#include <cstddef>

#include "sides/StatFill.h"
#include "sides/StatsNative.h"
#include "world/StatTables.h"

// The four unit generator buildings share their rows; the AAV and tank buildings have a sixth level
// that sets nothing. Figures as stored (hit points and damage reduction in tenths).

namespace {

constexpr int32_t x = kLeave;

void FillGeneratorBuilding(UnitStatRecord* t, int32_t levels) {
    SetStatRow(t, levels, kStatHitPoints, {5000, 6000, 6500, 7500, 8000});
    SetStatRow(t, levels, kStatDamageReduction, {60, x, 70, x, 80});
    SetStatRow(t, levels, kStatArmourLevel, {8});
}

template <std::size_t N> void FillGeneratorBuilding(UnitStatRecord (&t)[N]) {
    FillGeneratorBuilding(t, static_cast<int32_t>(N));
}

} // namespace

void FillNativeBuildingTables() {
    FillGeneratorBuilding(gNativeInfantryBuildingStats);
    FillGeneratorBuilding(gNativeAavBuildingStats);
    FillGeneratorBuilding(gNativeTankBuildingStats);
    FillGeneratorBuilding(gNativeBombBuildingStats);
}
