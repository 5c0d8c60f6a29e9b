/*
 * Keeps one blocked bit per terrain cell in a packed global array, with each read and write
 * checked against the map bounds before indexing.
 */
#include "world/BlockedCellMap.h"

#include <cstring>

uint8_t gBlockedCellMap[kBlockedCellMapBytes];

namespace {

bool InMap(int32_t cx, int32_t cz) {
    return cx >= 0 && cx < kTerrainSize && cz >= 0 && cz < kTerrainSize;
}

} // namespace

int32_t IsCellBlocked(int32_t cx, int32_t cz) {
    if (!InMap(cx, cz)) return 1;
    // Cell (10, 2) is bit 2 of byte 2 * 32 + 1 = 65.
    return (gBlockedCellMap[cz * kBlockedCellRowBytes + cx / 8] >> (cx & 7)) & 1;
}

void SetCellBlocked(int32_t cx, int32_t cz, bool blocked) {
    // Without this test, a cell off the map would write to another row or past the array.
    if (!InMap(cx, cz)) return;
    uint8_t& byte = gBlockedCellMap[cz * kBlockedCellRowBytes + cx / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (cx & 7));
    byte = blocked ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void ClearBlockedCellMap() {
    std::memset(gBlockedCellMap, 0, sizeof gBlockedCellMap);
}
