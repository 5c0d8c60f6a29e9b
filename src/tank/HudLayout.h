#pragma once
#include <cstdint>

struct CardArea;

// Where the in-mission HUD pieces sit for the current screen layout; laid out again whenever the
// screen layout is reset. The high-resolution flag picks the 640 x 480 places (1) or the
// 320 x 200 ones (0).
struct HudRect {
    int32_t left, top, right, bottom;
};

extern HudRect gOverheadMapArea, gOverheadMapSmallView;
extern HudRect gCallInMenuRect;
extern HudRect gWeaponPanelRect;
extern int32_t gRadarSize;
extern int32_t gTowerHud; // the compact HUD of the tower view

void LayoutOverheadMap(int32_t highResolution);
// What the HUD leaves to the card (the hook the screen layout installs): the overhead map's area and
// small view while the map is up, else nothing.
int32_t OverheadMapCardAreas(CardArea* areas);
void LayoutCallInMenu(int32_t highResolution);
void LayoutWeaponPanel(int32_t highResolution);
void ResetRadar();
// The view inset: the 3D view stops above the HUD while the HUD frames it.
void ApplyHudViewInset();
void RefreshHudView();

// The HUD's tracking table: one screen point per tracked object.
struct HudTrack {
    int32_t x, y;
};
extern HudTrack gHudTracking[64];
void ResetHudTracking(); // every entry to the screen centre
