#include "tank/InputDevices.h"

int32_t gJoystickPresent = 0;

// No devices are set up yet: nothing to acquire or read.
void AcquireInputDevice(int32_t) {}
void UnacquireInputDevices() {}
void PumpDirectInput(uint32_t) {}
