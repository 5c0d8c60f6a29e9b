#pragma once
// What a test's game run leaves in the process for the next test: the display options the settings
// file sets, the mouse values and the HUD mode a mission takes from the settings record, and the level
// overrides a run or a test sets. Taken as a fixture starts and put back as it ends, so every test starts
// from the state a fresh process has. The record itself, and the game folder, go with the platform's stop.
#include <cstring>

#include "frame/Display.h"
#include "mission/LevelOverrides.h"
#include "tank/HudMode.h"
#include "tank/HudSetUp.h"

struct StateLeftBehind {
    int32_t screenLayout = gScreenLayoutOption, terrainDetail = gTerrainDetail, viewDistance = gViewDistance;
    int32_t dynamicLights = gDynamicLights, skyLayer = gSkyLayerOption, spotLights = gSpotLightsOption;
    int32_t shadows = gShadowsOption, smokePuffs = gSmokePuffs, debris = gDebrisOn, sprites = gSpriteOption;
    float viewScale = gViewScale, fieldOfView = gFieldOfView, halfFieldOfView = gHalfFieldOfView;
    int32_t invertMouse = gInvertMouse;
    float mouseSensitivity = gMouseSensitivity, mouseAcceleration = gMouseAcceleration;
    SetupRecord localRecords[kSetupRecordCount];
    SetupRecord receivedRecords[kSetupRecordCount];
    int32_t switches[kMissionSwitchCount];
    int32_t imperiumLevels[kImperiumLevelCount];
    int32_t nativeLevels[kNativeLevelCount];
    int32_t ranking = gMissionRanking;
    int32_t hudMode = gHudMode;

    StateLeftBehind() {
        std::memcpy(localRecords, gLocalSetupRecords, sizeof localRecords);
        std::memcpy(receivedRecords, gReceivedSetupRecords, sizeof receivedRecords);
        std::memcpy(switches, gSwitchOverrides, sizeof switches);
        std::memcpy(imperiumLevels, gImperiumLevelOverrides, sizeof imperiumLevels);
        std::memcpy(nativeLevels, gNativeLevelOverrides, sizeof nativeLevels);
    }

    void PutBack() const {
        gScreenLayoutOption = screenLayout;
        gTerrainDetail = terrainDetail;
        gViewDistance = viewDistance;
        gDynamicLights = dynamicLights;
        gSkyLayerOption = skyLayer;
        gSpotLightsOption = spotLights;
        gShadowsOption = shadows;
        gSmokePuffs = smokePuffs;
        gDebrisOn = debris;
        gSpriteOption = sprites;
        gViewScale = viewScale;
        gFieldOfView = fieldOfView;
        gHalfFieldOfView = halfFieldOfView;
        std::memcpy(gLocalSetupRecords, localRecords, sizeof localRecords);
        std::memcpy(gReceivedSetupRecords, receivedRecords, sizeof receivedRecords);
        std::memcpy(gSwitchOverrides, switches, sizeof switches);
        std::memcpy(gImperiumLevelOverrides, imperiumLevels, sizeof imperiumLevels);
        std::memcpy(gNativeLevelOverrides, nativeLevels, sizeof nativeLevels);
        gMissionRanking = ranking;
        gHudMode = hudMode;
        gInvertMouse = invertMouse;
        gMouseSensitivity = mouseSensitivity;
        gMouseAcceleration = mouseAcceleration;
    }
};
