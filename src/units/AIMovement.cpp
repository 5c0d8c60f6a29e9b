// How a unit moves: the tick's step by its movement state and what follows it (re-registration,
// collisions, hits on contact), goals, hops round blocked cells, and the thinks that walk it to a
// place or after an object.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/AngleTables.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "units/AI.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "world/ContactRecord.h"
#include "world/LineTests.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kWorldExtent = 131072.0f;
constexpr float kHopTicks = 32.0f;
constexpr float kCloseEnough = 3000.0f; // MOVE_AT and travel: near enough to the object or place
constexpr int32_t kScanInterval = 16;
constexpr int32_t kArcTanMiddle = 1024;
constexpr float kReachedHeuristic = 1.0f; // a path whose end is this near its goal cell reached it

// Truncation toward zero; values off the int range (never a world point) give 0.
int32_t Truncate(float v) {
    return v > -2147483520.0f && v < 2147483520.0f ? static_cast<int32_t>(v) : 0;
}

// The cell of a coordinate as the map's row and column index (the grid wraps).
int32_t MapCell(float v) {
    return (Truncate(v) >> kCellShift) & (kTerrainSize - 1);
}

// The cell without the wrap: a step off the world lands on a cell outside 0..255, which counts as
// blocked, instead of on the far side of the map.
int32_t WorldCell(float v) {
    return Truncate(v) >> kCellShift;
}

bool InWorldRange(float x, float z) {
    return x >= 0.0f && x <= kWorldExtent && z >= 0.0f && z <= kWorldExtent;
}

bool Within(float a, float b, float reach) {
    return std::fabs(a - b) < reach;
}

int16_t ArcTanEntry(float ratio) {
    return gArcTanTable[Truncate(static_cast<float>(kArcTanMiddle) * ratio +
                                 static_cast<float>(kArcTanMiddle))];
}

} // namespace

void AI::Move() {
    const float keptPosition[3] = {m_position[0], m_position[1], m_position[2]};
    const int16_t keptYaw = m_yaw, keptPitch = m_pitch, keptRoll = m_roll;
    const Matrix34 keptOrientation = m_orientation;
    switch (m_lastTickInstruction) {
    case kStepToGoal:
        StepTowardGoal();
        break;
    case kStepState1:
        StepState1();
        break;
    case kStepApproach:
        StepApproach();
        break;
    case kStepState4:
        StepState4();
        break;
    case kStepEmerging:
        StepEmerging();
        break;
    default:
        break;
    }
    AfterStep();
    if (!(m_status & kUnitMoved)) return;
    m_status &= static_cast<uint8_t>(~kUnitMoved);
    Unregister(this);
    UpdateOrientation();
    UpdateCollisionShape();
    if (CollideWithNeighbours(keptPosition) && !KeepsCollidingMove()) {
        std::memcpy(m_position, keptPosition, sizeof m_position);
        m_yaw = keptYaw;
        m_pitch = keptPitch;
        m_roll = keptRoll;
        m_orientation = keptOrientation;
        OnMoveTakenBack();
        UpdateCollisionShape();
    }
    if (m_contacts && !TradeContactHits()) return;
    AfterContacts();
    Register(this);
}

bool AI::KeepsCollidingMove() {
    return (m_order && m_order->m_code == kOrderEmerge) || (m_status & kUnitPiloted);
}

void AI::StepTowardGoal() {
    const float kept[3] = {m_position[0], m_position[1], m_position[2]};
    const float reach = GetSpeed() + 1.0f;
    if (!Within(m_position[0], m_goal[0], reach)) m_position[0] += m_stepX;
    if (!Within(m_position[2], m_goal[2], reach)) m_position[2] += m_stepZ;
    if (IsCellBlocked(WorldCell(m_position[0]), WorldCell(m_position[2]))) {
        std::memcpy(m_position, kept, sizeof m_position);
        m_lastTickInstruction = kStepIdle;
        return;
    }
    m_position[1] = GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1];
    m_status |= kUnitMoved;
    if (Within(m_position[0], m_goal[0], reach) && Within(m_position[2], m_goal[2], reach))
        m_lastTickInstruction = kStepIdle;
}

void AI::SetGoal(float x, float z) {
    if (!InWorldRange(x, z)) return;
    if (x == m_position[0] && z == m_position[2]) return;
    m_goal[0] = x;
    m_goal[1] = kNoHeight;
    m_goal[2] = z;
    m_lastTickInstruction = kStepToGoal;
}

void AI::SetGoal3D(float x, float y, float z) {
    if (!InWorldRange(x, z)) return;
    if (x == m_position[0] && y == m_position[1] && z == m_position[2]) return;
    m_goal[0] = x;
    m_goal[1] = y;
    m_goal[2] = z;
    m_lastTickInstruction = kStepToGoal;
}

void AI::BeginState1() {
    m_lastTickInstruction = kStepState1;
    m_status |= kUnitMoved;
}

