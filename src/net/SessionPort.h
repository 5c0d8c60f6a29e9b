#pragma once
#include <cstdint>

// What the in-game session asks of the mission loop around it: the pause that every machine keeps
// in step, and the loop's end. The mission installs its own at start-up; until then nothing pauses.
class SessionPort {
public:
    virtual ~SessionPort() = default;
    virtual void Pause() {}
    // Resumes after a pause of that many ms (0: as long as it lasted here).
    virtual void Resume(uint32_t) {}
    // How long the current pause has lasted here, in ms; 0 when not paused.
    virtual uint32_t PausedMs() { return 0; }
    virtual void LeaveLoop() {}
    // The loop is already ending (its leave message posted).
    virtual bool LoopEnding() { return false; }
};

SessionPort& SessionMission();
void SetSessionPort(SessionPort* port); // null puts the do-nothing port back
