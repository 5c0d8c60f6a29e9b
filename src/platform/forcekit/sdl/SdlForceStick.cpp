/*
 * Plays forces on one SDL joystick in either of two ways, settled when it is opened: as haptic
 * effects, or as plain rumble when no haptic device opens. In haptic mode each slot holds the id
 * of its own effect, which is destroyed before another takes its place. In rumble mode the slots
 * share the motors, so they hold strengths and the strongest is sent again after each lasting
 * change. Open comes first; without a stick, reading, starting and clearing return false.
 */
#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/forcekit/ForceStick.h"

namespace plat {
namespace {

constexpr int32_t kFullStrength = 10000;
constexpr int32_t kRumbleUntilCleared = 0x7fffffff; // SDL stops a rumble after this many ms
constexpr Uint16 kVibrationPeriodMs = 100;

Uint16 HapticLevel(int32_t strength) {
    // Strength is clamped first, so the largest product, 327,670,000, fits in 32 bits; 5000 gives
    // 16383.
    return static_cast<Uint16>(std::clamp(strength, 0, kFullStrength) * 32767 / kFullStrength);
}
Uint16 RumbleLevel(int32_t strength) {
    return static_cast<Uint16>(std::clamp(strength, 0, kFullStrength) * 65535 / kFullStrength);
}

class SdlForceStick : public ForceStick {
public:
    ~SdlForceStick() override { Close(); }

    bool Open(int32_t port) override {
        Close();
        if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        // A failure here is let pass, because a stick with rumble motors can still be driven.
        if (!SDL_WasInit(SDL_INIT_HAPTIC)) SDL_InitSubSystem(SDL_INIT_HAPTIC);
        // Ports count from 1 and SDL's indexes from 0, so port 0 gives -1 and is refused.
        const int index = port - 1;
        if (index < 0 || index >= SDL_NumJoysticks()) return false;
        m_stick = SDL_JoystickOpen(index);
        if (!m_stick) return false;
        if (SDL_JoystickIsHaptic(m_stick) == SDL_TRUE) m_haptic = SDL_HapticOpenFromJoystick(m_stick);
        if (!m_haptic && SDL_JoystickHasRumble(m_stick) != SDL_TRUE) {
            Close();
            return false;
        }
        return true;
    }

    void Close() override {
        // The haptic device was opened from the joystick, so it goes first; closing it also
        // destroys its effects, which leaves only the ids to reset.
        if (m_haptic) SDL_HapticClose(m_haptic);
        if (m_stick) SDL_JoystickClose(m_stick);
        m_haptic = nullptr;
        m_stick = nullptr;
        // SDL effect ids start at 0, so -1 marks an empty slot.
        std::fill(std::begin(m_effects), std::end(m_effects), -1);
        std::fill(std::begin(m_rumbles), std::end(m_rumbles), 0);
    }

    bool HasHaptic() const override { return m_haptic != nullptr; }

    bool Read(int32_t* x, int32_t* y, int32_t* buttons) override {
        if (!m_stick) return false;
        // Refreshes the axes and buttons without relying on an event loop.
        SDL_JoystickUpdate();
        *x = SDL_JoystickGetAxis(m_stick, 0);
        *y = SDL_JoystickGetAxis(m_stick, 1);
        int32_t bits = 0;
        // Stops at bit 30, which keeps the sign bit of the result clear.
        const int count = std::min(SDL_JoystickNumButtons(m_stick), 31);
        for (int i = 0; i < count; ++i)
            if (SDL_JoystickGetButton(m_stick, i)) bits |= 1 << i;
        *buttons = bits;
        return true;
    }

    bool Start(int32_t slot, StickForce force, int32_t strength, int32_t lengthMs) override {
        if (!m_stick || slot < 0 || slot >= kStickForceSlots) return false;
        if (m_haptic) return StartHaptic(slot, force, strength, lengthMs);
        // Rumble only: every force is a shake of the motors; the strongest lasting one wins, and a
        // short one (a jolt) shakes once over it.
        if (lengthMs > 0)
            return SDL_JoystickRumble(m_stick, RumbleLevel(strength), RumbleLevel(strength),
                                      static_cast<Uint32>(lengthMs)) == 0;
        // A spring counts as no shake. With 3000 and 7000 held in two slots the motors run at
        // 7000, and clearing the latter brings them down to 3000.
        m_rumbles[slot] = force == StickForce::Spring ? 0 : strength;
        return Rumble();
    }

