#pragma once
#include <cstdint>

// The input and HUD mode: what the player's keys and mouse drive, and what the frame draws.
enum GameModeKind : int32_t {
    kModeNoMission = 0,       // no mission input: program start, controls screen closed
    kModeDriving = 1,         // driving the Wraith
    kModeTowerView = 2,       // manning a citadel turret
    kModeWraithDestroyed = 3, // the revive prompt
    kModeDeparture = 4,
    kModePowerScreen = 5,   // the power distribution screen
    kModePowerEntering = 6, // its opening animation
    kModeOverheadMap = 7,
    kModeKeyRemap = 8, // the control-remapping screen has the keyboard
};

extern int32_t gGameMode;
void SetGameMode(int32_t mode);
