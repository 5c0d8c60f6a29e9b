/*
 * Plays one lasting shake on the first joystick, as a sine effect where the haptic device supports
 * it and through the rumble motors otherwise. The constructor settles which, and a null m_haptic
 * means rumble from then on. OpenStickShaker hands out only an object that can do one of the two,
 * and that object owns the joystick until its destructor closes it.
 */
#include <SDL.h>

#include <algorithm>

#include "platform/forcekit/StickShaker.h"

namespace plat {
namespace {

constexpr int32_t kMostPeriodMs = 0xffff;
constexpr Uint32 kRumbleUntilStopped = 0x7fffffff; // SDL stops a rumble after this many ms

class SdlStickShaker : public StickShaker {
public:
    explicit SdlStickShaker(SDL_Joystick* stick) : m_stick(stick) {
        if (SDL_JoystickIsHaptic(m_stick) != SDL_TRUE) return;
        if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        m_haptic = SDL_HapticOpenFromJoystick(m_stick);
        // Without sine support the haptic device cannot play this force, so it is closed and the
        // rumble motors are used if there are some.
        if (m_haptic && !(SDL_HapticQuery(m_haptic) & SDL_HAPTIC_SINE)) {
            SDL_HapticClose(m_haptic);
            m_haptic = nullptr;
        }
    }
    ~SdlStickShaker() override {
        // Stops the endless force while the handles it needs are still open.
        Stop();
        if (m_haptic) SDL_HapticClose(m_haptic);
        SDL_JoystickClose(m_stick);
    }
    bool Usable() const { return m_haptic || SDL_JoystickHasRumble(m_stick) == SDL_TRUE; }

    bool Start(int32_t magnitude, int32_t periodUs) override {
        const int32_t level = std::clamp(magnitude, 0, kShakeFullMagnitude);
        if (!m_haptic) {
            const auto motor = static_cast<Uint16>(level * 65535 / kShakeFullMagnitude);
            return SDL_JoystickRumble(m_stick, motor, motor, kRumbleUntilStopped) == 0;
        }
        SDL_HapticEffect effect{};
        effect.type = SDL_HAPTIC_SINE;
        effect.periodic.direction.type = SDL_HAPTIC_POLAR;
        effect.periodic.length = SDL_HAPTIC_INFINITY;
        // Microseconds become whole milliseconds within the 16-bit field: 40000 gives 40, and 500
        // would give 0 but is raised to 1.
        effect.periodic.period = static_cast<Uint16>(std::clamp(periodUs / 1000, 1, kMostPeriodMs));
        effect.periodic.magnitude = static_cast<Sint16>(level * 32767 / kShakeFullMagnitude);
        // One effect, changed in place once made, as the device keeps it between presses.
        if (m_effect < 0) {
            m_effect = SDL_HapticNewEffect(m_haptic, &effect);
            // m_effect stays negative, so the next Start tries to create the effect again.
            if (m_effect < 0) return false;
        } else if (SDL_HapticUpdateEffect(m_haptic, m_effect, &effect) != 0) {
            return false;
        }
        return SDL_HapticRunEffect(m_haptic, m_effect, 1) == 0;
    }

    bool Stop() override {
        if (!m_haptic) return SDL_JoystickRumble(m_stick, 0, 0, 0) == 0;
        // With no effect made yet there is nothing to stop, which counts as success.
        return m_effect < 0 || SDL_HapticStopEffect(m_haptic, m_effect) == 0;
    }

private:
    SDL_Joystick* m_stick;
    SDL_Haptic* m_haptic = nullptr;
    int m_effect = -1;
};

} // namespace

StickShaker* OpenStickShaker() {
    // The input backend brings the joystick service up; without it there is no stick to shake.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return nullptr;
    SDL_JoystickUpdate();
    if (SDL_NumJoysticks() < 1) return nullptr;
    SDL_Joystick* stick = SDL_JoystickOpen(0);
    if (!stick) return nullptr;
    auto* shaker = new SdlStickShaker(stick);
    if (shaker->Usable()) return shaker;
    // The destructor closes the joystick too.
    delete shaker;
    return nullptr;
}

} // namespace plat
