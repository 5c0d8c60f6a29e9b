#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"

namespace plat {
class SessionService;
}
class CommandNode;
class NetBuffer;

// The lock-step session of a network mission. Every local command is stamped with its tick and sent
// to every other machine in numbered tick messages; the tick loop runs no further than the highest
// tick every live peer has sent commands for. Messages go unguaranteed: the session orders them,
// acknowledges them and asks for what is missing itself. It also carries pause and resume, chat, a
// consistency sum every 128 ticks, and drops a peer that has gone silent.
//
// A peer's messages are checked before they are believed: a side index only from that side's own
// player, the host's messages ('D', 'H') only from the host, sizes capped, and nothing a peer sends
// ends the program.
class NetSession {
public:
    static constexpr int32_t kSides = 4;
    static constexpr int32_t kFlushLead = 3;        // ticks between flushes at most
    static constexpr int32_t kSilentTicks = 625;    // a peer silent this long is dropped
    static constexpr int32_t kDropGraceTicks = 312; // after the start delay, before drops begin
    static constexpr int32_t kSequenceWindow = 256; // how far ahead an early message may be
    static constexpr uint32_t kAckIntervalMs = 500;
    static constexpr uint32_t kShortestPauseMs = 400; // a resume before this does nothing
    // A resume asks for a pause length at most this much past our own pause: as long as a peer may
    // stay silent before it is dropped (625 ticks of 32 ms), so that a machine whose pause record was
    // lost that long still resumes in step, while no peer can hold the clock back further.
    static constexpr uint32_t kResumeSlackMs = static_cast<uint32_t>(kSilentTicks) << kTickShift;
    static constexpr int32_t kChecksumPairs = 8;

    // The session over `service` for the local side `localSide`, which hosts when `isHost`;
    // `hostSide` hosts otherwise. The peers are the sides 0-3 whose players are present.
    NetSession(plat::SessionService* service, int32_t localSide, int32_t isHost, int32_t hostSide,
               int32_t latencyMs, uint32_t startDelayMs);
    // A session of no service: this machine alone, hosting side 0 (the loop's tests use it).
    NetSession() : NetSession(nullptr, 0, 1, 0, 0, 0) {}
    virtual ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // The tick loop's and the frame's operations.
    virtual void SendCommand(const CommandNode* command);
    virtual void ReceiveAll();
    virtual void ProcessTickMessages();
    virtual void Flush();
    virtual int32_t IsFlushDue();
    virtual int32_t AllowedTick(int32_t target);
    virtual void RequestPause();
    virtual void RequestResume(int32_t abortAfter);
    virtual int32_t IsDrained() const { return m_sent == nullptr; }
    virtual void ResetTimers();
    // 'G' to one player: 1 to 127 characters, never to the local player.
    void SendChat(const char* text, int32_t addressee);
    // Ends the DirectPlay player of a side (its quit has been carried out).
    virtual void DestroySidePlayer(int32_t side);
    // Every 128 ticks: the host sends its sum, a client compares its own.
    void SendChecksum(int32_t tick, int32_t sum);
    // The sum for tick t, whichever of the two values comes first is kept and the second compared;
    // 0 when they differ (the mission loop is then ended).
    int32_t CheckChecksum(int32_t tick, int32_t sum);
    // Leaves the session: the game goes on on this machine alone.
    void Close();

    int32_t IsHost() const { return m_isHost; }
    int32_t HostSide() const { return m_hostSide; }
    int32_t IsFinished() const { return m_finished; }
    int32_t IsDropped(int32_t side) const { return side >= 0 && side < kSides && (m_dropped >> side) & 1; }
    int32_t NextSequence() const { return m_nextSequence; }
    int32_t LastInOrder(int32_t side) const { return m_lastInOrder[side]; }
    int32_t HighestCommandTick(int32_t side) const { return m_highestTick[side]; }
    // The tick of the latest command this machine has sent, -1 before the first.
    int32_t LastCommandTick() const { return m_lastCommandTick; }
    int32_t SentCount() const;
    int32_t FlushLead() const { return kFlushLead; }

protected:
    // What the session does to the game around it; a test's machines put their own in place.
    virtual void Deliver(int32_t side, CommandNode* command); // a peer's command at its tick
    virtual void Pause();
    virtual void Resume(uint32_t ms);
    virtual uint32_t PausedMs();
    virtual int32_t IsPaused();
    virtual void AbortLocalMission();
    virtual void QuitLocal(); // queues the local player's quit
    virtual int32_t LocalQuitting();
    virtual void MarkSideDropped(int32_t side);
    virtual void ShowChat(int32_t side, const char* text);
    virtual void BadChecksum(int32_t tick, int32_t mine, int32_t other);
    virtual int32_t LoopEnding();
    virtual void BecomeHost();
    // The mission clock in ms, and the tick a command record may claim at most is built on it.
    virtual uint32_t MissionMs();
    virtual int32_t CurrentTick();
    // A side whose player is in the game (present), and that player's session id.
    virtual int32_t SideInPlay(int32_t side);
    virtual int32_t SideOfPlayer(uint32_t id);
    virtual uint32_t PlayerOfSide(int32_t side);

private:
    struct Queue {
        NetBuffer* head = nullptr;
        NetBuffer* tail = nullptr;
        void Push(NetBuffer* buffer);
        NetBuffer* Pop();
    };

