#pragma once
#include <cstdint>

// The mission start and the game modes set up, show and free the card's tiles and overlay pictures.
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "tank/GameMode.h"
#include "tank/HudTarget.h"
#include "tank/InputDevices.h"

// What a mission start builds of the HUD and the driving input, and what its end frees again.

// The driving input's copy of the player's mouse preferences.
extern int32_t gInvertMouse;
extern float gMouseSensitivity;
extern float gMouseAcceleration;

void InitHud();
void FreeHud();
void SetUpOverheadMap(const char* gridName, int32_t fogOfWar);
void FreeOverheadMap();
// The call-in menu and the weapon panel from the levels and prices at mission start: 0 when a
// button could not be made (those made so far stay).
int32_t BuildCallInMenu();
void FreeCallInMenu();
int32_t BuildWeaponPanel();
void FreeWeaponPanel();
// The three power shares (weapons, speed, shields) back to a third each, the odd millionth to weapons,
// and the screen's state reset.
void ResetPowerDistribution();
enum PowerShare : int32_t { kShareWeapons = 0, kShareSpeed = 1, kShareShields = 2 };
extern float gPowerShares[3];
// Whether a shields and a speed share make a split the power screen could have chosen: finite, and
// each share and their sum within the screen's rounding of 0..1 (weapons and speed go in whole
// percents, shields takes the rest, so their sum may reach 101 % and shields -1 %).
// Two whole percents: more than the screen's rounding ever leaves, far less than a garbled share.
constexpr float kPowerSplitSlack = 0.02f;
bool IsPowerSplit(float shields, float speed);
// The copy the shares go back to when driving resumes or the power screen is left unchanged.
void SavePowerShares();
void RestorePowerShares();
