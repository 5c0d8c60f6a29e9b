#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace nettest {

// Notes how long the whole machine stood still while it lives: a thread that wakes every few
// milliseconds of the steady clock keeps the widest gap it saw between two of its wakings. A machine
// that was stopped (a paused virtual machine) or too loaded to wake a sleeping thread shows as a gap;
// a game that stalls on its own does not, since the thread has nothing to do with it.
class StallWatch {
public:
    StallWatch() {
        m_thread = std::thread([this] {
            auto last = std::chrono::steady_clock::now();
            while (!m_stop) {
                std::this_thread::sleep_for(kBeat);
                const auto now = std::chrono::steady_clock::now();
                const int64_t gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
                m_widestMs = std::max<int64_t>(m_widestMs, gap);
                last = now;
            }
        });
    }
    ~StallWatch() {
        m_stop = true;
        m_thread.join();
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // The widest gap between two wakings so far, in milliseconds (at least the beat).
    int64_t WidestMs() const { return m_widestMs; }

private:
    static constexpr std::chrono::milliseconds kBeat{20};

    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_widestMs{0};
    std::thread m_thread;
};

} // namespace nettest
