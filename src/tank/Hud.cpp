#include "tank/Hud.h"

#include "sides/HumanPlayer.h"

// Stand-in: built with the force-feedback stick. UpdateForceStick and UpdateStickEffects.
void UpdateForceStick() {}
void UpdateStickEffects() {}
// Stand-in: built with the force-feedback stick. StartStickFireEffect and StopStickFireEffect: no stick
// of this platform has the periodic effect, so nothing shakes.
void StartStickFireEffect(int32_t) {}
void StopStickFireEffect() {}
// Stand-in: built with the overhead map screen.
void DrawOverheadMap() {}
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
// Stand-in: built with the power distribution display. DrawPowerDistribution and AnimatePowerTriangle.
void DrawPowerDistribution() {}
void AnimatePowerTriangle() {}
// Stand-in: built with the message lines.
void DrawMessageLines() {}

// Stand-in: built with the call-in menu. OpenCallInMenu to ClampPointerToCallInMenu: the menu never
// opens, takes no press and lets the whole movement through.
void OpenCallInMenu() {}
void CloseCallInMenu() {}
int32_t CallInMenuPress() {
    return 0;
}
int32_t CallInMenuRelease() {
    return 0;
}
void ClampPointerToCallInMenu(int32_t* dx, int32_t* dy) {
    *dx = *dy = 0;
}
// Stand-in: built with the weapon panel. OpenWeaponPanel to ClampPointerToWeaponPanel, as the menu's.
void OpenWeaponPanel() {}
void CloseWeaponPanel() {}
int32_t WeaponPanelPress() {
    return 0;
}
int32_t WeaponPanelRelease() {
    return 0;
}
void ClampPointerToWeaponPanel(int32_t* dx, int32_t* dy) {
    *dx = *dy = 0;
}
// Stand-in: built with the message lines. AddMessageLine to SetMessageLineState: no lines are kept.
void AddMessageLine(const char*) {}
int32_t ReplaceLastMessageLine(const char*) {
    return 0;
}
int32_t RemoveLastMessageLine() {
    return 0;
}
void SetMessageLineState() {}
// Stand-in: built with the power distribution display. BeginPowerAnimation to ComputePowerShares: the
// marker stays where it is and the shares as they are.
void BeginPowerAnimation() {}
void MovePowerMarkerX(int32_t) {}
void MovePowerMarkerY(int32_t) {}
void ComputePowerShares() {}
// Stand-in: built with the overhead map. SetMapGridShown to IsExploredAt: no map window, no buttons,
// no citadel selected on the map, the whole ground counts as explored, and the way back to the tank
// queues its side command with no citadel chosen.
void SetMapGridShown(int32_t) {}
int32_t MapPress(int32_t, int32_t) {
    return 0;
}
int32_t MapRelease(int32_t, int32_t) {
    return 0;
}
void SetMapFlags(int32_t) {}
int32_t SelectCitadelAt(int32_t, int32_t) {
    return 0;
}
int32_t InsideMapWindow(int32_t, int32_t) {
    return 0;
}
int32_t MapNavigationMode() {
    return 0;
}
void EndMapNavigationMode() {}
void ToggleNavPoint(int32_t, int32_t) {}
void ReturnToTank(int32_t mode) {
    if (HumanPlayer* side = LocalHumanSide())
        side->QueueCommandTwoBytes(kCommandOverheadMapChoice, static_cast<uint8_t>(mode),
                                   static_cast<uint8_t>(mode));
}
int32_t IsExploredAt(float, float) {
    return 1;
}
