/*
 * Runs the numbered message stream between the machines of a network mission. Outgoing command
 * records gather in one tick message, which is broadcast when full or flushed and then kept until
 * the live peers have acknowledged it. Incoming messages are sorted by kind: tick messages go
 * through a per-side ordering step, control messages wait until the receiving pass ends. Decoding
 * the ordered messages hands out the commands and raises each side's highest tick, and AllowedTick
 * holds the loop to the lowest of these. ReceiveAll must therefore run before ProcessTickMessages
 * for new commands to count.
 */
#include "net/NetSession.h"

#include <algorithm>
#include <cstring>

#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "net/ClockSync.h"
#include "net/NetBuffer.h"
#include "net/NetWire.h"
#include "net/SessionLayer.h"
#include "net/SessionPort.h"
#include "platform/clock/Clock.h"
#include "platform/net/SessionService.h"
#include "platform/process/MessageBox.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/CenterMessage.h"
#include "tank/ScreenLayout.h"
#include "world/CommandNode.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

// Null while no network session exists; SendChecksum tests it before use.
NetSession* gNetSession = nullptr;
int32_t gIsHost = 1;
int32_t gHostSide = 0;

namespace {

constexpr int32_t kFirstBuffers = 20;
constexpr int32_t kMoreBuffers = 10;
constexpr int32_t kTicksPerChecksum = 128;
// A pass takes at most this many messages, so that a flood or a service that keeps failing cannot
// hold the frame for ever; what is left waits for the next pass.
constexpr int32_t kMostMessagesPerPass = 1024;

// Works in 64 bits because a peer may name the lowest 32-bit number as its first message, and
// subtracting one from that would overflow. The larger of the two values fits 32 bits again.
int32_t Int64Max(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::max(a, b));
}

} // namespace

void NetSession::Queue::Push(NetBuffer* buffer) {
    buffer->m_next = nullptr;
    if (tail)
        tail->m_next = buffer;
    else
        head = buffer;
    tail = buffer;
}

NetBuffer* NetSession::Queue::Pop() {
    NetBuffer* buffer = head;
    if (!buffer) return nullptr;
    head = buffer->Next();
    // Without this the next Push would link onto a buffer that has already left, and head would
    // stay null.
    if (!head) tail = nullptr;
    buffer->m_next = nullptr;
    return buffer;
}

// A host takes its own side as the hosting side, whatever hostSide says. The start delay is cut to
// whole ticks: with ticks of 32 ms, 1000 ms becomes 31.
NetSession::NetSession(plat::SessionService* service, int32_t localSide, int32_t isHost, int32_t hostSide,
                       int32_t latencyMs, uint32_t startDelayMs)
    : m_service(service), m_pool(MakeNetBuffer), m_localSide(localSide), m_isHost(isHost),
      m_hostSide(isHost ? localSide : hostSide), m_latency(latencyMs > 0 ? latencyMs : kDefaultLatencyMs),
      m_startDelayTicks(static_cast<int32_t>(startDelayMs >> kTickShift)) {
    m_pool.InitTyped(kFirstBuffers, kPoolNetBuffer, kMoreBuffers, NetBuffer::kCapacity);
}

// Buffers still held go back to the pool before the pool deletes its objects, and the service is
// closed last.
NetSession::~NetSession() {
    Free(m_current);
    FreeQueue(&m_received);
    while (m_sent) {
        // The link is read first, because Free hands the buffer back to the pool.
        NetBuffer* next = m_sent->Next();
        Free(m_sent);
        m_sent = next;
    }
    for (int32_t side = 0; side < kSides; ++side) {
        FreeQueue(&m_inOrder[side]);
        while (m_early[side]) {
            NetBuffer* next = m_early[side]->Next();
            Free(m_early[side]);
            m_early[side] = next;
        }
    }
    m_pool.DeleteAll();
    Close();
}

// Returns null when no usable buffer can be had. Otherwise the caller owns the buffer and must
// queue it or Free it.
NetBuffer* NetSession::TakeBuffer() {
    auto* buffer = static_cast<NetBuffer*>(m_pool.GetTyped());
    if (!buffer) return nullptr;
    buffer->m_next = nullptr;
    if (buffer->m_size < NetBuffer::kCapacity) {
        // A buffer whose bytes the heap could not give is no use to anyone.
        delete buffer;
        return nullptr;
    }
    return buffer;
}

void NetSession::Free(NetBuffer* buffer) {
    if (buffer) m_pool.ReleaseTrimmed(buffer);
}

void NetSession::FreeQueue(Queue* queue) {
    while (NetBuffer* buffer = queue->Pop()) Free(buffer);
}

