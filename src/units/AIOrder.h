#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "world/ListNode.h"

class BasicObject;
class SaveStream;

// What a unit is told to do.
enum OrderCode : int32_t {
    kOrderMoveTo = 0,
    kOrderMoveAt = 1,
    kOrderFlee = 2,
    kOrderGuardActive = 3,
    kOrderGuardLeash = 4,
    kOrderAttack = 5,
    kOrderAttackRange = 6,
    kOrderAttackRockHop = 7,
    kOrderReturnToBase = 8,
    kOrderWait = 9,
    kOrderInRoute = 10,
    kOrderEmerge = 11,
    kOrderEvade = 12,
    kOrderHide = 13,
    kOrderAttackCitadel = 14,
    kLastOrderCode = kOrderAttackCitadel,
};

enum : uint32_t {
    kOrderLoop = 0x1,      // part of the cycle at the end of a chain: never freed when done
    kOrderTransient = 0x2, // a way-point of a found path, dropped when the next path is found
};

// One order of a unit's chain. "Next" leads to the order that runs after this one; a chain may end
// in a cycle of loop members, which the unit follows for ever (a patrol). The records come from one
// pool (OrderPool.h) and are in exactly one place: the free list or one unit's chain.
class AIOrder : public ListNode {
public:
    GAME_HEAP_OPERATORS

    AIOrder* Next() const { return static_cast<AIOrder*>(m_next); }
    AIOrder* Prev() const { return static_cast<AIOrder*>(m_prev); }
    bool IsLoop() const { return (m_flags & kOrderLoop) != 0; }

    // Code, target id, value, priority, flags and position; Load reads them into this record and
    // leaves the target unset until Relink finds the object of the id (none: id 0). Load answers 0
    // for a record that cannot be used: a short read or a position that is not a number.
    void Save(SaveStream& stream) const;
    int32_t Load(SaveStream& stream);
    void Relink();

    int32_t m_code = kOrderGuardActive;
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_value = 0;
    int32_t m_priority = 0;
    uint32_t m_flags = 0;
};

// The default order: GUARD_ACTIVE at (0, 0, 0) with no target, priority 0, no flags. Links untouched.
void ResetOrder(AIOrder* order);
// The first record of the chain that a walk along "next" comes back to (where its cycle starts), or
// null for a chain that ends.
AIOrder* OrderCycleStart(AIOrder* head);
// Returns every record reachable from the head, a final cycle included, to the pool.
void FreeOrderChain(AIOrder* head);
// A new order in front of the head, by the priority rule; answers the new head (the head itself when
// the order was refused or written over the head). A null position is none given: (0, 0, 0) for a new
// record, the head's own when it is written over.
AIOrder* PushOrder(AIOrder* head, int32_t priority, int32_t code, BasicObject* target, const float* position,
                   int32_t transient, int32_t value, int32_t loop);
AIOrder* PushOrderOn(AIOrder* head, int32_t priority, int32_t code, BasicObject* target, int32_t transient);
// Ends a record: a loop member stays in its cycle; any other goes back to the pool. Answers the next.
AIOrder* PopOrder(AIOrder* order);

// Debug names: the order's (or the soldier instruction's) name into the buffer, which must hold 16
// bytes; answers its length plus one.
int32_t OrderCodeName(int32_t code, char* buffer);
int32_t SoldierInstructionName(int32_t code, char* buffer);