void AI::Engage(BasicObject* object) {
    m_lastTickInstruction = kStepApproach;
    m_orderTarget = object;
}

void AI::SetHeading(int32_t yaw, int32_t) {
    m_yaw = static_cast<int16_t>(yaw);
}

int32_t AI::CanWalkStraightTo(float x, float z) {
    if (!InWorldRange(x, z)) return 0;
    const float to[3] = {x, 0.0f, z};
    return IsStraightPathClear(m_position, to);
}

int32_t AI::HeadToward(const float* point) {
    float dx = point[0] - m_position[0];
    const float dz = point[2] - m_position[2];
    if (dx == 0.0f) dx = 0.001f;
    const float s = dx < 0.0f ? -1.0f : 1.0f;
    const float r = dz / dx;
    int32_t a;
    if (std::fabs(r) < 1.0f)
        a = ArcTanEntry(r) & 2047;
    else
        a = (r > 0.0f ? 512 : 1536) - ArcTanEntry(dx / dz);
    const float speed = GetSpeed();
    const float q[2] = {m_position[0] + s * kHopTicks * speed * CosOf(a),
                        m_position[2] + s * kHopTicks * speed * SinOf(a)};
    if (CanWalkStraightTo(q[0], q[1])) {
        SetGoal(q[0], q[1]);
        return 1;
    }
    // Slide along the blocked cells: the neighbouring column or row of cell edges.
    const int32_t qx = MapCell(q[0]), qz = MapCell(q[1]);
    const int32_t ux = MapCell(m_position[0]), uz = MapCell(m_position[2]);
    auto edge = [](int32_t cell) { return static_cast<float>((cell & (kTerrainSize - 1)) * kCellUnits); };
    float tries[2][2];
    if (qx == ux) {
        tries[0][0] = edge(qx - 1), tries[0][1] = q[1];
        tries[1][0] = edge(qx + 1), tries[1][1] = q[1];
    } else if (qz == uz) {
        tries[0][0] = q[0], tries[0][1] = edge(qz - 1);
        tries[1][0] = q[0], tries[1][1] = edge(qz + 1);
    } else {
        tries[0][0] = edge(qx + (qx > ux ? -1 : 1)), tries[0][1] = q[1];
        tries[1][0] = q[0], tries[1][1] = edge(qz + (qz > uz ? -1 : 1));
    }
    for (const auto& t : tries) {
        if (CanWalkStraightTo(t[0], t[1])) {
            SetGoal(t[0], t[1]);
            return 1;
        }
    }
    return 0;
}

namespace {

// Whether the periodic scan of the MOVE_TO and MOVE_AT thinks is due (from a saved game the
// last-scan tick may be any number).
bool ScanDue(int32_t lastScan) {
    return static_cast<int64_t>(lastScan) + kScanInterval < static_cast<int64_t>(gCurrentTick);
}

} // namespace

void AI::ThinkMoveTo() {
    if (ScanDue(m_lastScanTick)) {
        BasicObject* candidate = SearchForTarget(TargetFlagMask(), 1);
        m_lastScanTick = gCurrentTick;
        if (candidate) {
            SetOrderOn(0, kOrderAttack, candidate);
            return;
        }
    }
    if (m_lastTickInstruction != kStepIdle) return;
    const float reach = GetSpeed() + 1.0f;
    float destination[3];
    std::memcpy(destination, m_destination, sizeof destination);
    if (Within(m_position[0], destination[0], reach) && Within(m_position[2], destination[2], reach)) {
        OrderDone();
        return;
    }
    if (CanWalkStraightTo(destination[0], destination[2])) {
        SetGoal(destination[0], destination[2]);
        return;
    }
    if (IsCellBlocked(MapCell(destination[0]), MapCell(destination[2])) && !HeadToward(destination)) {
        OrderDone();
        return;
    }
    if (FollowFoundPath(destination, kPushWayPoints) == 0 && !HeadToward(destination)) OrderDone();
}

void AI::ThinkMoveAt() {
    if (ScanDue(m_lastScanTick)) {
        BasicObject* candidate = SearchForTarget(TargetFlagMask(), 1);
        m_lastScanTick = gCurrentTick;
        if (candidate && candidate != m_orderTarget) {
            SetOrderOn(0, kOrderAttack, candidate);
            return;
        }
    }
    if (m_lastTickInstruction != kStepIdle) return;
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId) {
        OrderDone();
        return;
    }
    std::memcpy(m_destination, m_orderTarget->m_position, sizeof m_destination);
    float destination[3];
    std::memcpy(destination, m_destination, sizeof destination);
    if (Within(m_position[0], destination[0], kCloseEnough) &&
        Within(m_position[2], destination[2], kCloseEnough)) {
        OrderDone();
        return;
    }
    if (CanWalkStraightTo(destination[0], destination[2])) {
        if (!HeadToward(destination)) OrderDone();
        return;
    }
    if (FollowFoundPath(destination, kPushWayPointsWaitingForFriends) == 0 && !HeadToward(destination))
        OrderDone();
}