int32_t NetSession::SentCount() const {
    int32_t count = 0;
    for (NetBuffer* b = m_sent; b; b = b->Next()) ++count;
    return count;
}

// --- Sending ---

void NetSession::SendTo(uint32_t to, const uint8_t* bytes, int32_t size) {
    if (m_service) m_service->Send(PlayerOfSide(m_localSide), to, bytes, static_cast<size_t>(size));
}

void NetSession::StartTickMessage() {
    m_current = TakeBuffer();
    // The number is used up only when there is a buffer to carry it. A failed allocation thus
    // leaves no gap that peers would keep asking for.
    if (m_current) m_current->BeginTick(m_nextSequence++);
}

// Broadcasts the message being filled and moves it to the end of m_sent, which so stays in
// ascending sequence. TrimSent releases it later; until then ResendTo can send it again.
void NetSession::SendCurrent() {
    NetBuffer* message = m_current;
    m_current = nullptr;
    if (!message) return;
    SendTo(plat::kAllPlayers, message->m_data, message->m_length);
    message->m_next = nullptr;
    if (m_sentTail)
        m_sentTail->m_next = message;
    else
        m_sent = message;
    m_sentTail = message;
}

void NetSession::AppendRecord(const uint8_t* record, int32_t size) {
    if (!m_current) StartTickMessage();
    // A record is never split over two messages. With 60 bytes used of 64, a record of 9 would
    // make 69, so the message goes out and the record opens the next one.
    if (m_current && m_current->m_length + size > m_current->m_size) {
        SendCurrent();
        StartTickMessage();
    }
    if (!m_current || !m_current->Append(record, size))
        DebugPrint("Record %d not sent: no message buffer\n", record[0]);
}

void NetSession::SendCommand(const CommandNode* command) {
    if (m_finished || !command) return;
    uint8_t record[kMaxRecordSize];
    const int32_t size = EncodeCommandRecord(command, record);
    // Size zero means the command has no network form; it is reported and not sent.
    if (size == 0) {
        DebugPrint("Tick of type %d is not handled properly for networking.\n", command->m_code);
        return;
    }
    AppendRecord(record, size);
    m_lastCommandTick = std::max(m_lastCommandTick, command->m_tick);
    if (command->m_code == kCommandQuit) {
        // The flush must come before m_finished is set, since Flush does nothing once the session
        // is finished and the quit would stay unsent.
        Flush();
        m_finished = 1;
    }
}

void NetSession::Flush() {
    if (m_finished) return;
    // Noted even when there is nothing to send, so the next flush is again due only after the full
    // lead.
    m_lastFlushTick = static_cast<int32_t>(MissionMs() >> kTickShift);
    if (m_current) SendCurrent();
}

int32_t NetSession::IsFlushDue() {
    // After a flush at tick 100 the next is due from tick 104, the first for which 100 + 3 is less
    // than the clock's tick.
    return static_cast<int64_t>(m_lastFlushTick) + kFlushLead <
           static_cast<int32_t>(MissionMs() >> kTickShift);
}

// These values are times on the mission clock. Left over from a later reading, they would hold
// back flushes, requests and acknowledgements until the clock had passed them again.
void NetSession::ResetTimers() {
    m_lastFlushTick = 0;
    for (uint32_t& time : m_lastRequest) time = 0;
}

void NetSession::SendChat(const char* text, int32_t addressee) {
    if (!text) return;
    // Looking one character past the limit tells a line of exactly 127 from one that is too long,
    // without reading the rest of it.
    const size_t length = strnlen(text, kMaxChatChars + 1);
    if (length < 1 || length > static_cast<size_t>(kMaxChatChars)) return;
    if (static_cast<uint32_t>(addressee) == PlayerOfSide(m_localSide)) return;
    uint8_t message[kMaxChatSize];
    message[0] = kMsgChat;
    std::memcpy(message + 1, text, length);
    // The terminating zero is not sent; the receiver takes the length from the message size and
    // adds its own.
    SendTo(static_cast<uint32_t>(addressee), message, static_cast<int32_t>(length + 1));
}

void NetSession::DestroySidePlayer(int32_t side) {
    // The local player stays until the session closes: its last messages may still need resending.
    if (side < 0 || side >= kSides || side == m_localSide || !m_service) return;
    if (const uint32_t id = PlayerOfSide(side)) m_service->DestroyPlayer(id);
}

void NetSession::Close() {
    if (m_service) m_service->Close();
}

// --- Pause and resume ---

