/*
 * Agrees on the start of a network mission in two steps: the host hears a ready message from each
 * client, then pings them to relate their clocks to its own. A client writes its clock into the
 * ping and sends it back; from that echo the host works out when its own start fell on the
 * client's clock, and replies with the figure. Both ends leave their result in gMissionStartTime
 * and gStartDelay, and the waits poll the session's queue until they finish or the player leaves.
 */
#include "net/ClockSync.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "frame/AppState.h"
#include "net/NetSession.h"
#include "net/NetWire.h"
#include "net/SessionLayer.h"
#include "platform/clock/Clock.h"
#include "platform/net/SessionService.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/CenterMessage.h"
#include "world/TickLoop.h"

uint32_t gStartDelay = 0;

namespace {

constexpr uint8_t kMsgReady = 13;
constexpr uint8_t kMsgPing = 14;
constexpr uint8_t kMsgPingReply = 15;
constexpr int32_t kReadySize = 4;
constexpr int32_t kPingSize = 8;
constexpr int32_t kSides = 4;
constexpr int32_t kMostPings = 6;
constexpr int32_t kPingsBeforeDone = 4;
constexpr int32_t kLatenciesPerPing = 3;
// Equals six pings at three latencies apart, so the start delay spans the whole exchange before
// the margin is added.
constexpr int32_t kLatenciesOfDelay = 18;
constexpr uint32_t kDelayMarginMs = 2000;
constexpr uint32_t kReadyIntervalMs = 500;
constexpr uint32_t kPollMs = 1;
constexpr size_t kSyncBufferSize = 256;

HumanPlayer* Human(int32_t side) {
    return dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
}

int32_t LocalSide() {
    return gLocalPlayer ? gLocalPlayer->m_side : 0;
}

// Gives 0 for a side that is empty, not human, not present or without a network id; callers use
// that as "nobody to wait for".
uint32_t PlayerOfSide(int32_t side) {
    HumanPlayer* human = Human(side);
    return human && human->m_present && human->m_netId > 0 ? static_cast<uint32_t>(human->m_netId) : 0;
}

void Send(uint32_t to, const uint8_t* bytes, int32_t size) {
    if (gDirectPlay) gDirectPlay->Send(PlayerOfSide(LocalSide()), to, bytes, static_cast<size_t>(size));
}

// The next message from a player, into `buffer`; false when none waits. Session notices and
// messages too long for any clock-sync message are taken off the queue and passed over.
bool NextMessage(uint8_t* buffer, int32_t* size, uint32_t* from) {
    while (gDirectPlay) {
        plat::ReceiveResult got = gDirectPlay->Receive(buffer, kSyncBufferSize);
        // A message too long for the buffer has to be received again into the larger one to leave
        // the queue; otherwise the next call would meet it again.
        if (got.status == plat::ReceiveStatus::TooSmall) {
            static uint8_t discard[plat::kMaxMessageSize];
            got = gDirectPlay->Receive(discard, sizeof discard);
            if (got.status == plat::ReceiveStatus::Ok) continue;
        }
        if (got.status != plat::ReceiveStatus::Ok) return false;
        if (got.from == plat::kSystemPlayer) continue;
        *size = static_cast<int32_t>(got.size);
        *from = got.from;
        return true;
    }
    return false;
}

void ShowWaitText(const char* text) {
    DrawBoxedMessageNow(text);
}

} // namespace

// For an echo clock of 50000, a ping sent at 100 and its echo back at 180, the midpoint is 140 and
// the client's start is 49860.
int32_t ClientStartTime(int32_t echoClock, int32_t sentAt, int32_t arrivedAt) {
    return echoClock - ((sentAt + arrivedAt) >> 1);
}

// GetAsyncKeyState sets the top bit while the key is down, which makes the result negative.
bool NetWaitAbandoned() {
    return gQuitRequested || plat::GameWindow().GetAsyncKeyState(plat::VK_ESCAPE) < 0;
}

// Counts the remote human sides once on entry, then collects ready messages until that many sides
// are heard. With no remote side it returns 1 on the first pass.
int32_t HostWaitReady() {
    const int32_t local = LocalSide();
    int32_t clients = 0;
    for (int32_t side = 0; side < kSides; ++side)
        if (side != local && PlayerOfSide(side)) ++clients;
    // One bit for each side, so a client that repeats its ready message still counts once.
    uint32_t heard = 0;
    int32_t shown = -1;
    uint8_t buffer[kSyncBufferSize];
    for (;;) {
        const int32_t count = std::popcount(heard);
        // The box is drawn again only when the count changes; starting from -1 makes the first
        // pass draw it.
        if (count != shown) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "Waiting for clients to be ready\nHeard from %d out of %d\nPress \"esc\" to quit",
                          count, clients);
            ShowWaitText(text);
            shown = count;
        }
        if (count >= clients) return 1;
        if (NetWaitAbandoned()) return 0;
        int32_t size = 0;
        uint32_t from = 0;
        while (NextMessage(buffer, &size, &from)) {
            if (size < kReadySize || buffer[0] != kMsgReady) continue;
            // The side is the sender's own: a side index that is not is ignored.
            const int32_t side = buffer[2] | (buffer[3] << 8);
            if (side < 0 || side >= kSides || side == local || PlayerOfSide(side) != from) continue;
            heard |= 1u << side;
        }
        plat::SleepMs(kPollMs);
    }
}

