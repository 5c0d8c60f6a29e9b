#pragma once
#include <cstdint>

// The key map: the control action of every keyboard key code and the joystick button of every
// stick function, kept in "fonts\\keymap.cfg". One table for the whole run; missions do not reset it.

constexpr int32_t kKeyCodeCount = 256;
constexpr int32_t kStoredKeyCodes = 255; // the file holds codes 0 to 254; 255 keeps what memory has
constexpr int32_t kActionCount = 73;     // action codes 0 to 72; 0 is no action
constexpr int32_t kStickFunctionCount = 32;
constexpr int32_t kStickButtonCount = 128;
constexpr int32_t kNoStickButton = 255;
constexpr int32_t kCallInKeyCount = 5;
constexpr int32_t kCallInKeyNameSize = 16;
constexpr int32_t kKeyMapFileSize = 4 * (kStoredKeyCodes + kStickFunctionCount); // 1148

// The control actions by code (what each does in each game mode is the game modes' business).
enum ControlActionCode : int32_t {
    kActionNone = 0,
    kActionForward = 1,
    kActionBack = 2,
    kActionStrafeRight = 3,
    kActionStrafeLeft = 4,
    kActionTurnRight = 5,
    kActionTurnLeft = 6,
    kActionFire1 = 7,
    kActionFire2 = 8,
    kActionDeploySoldier = 9,
    kActionDeployTank = 10,
    kActionDeployAav = 11,
    kActionDeployBomber = 12,
    kActionCallInTurret = 13,
    kActionCallInSams = 14,
    kActionDeployKillerSat = 15,
    kActionAutoCallIn = 16,
    kActionOverheadMap = 17,
    kActionJumpToCitadel = 18,
    kActionChangeTankView = 19,
    kActionToggleTurretLock = 20,
    kActionToggleGunLock = 21,
    kActionCallInCitadel = 22,
    kActionWeapon1Up = 23,
    kActionWeapon1Down = 24,
    kActionWeapon2Up = 25,
    kActionWeapon2Down = 26,
    kActionSellBackUnit = 27,
    kActionRadarUp = 28,
    kActionRadarDown = 29,
    kActionToggleHudType = 30,
    kActionSuperArmor = 31,
    kActionLookUp = 32,
    kActionLookDown = 33,
    kActionRepair = 34,
    kActionSnapshot = 35,
    kActionPowerTriangle = 36,
    kActionCyclePower = 37,
    kActionToggleTargetLock = 38,
    kActionSelectAiUnit = 39,
    kActionUnitMenu = 40,
    kActionObjectCamera = 41,
    kActionWeaponMenu = 42,
    kActionCheat = 43,
    kActionResolution = 44,
    kActionSkyToggle = 45,
    kActionPause = 46,
    kActionMenu = 47,
    kActionChat = 48,
    kActionPauseImperium = 49,
    kActionNoEnemies = 50,
    kActionShowCallInKeys = 51,
    kActionSoldierBuilding = 52,
    kActionTankBuilding = 53,
    kActionAavBuilding = 54,
    kActionBomberBuilding = 55,
    kActionPowerBuilding = 56,
    kActionKsatBuilding = 57,
    kActionFirstWeaponSlot = 58, // 58 to 72 select the secondary weapon slots 0 to 14
    kActionLastWeaponSlot = 72,
};

// One row of the action table: its name, whether the remapping screen offers it, its code.
struct ControlAction {
    const char* name;
    int32_t configurable;
    int32_t action;
};
extern const ControlAction kControlActions[kActionCount];

extern int32_t gKeyMap[kKeyCodeCount];             // key code -> action
extern int32_t gStickButtons[kStickFunctionCount]; // stick function -> button, kNoStickButton for none
extern int32_t gActionKeys[kActionCount];          // action -> the highest key code carrying it
extern char gCallInKeyNames[kCallInKeyCount][kCallInKeyNameSize];

void SetDefaultKeyMap();
// 1 when a whole file was read. A missing file changes nothing and gives 0; a short one gives 0 with
// the whole entries it holds taken and the others as they were.
int32_t LoadKeyMap();
// 1 when the whole file was written; a failed save leaves the file as it was and gives 0.
int32_t SaveKeyMap();
void RebuildActionKeys();
void RefreshCallInKeyNames();

// The action of a key code (0 outside the table), and a key code's name ("UNUSED" for none).
int32_t KeyAction(int32_t keyCode);
const char* KeyName(int32_t keyCode);
