#pragma once
#include <chrono>
#include <cstdint>

#include "platform/clock/headless/VirtualClock.h"

namespace plat {

// The window's clock for runs that must play alike twice (HALVOREN_FRAME_STEP): it stands still
// while the program works and moves by exactly one step each time the program comes round its message
// loop with nothing to do (the empty look that ends the handling of waiting messages is still work:
// a scripted key makes key messages, and its release must come a tick after its press, as it does
// on the headless backend), and by the time slept when it sleeps. It never runs ahead of real time (an
// idle turn that would waits for it), and once a slow stretch has left it behind it goes on at real
// speed from there rather than racing to catch up, so a person sees the game at its speed and a
// program watching the window sees each screen for as long as it lasts; a slow machine only makes the
// run take longer. A timeline's entries then fall in the same tick in every run. Unpaced, it never
// waits: a watcher that takes the frames handed to it (HALVOREN_FRAME_HANDOFF) sees every screen
// however fast the frames come, and the run lasts as long as its frames take to draw.
class SdlSteppedClock : public VirtualClock {
public:
    explicit SdlSteppedClock(uint32_t stepMs, bool paced = true);
    uint32_t StepMs() const { return m_stepMs; }
    // An idle turn of the message loop.
    void Step();

private:
    uint32_t m_stepMs;
    bool m_paced;
    // The clock's reading and the real time it is paced from.
    uint32_t m_startMs;
    std::chrono::steady_clock::time_point m_realStart;
};

} // namespace plat