void NetSession::RequestPause() {
    // Only the host puts the pause into its tick stream, where it is ordered and resent like a
    // command. A client merely asks, and pauses when the host's record comes back.
    if (m_isHost) {
        BroadcastPause();
        return;
    }
    const uint8_t message = kMsgPause;
    SendTo(PlayerOfSide(m_hostSide), &message, 1);
}

void NetSession::RequestResume(int32_t abortAfter) {
    // Remembered until the resume really happens: BroadcastResume acts on it on the host,
    // DecodeTickMessage on a client.
    m_abortAfterResume = abortAfter;
    if (m_isHost) {
        BroadcastResume();
        return;
    }
    const uint8_t message = kMsgResume;
    SendTo(PlayerOfSide(m_hostSide), &message, 1);
}

void NetSession::BroadcastPause() {
    // A repeated request during a pause adds no second record.
    if (IsPaused()) return;
    Pause();
    const uint8_t record = kRecordPause;
    AppendRecord(&record, kPauseRecordSize);
}

void NetSession::BroadcastResume() {
    if (!IsPaused()) return;
    // Read once, so that the length sent to the peers is the one this machine resumes by.
    const uint32_t length = PausedMs();
    if (length < kShortestPauseMs) return;
    uint8_t record[kResumeRecordSize];
    record[0] = kRecordResume;
    PutInt32(record + 1, static_cast<int32_t>(length));
    AppendRecord(record, kResumeRecordSize);
    // Sent at once, because the peers stay paused until this record reaches them.
    Flush();
    Resume(length);
    if (m_abortAfterResume) {
        m_abortAfterResume = 0;
        AbortLocalMission();
    }
}

// --- Receiving ---

void NetSession::ReceiveAll() {
    for (int32_t i = 0; i < kMostMessagesPerPass && m_service; ++i) {
        NetBuffer* buffer = TakeBuffer();
        // With no buffer left nothing more is taken from the service, but control messages already
        // queued are still handled below.
        if (!buffer) break;
        const plat::ReceiveResult got =
            m_service->Receive(buffer->m_data, static_cast<size_t>(buffer->m_size));
        if (got.status == plat::ReceiveStatus::Ok) {
            Receive(buffer, got.from, static_cast<int32_t>(got.size));
            continue;
        }
        Free(buffer);
        if (got.status != plat::ReceiveStatus::TooSmall) break;
        ReceiveOversized(got.from, got.size);
    }
    // Done after the whole pass, so that one acknowledgement or request covers everything the pass
    // has put in order.
    ProcessControlMessages();
}

// Messages above the pool's 64 bytes: long chat lines and the session's own notices. Nothing longer
// than the session service carries can arrive, so one buffer of that size takes any of them.
void NetSession::ReceiveOversized(uint32_t, uint32_t) {
    // One static buffer serves all calls; its content is used up before the method returns.
    static uint8_t bytes[plat::kMaxMessageSize];
    const plat::ReceiveResult got = m_service->Receive(bytes, sizeof bytes);
    if (got.status != plat::ReceiveStatus::Ok) return;
    const auto size = static_cast<int32_t>(got.size);
    if (got.from == plat::kSystemPlayer) {
        ProcessSystemMessage(bytes, size);
        return;
    }
    const int32_t side = SideOfPlayer(got.from);
    if (side >= 0 && !IsDropped(side) && size >= 1 && bytes[0] == kMsgChat) TakeChat(side, bytes, size);
}

// Takes over the buffer: it is freed here, kept by Sequence, or queued in m_received for
// ProcessControlMessages.
void NetSession::Receive(NetBuffer* buffer, uint32_t from, int32_t size) {
    // Keeps the length within the buffer, which the later size checks and decoding rely on.
    buffer->m_length = std::clamp(size, 0, buffer->m_size);
    if (from == plat::kSystemPlayer) {
        ProcessSystemMessage(buffer->m_data, buffer->m_length);
        Free(buffer);
        return;
    }
    const int32_t side = SideOfPlayer(from);
    // Messages from unknown players, from this machine itself and from dropped sides end here, as
    // do empty ones. Past this point the first byte and the side index can be used without another
    // check.
    if (side < 0 || side == m_localSide || IsDropped(side) || buffer->m_length < 1) {
        Free(buffer);
        return;
    }
    buffer->m_side = side;
    if (buffer->m_data[0] == kMsgTick) {
        Sequence(side, buffer);
    } else if (buffer->m_data[0] == kMsgChat) {
        TakeChat(side, buffer->m_data, buffer->m_length);
        Free(buffer);
    } else {
        m_received.Push(buffer);
    }
}

