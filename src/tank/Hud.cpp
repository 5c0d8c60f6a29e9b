#include "tank/Hud.h"

plat::Event* gInputEvents[2] = {nullptr, nullptr};

void UpdateForceStick() {}
void UpdateStickEffects() {}
void UpdateDirectInputStick() {}
void DrawOverheadMap() {}
void ConsiderTargetCandidate(BasicObject*) {}
void ClearTargetCandidate() {}
void SelectTarget() {}
void RevealExploredMap(float, float, float) {}
int32_t CallInMenuFlag(int32_t) {
    return 0;
}
int32_t WeaponPanelFlag(int32_t) {
    return 0;
}
void UpdateCallInMenu() {}
void UpdateWeaponPanel() {}
void DrawCenterMessage() {}
void ShowCenterMessage(int32_t, const char*) {}
void HideCenterMessage() {}
void DrawTargetPanel() {}
void DrawLivesCounter(int32_t) {}
void DrawPowerDistribution() {}
void AnimatePowerTriangle() {}
void DrawMessageLines() {}
void RestoreHudStrip() {}
