#pragma once
#include <cstdint>

#include "tank/FrameRateFigure.h"

// The overhead map screen of game mode 7: the explored map with the citadels' flags, the tank icon
// and the navigation points, the selected citadel's close-up and hard points with sell, fix and fix
// all, the strip of upgrade buttons that buy for it, and a small 3D view. Every action it takes on
// the game goes out as a side command; the screen only selects, shows and queues.

constexpr int32_t kUpgradeButtonsShown = 5;
constexpr int32_t kUpgradeButtonStep = 30;
constexpr int32_t kDoubleClickTicks = 8;
constexpr int32_t kUnderFireTicks = 640;

struct OverheadMapState {
    int32_t selectedCitadel = -1; // its number in the citadel table, -1 none
    int32_t selectedSlot = -1;    // -1 none, 0 the tower, 1 to 3 a hard point
    int32_t lastClickTick = -1;
    int32_t firstVisibleUpgrade = 0;
    int32_t upgradeButtonCount = 0;
    int32_t upgradeTypes[16] = {};
    int32_t gridShown = 0;
    int32_t navigationMode = 0;
    int32_t switchState = 0;
    int32_t flags = 0;
    int32_t pulseColour = 176;
    FrameRateFigure frameRate; // over whole map frames, the world's drawing included
    int32_t built = 0;
};
extern OverheadMapState gOverheadMap;

// Mission set-up and end. The level file name gives the overview picture; 1, or 0 when a picture or
// a button could not be made (what was made stays until the end, and the screen still opens).
int32_t InitOverheadMap(const char* levelName, int32_t fogOfWar);
void FreeOverheadMap();
void OpenOverheadMap();
void CloseOverheadMap();
void LayoutOverheadMap(int32_t highResolution);

// One map frame in two halves round the world's drawing: the selection and power before, with the
// projection set to the 3D view, and everything else after.
void BeginOverheadMapFrame();
void DrawOverheadMap();

// The buttons' work, also reached from the keys.
void ScrollUpgradesLeft(int32_t = 0);
void ScrollUpgradesRight(int32_t = 0);
void SelectSlot(int32_t slot);
void SellUpgrade(int32_t = 0);
void FixUpgrade(int32_t = 0);
void FixAllUpgrades(int32_t = 0);
void BuyUpgrade(int32_t type);
void ToggleSwitch(int32_t = 0);
void ToggleNavigationMode(int32_t = 0);
// The enabled window of the upgrade strip from the first visible button.
void EnableVisibleUpgrades();
// Whether a citadel of the local side blinks now (no tower, or hit within the last 640 ticks).
bool CitadelBlinks(int32_t number, int32_t tick);
int32_t MapGridReference(int32_t x, int32_t y, char* letter, int32_t* number);
