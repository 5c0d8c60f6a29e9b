/*
 * Prepares the HUD's pictures, layout, radar and gauge for a mission, and keeps the live power
 * shares beside a saved copy. Save copies live to saved and restore copies back, so a restore
 * returns the split of the last save.
 */
#include "tank/HudSetUp.h"

#include <cmath>

#include "frame/DebugPrint.h"
#include "frame/ScreenFont.h"
#include "tank/Hud.h"
#include "tank/HudBitmaps.h"
#include "tank/HudDraw.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/OverheadMap.h"
#include "tank/Radar.h"

int32_t gInvertMouse = 0;
float gMouseSensitivity = 1.0f;
float gMouseAcceleration = 0.0f;
float gPowerShares[3] = {0.333334f, 0.333333f, 0.333333f};

namespace {
float gSavedPowerShares[3] = {0.333334f, 0.333333f, 0.333333f};
} // namespace

void InitHud() {
    LoadHudBitmaps();
    SetTextColor(246);
    // Cleared before the layouts, because LayoutProductionPanel chooses its boxes by this flag.
    gTowerHud = 0;
    gHealthSquareHalf = kHealthSquareHalf;
    gRadarSize = kRadarSize;
    BuildRadarMask(gRadarSize);
    LayoutTankHud(0, 0);
    LayoutProductionPanel();
    SetRadarRange(kRadarRangeStart);
    gSpeedGaugeAngle = kGaugeRest;
}

void FreeHud() {
    FreeHudBitmaps();
    FreeRadarMask();
}

void SetUpOverheadMap(const char* gridName, int32_t fogOfWar) {
    // A screen missing a picture still opens: the map shows what was made, black where nothing was.
    if (!InitOverheadMap(gridName, fogOfWar)) DebugPrint("The overhead map is not complete\n");
}

void ResetPowerDistribution() {
    gPowerShares[kShareWeapons] = 0.333334f;
    gPowerShares[kShareSpeed] = 0.333333f;
    gPowerShares[kShareShields] = 0.333333f;
    // Without this save a later restore would bring back the split from before the reset.
    SavePowerShares();
}

void SavePowerShares() {
    for (int32_t i = 0; i < 3; ++i) gSavedPowerShares[i] = gPowerShares[i];
}

void RestorePowerShares() {
    for (int32_t i = 0; i < 3; ++i) gPowerShares[i] = gSavedPowerShares[i];
}

bool IsPowerSplit(float shields, float speed) {
    const auto share = [](float f) {
        return std::isfinite(f) && f >= -kPowerSplitSlack && f <= 1.0f + kPowerSplitSlack;
    };
    // The sum is tested as well: 0.6 and 0.45 each pass alone, but 1.05 is above 1.02 and is
    // refused.
    return share(shields) && share(speed) && shields + speed <= 1.0f + kPowerSplitSlack;
}
