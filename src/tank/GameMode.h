#pragma once
#include <cstdint>

#include "audio/SoundList.h"
#include "platform/input/InputDevices.h"

class TurretControl;
class Wraith;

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

// A keyboard record's key code and state; bit 0x80 of the data is down.
using InputRecord = plat::DeviceRecord;
inline bool IsKeyDown(const InputRecord& record) {
    return (record.data & 0x80) != 0;
}

// Scan codes the routing reads itself, whatever the key map says.
constexpr uint32_t kScanEscape = 1;
constexpr uint32_t kScanBackspace = 14;
constexpr uint32_t kScanEnter = 28;
constexpr uint32_t kScanLeftCtrl = 29;
constexpr uint32_t kScanLeftShift = 42;
constexpr uint32_t kScanRightShift = 54;
constexpr uint32_t kScanSpace = 57;
constexpr uint32_t kScanRightCtrl = 157;

// Where a key pressed on the controls screen goes: the key list there, with the key code.
constexpr int32_t kRemapListReceiver = 200;
constexpr int32_t kRemapKeyMessage = 1006;

// Where the Wraith comes back after it is destroyed.
enum ReviveChoice : int32_t { kReviveClosest = 0, kReviveNewest = 1, kReviveStart = 2 };

// The HUD's power presets, as action 37 cycles them.
enum PowerPreset : int32_t { kPresetWeapons = 0, kPresetSpeed = 1, kPresetShields = 2, kPresetEqual = 3 };
constexpr int32_t kPowerPresetCount = 4;

// The Wraith's command codes that the input issues.
enum WraithCommandCode : uint8_t {
    kWraithFire1On = 2,
    kWraithFire2On = 3,
    kWraithFire1Off = 4,
    kWraithFire2Off = 5,
    kWraithFireOff = 6,
    kWraithNextSecondary = 7,
    kWraithPreviousSecondary = 8,
    kWraithSelectSecondary = 9,
    kWraithNextPrimary = 10,
    kWraithPreviousPrimary = 11,
    kWraithSelectPrimary = 12,
    kWraithPower = 13,
    kWraithLockTurret = 15,
    kWraithFreeTurret = 16,
    kWraithGrabCitadel = 17,
    kWraithStop = 18,
    kWraithRepair = 20,
};
// A manned citadel turret's.
constexpr uint8_t kTowerFireOn = 21;
constexpr uint8_t kTowerFireOff = 22;

extern int32_t gGameMode;
extern int32_t gSavedGameMode; // the mode the power screen returns to
extern int32_t gCtrlDown, gShiftDown;
extern int32_t gReviveChoice;
extern int32_t gPowerPreset;
// The production panel shows the call-in keys' names: on at start and at every mission's start.
extern int32_t gShowCallInKeys;
// The chat cheats, off at every mission start; only a game without network play takes them. The
// damage boost is the world's (gArmourCheat).
extern int32_t gCheatLevel;        // 1 and 2 keep the local Wraith whole; 2 also drives differently
extern int32_t gUnlimitedAmmo;     // the local Wraith's mounts stay full
extern float gLaserFireVolume;     // the laser's fire sound is played at this factor
extern int32_t gScreenshotCounter; // the next screenshot's number

void SetGameMode(int32_t mode);
// Every keyboard record of a mission, from the input pump.
void HandleKeyboardRecord(const InputRecord& record);
void HandleDrivingInput(const InputRecord& record);
void HandleTowerViewInput(const InputRecord& record);
void HandlePowerScreenKeys(const InputRecord& record);
void HandleMapKeys(const InputRecord& record);
void EnterPowerScreen();
// The mission-start state of the keys: modifiers, cheats, choices and the pointer.
void ResetHudInputState();

// The point where a turret or SAM call-in lands, and the explored ground cell under the sight; 0 when
// there is none.
int32_t GetDeployPoint(float* x, float* z);
int32_t GetGroundAimPoint(float* x, float* z);

// What several devices share: the controls of the local side's Wraith and of the citadel turret it
// mans (null when there is none), a text on the HUD's ticker and a sound at the listener.
// The local side's Wraith, and its controls; null while it has none.
Wraith* LocalWraith();
TurretControl* LocalWraithControls();
TurretControl* MannedTowerControls();
void PostInputText(const char* text);
void PlayInputSound(int32_t row, float pitch = 1.0f);
// The side-command actions of the driving keys (9 to 18, 27, 39), the building calls (52 to 57) and
// the power preset's step, which the stick's buttons and the other modes share.
void DoSideCommandAction(int32_t action);
void CallBuildingByAction(int32_t action);
void CyclePowerPreset();
// The power screen's choice goes to the Wraith, and the screen gives way to the mode it came from.
void ApplyPowerScreen();
// Revives as Space does on the revive prompt.
void ReviveByChoice();

// Chat entry, a state of every mode but the remapping screen's.
extern int32_t gChatOn;
void HandleChatKey(const InputRecord& record);
void StartChat();
void PostChatPrompt();
void ResetChat();
