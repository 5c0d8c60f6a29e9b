#pragma once
#include <cstdint>

#include "render/ScreenSprites.h"

// The HUD's pictures, loaded from "data" at mission start and freed at its end. A picture that does
// not load stays empty and is not drawn.

constexpr int32_t kWeaponIconCount = 15;
constexpr int32_t kActionIconCount = 14;
constexpr int32_t kIdPictureCount = 17;

// The id pictures of the target panel, in file order.
enum IdPicture : int32_t {
    kIdAav = 0,
    kIdAavBooster = 1,
    kIdSoldier = 2,
    kIdSoldierBooster = 3,
    kIdBomber = 4,
    kIdBomberBooster = 5,
    kIdTank = 6,
    kIdTankBooster = 7,
    kIdKsat = 8,
    kIdCitadelTurret = 9,
    kIdLightTurret = 10,
    kIdHeavyTurret = 11,
    kIdSams = 12,
    kIdEnergy = 13,
    kIdConvoy = 14,
    kIdTech = 15,
    kIdPowerPlant = 16,
};

extern const char* const kWeaponIconFiles[kWeaponIconCount];
extern const char* const kActionIconFiles[kActionIconCount];
extern const char* const kIdPictureFiles[kIdPictureCount];
extern const char* const kTankCrosshairFile;
extern const char* const kTowerCrosshairFile;
extern const char* const kLivesPictureFile;

// Every picture emptied, then loaded again.
void LoadHudBitmaps();
void FreeHudBitmaps();

const BlitSprite* WeaponIcon(int32_t slot);
const BlitSprite* ActionIcon(int32_t index);
const BlitSprite* IdPicture(int32_t index);
const BlitSprite* Crosshair(int32_t tower);
const BlitSprite* LivesPicture();

// A picture with its top-left at (x, y); nothing for an empty or missing one.
void DrawHudSprite(const BlitSprite* sprite, int32_t x, int32_t y);
