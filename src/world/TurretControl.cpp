/*
 * Fills, queues and runs a vehicle's commands. The Issue functions take a record from a pool,
 * write its payload and pass it to Issue, which queues it and, in a network game, sends it too.
 * RunCommands then takes records off the head of the sorted queue as gCurrentTick reaches them and
 * gives each back to its pool. The queue owns its records until they are run, dropped or flushed.
 */
#include "world/TurretControl.h"

#include "frame/DebugPrint.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"

TurretControl::~TurretControl() {
    FlushCommands();
}

void TurretControl::AverageAxes(int32_t n) {
    // A count of 0 or 1 leaves the sums alone, which also keeps the division off zero. The
    // division cuts towards zero: -7 over 2 steps gives -3.
    if (n <= 1) return;
    m_axis1 = static_cast<int16_t>(m_axis1 / n);
    m_axis2 = static_cast<int16_t>(m_axis2 / n);
    m_axis3 = static_cast<int16_t>(m_axis3 / n);
}

void TurretControl::ResetAxes() {
    m_axis1 = m_axis2 = m_axis3 = 0;
}

void TurretControl::ReleaseAll() {
    // Only the low 16 bits, where the Press functions keep their controls, are cleared; the upper
    // half of both words survives, unlike in ClearLatched and ClearHeld.
    m_latched &= 0xffff0000u;
    m_held &= 0xffff0000u;
    m_valueA = m_valueB = m_valueC = m_valueD = m_valueE = 0.0f;
}

CommandNode* TurretControl::TakeRecord(int32_t sizeClass, int32_t tag, uint8_t code) {
    ObjectPool& pool = CommandPoolOfClass(sizeClass);
    pool.SetTag(tag);
    auto* record = static_cast<CommandNode*>(pool.GetTyped());
    if (!record) {
        DebugPrint("Command %d dropped: no record\n", code);
        return nullptr;
    }
    // The stamp is the wall clock's tick, while RunCommands compares it with gCurrentTick, so a
    // record waits until the simulation gets there.
    record->m_tick = WallClockTick();
    record->m_code = code;
    record->m_sender = GetOwnerId();
    return record;
}

void TurretControl::Issue(CommandNode* record) {
    // The payload must be complete by now, because it is part of the sort order and is sent as it
    // stands.
    QueueCommand(record);
    if (gNetworkGame) Mission().SendCommand(record);
}

CommandNode* TurretControl::IssueCommand(uint8_t code) {
    CommandNode* r = TakeRecord(0, 0, code);
    if (r) Issue(r);
    return r;
}

CommandNode* TurretControl::IssueCommandByte(uint8_t code, uint8_t value) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, 0, code));
    if (!r) return nullptr;
    r->m_payload[0] = value;
    Issue(r);
    return r;
}

CommandNode* TurretControl::IssueCommandShorts(uint8_t code, int16_t a, int16_t b) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, 0, code));
    if (!r) return nullptr;
    // Going through unsigned keeps the bit pattern for the shifts, low byte first: -2 becomes
    // 0xfffe and is stored as 0xfe, 0xff.
    const uint16_t ua = static_cast<uint16_t>(a), ub = static_cast<uint16_t>(b);
    r->m_payload[0] = uint8_t(ua);
    r->m_payload[1] = uint8_t(ua >> 8);
    r->m_payload[2] = uint8_t(ub);
    r->m_payload[3] = uint8_t(ub >> 8);
    Issue(r);
    return r;
}

CommandNode* TurretControl::IssueCommandLongs(uint8_t code, int32_t a, int32_t b) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, 1, code));
    if (!r) return nullptr;
    const uint32_t words[2] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
    // Low byte first whatever the machine's byte order; a fills bytes 0 to 3 and b bytes 4 to 7.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i) r->m_payload[4 * w + i] = uint8_t(words[w] >> (8 * i));
    Issue(r);
    return r;
}

CommandNode* TurretControl::IssueCommandArray(uint8_t code, uint8_t mask, int32_t count,
                                              const int16_t* values) {
    auto* r = static_cast<LargeCommandNode*>(TakeRecord(2, 0, code));
    if (!r) return nullptr;
    r->m_mask = mask;
    if (count > LargeCommandNode::kValueCount) count = LargeCommandNode::kValueCount;
    for (int32_t i = 0; i < count && values; ++i) r->m_values[i] = values[i];
    Issue(r);
    return r;
}

void TurretControl::QueueCommand(CommandNode* r) {
    if (!r) return;
    r->m_next = nullptr;
    if (!m_queueHead) {
        m_queueHead = m_queueTail = r;
        return;
    }
    // The usual case: a record that sorts at or after the tail is appended without a walk.
    if (r->IsAfterOrEqual(m_queueTail)) {
        m_queueTail->m_next = r;
        m_queueTail = r;
        return;
    }
    if (m_queueHead->IsAfterOrEqual(r)) {
        r->m_next = m_queueHead;
        m_queueHead = r;
        return;
    }
    CommandNode* before = m_queueHead;
    // Stops at the last record that sorts before r. The tail needs no update, since the first test
    // has already taken whatever belongs at the end.
    while (before->m_next && !static_cast<CommandNode*>(before->m_next)->IsAfterOrEqual(r))
        before = static_cast<CommandNode*>(before->m_next);
    r->m_next = before->m_next;
    before->m_next = r;
}

// A record whose tick has already passed would hold up every later record for good; it is
// dropped, on every machine alike, since every machine runs the same queue at the same tick.
void TurretControl::RunCommands() {
    while (m_queueHead && m_queueHead->m_tick <= gCurrentTick) {
        // The record is unlinked before it is executed, so a command queued during ExecuteCommand
        // meets a consistent list. At tick 100, with records for 98, 100 and 101, the first is
        // dropped, the second runs and the third ends the loop.
        CommandNode* record = m_queueHead;
        m_queueHead = static_cast<CommandNode*>(record->m_next);
        if (!m_queueHead) m_queueTail = nullptr;
        record->m_next = nullptr;
        if (record->m_tick == gCurrentTick)
            ExecuteCommand(record);
        else
            DebugPrint("Late command %d of tick %d dropped at tick %d\n", record->m_code, record->m_tick,
                       gCurrentTick);
        ReleaseCommandRecord(record);
    }
}

void TurretControl::FlushCommands() {
    while (m_queueHead) {
        CommandNode* next = static_cast<CommandNode*>(m_queueHead->m_next);
        m_queueHead->m_next = nullptr;
        ReleaseCommandRecord(m_queueHead);
        m_queueHead = next;
    }
    m_queueTail = nullptr;
}
