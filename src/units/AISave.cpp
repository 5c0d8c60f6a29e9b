// A unit's part of a saved game. Links are saved as object ids (the target citadel as its number)
// and turned back into links once every object of the game is loaded. A saved game comes from
// outside: counts, numbers and floats are checked before they are used, and a record that does not
// fit is refused (the stream fails, and the mission start refuses the save).
#include <cmath>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "units/AI.h"
#include "units/OrderPool.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

namespace {

// More orders than any chain holds (a there-and-back path of 32768 points, its found way-points and
// reactions). The records are read one at a time, so a file cut short fails before this many.
constexpr int32_t kMostSavedOrders = 65536;
constexpr int32_t kNoCitadel = -1;

int32_t Refuse(SaveStream& stream, const char* what, int32_t value) {
    DebugPrint("Saved unit refused: %s %d\n", what, value);
    stream.m_failed = 1;
    return 0;
}

bool Finite(const float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Every order of the chain once, from the head on, round its cycle once.
template <typename Visit> void ForEachOrder(AIOrder* head, Visit visit) {
    AIOrder* cycle = OrderCycleStart(head);
    bool cycleVisited = false;
    for (AIOrder* order = head; order; order = order->Next()) {
        if (order == cycle) {
            if (cycleVisited) break;
            cycleVisited = true;
        }
        visit(order);
    }
}

} // namespace

void AI::Save(SaveStream& stream) {
    stream.WriteChar(static_cast<char>(m_status));
    BasicObject::Save(stream);
    stream.WriteFloat(m_stepX).WriteFloat(m_stepZ);
    stream.WriteFloatArray(m_coverPoint, 3);
    stream.WriteLong(m_target ? m_targetId : 0);
    stream.WriteLong(m_waitUntilTick);
    stream.WriteInt(m_lastScanTick);
    // The orders up to the first loop member, and from there on.
    int32_t plain = 0, cycle = 0;
    ForEachOrder(m_order, [&](AIOrder* order) { (order->IsLoop() || cycle > 0 ? cycle : plain) += 1; });
    stream.WriteInt(plain).WriteInt(cycle);
    ForEachOrder(m_order, [&](AIOrder* order) { order->Save(stream); });
    stream.WriteInt(m_lastTickInstruction);
    stream.WriteFloatArray(m_destination, 3);
    stream.WriteLong(m_orderTargetId);
    stream.WriteFloatArray(m_goal, 3);
    stream.WriteInt(m_targetCitadel ? m_targetCitadel->m_index : kNoCitadel);
    stream.WriteLong(m_groupLeader ? m_groupLeader->m_id : 0);
    stream.WriteLong(m_groupFollower ? m_groupFollower->m_id : 0);
    stream.WriteInt(m_ticksSinceHit);
    stream.WriteInt(m_evasionStep);
    stream.WriteInt(m_evasionTick);
    stream.WriteLong(m_evadedObject ? m_evadedObject->m_id : 0);
}

int32_t AI::Load(SaveStream& stream) {
    char status = 0;
    stream.ReadChar(status);
    if (stream.m_failed || !Mover::Load(stream)) return 0;
    m_status = static_cast<uint8_t>(status);
    if (m_kind != kKindCitadelTurret && m_kind != kKindUnitBuildingGroup) ResetAI();

    float steps[2] = {0.0f, 0.0f}, cover[3] = {0.0f, 0.0f, 0.0f};
    int32_t targetId = 0, waitUntil = 0, lastScan = 0, plain = 0, cycle = 0;
    stream.ReadFloat(steps[0]).ReadFloat(steps[1]);
    stream.ReadFloatArray(cover, 3);
    stream.ReadLong(targetId).ReadLong(waitUntil).ReadInt(lastScan);
    stream.ReadInt(plain).ReadInt(cycle);
    if (stream.m_failed) return 0;
    if (!Finite(steps, 2) || !Finite(cover, 3)) return Refuse(stream, "step or cover point of kind", m_kind);
    if (plain < 0 || cycle < 0 || plain > kMostSavedOrders - cycle)
        return Refuse(stream, "order count", plain < 0 ? plain : cycle);

    // The orders are read into a fresh chain in their saved order; the loop members must be exactly
    // the cycle's, so that every walk of the chain ends. The last order closes the cycle: a chain that
    // ended in a loop member without a next (a there-and-back path) comes back as a one-order cycle.
    std::vector<AIOrder*> orders;
    auto dropOrders = [&] {
        for (AIOrder* order : orders) ReleaseOrder(order);
    };
    for (int32_t i = 0; i < plain + cycle; ++i) {
        AIOrder* order = TakeOrder();
        ResetOrder(order);
        orders.push_back(order);
        if (!order->Load(stream)) {
            dropOrders();
            return Refuse(stream, "order", i);
        }
        const bool inCycle = i >= plain;
        if (order->IsLoop() != inCycle || (order->IsLoop() && (order->m_flags & kOrderTransient))) {
            dropOrders();
            return Refuse(stream, "order flags", static_cast<int32_t>(order->m_flags));
        }
        if (i > 0) {
            orders[i - 1]->m_next = order;
            order->m_prev = orders[i - 1];
        }
        if (i == plain + cycle - 1 && cycle > 0) {
            order->m_next = orders[plain];
            orders[plain]->m_prev = order;
        }
    }

    int32_t state = 0, orderTargetId = 0, citadelIndex = 0, leaderId = 0, followerId = 0;
    int32_t sinceHit = 0, evasionStep = 0, evasionTick = 0, evadedId = 0;
    float destination[3] = {0.0f, 0.0f, 0.0f}, goal[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadInt(state);
    stream.ReadFloatArray(destination, 3);
    stream.ReadLong(orderTargetId);
    stream.ReadFloatArray(goal, 3);
    stream.ReadInt(citadelIndex);
    stream.ReadLong(leaderId).ReadLong(followerId);
    stream.ReadInt(sinceHit).ReadInt(evasionStep).ReadInt(evasionTick);
    stream.ReadLong(evadedId);
    Citadel* citadel = citadelIndex == kNoCitadel ? nullptr : CitadelByNumber(citadelIndex);
    if (stream.m_failed || !Finite(destination, 3) || !Finite(goal, 3) ||
        (citadelIndex != kNoCitadel && !citadel)) {
        dropOrders();
        return stream.m_failed ? 0 : Refuse(stream, "destination, goal or citadel of kind", m_kind);
    }

    FreeOrderChain(m_order);
    m_order = orders.empty() ? nullptr : orders[0];
    m_stepX = steps[0];
    m_stepZ = steps[1];
    for (int i = 0; i < 3; ++i) {
        m_coverPoint[i] = cover[i];
        m_destination[i] = destination[i];
        m_goal[i] = goal[i];
    }
    m_target = nullptr;
    m_targetId = targetId;
    m_waitUntilTick = waitUntil;
    m_lastScanTick = lastScan;
    m_lastTickInstruction = state;
    m_orderTarget = nullptr;
    m_orderTargetId = orderTargetId;
    m_targetCitadel = citadel;
    m_groupLeader = m_groupFollower = nullptr;
    m_evadedObject = nullptr;
    m_savedLeaderId = leaderId;
    m_savedFollowerId = followerId;
    m_savedEvadedId = evadedId;
    m_ticksSinceHit = sinceHit;
    m_evasionStep = evasionStep;
    m_evasionTick = evasionTick;
    return 1;
}

void AI::OnLoaded() {
    m_target = m_targetId ? FindObjectById(m_targetId) : nullptr;
    if (!m_target) m_targetId = 0;
    m_orderTarget = m_orderTargetId ? FindObjectById(m_orderTargetId) : nullptr;
    if (!m_orderTarget) m_orderTargetId = 0;
    ForEachOrder(m_order, [](AIOrder* order) { order->Relink(); });
    // The group links are kept only to units; the setters also refuse a link that would close a ring.
    SetGroupLeader(dynamic_cast<AI*>(FindObjectById(m_savedLeaderId)));
    SetGroupFollower(dynamic_cast<AI*>(FindObjectById(m_savedFollowerId)));
    m_evadedObject = FindObjectById(m_savedEvadedId);
    m_savedLeaderId = m_savedFollowerId = m_savedEvadedId = 0;
}
