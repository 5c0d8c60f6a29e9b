#pragma once
#include "platform/clock/Clock.h"

namespace plat {

// The real-backend clock: SDL's millisecond counter, wrapping at 2^32 like the system's.
class SdlClock : public Clock {
public:
    uint32_t NowMs() override;
    void Sleep(uint32_t ms) override;
};

} // namespace plat
