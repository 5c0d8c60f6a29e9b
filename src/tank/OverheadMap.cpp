// The overhead map's life: built at mission set-up, laid out, opened by side command 49, closed by
// side command 50 or the Wraith's removal, and freed at mission end.
#include "tank/OverheadMap.h"

#include <cstring>
#include <string>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/ScreenFont.h"
#include "objects/Citadel.h"
#include "render/GlideOverlays.h"
#include "render/SkyLayer.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudMessages.h"
#include "tank/NavPoints.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMapParts.h"
#include "tank/PointerPosition.h"

OverheadMapState gOverheadMap;

namespace {

// The target camera's pause behind a standing Wraith before it starts to circle, as the map opens.
constexpr int32_t kMapCameraHoldFrames = 16;
constexpr int32_t kClosingTextColour = 246;
constexpr int32_t kPointerStartX = 320, kPointerStartY = 240;

// The level's overview picture: the level file's name with "tga" for its last three characters.
std::string LevelPicture(const char* level) {
    const size_t length = std::strlen(level);
    const std::string stem(level, length >= 3 ? length - 3 : 0);
    return SubFolderNamePath("grids\\gohs\\", stem.c_str(), "tga");
}

} // namespace

HumanPlayer* MapSide() {
    return LocalHumanSide();
}

Citadel* SelectedMapCitadel() {
    return CitadelByNumber(gOverheadMap.selectedCitadel);
}

bool OwnedByMapSide(const Citadel* citadel) {
    const HumanPlayer* side = MapSide();
    return citadel && side && citadel->m_owner == side;
}

BasicObject* MapViewObject() {
    HumanPlayer* side = MapSide();
    if (!side) return nullptr;
    return side->m_viewed ? side->m_viewed : side->m_wraith;
}

int32_t InitOverheadMap(const char* levelName, int32_t fogOfWar) {
    DebugLog("Initializing Overhead Map...\n");
    const char* level = levelName ? levelName : "";
    ClearNavPoints();
    gFogOfWar = fogOfWar ? 1 : 0;
    gOverheadMap = OverheadMapState{};
    // What cannot be made is left out, and the rest is still built: the citadel points and the
    // layout above all, which the map's frame and clicks read whatever else is missing.
    const bool parts = BuildMapParts(level);
    gOverheadMap.selectedCitadel = 0;
    gOverheadMap.selectedSlot = -1;
    ResetCitadelPoints(CitadelCount());
    // The map pictures before the layout, which reveals the ground round the side's own citadels in
    // them as it places the citadel points.
    const MapWindowRect& w = kMapWindowHigh;
    const int32_t window[4] = {w.left, w.top, w.right, w.bottom};
    AllocGlideOverlayTextures(LevelPicture(level).c_str(), window, gFogOfWar);
    LayoutOverheadMap(1);
    gPointerX = kPointerStartX;
    gPointerY = kPointerStartY;
    gOverheadMap.built = parts ? 1 : 0;
    if (gOverheadMap.built) DebugLog("Overhead Map Initialized!!!\n");
    return gOverheadMap.built;
}

void FreeOverheadMap() {
    FreeMapParts();
    gCitadelPoints.clear();
    FreeGlideMapBitmaps();
    gOverheadMap = OverheadMapState{};
}

void LayoutOverheadMap(int32_t highResolution) {
    if (!highResolution) return;
    gMapWindow = kMapWindowHigh;
    gOverheadMapArea = {gMapWindow.left, gMapWindow.top, gMapWindow.right, gMapWindow.bottom};
    gOverheadMapSmallView = kMapCloseUp;
    EnableVisibleUpgrades();
    PlaceCitadelPoints();
}

void EnableVisibleUpgrades() {
    const int32_t first = gOverheadMap.firstVisibleUpgrade;
    const std::vector<HotSpot*>& strip = gMapParts.upgradeStrip;
    for (int32_t i = 0; i < static_cast<int32_t>(strip.size()); ++i)
        strip[static_cast<size_t>(i)]->SetEnabled(i >= first && i < first + kUpgradeButtonsShown ? 1 : 0);
}

void OpenOverheadMap() {
    gSoundManager.Play(kSoundMapOpen, 0.0f, 1.0f, 1.0f, 0, 0);
    if (!gSoundManager.IsPlaying(kSoundTankEngine, 0))
        gSoundManager.Play(kSoundTankEngine, 0.0f, 0.88f, 1.0f, kSoundPlayLoop, 0);
    gOverheadMap.gridShown = 0;
    gOverheadMap.selectedSlot = -1;
    if (CitadelCount() > 0) {
        gOverheadMap.selectedCitadel = NearestOwnedCitadel(0);
        if (OwnedByMapSide(SelectedMapCitadel())) gOverheadMap.selectedSlot = 0;
    }
    SetGameMode(kModeOverheadMap);
    SetSkyLayerEnabled(0);
    LayoutOverheadMap(1);
    if (gTargetView) {
        // The camera swings in behind the Wraith and holds there before it starts to circle.
        gTargetView->m_orbit = 0;
        gTargetView->m_holdCount = kMapCameraHoldFrames;
        SetCurrentCamera(gTargetView);
    }
    gOverheadMap.flags = 0;
}

void CloseOverheadMap() {
    gOverheadMap.selectedCitadel = -1;
    gOverheadMap.selectedSlot = -1;
    EnableVisibleUpgrades();
    SetTextColor(static_cast<uint8_t>(kClosingTextColour));
    SetSkyLayerEnabled(gSkyLayerOption);
    if (gHudMessages) gHudMessages->ClipTextToTicker();
    gMapParts.upgradeButtons.FinishSlides();
}
