#pragma once
#include <cstdint>

#include "world/MissionLink.h"

class CommandNode;

// The lock-step session: the tick loop pumps it and asks how far the simulation may run.
// Stand-in: built with the network session. Its operations do nothing yet and allow every tick.
class NetSession {
public:
    virtual ~NetSession() = default;
    virtual void ReceiveMessages() {}
    virtual void ProcessQueued() {}
    virtual void SendTickMessage() {}
    virtual void SendCommand(const CommandNode*) {}
    // The lowest tick last heard from the other players (the target itself when none).
    virtual int32_t AllowedTick(int32_t target) { return target; }
    virtual int32_t IsSendDue() { return 1; }
    virtual void ClearPauseState() {}
    // 1 when no tick message sent awaits its acknowledgement.
    virtual int32_t AllSent() { return 1; }
    // Leaves the session: the game goes on on this machine alone.
    virtual void Close() {}
    // Ends a player's place in the session (the player's network id).
    virtual void DestroyPlayer(int32_t) {}

    int32_t m_sendInterval = 3;
};

extern NetSession* gNetSession;
// This machine hosts the game, and the side whose machine hosts it.
extern int32_t gIsHost;
extern int32_t gHostSide;

// The session of a network mission, made at mission start.
NetSession* MakeNetSession();

// Every 128 ticks in a network game: the consistency sum of the shared state.
void SendChecksum();
// The value SendChecksum sends: random index + every active side's checksum + the visibility grid's.
int32_t ComputeWorldChecksum();
