/*
 * Keeps a unit's orders as a linked chain whose head is the order being carried out. PushOrder
 * takes a record from the pool and puts it in front, or writes over a head that evades or hides;
 * PopOrder ends the head and answers the order beneath, so an interrupted order goes on
 * afterwards. Both answer a head instead of storing it, so the caller must keep the answer. Since
 * a chain may close into a cycle, freeing and popping ask OrderCycleStart where it begins. Loading
 * has two stages: Load restores the target's id, and Relink later turns it into the object.
 */
#include "units/AIOrder.h"

#include <cmath>
#include <cstring>

#include "frame/SaveStream.h"
#include "units/OrderPool.h"
#include "world/BasicObject.h"
#include "world/PlayerBase.h"

namespace {

void SetTarget(AIOrder* order, BasicObject* target) {
    order->m_target = target;
    // A record that names no object keeps no id: a saved game relinks a record by its id alone, and
    // an id left over from an earlier target would bring that object back as the order's target.
    order->m_targetId = target ? target->m_id : 0;
}

void SetLoop(AIOrder* order, int32_t loop) {
    if (loop)
        order->m_flags |= kOrderLoop;
    else
        order->m_flags &= ~kOrderLoop;
}

} // namespace

AIOrder* OrderCycleStart(AIOrder* head) {
    // Floyd's walk: a fast and a slow cursor meet inside a cycle; from there and from the head, one
    // step at a time, they meet again where the cycle starts.
    AIOrder* slow = head;
    AIOrder* fast = head;
    while (fast && fast->Next()) {
        slow = slow->Next();
        fast = fast->Next()->Next();
        if (slow == fast) {
            // When they meet, fast has gone twice as far as slow, so slow's count of steps is a
            // whole number of turns round the cycle. With two records before a cycle of three they
            // meet at index 3; restarted from 0, slow and fast pass 1 and 4 and meet at 2, the
            // start.
            for (slow = head; slow != fast; slow = slow->Next(), fast = fast->Next()) {
            }
            return slow;
        }
    }
    return nullptr;
}

namespace {} // namespace

void ResetOrder(AIOrder* order) {
    order->m_code = kOrderGuardActive;
    order->m_target = nullptr;
    order->m_targetId = 0;
    order->m_position[0] = order->m_position[1] = order->m_position[2] = 0.0f;
    order->m_value = 0;
    order->m_priority = 0;
    order->m_flags = 0;
}

void FreeOrderChain(AIOrder* head) {
    AIOrder* cycle = OrderCycleStart(head);
    bool cycleFreed = false;
    for (AIOrder* order = head; order;) {
        // The second arrival at the cycle's start means that each member has been released; going
        // on would release them again.
        if (order == cycle) {
            if (cycleFreed) break;
            cycleFreed = true;
        }
        // The link is read before the release hands the record back to the pool.
        AIOrder* next = order->Next();
        ReleaseOrder(order);
        order = next;
    }
}

AIOrder* PushOrder(AIOrder* head, int32_t priority, int32_t code, BasicObject* target, const float* position,
                   int32_t transient, int32_t value, int32_t loop) {
    AIOrder* result = head;
    // An evade takes the head's priority and so passes the next line, which lets an equal priority
    // through: over a head of 2, another order of 1 is refused and one of 2 is not.
    if (head && code == kOrderEvade) priority = head->m_priority;
    if (head && priority < head->m_priority) return head;
    if (head && head->m_code == kOrderEmerge) return head;
    if (head && (head->m_code == kOrderEvade || head->m_code == kOrderHide)) {
        head->m_code = code;
        SetTarget(head, target);
        head->m_value = value;
        SetLoop(head, loop);
        if (position) std::memcpy(head->m_position, position, sizeof head->m_position);
    } else {
        // A record from the pool keeps what it held when it was freed: it starts from the default.
        result = TakeOrder();
        ResetOrder(result);
        result->m_priority = priority;
        result->m_code = code;
        SetTarget(result, target);
        result->m_value = value;
        SetLoop(result, loop);
        if (position) std::memcpy(result->m_position, position, sizeof result->m_position);
        result->m_next = head;
        // For a head that starts a cycle this replaces the link back to the last member; PopOrder
        // puts it right when the new record ends.
        if (head) head->m_prev = result;
    }
    if (transient)
        result->m_flags |= kOrderTransient;
    else
        result->m_flags &= ~kOrderTransient;
    return result;
}

