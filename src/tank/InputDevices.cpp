#include "tank/InputDevices.h"

int32_t gJoystickPresent = 0;

// Stand-in: built with the DirectInput devices. The three routines below: no devices are set up yet.
void AcquireInputDevice(int32_t) {}
void UnacquireInputDevices() {}
void PumpDirectInput(uint32_t) {}