    bool Clear(int32_t slot) override {
        if (!m_stick || slot < 0 || slot >= kStickForceSlots) return false;
        if (m_haptic) {
            if (m_effects[slot] >= 0) SDL_HapticDestroyEffect(m_haptic, m_effects[slot]);
            m_effects[slot] = -1;
            return true;
        }
        m_rumbles[slot] = 0;
        return Rumble();
    }

private:
    bool StartHaptic(int32_t slot, StickForce force, int32_t strength, int32_t lengthMs) {
        // The old effect goes before the new one is made, which frees its place on the device; if
        // the new one fails, the slot stays empty.
        if (m_effects[slot] >= 0) SDL_HapticDestroyEffect(m_haptic, m_effects[slot]);
        m_effects[slot] = -1;
        SDL_HapticEffect effect{};
        const unsigned supported = SDL_HapticQuery(m_haptic);
        const Uint32 length = lengthMs > 0 ? static_cast<Uint32>(lengthMs) : SDL_HAPTIC_INFINITY;
        // A kind the device lacks falls through to the sine branch, so a jolt without constant
        // force support becomes a vibration of the same length.
        if (force == StickForce::Spring && (supported & SDL_HAPTIC_SPRING)) {
            effect.type = SDL_HAPTIC_SPRING;
            effect.condition.length = length;
            for (int axis = 0; axis < 2; ++axis) {
                effect.condition.right_coeff[axis] = static_cast<Sint16>(HapticLevel(strength));
                effect.condition.left_coeff[axis] = static_cast<Sint16>(HapticLevel(strength));
                effect.condition.right_sat[axis] = effect.condition.left_sat[axis] = 0xFFFF;
            }
        } else if ((force == StickForce::Jolt || force == StickForce::VectorForce) &&
                   (supported & SDL_HAPTIC_CONSTANT)) {
            effect.type = SDL_HAPTIC_CONSTANT;
            effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
            effect.constant.direction.dir[1] = 1;
            effect.constant.length = length;
            effect.constant.level = static_cast<Sint16>(HapticLevel(strength));
        } else if (supported & SDL_HAPTIC_SINE) {
            effect.type = SDL_HAPTIC_SINE;
            effect.periodic.direction.type = SDL_HAPTIC_CARTESIAN;
            effect.periodic.direction.dir[0] = 1;
            effect.periodic.length = length;
            effect.periodic.period = kVibrationPeriodMs;
            effect.periodic.magnitude = static_cast<Sint16>(HapticLevel(strength));
        } else {
            // A haptic device with none of the kinds: accepted, and it does nothing.
            return true;
        }
        const int id = SDL_HapticNewEffect(m_haptic, &effect);
        if (id < 0) return false;
        if (SDL_HapticRunEffect(m_haptic, id, 1) != 0) {
            // The id is not yet recorded in the slot, so the effect must be destroyed here or it
            // could no longer be reached.
            SDL_HapticDestroyEffect(m_haptic, id);
            return false;
        }
        m_effects[slot] = id;
        return true;
    }

    bool Rumble() {
        const int32_t strongest = *std::max_element(std::begin(m_rumbles), std::end(m_rumbles));
        // Length 0 with level 0 stops the motors.
        const Uint32 length = strongest == 0 ? 0 : kRumbleUntilCleared;
        return SDL_JoystickRumble(m_stick, RumbleLevel(strongest), RumbleLevel(strongest), length) == 0;
    }

    SDL_Joystick* m_stick = nullptr;
    SDL_Haptic* m_haptic = nullptr;
    int m_effects[kStickForceSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_rumbles[kStickForceSlots] = {};
};

} // namespace

ForceStick* NewSdlForceStick() {
    return new SdlForceStick();
}

} // namespace plat
