/*
 * Moves an atomic millisecond count, then gives the hook the new reading.
 */
#include "platform/clock/headless/VirtualClock.h"

namespace plat {

void VirtualClock::Advance(uint32_t ms) {
    uint32_t now = m_now.fetch_add(ms) + ms;
    if (m_onAdvance) m_onAdvance(now);
}

} // namespace plat
