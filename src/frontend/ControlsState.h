#pragma once
#include <cstdint>

class BitmapButton;
class KeyBindingList;
class ScreenRegion;
class Slider;
class ToggleButton;

// The shell's controls screen: its background, the key list, accept, restore and cancel, the
// joystick toggle, the two sensitivity sliders and the joystick-button picture. While it is up
// DirectInput runs and the keyboard's presses go to the key list.
void EnterControlsScreen();
void LeaveControlsScreen();
// The key list while the screen is up, else null.
KeyBindingList* ControlsKeyList();
// The joystick toggle and the first and second sensitivity sliders while the screen is up.
ToggleButton* ControlsJoystickToggle();
Slider* ControlsSensitivitySlider(int32_t which);

// The settings' joystick flag, from whether the toggle is down.
int32_t ToggleJoystick(BitmapButton* button, int32_t event, int32_t param);
// The joystick-button picture one frame on; the frame is kept in the settings.
int32_t StepJoystickButtonPicture(ScreenRegion* region, int32_t event, int32_t param);
// The sliders' values (0 to 1) kept as the two stick sensitivities.
int32_t SetSensitivity1(Slider* slider, int32_t kind, float* value);
int32_t SetSensitivity2(Slider* slider, int32_t kind, float* value);
