/*
 * Parks one thread at a point of its choosing on another's request, using two flags under one
 * mutex and a shared condition variable.
 */
#include "platform/clock/SuspendGate.h"

namespace plat {

void SuspendGate::RequestSuspend() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_requested = true;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_parked; });
}

void SuspendGate::Resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requested = false;
    m_cv.notify_all();
}

void SuspendGate::SafePoint() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_requested) return;
    m_parked = true;
    // Wakes RequestSuspend; the wait below then frees the mutex so it can return.
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return !m_requested; });
    m_parked = false;
}

bool SuspendGate::Parked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_parked;
}

SuspendGate& MainThreadGate() {
    static SuspendGate gate;
    return gate;
}

} // namespace plat
