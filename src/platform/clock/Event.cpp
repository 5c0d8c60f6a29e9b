/*
 * Implements a waitable flag on a mutex and a condition variable. Setting it wakes all waiters,
 * but with auto-reset the first to take the flag clears it, and the others find it clear.
 */
#include "platform/clock/Event.h"

#include <chrono>

namespace plat {

void Event::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

bool Event::TakeLocked() {
    if (!m_set) return false;
    if (!m_manual) m_set = false;
    return true;
}

bool Event::Wait(uint32_t timeoutMs) {
    Clock& clock = GetClock();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (TakeLocked()) return true;
    if (timeoutMs == 0) return false;
    if (timeoutMs == kInfinite) {
        m_cv.wait(lock, [this] { return m_set; });
        return TakeLocked();
    }
    if (clock.IsVirtual()) {
        // Unlocked while the clock moves, so that a Set made during the advance can take the
        // mutex.
        lock.unlock();
        clock.Sleep(timeoutMs);
        lock.lock();
        return TakeLocked();
    }
    m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
    return TakeLocked();
}

} // namespace plat