// A chat line is cut to 127 characters and its control bytes blanked: the text is the peer's own and
// is only ever shown as text.
void NetSession::TakeChat(int32_t side, const uint8_t* bytes, int32_t size) {
    if (size < 2 || !SideInPlay(side)) return;
    char text[kMaxChatChars + 1];
    // The first byte is the message kind, so a message of 200 bytes carries 199 characters and 127
    // of them are kept.
    const int32_t length = std::min(size - 1, kMaxChatChars);
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[1 + i];
        // The byte is unsigned, so characters from 128 up are not mistaken for control bytes and
        // stay as they are.
        text[i] = c < ' ' ? ' ' : static_cast<char>(c);
    }
    text[length] = 0;
    ShowChat(side, text);
}

// Puts one side's tick messages in order and takes over the buffer. If 4 was the last in order and
// 6 and 7 wait in the early list, the arrival of 5 queues 5, 6 and 7 and sets the last to 7. With
// 4 the last, numbers up to 4 and above 260 are discarded.
void NetSession::Sequence(int32_t side, NetBuffer* buffer) {
    if (buffer->m_length < kTickHeaderSize) {
        Free(buffer);
        return;
    }
    // Held in 64 bits so that adding one or the window to the last number cannot overflow.
    const int64_t sequence = buffer->Sequence();
    int32_t& last = m_lastInOrder[side];
    if (sequence == static_cast<int64_t>(last) + 1) {
        m_inOrder[side].Push(buffer);
        last = static_cast<int32_t>(sequence);
        while (m_early[side] &&
               static_cast<int64_t>(m_early[side]->Sequence()) == static_cast<int64_t>(last) + 1) {
            NetBuffer* next = m_early[side];
            m_early[side] = next->Next();
            m_inOrder[side].Push(next);
            ++last;
        }
        return;
    }
    // Far ahead is no message of a live peer: keeping it would let a peer fill the pool.
    if (sequence <= last || sequence > static_cast<int64_t>(last) + kSequenceWindow) {
        Free(buffer);
        return;
    }
    NetBuffer* before = nullptr;
    NetBuffer* after = m_early[side];
    // Finds the place that keeps the early list ascending. The loop above depends on this to take
    // messages from the front, and LastMissing to find the gaps in one walk.
    while (after && after->Sequence() < sequence) {
        before = after;
        after = after->Next();
    }
    // Already waiting: resent spans overlap what has arrived, so duplicates are normal.
    if (after && after->Sequence() == sequence) {
        Free(buffer);
        return;
    }
    buffer->m_next = after;
    if (before)
        before->m_next = buffer;
    else
        m_early[side] = buffer;
}

void NetSession::ProcessTickMessages() {
    for (int32_t side = 0; side < kSides; ++side)
        while (NetBuffer* message = m_inOrder[side].Pop()) {
            // A dropped side's remaining messages are still popped and freed, only not carried
            // out.
            if (!IsDropped(side)) DecodeTickMessage(side, message);
            Free(message);
        }
}

void NetSession::DecodeTickMessage(int32_t side, const NetBuffer* message) {
    const uint8_t* data = message->m_data;
    const int32_t length = message->m_length;
    // The latest tick a record may claim: 625 ticks ahead of this machine's mission clock.
    const int32_t latestTick = static_cast<int32_t>(MissionMs() >> kTickShift) + kSilentTicks;
    // A quit record marks the side as dropped, which ends the loop and leaves the rest of the
    // message unread.
    for (int32_t at = kTickHeaderSize; at < length && !IsDropped(side);) {
        // Without a size the start of the next record cannot be found, so a zero gives up the
        // whole message.
        const int32_t size = RecordSize(data + at, length - at);
        if (size == 0) {
            DebugPrint("Record %d from side %d is not one of play: the rest of its message is dropped\n",
                       data[at], side);
            return;
        }
        const uint8_t code = data[at];
        if (code == kRecordPause || code == kRecordResume) {
            // Only the host pauses and resumes everyone.
            if (side != m_hostSide) {
                DebugPrint("Pause record from side %d, which does not host, ignored\n", side);
            } else if (code == kRecordPause) {
                if (!IsPaused()) Pause();
            } else if (IsPaused()) {
                // A negative length counts as zero and a long one is capped. If this machine has
                // paused for 3000 ms and the record asks for 30000, it resumes with 23000, its own
                // pause plus 20000 of slack.
                const int64_t asked = std::max(0, GetInt32(data + at + 1));
                Resume(static_cast<uint32_t>(std::min<int64_t>(asked, int64_t{PausedMs()} + kResumeSlackMs)));
                if (m_abortAfterResume) {
                    m_abortAfterResume = 0;
                    AbortLocalMission();
                }
            }
            at += size;
            continue;
        }
        // A tick equal to the side's highest so far is accepted, since one side may give several
        // commands for the same tick.
        const int32_t tick = GetInt32(data + at + 1);
        // A claim for a tick already passed, or far ahead, would hold up or race the loop: every
        // machine drops such a record alike, and the checksum reports what follows.
        if (tick < m_highestTick[side] || tick < CurrentTick() || tick > latestTick) {
            DebugPrint("Command %d of side %d for tick %d dropped\n", code, side, tick);
            at += size;
            continue;
        }
        if (CommandNode* command = DecodeCommandRecord(data + at, side)) Deliver(side, command);
        // Raised even when no command could be made from the record; otherwise AllowedTick would
        // hold the loop at the older tick.
        m_highestTick[side] = tick;
        if (code == kCommandQuit) {
            // From here on the side is no peer and AcknowledgeAndRequest passes it over. Its last
            // messages are therefore acknowledged right here, so that the quitting machine can
            // empty its sent list.
            m_dropped |= static_cast<uint8_t>(1u << side);
            m_lastRequest[side] = MissionMs();
            uint8_t ack[kAckSize] = {kMsgAck};
            PutInt32(ack + 4, m_lastInOrder[side]);
            SendTo(PlayerOfSide(side), ack, kAckSize);
        }
        at += size;
    }
}

