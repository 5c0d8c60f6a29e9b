/*
 * Fills the shared table of screen places for the tank or the tower HUD, which drawing code reads
 * instead of fixed coordinates. The tower flag picks the variant, the HUD mode and the camera's
 * view size shift a few places, and each layout also hands the radar its centre and size. The flag
 * has to be set before the production boxes or the view inset are worked out, since both read it.
 */
#include "tank/HudLayout.h"

#include "frame/Display.h"
#include "render/GlideFrame.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"
#include "tank/Radar.h"

HudRect gOverheadMapArea = {0, 0, 0, 0}, gOverheadMapSmallView = {0, 0, 0, 0};
int32_t gRadarSize = 128;
int32_t gTowerHud = 0;
HudPlaces gHudLayout = {};
int32_t gHealthSquareHalf = kHealthSquareHalf;
HudTrack gHudTracking[64] = {};

int32_t OverheadMapCardAreas(CardArea* areas) {
    // Outside the overhead map nothing is written to the array; on the map the caller must have
    // room for two areas.
    if (gGameMode != kModeOverheadMap) return 0;
    int32_t count = 0;
    for (const HudRect* area : {&gOverheadMapArea, &gOverheadMapSmallView})
        areas[count++] = CardArea{area->left, area->top, area->right, area->bottom};
    return count;
}

void LayoutTankHud(int32_t originX, int32_t originY) {
    const auto at = [originX, originY](int32_t x, int32_t y) { return HudPoint{originX + x, originY + y}; };
    const auto box = [originX, originY](int32_t l, int32_t t, int32_t r, int32_t b) {
        return HudRect{originX + l, originY + t, originX + r, originY + b};
    };
    gHudLayout.crosshair = at(288, 214);
    gHudLayout.primaryIcon = at(273, 373);
    gHudLayout.secondaryIcon = at(323, 373);
    gHudLayout.primaryAmmo = at(259, 439);
    gHudLayout.secondaryAmmo = at(374, 439);
    gHudLayout.actionIcon = at(584, 427);
    gHudLayout.idPicture = at(26, 356);
    gHudLayout.credits = at(586, 378);
    gHudLayout.radarCentre = at(505, 423);
    gHudLayout.healthCentre = at(154, 438);
    gHudLayout.gridLetter = box(587, 404, 599, 419);
    gHudLayout.gridNumber = box(603, 404, 615, 419);
    // The one tank place that depends on the view: 312 down while the HUD is on at the full view,
    // otherwise 440. A change of mode, camera or view size therefore needs a new layout.
    gHudLayout.lives = gHudMode != 0 && TankCameraAtFullView() ? at(10, 312) : at(10, 440);
    SetRadarPlace(gHudLayout.radarCentre.x, gHudLayout.radarCentre.y, gRadarSize);
}

void LayoutTowerHud(int32_t originX, int32_t originY) {
    // Just these three places are set for the tower; the other entries keep what an earlier layout
    // left in them.
    gHudLayout.crosshair = HudPoint{originX + 291, originY + 211};
    gHudLayout.lives = HudPoint{originX + 16, originY + 400};
    gHudLayout.radarCentre = HudPoint{originX + 552, originY + 109};
    SetRadarPlace(gHudLayout.radarCentre.x, gHudLayout.radarCentre.y, gRadarSize);
}

void LayoutProductionPanel() {
    static constexpr HudRect kTank[5] = {
        {182, 25, 212, 31}, {216, 25, 246, 31}, {360, 25, 390, 31}, {394, 25, 424, 31}, {428, 25, 458, 31}};
    static constexpr HudRect kTower[5] = {
        {89, 31, 121, 37}, {127, 31, 159, 37}, {165, 31, 197, 37}, {203, 31, 235, 37}, {241, 31, 273, 37}};
    for (int32_t i = 0; i < 5; ++i) gHudLayout.productionBoxes[i] = gTowerHud ? kTower[i] : kTank[i];
}

void SetHudSize(int32_t tower) {
    // Any non-zero argument becomes 1. This comes first because the inset and the production boxes
    // below choose by the flag.
    gTowerHud = tower ? 1 : 0;
    gRadarSize = kRadarSize;
    BuildRadarMask(gRadarSize);
    if (gTowerHud) {
        LayoutTowerHud(0, 0);
    } else {
        gHealthSquareHalf = kHealthSquareHalf;
        LayoutTankHud(0, 0);
    }
    if (gHudMode > 1) ApplyHudViewInset();
    LayoutProductionPanel();
}

void ResetRadar() {
    gHealthSquareHalf = kHealthSquareHalf;
    gRadarSize = kRadarSize;
    BuildRadarMask(gRadarSize);
    LayoutTankHud(0, 0);
    // The power triangles keep their corners at every layout (tank/PowerDisplay.h): nothing to place.
}

int32_t TankCameraAtFullView() {
    // Before the cameras are made the mission is about to open on the gun camera.
    const bool tankCamera = !gCurrentCamera || gCurrentCamera->m_kind == kMountedView;
    return tankCamera && gViewScale == 1.0f ? 1 : 0;
}

void ApplyHudViewInset() {
    constexpr float kTankInset = 99.0f, kTowerInset = 16.0f;
    float height = 0.0f;
    // In every other case the height stays 0 and is still passed on, which takes away an inset set
    // earlier.
    if (gHudMode > 1 && TankCameraAtFullView()) height = gTowerHud ? kTowerInset : kTankInset;
    SetHudHeight(height);
}

void RefreshHudView() {
    ApplyHudViewInset();
    LayoutProductionPanel();
}

void ResetHudTracking() {
    for (HudTrack& track : gHudTracking) track = {gScreenWidth / 2, gScreenHeight / 2};
}
