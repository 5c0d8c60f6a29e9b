#include "tank/Hud.h"

plat::Event* gInputEvents[2] = {nullptr, nullptr};

// Stand-in: built with the force-feedback stick. UpdateForceStick and UpdateStickEffects.
void UpdateForceStick() {}
void UpdateStickEffects() {}
// Stand-in: built with the joystick handling.
void UpdateDirectInputStick() {}
// Stand-in: built with the overhead map screen.
void DrawOverheadMap() {}
// Stand-in: built with the target selection. ConsiderTargetCandidate, ClearTargetCandidate, SelectTarget.
void ConsiderTargetCandidate(BasicObject*) {}
void ClearTargetCandidate() {}
void SelectTarget() {}
// Stand-in: built with the explored map.
void RevealExploredMap(float, float, float) {}
// Stand-in: built with the call-in menu.
int32_t CallInMenuFlag(int32_t) {
    return 0;
}
// Stand-in: built with the weapon panel.
int32_t WeaponPanelFlag(int32_t) {
    return 0;
}
// Stand-in: built with the call-in menu.
void UpdateCallInMenu() {}
// Stand-in: built with the weapon panel.
void UpdateWeaponPanel() {}
// Stand-in: built with the message lines. DrawCenterMessage, ShowCenterMessage, HideCenterMessage.
void DrawCenterMessage() {}
void ShowCenterMessage(int32_t, const char*) {}
void HideCenterMessage() {}
// Stand-in: built with the target panel.
void DrawTargetPanel() {}
// Stand-in: built with the HUD.
void DrawLivesCounter(int32_t) {}
// Stand-in: built with the power distribution display. DrawPowerDistribution and AnimatePowerTriangle.
void DrawPowerDistribution() {}
void AnimatePowerTriangle() {}
// Stand-in: built with the message lines.
void DrawMessageLines() {}
// Stand-in: built with the HUD.
void RestoreHudStrip() {}
