#pragma once
#include <cstdint>

#include "render/WorldSize.h"

// The cells no ground unit can cross: 256 rows (z cells) of 32 bytes, one bit per 512-unit cell,
// bit (cx & 7) of byte (cz x 32 + cx / 8).
// Stand-in: built with the path finders.
constexpr int32_t kBlockedCellRowBytes = kTerrainSize / 8;
constexpr int32_t kBlockedCellMapBytes = kTerrainSize * kBlockedCellRowBytes;
extern uint8_t gBlockedCellMap[kBlockedCellMapBytes];

// 1 when the cell is marked; cells outside 0..255 count as blocked.
int32_t IsCellBlocked(int32_t cx, int32_t cz);
void SetCellBlocked(int32_t cx, int32_t cz, bool blocked);
void ClearBlockedCellMap();
