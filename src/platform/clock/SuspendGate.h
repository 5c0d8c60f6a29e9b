#pragma once
#include <condition_variable>
#include <mutex>

namespace plat {

// Stands in for suspending the main thread from another thread. Stopping a thread at an arbitrary point
// can leave it holding the heap or a library lock, so the main thread stops only where it is safe: at
// SafePoint, which its loops call once a pass. RequestSuspend returns once the main thread is parked there.
class SuspendGate {
public:
    void RequestSuspend(); // other thread: blocks until the main thread is parked
    void Resume();         // other thread: lets the main thread go on
    void SafePoint();      // main thread: parks here while a suspension is asked for
    bool Parked() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_requested = false;
    bool m_parked = false;
};

SuspendGate& MainThreadGate();

} // namespace plat
