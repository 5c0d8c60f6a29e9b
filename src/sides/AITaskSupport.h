#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "units/AI.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "world/BasicObject.h"

// What the strategist's task steps share: the Imperium side, the human sides' Wraiths, citadel
// middles and cells, hard points, refunds, and the number conversions that must give one result on
// every machine whatever the level's settings hold.
namespace strategist {

constexpr int32_t kHumanSides = 4;
constexpr float kNoHeightPoint = 32768.0f;
constexpr int32_t kCellShift = 10;
constexpr float kGridCellSize = 1024.0f;

inline ImperiumPlayer* ImperiumSide() {
    return dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
}

// A human side (0 to 3), or null for any other number or a side not made.
inline HumanPlayer* Human(int32_t side) {
    return side >= 0 && side < kHumanSides ? dynamic_cast<HumanPlayer*>(gPlayerTable[side]) : nullptr;
}

// The Wraith of a human side that takes part in the mission, or null.
inline BasicObject* ActiveWraith(int32_t side) {
    HumanPlayer* h = Human(side);
    return h && h->m_active ? h->m_wraith : nullptr;
}

// Rounded to the nearest int, halves away from zero, with the limits of TruncToInt.
inline int32_t RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    return TruncToInt(value < 0.0 ? value - 0.5 : value + 0.5);
}

// Ticks since a stamp, without wrapping for stamps far in the past or future.
inline int64_t TicksSince(int32_t tick, int32_t stamp) {
    return static_cast<int64_t>(tick) - stamp;
}

// The middle of a citadel's outer bounds (x, z).
inline void CitadelMiddle(const Citadel& c, float* x, float* z) {
    *x = (c.m_box[0] + c.m_box[2]) / 2.0f;
    *z = (c.m_box[1] + c.m_box[3]) / 2.0f;
}

// The grid path finder's cell of a world coordinate; points off the world stay on its edge cells.
inline uint8_t WorldCell(float v) {
    const int32_t cell = TruncToInt(v) >> kCellShift;
    return static_cast<uint8_t>(cell < 0 ? 0 : cell >= kGridCells ? kGridCells - 1 : cell);
}

inline bool HasTower(const Citadel& c) {
    return c.m_slots[0] != nullptr;
}

inline int32_t SlotCount(const Citadel& c) {
    return c.m_slotCount < 0 ? 0 : c.m_slotCount > kCitadelSlots ? kCitadelSlots : c.m_slotCount;
}

inline int32_t OccupiedSlots(const Citadel& c) {
    int32_t count = 0;
    for (int32_t s = 0; s < SlotCount(c); ++s) count += c.m_slots[s] ? 1 : 0;
    return count;
}

// The slot of the n-th occupied hard point (0 the first) from a slot on; -1 when there are fewer.
inline int32_t NthOccupiedSlot(const Citadel& c, int32_t n, int32_t fromSlot) {
    for (int32_t s = fromSlot < 0 ? 0 : fromSlot; s < SlotCount(c); ++s)
        if (c.m_slots[s] && n-- == 0) return s;
    return -1;
}

// An upgrade's health with its queued repair, as a fraction of its most; 1 for one without any.
inline float HealthFraction(const Upgrade& u) {
    const int32_t most = u.GetMaxHitPoints();
    if (most <= 0) return 1.0f;
    return static_cast<float>(u.GetHitPoints() + u.m_pendingRepair) / static_cast<float>(most);
}

// The side gets back the part of a unit's price that its health is worth, and the unit leaves.
inline void RefundAndRemove(Player* side, BasicObject* object) {
    const int32_t most = object->GetMaxHitPoints();
    const int64_t price = side ? side->GetUnitPrice(object->m_kind) : 0;
    if (side && most > 0) side->EarnCredits(static_cast<int32_t>(price * object->m_hitPoints / most));
    object->Remove();
}

// Gives the path finder back when its running search is the request, and forgets the request.
inline void CancelPathRequest(int32_t* request) {
    if (*request != 0 && gGridPathFinder.m_currentSearch == *request) gGridPathFinder.m_currentSearch = 0;
    *request = 0;
}

// A request the finder no longer runs (another user cancelled it or started its own) has ended.
inline int32_t ContinuePathRequest(int32_t request, Path* out) {
    if (request == 0 || gGridPathFinder.IsSearching() != request) return 0;
    return gGridPathFinder.SearchStep(request, out);
}

// Calls the visitor with each way-point of a path in order, as world points at no height, leaving
// out the last when asked; the path's read positions stay as they are.
template <typename Visit> void ForEachWayPoint(const Path& path, bool leaveOutLast, Visit visit) {
    int32_t left = path.PointCount() - (leaveOutLast ? 1 : 0);
    for (PathNode* node = path.m_firstNode; node && left > 0; node = node->Next()) {
        for (int32_t k = 0; k < node->m_points.count && left > 0; ++k, --left) {
            const float point[3] = {node->m_points.x[k] * kGridCellSize, kNoHeightPoint,
                                    node->m_points.z[k] * kGridCellSize};
            visit(point);
        }
    }
}

// Puts a unit at the head of a slot's chain: the old head follows it, and the strategist leads it.
inline void PushChainHead(AI** slot, AI* unit, AI* strategist) {
    if (*slot) {
        (*slot)->SetGroupLeader(unit);
        unit->SetGroupFollower(*slot);
    }
    unit->SetGroupLeader(strategist);
    *slot = unit;
}

// The raid's plan over the approaches the finder kept: the drop points (one per kept path but the
// first, or the one end when only one was kept) and whether a second approach turns away from the
// route (1) or not (0). A path without way-points drops at the fallback point.
int32_t PlanRaidDrops(const Path& route, Path* working, float (*points)[3], int32_t* pointCount,
                      const float* fallback);
// The units of a kind a raid drops over its approaches: the share per approach, cut toward zero,
// 0 without the kind's building, and never more than a sane force whatever the level asks.
int32_t RaidForce(int32_t approaches, float share, bool hasBuilding);

} // namespace strategist