AIOrder* PushOrderOn(AIOrder* head, int32_t priority, int32_t code, BasicObject* target, int32_t transient) {
    return PushOrder(head, priority, code, target, nullptr, transient, 0, 0);
}

AIOrder* PopOrder(AIOrder* order) {
    AIOrder* next = order->Next();
    if (order->IsLoop()) return next;
    if (order->m_prev) order->m_prev->m_next = order->m_next;
    if (next) next->m_prev = order->m_prev;
    ReleaseOrder(order);
    // The cycle stays closed both ways: its first member's previous link is its last member again.
    if (next && OrderCycleStart(next) == next) {
        AIOrder* last = next;
        while (last->Next() != next) last = last->Next();
        next->m_prev = last;
    }
    return next;
}

void AIOrder::Save(SaveStream& stream) const {
    stream.WriteInt(m_code);
    stream.WriteLong(m_targetId);
    stream.WriteInt(m_value);
    stream.WriteInt(m_priority);
    stream.WriteInt(static_cast<int32_t>(m_flags));
    stream.WriteFloatArray(m_position, 3);
}

int32_t AIOrder::Load(SaveStream& stream) {
    int32_t code = 0, targetId = 0, value = 0, priority = 0, flags = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadInt(code).ReadLong(targetId).ReadInt(value).ReadInt(priority).ReadInt(flags);
    stream.ReadFloatArray(position, 3);
    // The values were read into locals, so a refused record leaves the order as it was.
    if (stream.m_failed) return 0;
    for (float p : position)
        if (!std::isfinite(p)) return 0;
    m_code = code;
    m_target = nullptr;
    m_targetId = targetId;
    m_value = value;
    m_priority = priority;
    m_flags = static_cast<uint32_t>(flags);
    std::memcpy(m_position, position, sizeof m_position);
    return 1;
}

void AIOrder::Relink() {
    m_target = m_targetId ? FindObjectById(m_targetId) : nullptr;
    // A target that cannot be found loses its id too, so a later save does not name it.
    if (!m_target) m_targetId = 0;
}

int32_t OrderCodeName(int32_t code, char* buffer) {
    static const char* const kNames[] = {"MOVE_TO",        "MOVE_AT", "FLEE",         "GUARD_ACTIVE",
                                         "GUARD_LEASH",    "ATTACK",  "ATTACK_RANGE", "ATTACK_ROCK_HOP",
                                         "RETURN_TO_BASE", "WAIT",    "IN_ROUTE",     "UNKNOWN",
                                         "UNKNOWN",        "HIDE",    "UNKNOWN"};
    // The range test guards the table index. ATTACK_ROCK_HOP, 15 characters and the ending zero,
    // is the name that needs the buffer's full 16 bytes.
    const char* name = code >= 0 && code <= kLastOrderCode ? kNames[code] : "UNKNOWN";
    std::strcpy(buffer, name);
    return static_cast<int32_t>(std::strlen(name)) + 1;
}

int32_t SoldierInstructionName(int32_t code, char* buffer) {
    const char* name = code == 0   ? "MOVING_TO"
                       : code == 1 ? "SATCHELING"
                       : code == 2 ? "FIRING"
                       : code == 4 ? "STRAFING"
                       : code == 5 ? "WAITING"
                                   : "UNKNOWN";
    std::strcpy(buffer, name);
    return static_cast<int32_t>(std::strlen(name)) + 1;
}
