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

struct HudPoint {
    int32_t x, y;
};
// The screen places of the HUD's pieces for the current variant (tank or tower).
struct HudPlaces {
    HudPoint crosshair;
    HudPoint primaryIcon, secondaryIcon;
    HudPoint primaryAmmo, secondaryAmmo;
    HudPoint actionIcon;
    HudPoint idPicture;
    HudPoint credits;
    HudPoint radarCentre;
    HudPoint healthCentre;
    HudRect gridLetter, gridNumber;
    HudPoint lives;
    HudRect productionBoxes[5];
};
extern HudPlaces gHudLayout;
constexpr int32_t kHealthSquareHalf = 30;
extern int32_t gHealthSquareHalf;

// The tank HUD's and the tower HUD's places, offset by the origin.
void LayoutTankHud(int32_t originX, int32_t originY);
void LayoutTowerHud(int32_t originX, int32_t originY);
// The five production boxes of the current variant.
void LayoutProductionPanel();
// Switches between the tank HUD (0) and the tower HUD (1).
void SetHudSize(int32_t tower);

void LayoutOverheadMap(int32_t highResolution);
// What the HUD leaves to the card (the hook the screen layout installs): the overhead map's area and
// small view while the map is up, else nothing.
int32_t OverheadMapCardAreas(CardArea* areas);
void LayoutCallInMenu(int32_t highResolution);
void LayoutWeaponPanel(int32_t highResolution);
// After a display change: the health square, the radar and its mask, the tank HUD's places.
void ResetRadar();
// 1 when the current camera is the gun camera on the Wraith (or none is made yet) at the full view size.
int32_t TankCameraAtFullView();
// The view inset: the 3D view stops above the HUD while the HUD frames it (16 pixels in the tower
// HUD, 99 in the tank HUD) with a HUD mode above 1 on the tank camera at the full view size.
void ApplyHudViewInset();
void RefreshHudView();

// The HUD's tracking table: one screen point per tracked object.
struct HudTrack {
    int32_t x, y;
};
extern HudTrack gHudTracking[64];
void ResetHudTracking(); // every entry to the screen centre