int32_t HostClockSync() {
    if (!HostWaitReady()) return 0;
    const uint32_t start = plat::NowMs();
    // The host's own start is settled here, after the ready wait; the send and arrival times below
    // are counted from it.
    gMissionStartTime = start;
    const int32_t local = LocalSide();
    bool synced[kSides] = {};
    // The host itself and sides without a remote player count as synced from the beginning, so the
    // final test waits only for clients.
    for (int32_t side = 0; side < kSides; ++side) synced[side] = side == local || !PlayerOfSide(side);
    // With a latency of 100 ms this is about 1800 + 2000 = 3800 ms. Each ping carries it, so
    // clients take over the host's figure.
    gStartDelay =
        (plat::NowMs() - start) + static_cast<uint32_t>(kLatenciesOfDelay * gLatency) + kDelayMarginMs;
    ShowWaitText("Waiting to negotiate clock synch with clients.\nHit \"esc\" to exit");

    int32_t pings = 0;
    uint32_t lastPing = 0;
    int32_t sentAt[kMostPings] = {};
    uint8_t buffer[kSyncBufferSize];
    const uint32_t pingInterval = static_cast<uint32_t>(kLatenciesPerPing * gLatency);
    while (pings < kMostPings && !NetWaitAbandoned()) {
        const uint32_t now = plat::NowMs();
        // The first ping goes out at once. The unsigned difference stays right when the
        // millisecond clock wraps round to 0.
        if (pings == 0 || now - lastPing > pingInterval) {
            uint8_t ping[kPingSize] = {kMsgPing, static_cast<uint8_t>(pings)};
            PutInt32(ping + 4, static_cast<int32_t>(gStartDelay));
            Send(plat::kAllPlayers, ping, kPingSize);
            // The departure time is kept under the ping's own number, so a late echo is still
            // matched with the ping it answers.
            sentAt[pings++] = static_cast<int32_t>(now - start);
            lastPing = now;
        }
        int32_t size = 0;
        uint32_t from = 0;
        while (NextMessage(buffer, &size, &from)) {
            // The echo's number indexes sentAt, so it must belong to a ping already sent.
            if (size < kPingSize || buffer[0] != kMsgPing || buffer[1] >= pings) continue;
            const int32_t side = PlayerIndexFromDpid(static_cast<int32_t>(from));
            if (side < 0 || side == local) continue;
            // Halfway between the ping's departure and the echo's arrival is when the client's clock
            // read what it wrote: the client's start time follows from it.
            const int32_t clientStart = ClientStartTime(GetInt32(buffer + 4), sentAt[buffer[1]],
                                                        static_cast<int32_t>(plat::NowMs() - start));
            uint8_t reply[kPingSize] = {kMsgPingReply, buffer[1]};
            PutInt32(reply + 4, clientStart);
            Send(from, reply, kPingSize);
            synced[side] = true;
        }
        // Even when the first echoes sync everyone, at least four pings go out, and later echoes
        // bring the clients fresh figures until then.
        if (pings >= kPingsBeforeDone && std::all_of(synced, synced + kSides, [](bool s) { return s; }))
            return 1;
        plat::SleepMs(kPollMs);
    }
    // Reached when the player leaves, or when all six pings are spent with some side still not
    // synced.
    return 0;
}

int32_t ClientClockSync() {
    ShowWaitText("Waiting for host to initiate clock synch.\nHit \"esc\" to exit");
    const int32_t local = LocalSide();
    bool pinged = false;
    bool readySent = false;
    uint32_t lastReady = 0;
    uint8_t buffer[kSyncBufferSize];
    while (!NetWaitAbandoned()) {
        const uint32_t host = PlayerOfSide(gHostSide);
        const uint32_t now = plat::NowMs();
        // The ready message is repeated every 500 ms until the first ping shows that the host has
        // moved on.
        if (!pinged && (!readySent || now - lastReady >= kReadyIntervalMs)) {
            uint8_t ready[kReadySize] = {kMsgReady, 0, static_cast<uint8_t>(local), 0};
            Send(host, ready, kReadySize);
            readySent = true;
            lastReady = now;
        }
        int32_t size = 0;
        uint32_t from = 0;
        while (NextMessage(buffer, &size, &from)) {
            // Only the host starts the clock.
            if (from != host || size < kPingSize) continue;
            if (buffer[0] == kMsgPing) {
                // The cast to unsigned comes before the cap, so a negative delay such as -1 turns
                // into a huge value and is held to 60000 too.
                gStartDelay = std::min(static_cast<uint32_t>(GetInt32(buffer + 4)), kLongestStartDelayMs);
                // Only bytes 4 to 7 change; the kind and the ping number go back as they came, and
                // the host needs both to accept the echo.
                PutInt32(buffer + 4, static_cast<int32_t>(plat::NowMs()));
                Send(host, buffer, kPingSize);
                if (!pinged) ShowWaitText("Waiting for host to confirm clock synch.\nHit \"esc\" to exit");
                pinged = true;
            } else if (buffer[0] == kMsgPingReply && pinged) {
                // The host's start in this machine's clock lies shortly before now; a figure far from
                // it would only stall the start, so it is held to the longest start delay.
                const uint32_t at = plat::NowMs();
                // Taken as a signed distance from now, the start may lie on either side of a clock
                // wrap: a start of 10500 read at 12000 gives -1500, and adding it back gives
                // 10500.
                const int32_t offset = std::clamp(
                    static_cast<int32_t>(static_cast<uint32_t>(GetInt32(buffer + 4)) - at),
                    -static_cast<int32_t>(kLongestStartDelayMs), static_cast<int32_t>(kLongestStartDelayMs));
                gMissionStartTime = at + static_cast<uint32_t>(offset);
                return 1;
            }
        }
        plat::SleepMs(kPollMs);
    }
    return 0;
}
