#pragma once
#include <cstdint>

// The stick behind the shipped force-feedback kit: a joystick of the machine, driven through its
// haptic device when it has one, else through its rumble motors. With neither it is not found.
namespace plat {

enum class StickForce : int32_t { Jolt, Vibration, Buffeting, VectorForce, Spring };
constexpr int32_t kStickForceSlots = 8; // one running effect per kit effect kind

class ForceStick {
public:
    virtual ~ForceStick() = default;
    // Opens the joystick of that port (1 for the first). False when none there can be driven.
    virtual bool Open(int32_t port) = 0;
    virtual void Close() = 0;
    virtual bool HasHaptic() const = 0;
    // x, y and the button bits; false when no joystick is open.
    virtual bool Read(int32_t* x, int32_t* y, int32_t* buttons) = 0;
    // Starts a force in a slot (replacing what ran there); strength 0 to 10000, length in ms
    // (0 for until cleared).
    virtual bool Start(int32_t slot, StickForce force, int32_t strength, int32_t lengthMs) = 0;
    virtual bool Clear(int32_t slot) = 0;
};

// The SDL one; the kit makes it when the game first asks for a stick.
ForceStick* NewSdlForceStick();

} // namespace plat