void NetSession::ProcessSystemMessage(const uint8_t* bytes, int32_t size) {
    plat::SystemMessage message;
    if (!plat::DecodeSystemMessage(bytes, static_cast<size_t>(size), &message)) return;
    if (message.type == plat::kSystemDestroyPlayer) {
        if (m_isHost && m_service) m_service->DestroyPlayer(message.player);
        // A client needs to act only if the lost player was the host's.
        if (!m_isHost && PlayerOfSide(m_hostSide) == message.player) HostAfter(message.player);
    } else if (message.type == plat::kSystemHost) {
        TakeOverHosting();
    }
}

// The host's player gone: the machine of the lowest remaining player hosts next, as the session
// chooses it; its messages are the host's from now on, and this machine's duties when it is ours.
void NetSession::HostAfter(uint32_t gone) {
    // Picks the remaining side with the lowest player id: if the host had 5 and ids 9 and 7
    // remain, the side with 7 hosts next. The lost player is skipped by id because its side may
    // not be marked dropped yet. With nobody left, the hosting side stays unchanged.
    int32_t next = -1;
    for (int32_t side = 0; side < kSides; ++side) {
        const uint32_t id = PlayerOfSide(side);
        if (!SideInPlay(side) || IsDropped(side) || id == gone || id == 0) continue;
        if (next < 0 || id < PlayerOfSide(next)) next = side;
    }
    if (next == m_localSide)
        TakeOverHosting();
    else if (next >= 0)
        m_hostSide = next;
}

void NetSession::TakeOverHosting() {
    // Both the session's notice and HostAfter can lead here for the same change; the second call
    // does nothing.
    if (m_isHost) return;
    m_isHost = 1;
    m_hostSide = m_localSide;
    BecomeHost();
}

