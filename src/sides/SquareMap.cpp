#include "sides/SquareMap.h"

#include "world/BlockedCellMap.h"

namespace {

constexpr int32_t kSquares = 256;

} // namespace

int32_t TestSquareBit(int32_t x, int32_t z) {
    if (x < 0 || x >= kSquares || z < 0 || z >= kSquares) return 1;
    return gBlockedCellMap[z * kBlockedCellRowBytes + (x >> 3)] & (1 << (x & 7));
}
