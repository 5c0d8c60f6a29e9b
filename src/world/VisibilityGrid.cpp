#include "world/VisibilityGrid.h"

#include "world/BasicObject.h"
#include "world/HumanSideState.h"
#include "world/PlayerBase.h"

uint8_t gVisibilityGrid[kSquaresPerSide * kSquaresPerSide];

namespace {

// The square of a coordinate: its whole units shifted down. A coordinate far outside the world (a
// damaged save's hard point, say) or NaN is first held to a band round it, so that it never becomes an
// integer it cannot be; it still lands outside the world, NaN below it.
int32_t SquareOf(float v) {
    constexpr float kLow = -kWorldSize, kHigh = 2.0f * kWorldSize;
    return static_cast<int32_t>(v > kLow ? (v < kHigh ? v : kHigh) : kLow) >> kSquareShift;
}

int32_t CellOf(const float* p) {
    const int32_t ix = SquareOf(p[0]);
    const int32_t iz = SquareOf(p[2]);
    // Registered objects lie inside the world; anything else is treated as unseen.
    if (ix < 0 || ix >= kSquaresPerSide || iz < 0 || iz >= kSquaresPerSide) return -1;
    return iz * kSquaresPerSide + ix;
}

int32_t ByteAt(const float* p) {
    const int32_t cell = CellOf(p);
    return cell < 0 ? 0 : gVisibilityGrid[cell];
}

int32_t Clamp(int32_t v) {
    return v < 0 ? 0 : (v > kSquaresPerSide - 1 ? kSquaresPerSide - 1 : v);
}

} // namespace

void RebuildVisibilityGrid() {
    for (uint8_t& b : gVisibilityGrid) b = 0;
    for (int32_t i = 0; i < 4; ++i) {
        HumanSideState* side = gPlayerTable[i] ? gPlayerTable[i]->Human() : nullptr;
        if (!side) continue;
        side->m_seenEnemySoldiers = side->m_seenEnemyTanks = side->m_seenEnemyAavs = 0;
        if (!side->m_present || !side->m_viewed) continue;
        const int32_t ix = SquareOf(side->m_viewed->m_position[0]);
        const int32_t iz = SquareOf(side->m_viewed->m_position[2]);
        for (int32_t z = Clamp(iz - 4); z <= Clamp(iz + 4); ++z)
            for (int32_t x = Clamp(ix - 4); x <= Clamp(ix + 4); ++x)
                gVisibilityGrid[z * kSquaresPerSide + x] |= uint8_t(1 << i);
    }
}

int32_t IsSeenByAnyPlayer(const BasicObject* object, const BasicObject* second) {
    if (!second) return ByteAt(object->m_position);
    return (ByteAt(object->m_position) || ByteAt(second->m_position)) ? 1 : 0;
}

int32_t GetVisibilityAt(const float* point) {
    return ByteAt(point);
}
int32_t IsSeenBySide(int32_t side, const BasicObject* object) {
    return ByteAt(object->m_position) & (1 << side);
}
int32_t IsPointSeenBySide(int32_t side, const float* point) {
    return ByteAt(point) & (1 << side);
}

int32_t VisibilityGridChecksum() {
    uint32_t sum = 0;
    for (int32_t w = 0; w < static_cast<int32_t>(sizeof gVisibilityGrid / 4); ++w) {
        const uint8_t* b = gVisibilityGrid + 4 * w;
        sum += uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return static_cast<int32_t>(sum);
}
