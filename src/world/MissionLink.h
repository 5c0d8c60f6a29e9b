#pragma once
#include <cstdint>

class CommandNode;

// Set while a network session is in use.
extern int32_t gNetworkGame;

// What the simulation asks of the mission around it. The mission plugs in its network session and
// its scripts; with nothing plugged in, commands stay on this machine, and a tick runs no scripts
// and sends no checksum.
class MissionLink {
public:
    virtual ~MissionLink() = default;
    // A command the local player issued, for the other machines of a network game.
    virtual void SendCommand(const CommandNode*) {}
    // Every 32 ticks: the mission's scripts.
    virtual void RunScripts() {}
    // Every 128 ticks of a network game: the consistency sum of the shared state.
    virtual void SendChecksum() {}
    // The local side has left: the mission's loop ends at its next message.
    virtual void LeaveLoop() {}
};

// The link in use (a do-nothing one until the mission installs its own). Null puts that back.
MissionLink& Mission();
void SetMissionLink(MissionLink* link);
