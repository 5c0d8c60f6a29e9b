#include "platform/clock/sdl/SdlSteppedClock.h"

#include <thread>

namespace plat {

SdlSteppedClock::SdlSteppedClock(uint32_t stepMs, bool paced)
    : m_stepMs(stepMs), m_paced(paced), m_startMs(NowMs()), m_realStart(std::chrono::steady_clock::now()) {}

void SdlSteppedClock::Step() {
    Advance(m_stepMs);
    if (!m_paced) return;
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds ahead =
        std::chrono::milliseconds(NowMs() - m_startMs) -
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_realStart);
    if (ahead.count() > 0) {
        std::this_thread::sleep_for(ahead);
    } else if (-ahead.count() > m_stepMs) {
        // Behind by more than a step: real time is counted from here on.
        m_startMs = NowMs();
        m_realStart = now;
    }
}

} // namespace plat
