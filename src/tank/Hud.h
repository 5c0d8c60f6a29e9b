#pragma once
#include <cstdint>

#include "tank/CenterMessage.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"
#include "tank/InputDevices.h"
#include "tank/MessageLines.h"
#include "tank/PointerInput.h"

class BasicObject;

// Input devices and the in-mission HUD as the mission frame drives them.
void UpdateForceStick();
// The joystick's shake while a fire button is held (0 the first, 1 the second), and its end. The
// shake is opened with the joystick when the joystick can shake, and closed with it.
bool OpenStickFireEffect();
void CloseStickFireEffect();
bool StickFireEffectOpen();
void StartStickFireEffect(int32_t fireButton);
void StopStickFireEffect();

void DrawOverheadMap();
void ConsiderTargetCandidate(BasicObject* object);
void ClearTargetCandidate();
void SelectTarget();
int32_t CallInMenuFlag(int32_t which);
int32_t WeaponPanelFlag(int32_t which);
void UpdateCallInMenu();
void UpdateWeaponPanel();
void DrawLivesCounter(int32_t lives);
void DrawPowerDistribution();
void AnimatePowerTriangle();
void RestoreHudStrip();

// The call-in menu and the weapon panel as the keys and the mouse drive them: the pointer held inside
// and how far it pushed past the edge, and a press or release at the pointer (1 when a button took it).
void OpenCallInMenu();
void CloseCallInMenu();
int32_t CallInMenuPress();
int32_t CallInMenuRelease();
void ClampPointerToCallInMenu(int32_t* dx, int32_t* dy);
void OpenWeaponPanel();
void CloseWeaponPanel();
int32_t WeaponPanelPress();
int32_t WeaponPanelRelease();
void ClampPointerToWeaponPanel(int32_t* dx, int32_t* dy);

// The target, the radar and the HUD's type. The target points are 0 when there is none.
void ToggleTargetLock();
int32_t GetTargetPoint(float* x, float* z);
int32_t GetGroundTargetPoint(float* x, float* z); // passes over AAV and bomber targets
void ZoomRadarOut();
void ZoomRadarIn();
void ToggleHudMode();

// The power distribution screen's marker.
void BeginPowerAnimation();
void MovePowerMarkerX(int32_t d);
void MovePowerMarkerY(int32_t d);
void ComputePowerShares(); // the shares from where the marker is

// The overhead map as its keys and pointer drive it. Points are screen pixels.
void SetMapGridShown(int32_t shown);
int32_t MapPress(int32_t x, int32_t y);
int32_t MapRelease(int32_t x, int32_t y);
void SetMapFlags(int32_t flags);
int32_t SelectCitadelAt(int32_t x, int32_t y);
int32_t InsideMapWindow(int32_t x, int32_t y);
int32_t MapNavigationMode();
void EndMapNavigationMode();
// A navigation point added or taken away at a map-window pixel.
void ToggleNavPointAtPixel(int32_t x, int32_t y);
void ReturnToTank(int32_t mode);
// The local side's citadel that takes an upgrade type (-1 for none), and the outcome posted.
int32_t NearestOwnedCitadel(int32_t type);
void ShowUpgradeResult(int32_t status, int32_t type);
