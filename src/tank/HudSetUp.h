#pragma once
#include <cstdint>

#include "tank/GameMode.h"
#include "tank/InputDevices.h"

// What a mission start builds of the HUD and the driving input, and what its end frees again.

// The driving input's copy of the player's mouse preferences.
extern int32_t gInvertMouse;
extern float gMouseSensitivity;
extern float gMouseAcceleration;

int32_t LoadHudBitmaps();
void FreeHudBitmaps();
int32_t LoadOverheadMapBitmaps();
void FreeOverheadMapBitmaps();
int32_t LoadScreenTileTextures();
void FreeOverlayTileTexture();
void GlideShowOverlayScreen();
void GlideShowCitadelOverlayScreen();
void GlideShowMapOverlayScreen();
void InitHud();
void FreeHud();
void ClearCenterMessage();
void SetUpOverheadMap(const char* gridName);
void FreeOverheadMap();
int32_t BuildCallInMenu(); // 1 when the menu was built
void FreeCallInMenu();
void BuildWeaponPanel();
void FreeWeaponPanel();
void InitMessageLines();
void FreeMessageLines();
void ResetTargetLock();
// The three power shares (weapons, speed, shields) back to a third each and the screen's state reset.
void ResetPowerDistribution();
enum PowerShare : int32_t { kShareWeapons = 0, kShareSpeed = 1, kShareShields = 2 };
extern float gPowerShares[3];
// The copy the shares go back to when driving resumes or the power screen is left unchanged.
void SavePowerShares();
void RestorePowerShares();
