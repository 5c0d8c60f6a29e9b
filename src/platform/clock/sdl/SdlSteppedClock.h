#pragma once
#include <cstdint>

#include "platform/clock/headless/VirtualClock.h"

namespace plat {

// The window's clock for runs that must play alike twice (HALVOREN_FRAME_STEP): it stands still
// while the program works and moves by exactly one step each time the program comes round its message
// loop with nothing to do, and by the time slept when it sleeps. It never waits for real time, so the
// game runs as fast as it can draw and a timeline's entries fall in the same tick in every run.
class SdlSteppedClock : public VirtualClock {
public:
    explicit SdlSteppedClock(uint32_t stepMs) : m_stepMs(stepMs) {}
    uint32_t StepMs() const { return m_stepMs; }
    // An idle turn of the message loop.
    void Step();

private:
    uint32_t m_stepMs;
};

} // namespace plat
