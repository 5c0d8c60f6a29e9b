#pragma once
#include <cstdint>
#include <functional>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// The game's one millisecond clock: every time read, sleep and wait goes through it, so a headless run
// is reproducible. The value is 32 bits and wraps; callers compare differences, never absolute values.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // True for the test clock, which only moves when told to (or when a wait would otherwise block).
    virtual bool IsVirtual() const { return false; }

    // Busy-wait until NowMs() - deadline has reached zero (wrap-safe) or poll() says stop. Returns true
    // when the deadline was reached, false when poll ended the wait. The poll runs at least once.
    bool SpinUntil(uint32_t deadline, const std::function<bool()>& poll = {});
};

Clock& GetClock();
void SetClock(Clock* clock); // null puts back the real clock

inline uint32_t NowMs() {
    return GetClock().NowMs();
}
inline void SleepMs(uint32_t ms) {
    GetClock().Sleep(ms);
}

// The real clock: milliseconds since the layer started, wrapping at 2^32.
class RealClock : public Clock {
public:
    uint32_t NowMs() override;
    void Sleep(uint32_t ms) override;
};

} // namespace plat
