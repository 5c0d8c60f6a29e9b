#pragma once

class KeyBindingList;

// The shell's controls screen: its background, the key list, accept, restore and cancel. While it
// is up DirectInput runs and the keyboard's presses go to the key list.
// Stand-in: built with the option screens. The joystick toggle, the two sensitivity sliders and the
// joystick-button picture come with them.
void EnterControlsScreen();
void LeaveControlsScreen();
// The key list while the screen is up, else null.
KeyBindingList* ControlsKeyList();
