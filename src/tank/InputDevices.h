#pragma once
#include <cstdint>

#include "platform/clock/Event.h"
#include "platform/input/Joystick.h"

// The mouse (0), keyboard (1) and joystick (2) of a mission: set up before it, read once a pass of
// the loop (the mouse and keyboard when their events are set, the joystick polled), let go after it.
enum InputDeviceIndex : int32_t { kDeviceMouse = 0, kDeviceKeyboard = 1, kDeviceJoystick = 2 };
constexpr uint32_t kMouseBufferSize = 64;
constexpr uint32_t kKeyboardBufferSize = 32;

extern plat::Event* gInputEvents[2]; // the mouse's and the keyboard's notification, null when not set up
extern int32_t gJoystickPresent;
extern int32_t gStickMode; // 1: x turns and y looks; 0: x strafes and y drives
extern plat::JoystickInfo gJoystickInfo;
extern plat::JoystickState gStickState, gStickPrevious;
extern int32_t gStickRestingSliders[2];

// 1 when the devices are ready; 0 names the failed step to the error hook.
int32_t InitDirectInput(uint32_t window);
void ShutdownDirectInput();
void AcquireInputDevice(int32_t device);
void UnacquireInputDevices();
// Hands the buffered records on, in the order they happened, to the handlers of the game mode.
void PumpDirectInput(uint32_t window);

// Where a failed set-up step's name goes; nothing is shown.
using InputErrorHook = void (*)(const char* step, int32_t code);
void SetInputErrorHook(InputErrorHook hook);
