// How a unit picks its target: the squares within its range, the objects in them that it may attack,
// and the one worth most for its distance.
#include <algorithm>
#include <cmath>

#include "frame/NumberTable.h"
#include "render/WorldSize.h"
#include "units/AI.h"
#include "units/UnitSight.h"
#include "world/PlayerBase.h"
#include "world/ReciprocalTableB.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kFarthestBest = 268435456.0f; // 16384 squared
// Upper limit on a target's worth, which also bounds the index used when its reciprocal is looked
// up.
constexpr int32_t kMostValue = 1023;

// 1 / n from the reciprocal table, 0 for n = 0. Indices past the table's end (a best target more
// than 16383 away, which a unit with a longer range keeps when it took it at once) read its last entry.
float Reciprocal(int32_t n) {
    if (n <= 0) return 0.0f;
    // Entry 0 holds 1 / 1, hence the index n - 1.
    return gReciprocalTableB[std::min(n, kReciprocalTableBSize) - 1];
}

float DistanceSquared3(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// Visits the squares around the unit and returns the best target, or null if none qualifies. Best
// target, distance and value carry over from square to square, so each later square competes with
// what was found before.
BasicObject* AI::SearchForTarget(uint32_t flagMask, int32_t lineOfSight) {
    float bestDistanceSq = kFarthestBest;
    int32_t bestValue = 0;
    BasicObject* best = nullptr;
    // Rounds the range up to whole squares: a range of exactly one square gives 1, and one unit
    // more gives 2.
    const int32_t g = (m_searchRange - 1) / kSquareUnits + 1;
    const int32_t sx = TruncateToInt(m_position[0]) >> kSquareShift;
    const int32_t sz = TruncateToInt(m_position[2]) >> kSquareShift;
    // Both ends are cut to the map, so a unit near its border never indexes outside the grid.
    const int32_t xEnd = std::min(sx + g, kSquaresPerSide), zEnd = std::min(sz + g, kSquaresPerSide);
    for (int32_t x = std::max(sx - g, 0); x < xEnd; ++x)
        for (int32_t z = std::max(sz - g, 0); z < zEnd; ++z)
            if (BasicObject* found =
                    ScanSquareForTarget(x, z, &bestDistanceSq, &bestValue, best, flagMask, lineOfSight))
                best = found;
    return best;
}

// Returns the square's new best target, or null if the one passed in stands; the distance and
// value behind the pointers change only along with it.
BasicObject* AI::ScanSquareForTarget(int32_t squareX, int32_t squareZ, float* bestDistanceSq,
                                     int32_t* bestValue, BasicObject* best, uint32_t flagMask,
                                     int32_t lineOfSight) {
    Player* side = SideOfId(m_id);
    const UnitStatRecord* record = side ? side->GetStatRecord(m_kind) : nullptr;
    const float rangeSq = static_cast<float>(m_searchRange) * static_cast<float>(m_searchRange);
    // The best is full once it carries all the flags of the mask. Until then the next eligible
    // candidate replaces it without any comparison.
    bool full = best && (best->m_flags & flagMask) == flagMask;
    BasicObject* found = nullptr;
    for (ListNode* node = gWorldGrid.m_ground[squareX * kSquaresPerSide + squareZ].m_next; node;
         node = node->m_next) {
        auto* c = static_cast<BasicObject*>(node);
        if (!IsHostileTarget(c, this) || (c->m_flags & kFlagNeverTarget)) continue;
        if (full && !(c->m_flags & flagMask)) continue;
        float d2 = DistanceSquared3(m_position, c->m_position);
        if (d2 > rangeSq) continue;
        if (lineOfSight && !Sees(this, c)) continue;
        int32_t v = TargetValue(record, c);
        // A target this unit can't hurt is worth nothing and is passed over.
        if (v <= 0) continue;
        v = std::min(v, kMostValue);
        if (full) {
            if (v >= *bestValue && d2 < *bestDistanceSq) {
                // Worth as much and nearer.
            } else if (v < *bestValue && d2 >= *bestDistanceSq) {
                continue;
            } else {
                d2 = std::min(d2, kFarthestBest);
                const float bestShare = Reciprocal(TruncateToInt(std::sqrt(*bestDistanceSq)) >> 4) *
                                        static_cast<float>(TruncateToInt(std::sqrt(d2)) >> 4);
                // Neither is better on both counts, so the candidate's share of the distance must
                // be below its share of the value. Against a best worth 100 at 1600, a target
                // worth 150 wins at 2000 (1.25 < 1.5) but loses at 2560 (1.6).
                if (!(bestShare < static_cast<float>(v) * Reciprocal(*bestValue))) continue;
            }
        }
        found = c;
        *bestValue = v;
        *bestDistanceSq = d2;
        full = (c->m_flags & flagMask) == flagMask;
    }
    return found;
}

// Estimates the damage of one hit: the factor for damage class against armour, times the damage,
// less the target's reduction. A factor of 0.5 with damage 40 and reduction 5 gives 15; a
// reduction of 25 gives -5, which the scan rejects.
int32_t AI::TargetValue(const UnitStatRecord* record, BasicObject* candidate) {
    if (!record) record = &gFallbackStatRecord;
    const int32_t* stats = IsBoosted() ? record->m_boosted : record->m_base;
    const float value = GetPropValue(stats[kStatDamageClass], candidate->m_armourLevel) *
                            static_cast<float>(stats[kStatDamage]) -
                        static_cast<float>(candidate->m_damageReduction);
    return TruncateToInt(value);
}
