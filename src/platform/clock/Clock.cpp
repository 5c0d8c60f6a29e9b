#include "platform/clock/Clock.h"

#include <chrono>
#include <thread>

namespace plat {

bool Clock::SpinUntil(uint32_t deadline, const std::function<bool()>& poll) {
    for (;;) {
        if (poll && poll()) return false;
        if (static_cast<int32_t>(NowMs() - deadline) >= 0) return true;
        // The real clock yields a little; the test clock moves on by one millisecond per poll.
        Sleep(1);
    }
}

uint32_t RealClock::NowMs() {
    static const auto start = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<uint32_t>(ms.count());
}

void RealClock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

static RealClock gRealClock;
static Clock* gClock = &gRealClock;

Clock& GetClock() {
    return *gClock;
}
void SetClock(Clock* clock) {
    gClock = clock ? clock : &gRealClock;
}

} // namespace plat
