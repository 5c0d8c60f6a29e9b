#pragma once
#include <cstdint>

#include "platform/clock/Event.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"
#include "tank/InputDevices.h"

class BasicObject;

// Input devices and the in-mission HUD as the mission frame drives them.
extern plat::Event* gInputEvents[2]; // the keyboard and mouse notifications
void UpdateForceStick();
void UpdateStickEffects();
void UpdateDirectInputStick();

void DrawOverheadMap();
void ConsiderTargetCandidate(BasicObject* object);
void ClearTargetCandidate();
void SelectTarget();
void RevealExploredMap(float x, float z, float radius);
int32_t CallInMenuFlag(int32_t which);
int32_t WeaponPanelFlag(int32_t which);
void UpdateCallInMenu();
void UpdateWeaponPanel();
void DrawCenterMessage();
void ShowCenterMessage(int32_t milliseconds, const char* text);
void HideCenterMessage();
void DrawTargetPanel();
void DrawLivesCounter(int32_t lives);
void DrawPowerDistribution();
void AnimatePowerTriangle();
void DrawMessageLines();
void RestoreHudStrip();
