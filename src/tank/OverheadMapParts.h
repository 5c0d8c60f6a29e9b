#pragma once
// What the overhead map screen's own files share: its places on the 640 x 480 screen, the pictures
// and buttons it builds at mission set-up, and the questions each part of it asks (the local side,
// the selected citadel, the object the map follows).
#include <cstdint>
#include <vector>

#include "tank/ExploredMap.h"
#include "tank/HotSpotList.h"
#include "tank/HudLayout.h"

class BasicObject;
class Citadel;
class HumanPlayer;
struct Sprite3D;

// Screen places at 640 x 480 (left, top, right, bottom; edges inside).
constexpr MapWindowRect kMapWindowHigh = {26, 33, 360, 367};
constexpr HudRect kMapView3D = {403, 317, 628, 459}; // the return-to-tank button covers it
constexpr HudRect kMapCloseUp = {386, 98, 478, 190};
// The buttons the screen draws itself: sell, fix and fix all under their labels, and the two scroll
// buttons as triangles.
constexpr HudRect kMapLabelButtons[3] = {{439, 55, 477, 66}, {488, 55, 523, 66}, {534, 55, 573, 66}};
constexpr HudRect kMapScrollButtons[2] = {{101, 405, 117, 437}, {272, 405, 288, 437}};

// The flag with its rows turned upright, and the copy coloured for one owner at a time.
struct FlagPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels, copy;
};

// What InitOverheadMap builds and FreeOverheadMap frees.
struct OverheadMapParts {
    HotSpotList buttons;           // the main list
    HotSpotList upgradeButtons;    // the upgrade strip at 640 x 480
    HotSpotList upgradeButtonsLow; // the 320 x 200 layout's strip, never drawn or pressed at 640 x 480
    // The buttons the screen changes itself (null until built): the strip's in order, the switch, the
    // navigation toggles, the labelled buttons and the scroll buttons.
    std::vector<HotSpot*> upgradeStrip;
    HotSpot* switchButton = nullptr;
    HotSpot* navigationButton = nullptr;
    HotSpot* navigationButtonLow = nullptr; // the 320 x 200 screen's; disabled and hidden at 640 x 480
    HotSpot* labelButtons[3] = {};          // sell, fix, fix all
    HotSpot* scrollButtons[2] = {};         // left, right
    FlagPicture flag;
    Sprite3D* tankIcon = nullptr;
};
extern OverheadMapParts gMapParts;

// Builds the flag, the tank icon and the buttons (the upgrade strip's for the kinds the local side
// may build), each with its debug text when it cannot be made; true when everything was made. The
// level file name goes into the debug texts.
bool BuildMapParts(const char* level);
void FreeMapParts();
// The tooltip format of an upgrade type's button ("... ($ %d)"); null for another type.
const char* UpgradeTooltip(int32_t type);

HumanPlayer* MapSide();
Citadel* SelectedMapCitadel();
bool OwnedByMapSide(const Citadel* citadel);
// What the map follows: the object the side views, else its Wraith.
BasicObject* MapViewObject();
