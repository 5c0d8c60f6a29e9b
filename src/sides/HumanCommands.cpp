#include <initializer_list>

#include "frame/DebugPrint.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"

namespace {

// Usage tags of the side command senders; bookkeeping of the pools only.
enum CommandTag : int32_t {
    kTagNoPayload = 3,
    kTagByte = 8,
    kTagTwoBytes = 9,
    kTagShorts = 9,
    kTagInt = 10,
    kTagTwoInts = 11,
    kTagShort = 13,
};

void PutWord(MediumCommandNode* r, int32_t word, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) r->m_payload[4 * word + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutShort(MediumCommandNode* r, int32_t index, int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    r->m_payload[2 * index] = static_cast<uint8_t>(v);
    r->m_payload[2 * index + 1] = static_cast<uint8_t>(v >> 8);
}

CommandNode* Next(CommandNode* r) {
    return static_cast<CommandNode*>(r->m_next);
}

} // namespace

CommandNode* HumanPlayer::TakeRecord(int32_t sizeClass, int32_t tag, uint8_t code) {
    ObjectPool& pool = CommandPoolOfClass(sizeClass);
    pool.SetTag(tag);
    auto* record = static_cast<CommandNode*>(pool.GetTyped());
    if (!record) return nullptr;
    record->m_next = nullptr;
    record->m_tick = WallClockTick();
    record->m_code = code;
    record->m_sender = m_side;
#if !PYXEN_BUILD
    if (code == kCommandQuit) m_quitQueued = 1;
#endif
    return record;
}

void HumanPlayer::Send(CommandNode* record) {
    InsertCommand(record);
    if (gNetworkGame) Mission().SendCommand(record);
}

void HumanPlayer::QueueCommand(uint8_t code) {
    if (CommandNode* r = TakeRecord(0, kTagNoPayload, code)) Send(r);
}

void HumanPlayer::QueueCommandByte(uint8_t code, uint8_t value) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagByte, code));
    if (!r) return;
    r->m_payload[0] = value;
    Send(r);
}

void HumanPlayer::QueueCommandTwoBytes(uint8_t code, uint8_t a, uint8_t b) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagTwoBytes, code));
    if (!r) return;
    r->m_payload[0] = a;
    r->m_payload[1] = b;
    Send(r);
}

#if !PYXEN_BUILD
// The earlier build has no four-short records: its automatic call-in sends two words.
void HumanPlayer::QueueCommandShorts(uint8_t code, int16_t a, int16_t b, int16_t c, int16_t d) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagShorts, code));
    if (!r) return;
    const int16_t values[4] = {a, b, c, d};
    for (int32_t i = 0; i < 4; ++i) PutShort(r, i, values[i]);
    Send(r);
}
#endif

void HumanPlayer::QueueCommandInt(uint8_t code, int32_t value) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagInt, code));
    if (!r) return;
    PutWord(r, 0, static_cast<uint32_t>(value));
    Send(r);
}

void HumanPlayer::QueueCommandShort(uint8_t code, int16_t value) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagShort, code));
    if (!r) return;
    PutShort(r, 0, value);
    Send(r);
}

void HumanPlayer::QueueCommandTwoInts(uint8_t code, int32_t a, int32_t b) {
    auto* r = static_cast<MediumCommandNode*>(TakeRecord(1, kTagTwoInts, code));
    if (!r) return;
    PutWord(r, 0, static_cast<uint32_t>(a));
    PutWord(r, 1, static_cast<uint32_t>(b));
    Send(r);
}

// Mostly in tick order, so the tail is tried before the walk. Equal records keep their arrival
// order: a record equal to the tail goes behind it.
void HumanPlayer::InsertCommand(CommandNode* r) {
    if (!r) return;
    r->m_next = nullptr;
    if (!m_commandHead) {
        m_commandHead = m_commandTail = r;
        return;
    }
    if (r->IsAfterOrEqual(m_commandTail)) {
        m_commandTail->m_next = r;
        m_commandTail = r;
        return;
    }
    if (m_commandHead->IsAfterOrEqual(r)) {
        r->m_next = m_commandHead;
        m_commandHead = r;
        return;
    }
    CommandNode* before = m_commandHead;
    while (Next(before) && !Next(before)->IsAfterOrEqual(r)) before = Next(before);
    r->m_next = before->m_next;
    before->m_next = r;
}

// Only this side's own Wraith and manned turrets take vehicle commands from its machine; an id
// that names neither waits in the held list, never dereferenced.
void HumanPlayer::RouteCommand(CommandNode* r) {
    if (!r) return;
    if (r->m_sender == m_side) {
        InsertCommand(r);
        return;
    }
    BasicObject* vehicle = FindVehicle(r->m_sender);
    // A piloted vehicle carries its control part.
    if (auto* control = dynamic_cast<TurretControl*>(vehicle)) {
        control->QueueCommand(r);
        return;
    }
    r->m_next = nullptr;
    if (m_heldTail)
        m_heldTail->m_next = r;
    else
        m_heldHead = r;
    m_heldTail = r;
}

// A record whose tick has passed would hold up every later record for good: it is released
// unrun, which every machine does alike since every machine runs the same queue at the same tick.
void HumanPlayer::RunCommands() {
    while (m_commandHead && m_commandHead->m_tick <= gCurrentTick) {
        CommandNode* record = m_commandHead;
        m_commandHead = Next(record);
        if (!m_commandHead) m_commandTail = nullptr;
        record->m_next = nullptr;
        if (record->m_tick == gCurrentTick)
            ExecuteCommand(record);
        else
            DebugPrint("Late side command %d of tick %d dropped at tick %d\n", record->m_code, record->m_tick,
                       gCurrentTick);
        ReleaseCommandRecord(record);
    }
}

void HumanPlayer::SellBackUnit() {
    int32_t recordedId = 0;
    BasicObject* object = LocalScreen().SightedObject(&recordedId);
    SellBackObject(object, recordedId);
}

void HumanPlayer::SellBackObject(BasicObject* object, int32_t recordedId) {
    if (!object || object == m_wraith || object->m_id != recordedId || object->Side() != m_side) return;
    if (object->m_flags & kFlagHardPoint) {
        for (Citadel* citadel : m_citadels)
            for (int32_t slot = 0; slot < 4; ++slot) {
                Upgrade* item = citadel->m_slots[slot];
                if (item && item->FindStructure(object->m_id) == object) {
                    QueueCommandTwoBytes(kCommandSellUpgrade, static_cast<uint8_t>(citadel->m_index),
                                         static_cast<uint8_t>(slot));
                    return;
                }
            }
        return;
    }
    if (object->m_flags & kFlagQuietHardPoint) return;
    QueueCommandInt(kCommandRecycle, object->m_id);
}
