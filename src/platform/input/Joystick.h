#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The joystick's state as the game polls it, in DirectInput's units: the six axes -10000 to 10000,
// the two sliders (u and v) -512 to 512 and -256 to 256, the hats in hundredths of a degree clockwise
// from forward (kHatCentred when let go), the buttons 0x80 while down.
struct JoystickState {
    int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    int32_t sliders[2] = {0, 0};
    uint32_t hats[4] = {kCentred, kCentred, kCentred, kCentred};
    uint8_t buttons[128] = {};

    static constexpr uint32_t kCentred = 0xFFFF;
};
constexpr uint32_t kHatCentred = JoystickState::kCentred;
constexpr int32_t kJoystickAxisRange = 10000;
constexpr int32_t kJoystickSliderRange[2] = {512, 256};

// What a device has, as the system's joystick capabilities name it.
constexpr uint32_t kJoystickHasZ = 0x1;
constexpr uint32_t kJoystickHasRudder = 0x2; // rz
constexpr uint32_t kJoystickHasU = 0x4;      // the first slider
constexpr uint32_t kJoystickHasV = 0x8;      // the second slider
constexpr uint32_t kJoystickHasHat = 0x10;

struct JoystickInfo {
    std::string name;
    uint32_t caps = 0;
    int32_t hats = 0;
    int32_t buttons = 0;
    bool forceFeedback = false; // the joystick shakes while a fire button is held
};

// A backend's joystick: the first device it knows.
class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    // False when there is no device.
    virtual bool Open(JoystickInfo* info) = 0;
    virtual void Close() = 0;
    // False once the device has gone (unplugged); it stays gone until Reopen finds it again.
    virtual bool Read(JoystickState* state) = 0;
    virtual bool Reopen() = 0;
};

// A raw axis of a backend, -32768 to 32767, scaled to a range of the game's.
inline int32_t ScaleJoystickAxis(int32_t raw, int32_t range) {
    if (raw < -32767) raw = -32767;
    return raw * range / 32767;
}

} // namespace plat