void AI::TravelToDestination() {
    AIOrder* order = m_order;
    if (!order) return;
    if (order->m_target) {
        if (order->m_targetId != order->m_target->m_id) {
            OrderDone();
            return;
        }
        std::memcpy(m_destination, order->m_target->m_position, sizeof m_destination);
    } else {
        std::memcpy(m_destination, order->m_position, sizeof m_destination);
    }
    float destination[3];
    std::memcpy(destination, m_destination, sizeof destination);
    if (Within(m_position[0], destination[0], kCloseEnough) &&
        Within(m_position[2], destination[2], kCloseEnough))
        return;
    // With no way there the unit guards where it stands.
    auto guardHere = [order] {
        order->m_target = nullptr;
        order->m_targetId = 0;
        order->m_position[0] = order->m_position[1] = order->m_position[2] = 0.0f;
    };
    if (CanWalkStraightTo(destination[0], destination[2])) {
        if (!HeadToward(destination)) guardHere();
        return;
    }
    if (FollowFoundPath(destination, kPushNextWayPoint) == 0 && !HeadToward(destination)) guardHere();
}

int32_t AI::SearchPathFrom(const float* from, Path* path, int32_t mostCalls) {
    if (gAStarPathFinder.IsSearching()) return -1;
    // Without a cost limit, the start counted as the first call; a search that needs one call more
    // than the bound fails even when that call ends it.
    int32_t calls = 1;
    int32_t id = gAStarPathFinder.StartSearchAt(from[0], from[2], m_position[0], m_position[2], path, -1.0f);
    while (id != 0) {
        ++calls;
        id = gAStarPathFinder.SearchStep(id, path);
        if (calls > mostCalls) {
            gAStarPathFinder.AbandonSearch(id);
            id = 0;
        }
    }
    return calls <= mostCalls && path->m_heuristic <= kReachedHeuristic ? 1 : 0;
}

bool AI::PathConnectsFrom(const float* from) {
    const auto cell = [](float v) { return static_cast<uint8_t>(MapCell(v)); };
    return gAStarPathFinder.IsReachable(cell(from[0]), cell(from[2]), cell(m_position[0]),
                                        cell(m_position[2])) != 0;
}

int32_t AI::FollowFoundPath(const float* destination, int32_t wayPointRule) {
    if (gAStarPathFinder.IsSearching()) return -1;
    Path* path = TakePath();
    const bool found = SearchPathFrom(destination, path, kMostSearchCalls) == 1;
    if (found) {
        DropTransientOrders();
        path->Simplify(0.0f);
        PushWayPoints(*path, wayPointRule);
    }
    ReleasePath(path);
    return found ? 1 : 0;
}

// The way-points run from the destination's cell to the unit's. Each push goes in front of the
// current order, so the one pushed last (nearest the unit) is walked first, and the interrupted
// order resumes when the last of them is done.
void AI::PushWayPoints(Path& path, int32_t wayPointRule) {
    const auto priority = static_cast<uint8_t>(m_order ? m_order->m_priority : 0);
    BasicObject* target = wayPointRule == kPushNextWayPoint ? nullptr : m_orderTarget;
    const bool waits =
        wayPointRule == kPushWayPointsWaitingForFriends && target && AreAllied(target->Side(), Side());
    const int32_t count = path.PointCount();
    const int32_t pushes = wayPointRule == kPushNextWayPoint ? (count >= 3 ? 1 : 0) : count - 2;
    PathWalk walk(path.m_firstNode, 1);
    uint8_t x = 0, z = 0;
    for (int32_t i = 0; i < pushes && walk.Next(x, z); ++i) {
        const float w[3] = {static_cast<float>(x * kCellUnits + kCellUnits / 2), kNoHeight,
                            static_cast<float>(z * kCellUnits + kCellUnits / 2)};
        SetOrderAt(priority, kOrderMoveTo, target, w, 1, 0, 0);
        if (waits || wayPointRule == kPushNextWayPoint) SetOrderAt(priority, kOrderWait, nullptr, w, 1, 1, 0);
    }
}

bool AI::TradeContactHits() {
    for (auto* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        // A unit that dies of its own hit hands its contact records back with it: the contact is copied
        // first, and the other object still takes its hit (a shot bursts on a unit it kills).
        BasicObject* other = c->m_other;
        const int32_t otherId = other->m_id;
        const float point[3] = {c->m_point[0], c->m_point[1], c->m_point[2]};
        const float* v =
            (other->m_flags & kFlagProjectile) ? static_cast<Projectile*>(other)->m_velocity : nullptr;
        TakeHit(other, v ? v[0] : 0.0f, v ? v[1] : 0.0f, v ? v[2] : 0.0f, point);
        // The unit's fall may have taken the other out of play with it.
        if (other->m_id == otherId) other->TakeHit(this, 0.0f, 0.0f, 0.0f, point);
        if (m_hitPoints == 0) return false;
    }
    ReleaseContacts();
    return true;
}
