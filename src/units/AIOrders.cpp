// The orders of a unit: giving, ending and beginning them, and the chains built from movement paths.
#include <cstring>

#include "units/AI.h"
#include "units/OrderPool.h"
#include "world/MovementPath.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kHumanSides = 4;

enum PathType : int32_t { kPathOneWay = 0, kPathPatrol = 1, kPathThereAndBack = 2, kPathBackAndForth = 3 };

AIOrder* DefaultOrder() {
    AIOrder* order = TakeOrder();
    ResetOrder(order);
    return order;
}

// A path point as an order's position, with the height it has in the path now.
void PathPoint(const MovementPath* path, int32_t i, float* out) {
    const float* p = path->points + 3 * i;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

// A point used for a pushed order loses its height in the path itself: the order goes without one, and
// so does every later order made from that point, for this unit or any other the path is given to.
void UsePathPoint(const MovementPath* path, int32_t i, float* out) {
    path->points[3 * i + 1] = kNoHeight;
    PathPoint(path, i, out);
}

} // namespace

int32_t AI::SetOrderAt(uint8_t priority, int32_t code, BasicObject* target, const float* position,
                       int32_t transient, int32_t value, int32_t loop) {
    const AIOrder* head = m_order;
    const bool taken =
        !head || ((code == kOrderEvade || priority >= head->m_priority) && head->m_code != kOrderEmerge);
    m_order = PushOrder(m_order, priority, code, target, position, transient, value, loop);
    BeginOrder();
    return taken ? 1 : 0;
}

int32_t AI::SetOrderOn(uint8_t priority, int32_t code, BasicObject* target) {
    return SetOrderAt(priority, code, target, nullptr, 0, 0, 0);
}

void AI::NextOrder() {
    if (!m_order) return;
    // The chain never runs empty: its last order turns into the default one.
    if (!m_order->m_next)
        ResetOrder(m_order);
    else
        m_order = PopOrder(m_order);
}

void AI::OrderDone() {
    m_lastTickInstruction = kStepIdle;
    NextOrder();
    BeginOrder();
}

void AI::BeginOrder() {
    m_orderTarget = nullptr;
    m_orderTargetId = 0;
    m_target = nullptr;
    m_targetId = 0;
    m_lastTickInstruction = kStepIdle;
    const AIOrder* order = m_order;
    if (!order) return;
    auto takeOrderTarget = [&] {
        m_orderTarget = order->m_target;
        m_orderTargetId = order->m_target ? order->m_targetId : 0;
    };
    auto destinationAtTarget = [&] {
        if (order->m_target) std::memcpy(m_destination, order->m_target->m_position, sizeof m_destination);
    };
    switch (order->m_code) {
    case kOrderMoveTo:
        std::memcpy(m_destination, order->m_position, sizeof m_destination);
        break;
    case kOrderMoveAt:
    case kOrderReturnToBase:
        takeOrderTarget();
        destinationAtTarget();
        break;
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderAttack:
    case kOrderAttackRange:
    case kOrderAttackRockHop:
        takeOrderTarget();
        break;
    case kOrderWait:
        m_waitUntilTick = order->m_value + gCurrentTick;
        break;
    case kOrderEmerge:
        m_evasionStep = m_evasionTick = 0;
        break;
    case kOrderEvade:
        m_evadedObject = order->m_target;
        m_evasionStep = m_evasionTick = 0;
        break;
    case kOrderHide:
        m_target = order->m_target;
        m_targetId = order->m_target ? order->m_targetId : 0;
        m_targetCitadel = nullptr;
        break;
    case kOrderAttackCitadel:
        m_targetCitadel = nullptr;
        break;
    default:
        break;
    }
}

void AI::ClearOrdersUpTo(uint8_t priority) {
    if (m_order && priority < m_order->m_priority) return;
    FreeOrderChain(m_order);
    m_order = DefaultOrder();
    BeginOrder();
}

void AI::DropTransientOrders() {
    // A loop member is never ended, so one marked transient would hold the walk for ever.
    while (m_order && (m_order->m_flags & kOrderTransient) && !m_order->IsLoop()) NextOrder();
}

void AI::ResetOrdersAt(uint8_t, const float* position) {
    FreeOrderChain(m_order);
    m_order = DefaultOrder();
    if (position) std::memcpy(m_order->m_position, position, sizeof m_order->m_position);
}

void AI::ResetOrdersOn(uint8_t, BasicObject* object) {
    FreeOrderChain(m_order);
    m_order = DefaultOrder();
    m_order->m_target = object;
    m_order->m_targetId = object ? object->m_id : 0;
    if ((m_id & kIdSideMask) < kHumanSides)
        std::memcpy(m_order->m_position, m_position, sizeof m_order->m_position);
}

void AI::ResetOrdersOnId(uint8_t unused, int32_t id) {
    if (BasicObject* object = FindObjectById(id)) ResetOrdersOn(unused, object);
}

// A path without points or of a type other than the four builds no chain, and a unit without one
// would read an order that is not there: such a path leaves the unit's orders as they were. The
// grid file refuses a path without points and keeps any type.
void AI::FollowPath(const MovementPath* path) {
    if (!path || path->pointCount < 1 || path->type < kPathOneWay || path->type > kPathBackAndForth) return;
    const int32_t n = path->pointCount;
    const int32_t type = path->type;
    FreeOrderChain(m_order);
    m_order = nullptr;
    float point[3];
    auto push = [&](int32_t i, int32_t loop) {
        UsePathPoint(path, i, point);
        m_order = PushOrder(m_order, 0, kOrderMoveTo, nullptr, point, 0, 0, loop);
    };
    AIOrder* end = DefaultOrder();
    m_order = end;
    if (type == kPathOneWay) {
        for (int32_t i = n - 1; i >= 0; --i) push(i, 0);
    } else if (type == kPathPatrol) {
        end->m_code = kOrderMoveTo;
        end->m_flags |= kOrderLoop;
        PathPoint(path, n - 1, end->m_position);
        for (int32_t i = n - 2; i >= 0; --i) push(i, 1);
        end->m_next = m_order;
        m_order->m_prev = end;
    } else {
        const int32_t loop = type == kPathBackAndForth ? 1 : 0;
        end->m_code = kOrderMoveTo;
        end->m_flags |= kOrderLoop;
        PathPoint(path, 0, end->m_position);
        for (int32_t i = 0; i < n; ++i) push(i, loop);
        for (int32_t i = n - 2; i >= 0; --i) push(i, loop);
        if (type == kPathBackAndForth) {
            end->m_next = m_order;
            m_order->m_prev = end;
        }
    }
    BeginOrder();
}