void NetSession::ProcessPeerMessage(const NetBuffer* buffer) {
    const uint8_t* data = buffer->m_data;
    const int32_t length = buffer->m_length;
    const int32_t side = buffer->m_side;
    // Receive has queued only messages of at least one byte, so the kind can be read; each case
    // checks its own length before reading further.
    switch (data[0]) {
    case kMsgResend: {
        if (length < kResendSize) return;
        const int32_t first = GetInt32(data + 4), last = GetInt32(data + 8);
        if (first > last) return;
        // Asking from 8 on means that everything up to 7 has arrived. Taking the larger value
        // keeps a late, older request from lowering the mark.
        m_acknowledged[side] = Int64Max(m_acknowledged[side], int64_t{first} - 1);
        ResendTo(side, first, last);
        return;
    }
    case kMsgAck: {
        if (length < kAckSize) return;
        // Nobody acknowledges what was never sent.
        const int32_t acked = std::min(GetInt32(data + 4), m_nextSequence - 1);
        // A peer asks for a gap only once a later message shows it. When the last messages sent to it
        // were all lost and nothing follows (both machines held, each waiting for the other), its
        // acknowledgement stands still below the newest sent: the second alike sends it the rest again.
        if (acked == m_lastAckHeard[side] && acked < m_nextSequence - 1)
            ResendTo(side, acked + 1, m_nextSequence - 1);
        // Kept apart from m_acknowledged, which only rises, because what counts is two equal
        // acknowledgements in a row. If 9 is the newest sent, the second acknowledgement of 6
        // sends 7 to 9 again.
        m_lastAckHeard[side] = acked;
        m_acknowledged[side] = std::max(m_acknowledged[side], acked);
        return;
    }
    case kMsgDeadGuy: {
        if (length < kDeadGuySize || LocalQuitting() || !IsHostSender(side)) return;
        const int32_t dead = GetInt32(data + 4), hostSequence = GetInt32(data + 8);
        // The host names the last message it had in order from the side it dropped. If it says 40
        // and this machine has 42, the two have carried out different commands and can no longer
        // agree, so this machine quits.
        if (dead < 0 || dead >= kSides || dead == m_localSide || m_lastInOrder[dead] == hostSequence) return;
        DebugPrint("Failed dead guy check - checking on dead guy %d, other machine %d, my %d to his %d\n",
                   dead, side, m_lastInOrder[dead], hostSequence);
        DebugPrint("Quitting c/o failed dead guy check at tick %d\n", CurrentTick());
        QuitLocal();
        return;
    }
    case kMsgPause:
        if (m_isHost) BroadcastPause();
        return;
    case kMsgResume:
        if (m_isHost) BroadcastResume();
        return;
    case kMsgChecksum: {
        if (length != kChecksumSize || LocalQuitting() || !IsHostSender(side)) return;
        // The message names the host's own side in its second field, and CheckChecksum gets the
        // tick and sum that follow.
        if (GetInt32(data + 4) != side) return;
        CheckChecksum(GetInt32(data + 8), GetInt32(data + 12));
        return;
    }
    default:
        return;
    }
}

// The order matters: peer messages raise the acknowledged marks, TrimSent frees by those marks,
// and only then does a finished session send again what is left. That repeats on each pass until
// the list is empty and IsDrained holds.
void NetSession::ProcessControlMessages() {
    while (NetBuffer* message = m_received.Pop()) {
        ProcessPeerMessage(message);
        Free(message);
    }
    TrimSent();
    AcknowledgeAndRequest();
    if (m_finished)
        for (NetBuffer* sent = m_sent; sent; sent = sent->Next())
            SendTo(plat::kAllPlayers, sent->m_data, sent->m_length);
}

int32_t NetSession::IsPeer(int32_t side) {
    return side != m_localSide && SideInPlay(side) && !IsDropped(side);
}

void NetSession::TrimSent() {
    if (!m_sent) return;
    // Starting from the newest sent means that with no peers the whole list is freed. With 3 to 9
    // kept and peers at 7 and 5, the lowest is 5 and messages 3 to 5 go.
    int32_t lowest = m_sentTail->Sequence();
    for (int32_t side = 0; side < kSides; ++side)
        if (IsPeer(side)) lowest = std::min(lowest, m_acknowledged[side]);
    while (m_sent && m_sent->Sequence() <= lowest) {
        NetBuffer* next = m_sent->Next();
        Free(m_sent);
        m_sent = next;
    }
    // A tail left pointing at a freed buffer would make SendCurrent link the next message onto it.
    if (!m_sent) m_sentTail = nullptr;
}

void NetSession::ResendTo(int32_t side, int32_t first, int32_t last) {
    const uint32_t to = PlayerOfSide(side);
    for (NetBuffer* sent = m_sent; sent; sent = sent->Next()) {
        const int32_t sequence = sent->Sequence();
        // The list is ascending, so nothing later can fall in the span.
        if (sequence > last) break;
        if (sequence >= first) SendTo(to, sent->m_data, sent->m_length);
    }
}

// One request asks for every message missing below the newest early one, not only the first gap: on
// a link that loses many, gaps open faster than one request a round could close them one by one,
// and the in-order messages would fall ever further behind the peer's. A request still names its
// first message as the one after the last in order (which is what its sender takes as received); the
// early messages inside the span come again and are dropped as duplicates.
int32_t NetSession::LastMissing(int32_t side) const {
    // With 4 the last in order and 6, 7 and 10 waiting, the walk finds 5 missing and then 9, and
    // returns 9, so the request covers 5 to 9. With no early messages it returns the last in order
    // itself.
    int32_t missing = m_lastInOrder[side];
    int32_t previous = m_lastInOrder[side];
    for (const NetBuffer* early = m_early[side]; early; early = early->Next()) {
        const int32_t sequence = early->Sequence();
        if (sequence > previous + 1) missing = sequence - 1;
        previous = sequence;
    }
    return missing;
}

