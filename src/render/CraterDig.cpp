#include "render/CraterDig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/Terrain.h"
#include "render/TileCache.h"
#include "render/WorldSize.h"

namespace {

// A crater reaches this many cells past its radius, to the corners of its square.
constexpr float kCornerReach = 1.414213452373f;
constexpr float kCellsPerUnit = 512.0f;
// Coordinates whose truncation fits an int32 (larger ones lie outside the world anyway).
constexpr float kTruncLimit = 2147483520.0f;

bool CellOf(float v, int32_t* cell) {
    if (!(v > -kTruncLimit && v < kTruncLimit)) return false;
    *cell = static_cast<int32_t>(v) >> kCellShift;
    return true;
}

// A lowering in whole units, truncated toward zero; beyond the int range it is held at its ends.
int32_t WholeAmount(float amount) {
    if (!(amount == amount)) return 0;
    return static_cast<int32_t>(std::clamp(amount, -kTruncLimit, kTruncLimit));
}

} // namespace

void DigCrater(const float* centre, float depth, int32_t radius) {
    int32_t ci = 0, cj = 0;
    if (!gTerrainCells || !centre || !CellOf(centre[0], &ci) || !CellOf(centre[2], &cj)) return;
    // The square round the centre's cell, cut to the grid: nothing wraps.
    const int32_t i0 = static_cast<int32_t>(std::max<int64_t>(int64_t{ci} - radius, 0));
    const int32_t i1 = static_cast<int32_t>(std::min<int64_t>(int64_t{ci} + radius + 1, kTerrainSize - 1));
    const int32_t j0 = static_cast<int32_t>(std::max<int64_t>(int64_t{cj} - radius, 0));
    const int32_t j1 = static_cast<int32_t>(std::min<int64_t>(int64_t{cj} + radius + 1, kTerrainSize - 1));
    const float cx = centre[0] / kCellsPerUnit, cy = centre[1] / kCellsPerUnit,
                cz = centre[2] / kCellsPerUnit;
    const float reach = static_cast<float>(radius) + kCornerReach;
    for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = i0; i <= i1; ++i) {
            TerrainCell& cell = TerrainCellAt(i, j);
            const int32_t allowance = 2 * cell.digAllowance;
            if ((cell.flags & kTerrainSolid) || allowance == 0) continue;
            const float dx = cx - static_cast<float>(i), dz = cz - static_cast<float>(j);
            const float dy = cy - static_cast<float>(cell.height) / kCellsPerUnit;
            const float d = std::sqrt(dx * dx + dz * dz + dy * dy);
            int32_t amount = WholeAmount(depth * (1.0f - d / reach));
            if (amount > allowance) {
                amount = allowance;
                cell.digAllowance = 0;
            } else {
                // Half the lowering, rounded up, comes off the allowance; a rise gives some back.
                cell.digAllowance = static_cast<uint8_t>(cell.digAllowance - (amount >> 1) - (amount & 1));
            }
            // The ground goes no lower than its height can say.
            if (amount > 0) cell.height = static_cast<int16_t>(std::max(cell.height - amount, INT16_MIN));
        }
    }
    RefreshTileFlagsInArea(static_cast<float>(i0 * kCellUnits), static_cast<float>(j0 * kCellUnits),
                           static_cast<float>(i1 * kCellUnits), static_cast<float>(j1 * kCellUnits));
}
