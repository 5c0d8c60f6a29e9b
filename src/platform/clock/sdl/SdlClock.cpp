/*
 * Reads SDL's 64-bit tick count cut to 32 bits, and sleeps through SDL_Delay.
 */
#include "platform/clock/sdl/SdlClock.h"

#include <SDL.h>

namespace plat {

uint32_t SdlClock::NowMs() {
    return static_cast<uint32_t>(SDL_GetTicks64());
}
void SdlClock::Sleep(uint32_t ms) {
    SDL_Delay(ms);
}

} // namespace plat
