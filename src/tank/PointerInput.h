#pragma once
#include <cstdint>

#include "tank/GameMode.h"

// The mouse and the joystick by game mode: they steer the Wraith in driving mode, the manned turret in
// the tower view, the camera on the revive prompt, the power marker and the map's cursor.

// A mouse record from the pump, to the handler of the current mode (1, 2, 5 and 7 have one).
void HandleMouseRecord(const InputRecord& record);
void HandleDrivingMouse(const InputRecord& record);
void HandleTowerViewMouse(const InputRecord& record);
void HandlePowerScreenMouse(const InputRecord& record);
void HandleMapMouse(const InputRecord& record);
// A mouse movement as the settings shape it: d + int(d x |d| x acceleration / 4), d = int(m x sensitivity).
int32_t ShapeMouseMove(int32_t move);
// Back to the mission-start state: no button held.
void ResetPointerInput();
// The map's pointer pressed and let go: outside the map window on its buttons, inside it a
// navigation point (with placeNavPoint or the navigation mode) or a citadel chosen.
void MapPointerPress(bool placeNavPoint);
void MapPointerRelease();
// How the overhead map is left for the tank: back to the tower it came from, if any.
constexpr int32_t kMapLeave = 3;

// Once a pass of the mission loop while a joystick is present: polls it and steers by mode.
void UpdateDirectInputStick();

// The Wraith's turret-lock flag: the hull turns with the turret while it is set.
constexpr uint32_t kWraithTurretLocked = 0x4;
// Software dead zone of the stick's x and y.
constexpr int32_t kStickDeadZone = 1000;

// The stick functions of the key map's button table.
enum StickFunction : int32_t {
    kStickFire1 = 0,
    kStickFire2 = 1,
    kStickNextPrimary = 2,
    kStickPreviousPrimary = 3,
    kStickNextSecondary = 4,
    kStickPreviousSecondary = 5,
    kStickTargetSearch = 6,
    kStickOverheadMap = 7,
    kStickFirstBuilding = 8, // 8 to 11: the four unit buildings
    kStickPowerBuilding = 12,
    kStickKsatBuilding = 13,
};