void NetSession::AcknowledgeAndRequest() {
    const int64_t now = MissionMs();
    for (int32_t side = 0; side < kSides; ++side) {
        if (!IsPeer(side)) continue;
        const int64_t last = m_lastRequest[side];
        // Requests and acknowledgements share one timer per side. While a gap is open only
        // requests go out, since they also tell what has arrived; at a latency of 100 ms they are
        // more than 250 ms apart.
        if (m_early[side] && now > last + m_latency * 5 / 2) {
            m_lastRequest[side] = static_cast<uint32_t>(now);
            uint8_t request[kResendSize] = {kMsgResend};
            PutInt32(request + 4, m_lastInOrder[side] + 1);
            PutInt32(request + 8, LastMissing(side));
            SendTo(PlayerOfSide(side), request, kResendSize);
        } else if (!m_early[side] && now > last + kAckIntervalMs) {
            m_lastRequest[side] = static_cast<uint32_t>(now);
            uint8_t ack[kAckSize] = {kMsgAck};
            PutInt32(ack + 4, m_lastInOrder[side]);
            SendTo(PlayerOfSide(side), ack, kAckSize);
        }
    }
}

// --- The tick loop's limit ---

int32_t NetSession::AllowedTick(int32_t target) {
    // After the local quit has been sent, no peer holds this machine back.
    if (m_finished) return target;
    int32_t allowed = target;
    for (int32_t side = 0; side < kSides; ++side) {
        if (!IsPeer(side)) continue;
        const int32_t heard = m_highestTick[side];
        // A side last heard at tick 1000 is dropped when the target reaches 1626, provided the
        // start delay and grace have passed. Until then its last tick keeps limiting the loop.
        if (static_cast<int64_t>(m_startDelayTicks) + kDropGraceTicks < target && heard != 0 &&
            static_cast<int64_t>(heard) + kSilentTicks < target) {
            DebugPrint("Dumping player %d : now: %d last heard: %d\n", side, target, heard);
            DropSide(side);
            continue;
        }
        allowed = std::min(allowed, heard);
    }
    return allowed;
}

void NetSession::DropSide(int32_t side) {
    // The quit falls on the tick after the last one accepted from the side, so machines that
    // received the same messages end it at the same tick.
    const int32_t quitTick = m_highestTick[side] + 1;
    // If the pool has no node, the quit command is left out but the side is still marked as
    // dropped.
    if (auto* quit = static_cast<CommandNode*>(CommandPoolOfClass(0).GetTyped())) {
        quit->m_next = nullptr;
        quit->m_tick = quitTick;
        quit->m_code = kCommandQuit;
        quit->m_sender = side;
        Deliver(side, quit);
    }
    m_highestTick[side] = quitTick;
    MarkSideDropped(side);
    m_dropped |= static_cast<uint8_t>(1u << side);
    // A host that fell silent is gone for the game now, however long the session takes to notice
    // its machine is: the next host takes over at once (a pause asked for meanwhile would be lost),
    // chosen as the session will choose it, and checks this drop with everyone.
    if (!m_isHost && side == m_hostSide) HostAfter(PlayerOfSide(side));
    // Tested after HostAfter, which may just have made this machine the host; the check then goes
    // out from here. Peers compare the number with their own under kMsgDeadGuy.
    if (m_isHost) {
        uint8_t check[kDeadGuySize] = {kMsgDeadGuy};
        PutInt32(check + 4, side);
        PutInt32(check + 8, m_lastInOrder[side]);
        SendTo(plat::kAllPlayers, check, kDeadGuySize);
    }
}

// --- Checksums ---

void NetSession::SendChecksum(int32_t tick, int32_t sum) {
    if (m_finished || LoopEnding()) return;
    // The host only announces its sum; the comparing is done by the clients, with their own sum
    // and the host's arriving in either order.
    if (m_isHost) {
        uint8_t message[kChecksumSize] = {kMsgChecksum};
        PutInt32(message + 4, m_localSide);
        PutInt32(message + 8, tick);
        PutInt32(message + 12, sum);
        SendTo(plat::kAllPlayers, message, kChecksumSize);
        return;
    }
    CheckChecksum(tick, sum);
}

int32_t NetSession::CheckChecksum(int32_t tick, int32_t sum) {
    if (tick < 0 || m_checksumFailed) return !m_checksumFailed;
    // Eight slots let the two sums of a tick arrive some way apart. Tick 1280 is the tenth
    // interval and uses slot 2, which is taken again 1024 ticks later.
    const int32_t pair = (tick / kTicksPerChecksum) % kChecksumPairs;
    if (m_checksumTick[pair] != tick) {
        m_checksumTick[pair] = tick;
        m_checksumSum[pair] = sum;
        return 1;
    }
    if (m_checksumSum[pair] == sum) return 1;
    // Set before reporting, so that later sums return at the top and the mismatch is reported
    // once.
    m_checksumFailed = 1;
    BadChecksum(tick, m_checksumSum[pair], sum);
    return 0;
}

