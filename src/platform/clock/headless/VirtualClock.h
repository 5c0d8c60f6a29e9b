#pragma once
#include <atomic>
#include <functional>

#include "platform/clock/Clock.h"

namespace plat {

// The test clock: it stands still until the test (or a sleep) moves it. Sleep advances it at once, so
// a headless run never waits for real time. Start it near 2^32 to test the wrap.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : m_now(start) {}
    uint32_t NowMs() override { return m_now.load(); }
    void Sleep(uint32_t ms) override { Advance(ms); }
    bool IsVirtual() const override { return true; }

    void Set(uint32_t ms) { m_now.store(ms); }
    void Advance(uint32_t ms);
    // Called after every move of the clock, e.g. to fire scripted events that fall due.
    std::function<void(uint32_t now)> m_onAdvance;

private:
    std::atomic<uint32_t> m_now;
};

} // namespace plat
