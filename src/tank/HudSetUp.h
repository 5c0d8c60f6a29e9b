#pragma once
#include <cstdint>

// What a mission start builds of the HUD and the driving input, and what its end frees again.

// The driving input's copy of the player's mouse preferences.
extern int32_t gInvertMouse;
extern float gMouseSensitivity;
extern float gMouseAcceleration;

int32_t InitDirectInput(uint32_t window);
void ShutdownDirectInput();
void ResetHudInputState(); // the pointer-grab and the held-key state of the HUD's input
int32_t LoadHudBitmaps();
void FreeHudBitmaps();
int32_t LoadOverheadMapBitmaps();
void FreeOverheadMapBitmaps();
int32_t LoadScreenTileTextures();
void FreeOverlayTileTexture();
void GlideShowOverlayScreen();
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
void ClearChatEntry();
void ResetTargetLock();
// The three power shares (weapons, speed, shields) back to a third each and the screen's state reset.
void ResetPowerDistribution();
extern float gPowerShares[3];
