#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/clock/Clock.h"

namespace plat {

// A signal one thread sets and another waits on. An auto-reset event lets one wait through and clears
// itself; a manual-reset one stays set until Reset.
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false)
        : m_manual(manualReset), m_set(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was (or became) set within timeoutMs (kInfinite waits for ever). Under the
    // test clock a timed wait that finds the event clear moves the clock on by the timeout instead.
    bool Wait(uint32_t timeoutMs);
    bool IsSet() const;

private:
    bool TakeLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_manual;
    bool m_set;
};

} // namespace plat