// --- The game around the session ---

void NetSession::Deliver(int32_t side, CommandNode* command) {
    // The command is owned here: a human player's route takes it, and for a side without one it is
    // released.
    if (auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side]))
        human->RouteCommand(command);
    else
        ReleaseCommandRecord(command);
}

void NetSession::Pause() {
    SessionMission().Pause();
}

void NetSession::Resume(uint32_t ms) {
    SessionMission().Resume(ms);
}

uint32_t NetSession::PausedMs() {
    return SessionMission().PausedMs();
}

int32_t NetSession::IsPaused() {
    return gPaused != 0;
}

void NetSession::AbortLocalMission() {
    if (auto* local = LocalHumanSide()) local->AbortMission();
}

void NetSession::QuitLocal() {
    if (auto* local = LocalHumanSide()) local->QueueCommand(kCommandQuit);
}

int32_t NetSession::LocalQuitting() {
    auto* local = LocalHumanSide();
    // Covers both stages of leaving, the quit still queued and the quit already sent. Host checks
    // arriving meanwhile are ignored.
    return m_finished || (local && local->m_quitQueued);
}

void NetSession::MarkSideDropped(int32_t side) {
    if (auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side])) human->m_dropped = 1;
}

void NetSession::ShowChat(int32_t side, const char* text) {
    auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
    ShowChatMessage(human ? human->m_name : "", text);
}

void NetSession::BadChecksum(int32_t tick, int32_t mine, int32_t other) {
    DebugPrint("Bad Checksum at tick %d: one side: %d, other: %d\n", tick, mine, other);
    ResetScreenLayout(0);
    plat::ShowMessage("Bad Checksum", "Bad Checksum", plat::MessageIcon::Error);
    SessionMission().LeaveLoop();
}

int32_t NetSession::LoopEnding() {
    return SessionMission().LoopEnding();
}

void NetSession::BecomeHost() {
    // The globals must follow the session's own fields, since MakeNetSession reads the host role
    // from them.
    gIsHost = 1;
    gHostSide = m_localSide;
}

uint32_t NetSession::MissionMs() {
    // The session's timers and flush ticks are measured on this one clock, which starts at zero
    // with the mission.
    return plat::NowMs() - gMissionStartTime;
}

int32_t NetSession::CurrentTick() {
    return gCurrentTick;
}

int32_t NetSession::SideInPlay(int32_t side) {
    // An index out of range, an empty slot and a player that is not human all give a null pointer
    // here, and so count as not in play.
    auto* human = side >= 0 && side < kSides ? dynamic_cast<HumanPlayer*>(gPlayerTable[side]) : nullptr;
    return human && human->m_present;
}

int32_t NetSession::SideOfPlayer(uint32_t id) {
    return id == 0 ? -1 : PlayerIndexFromDpid(static_cast<int32_t>(id));
}

uint32_t NetSession::PlayerOfSide(int32_t side) {
    auto* human = side >= 0 && side < kSides ? dynamic_cast<HumanPlayer*>(gPlayerTable[side]) : nullptr;
    // Zero stands for no player; HostAfter and DestroySidePlayer test for it, and SideOfPlayer
    // turns it into -1.
    return human && human->m_netId > 0 ? static_cast<uint32_t>(human->m_netId) : 0;
}

// --- The mission's entry points ---

int32_t ComputeWorldChecksum() {
    // Added up unsigned, so that overflow wraps the same way on every machine. Inactive sides add
    // nothing.
    uint32_t sum = static_cast<uint32_t>(gRandomIndex);
    for (Player* side : gPlayerTable)
        if (side && side->m_active) sum += static_cast<uint32_t>(side->Checksum());
    sum += static_cast<uint32_t>(VisibilityGridChecksum());
    return static_cast<int32_t>(sum);
}

void SendChecksum() {
    const int32_t sum = ComputeWorldChecksum();
    DebugLog("Checksum at tick %d: %d\n", gCurrentTick, sum);
    // Without a session the sum is only logged.
    if (gNetSession) gNetSession->SendChecksum(gCurrentTick, sum);
}

NetSession* MakeNetSession() {
    const int32_t localSide = gLocalPlayer ? gLocalPlayer->m_side : 0;
    // The caller owns the new session. It uses the service through a plain pointer, so the service
    // must outlive it: the destructor still calls Close on it.
    return new NetSession(gDirectPlay.get(), localSide, gIsHost, gHostSide, gLatency, gStartDelay);
}
