#include "tank/HudLayout.h"

#include "frame/Display.h"
#include "render/GlideFrame.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"

HudRect gOverheadMapArea = {0, 0, 0, 0}, gOverheadMapSmallView = {0, 0, 0, 0};
int32_t gRadarSize = 128;
int32_t gTowerHud = 0;
HudTrack gHudTracking[64] = {};

// Stand-in: built with the overhead map screen. The places only; its buttons, tooltips and small-screen
// map come with it.
void LayoutOverheadMap(int32_t highResolution) {
    if (!highResolution) return;
    gOverheadMapArea = {26, 33, 360, 367};
    gOverheadMapSmallView = {386, 98, 478, 190};
}

int32_t OverheadMapCardAreas(CardArea* areas) {
    if (gGameMode != kModeOverheadMap) return 0;
    int32_t count = 0;
    for (const HudRect* area : {&gOverheadMapArea, &gOverheadMapSmallView})
        areas[count++] = CardArea{area->left, area->top, area->right, area->bottom};
    return count;
}

// Stand-in: built with the HUD. The radar size only; the radar mask and the tank HUD layout come with it.
void ResetRadar() {
    gRadarSize = gHighResolution ? 128 : 56;
}

void ApplyHudViewInset() {
    float height = 0.0f;
    if (gHudMode >= 2 && gViewScale == 1.0f) height = gTowerHud ? 16.0f : (gHighResolution ? 99.0f : 51.0f);
    SetHudHeight(height);
}

// Stand-in: built with the HUD. The inset only; the production panel's layout comes with it.
void RefreshHudView() {
    ApplyHudViewInset();
}

void ResetHudTracking() {
    for (HudTrack& track : gHudTracking) track = {gScreenWidth / 2, gScreenHeight / 2};
}
