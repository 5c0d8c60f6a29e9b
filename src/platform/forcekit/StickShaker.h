#pragma once
#include <cstdint>

// The endless periodic force a force-feedback joystick plays while one of its fire buttons is held.
// It runs on the joystick the game steers with (the first the system knows): through its haptic
// device when it has one, else through its rumble motors.
namespace plat {

constexpr int32_t kShakeFullMagnitude = 10000;

class StickShaker {
public:
    virtual ~StickShaker() = default;
    // Starts the force (or starts it again with new values): magnitude 0 to 10000, above is full;
    // the period in microseconds. False when the device refused it.
    virtual bool Start(int32_t magnitude, int32_t periodUs) = 0;
    virtual bool Stop() = 0;
};

// The joystick's shaker, or null when the joystick service is not running, there is no joystick, or
// it can neither play a periodic effect nor rumble. The caller deletes it.
StickShaker* OpenStickShaker();

} // namespace plat