    NetBuffer* TakeBuffer();
    void Free(NetBuffer* buffer);
    void FreeQueue(Queue* queue);
    void AppendRecord(const uint8_t* record, int32_t size);
    void StartTickMessage();
    void SendCurrent();
    void SendTo(uint32_t to, const uint8_t* bytes, int32_t size);
    void Receive(NetBuffer* buffer, uint32_t from, int32_t size);
    void ReceiveOversized(uint32_t from, uint32_t size);
    void TakeChat(int32_t side, const uint8_t* bytes, int32_t size);
    void Sequence(int32_t side, NetBuffer* buffer);
    void DecodeTickMessage(int32_t side, const NetBuffer* buffer);
    void ProcessControlMessages();
    void ProcessSystemMessage(const uint8_t* bytes, int32_t size);
    void ProcessPeerMessage(const NetBuffer* buffer);
    void TrimSent();
    // Sends side's player again the kept messages numbered first to last.
    void ResendTo(int32_t side, int32_t first, int32_t last);
    // The newest of side's messages that a later one shows missing.
    int32_t LastMissing(int32_t side) const;
    void AcknowledgeAndRequest();
    void BroadcastPause();
    void BroadcastResume();
    void DropSide(int32_t side);
    void HostAfter(uint32_t gone);
    void TakeOverHosting();
    int32_t IsPeer(int32_t side);
    int32_t IsHostSender(int32_t side) const { return side == m_hostSide && !m_isHost; }

    plat::SessionService* m_service;
    ObjectPool m_pool;
    int32_t m_localSide;
    int32_t m_isHost;
    int32_t m_hostSide;
    int32_t m_latency;
    int32_t m_startDelayTicks;
    int32_t m_lastFlushTick = 0;
    int32_t m_finished = 0;
    NetBuffer* m_current = nullptr;
    Queue m_received;
    NetBuffer* m_sent = nullptr; // oldest first
    NetBuffer* m_sentTail = nullptr;
    Queue m_inOrder[kSides];
    NetBuffer* m_early[kSides] = {}; // sorted by sequence
    int32_t m_lastInOrder[kSides] = {-1, -1, -1, -1};
    int32_t m_acknowledged[kSides] = {-1, -1, -1, -1};
    int32_t m_lastAckHeard[kSides] = {-1, -1, -1, -1}; // the sequence each peer's last acknowledgement named
    int32_t m_nextSequence = 0;
    int32_t m_highestTick[kSides] = {-1, -1, -1, -1};
    int32_t m_lastCommandTick = -1;
    uint32_t m_lastRequest[kSides] = {};
    int32_t m_abortAfterResume = 0;
    uint8_t m_dropped = 0;
    int32_t m_checksumTick[kChecksumPairs] = {};
    int32_t m_checksumSum[kChecksumPairs] = {};
    int32_t m_checksumFailed = 0;
};

extern NetSession* gNetSession;
// This machine hosts the game, and the side whose machine hosts it.
extern int32_t gIsHost;
extern int32_t gHostSide;

// The session of a network mission, made at mission start over the session layer's service.
NetSession* MakeNetSession();

// Every 128 ticks in a network game: the consistency sum of the shared state, sent or compared.
void SendChecksum();
// The value SendChecksum sends: random index + every active side's checksum + the visibility grid's.
int32_t ComputeWorldChecksum();
