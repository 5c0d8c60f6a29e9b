#pragma once
#include <cstdint>

// The mouse (0), keyboard (1) and joystick (2) input devices.
extern int32_t gJoystickPresent;
void AcquireInputDevice(int32_t device);
void UnacquireInputDevices();
void PumpDirectInput(uint32_t window);
