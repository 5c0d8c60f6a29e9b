#include "platform/clock/sdl/SdlSteppedClock.h"

namespace plat {

void SdlSteppedClock::Step() {
    Advance(m_stepMs);
}

} // namespace plat
