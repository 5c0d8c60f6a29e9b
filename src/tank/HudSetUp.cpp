#include "tank/HudSetUp.h"

#include "render/GlideServices.h"
#include "tank/Hud.h"
#include "tank/HudMessages.h"

int32_t gInvertMouse = 0;
float gMouseSensitivity = 1.0f;
float gMouseAcceleration = 0.0f;
float gPowerShares[3] = {0.333333f, 0.333333f, 0.333334f};

// Stand-in: built with the Wraith's controls and HUD.
int32_t InitDirectInput(uint32_t) {
    return 1;
}
// Stand-in: built with the Wraith's controls and HUD.
void ShutdownDirectInput() {}
// Stand-in: built with the Wraith's controls and HUD.
void ResetHudInputState() {}
// Stand-in: built with the Wraith's controls and HUD.
int32_t LoadHudBitmaps() {
    return 1;
}
// Stand-in: built with the Wraith's controls and HUD.
void FreeHudBitmaps() {}
// Stand-in: built with the Wraith's controls and HUD.
int32_t LoadOverheadMapBitmaps() {
    return 1;
}
// Stand-in: built with the Wraith's controls and HUD.
void FreeOverheadMapBitmaps() {}
// Stand-in: built with the Wraith's controls and HUD.
int32_t LoadScreenTileTextures() {
    return 1;
}
// Stand-in: built with the Wraith's controls and HUD.
void FreeOverlayTileTexture() {}
// Stand-in: built with the HUD's overlay screens. No overlay yet: both buffers are cleared as leaving
// an overlay clears them, so the whole screen is the 3D view.
void GlideShowOverlayScreen() {
    GlideSwapBuffers();
}
// Stand-in: built with the Wraith's controls and HUD.
void InitHud() {}
// Stand-in: built with the Wraith's controls and HUD.
void FreeHud() {}

void ClearCenterMessage() {
    HideCenterMessage();
}

// Stand-in: built with the Wraith's controls and HUD.
void SetUpOverheadMap(const char*) {}
// Stand-in: built with the Wraith's controls and HUD.
void FreeOverheadMap() {}
// Stand-in: built with the Wraith's controls and HUD.
int32_t BuildCallInMenu() {
    return 1;
}
// Stand-in: built with the Wraith's controls and HUD.
void FreeCallInMenu() {}
// Stand-in: built with the Wraith's controls and HUD.
void BuildWeaponPanel() {}
// Stand-in: built with the Wraith's controls and HUD.
void FreeWeaponPanel() {}

void InitMessageLines() {
    if (gHudMessages) gHudMessages->Reset();
}

void FreeMessageLines() {
    if (gHudMessages) gHudMessages->Reset();
}

// Stand-in: built with the Wraith's controls and HUD.
void ClearChatEntry() {}
// Stand-in: built with the Wraith's controls and HUD.
void ResetTargetLock() {}

void ResetPowerDistribution() {
    gPowerShares[0] = 0.333333f;
    gPowerShares[1] = 0.333333f;
    gPowerShares[2] = 0.333334f;
}
