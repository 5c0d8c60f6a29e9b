/*
 * Switches the HUD mode from the settings link or the HUD key, then lays the current variant out
 * again and updates the view inset. The mode is stored first because both of those steps read it.
 */
#include "tank/HudMode.h"

#include "frame/Display.h"
#include "frame/HudLink.h"
#include "frame/Settings.h"
#include "render/FrameDrawer.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "tank/HudLayout.h"

int32_t gHudMode = 3;

namespace {

class TankHudLink : public HudLink {
public:
    void SetMode(int32_t mode) override { SetHudMode(mode); }
    // Going through SetHudMode again turns a starting mode of 3 into 1.
    void ViewScaleChanged() override { SetHudMode(gHudMode); }
};

TankHudLink gTankHudLink;

void LayoutCurrentHud() {
    if (gTowerHud)
        LayoutTowerHud(0, 0);
    else
        LayoutTankHud(0, 0);
}

} // namespace

void SetHudMode(int32_t mode) {
    gHudMode = mode <= 1 ? mode : 1;
    LayoutCurrentHud();
    ApplyHudViewInset();
    if (MissionDisplayUp() && !gTowerHud) gHudMode == 1 ? GlideShowOverlayScreen() : GlideSwapBuffers();
}

void ToggleHudMode() {
    // So 3 gives 0, 0 gives 1 and 1 gives 0.
    gHudMode = gHudMode > 1 ? 0 : 1 - gHudMode;
    if (gSettings) gSettings->m_hudType = gHudMode;
    LayoutCurrentHud();
    ApplyHudViewInset();
    if (!MissionDisplayUp()) return;
    if (gHudMode == 0)
        GlideSwapBuffers();
    else if (gTowerHud)
        GlideShowCitadelScreen();
    else
        GlideShowOverlayScreen();
}

void InstallHudLink() {
    SetHudLink(&gTankHudLink);
}
