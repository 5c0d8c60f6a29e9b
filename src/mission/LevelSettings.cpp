/*
 * Holds the current level's settings and puts them back to defaults, so nothing one level set
 * carries into the next. The reset also writes values that the terrain, power-up and side code
 * keep for themselves. It has to run before a level file is read, or it would wipe what the file
 * set.
 */
#include "mission/LevelSettings.h"

#include <cstdint>

#include "objects/PowerUp.h"
#include "render/TerrainLoad.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumSettings.h"
#include "world/TickLoop.h"

int32_t gMissionSwitches[kMissionSwitchCount] = {};
LevelSettings gLevel = {};

namespace {

// Indexed by weapon; a missing entry would still compile and leave that weapon at 0.
constexpr int32_t kDefaultTankAmmo[kTankAmmoWeaponCount] = {100, 100, 1,  200, 100, 100, 20, 100,
                                                            25,  200, 20, 15,  50,  3,   10};
constexpr PowerUpSetting kDefaultPowerUps[kPowerUpKindCount] = {{1, 1}, {1, 100}, {1, 1000}, {1, 0}, {1, 1},
                                                                {1, 1}, {1, 1},   {1, 1},    {1, 1}};
constexpr int32_t kDefaultMinePercentChance = 66;

} // namespace

// Works field by field, so a field added to LevelSettings keeps the last level's value until it
// gets a line here.
void ResetLflSettings() {
    LevelSettings& l = gLevel;
    l.mapText[0] = l.palettePath[0] = l.sky1[0] = l.sky2[0] = l.polySky[0] = l.scriptFile[0] = 0;
    // AssignStartSlots ends the game if this is still empty, so a level has to name its grid.
    gGridFileName[0] = 0;
    gMissionSwitches[kSwitchScript] = 0;
    l.environment = kEnvironmentGrass;
    l.debrisType = 0;
    l.skySpeed = 1.0f;
    l.fogColour = -1;
    gMissionSwitches[kSwitchNatives] = 1;
    gMissionSwitches[kSwitchBomberRate] = 1160;
    gMissionSwitches[kSwitchAavRate] = 800;
    gMissionSwitches[kSwitchTankRate] = 580;
    gMissionSwitches[kSwitchSoldierRate] = 580;
    l.mapMakersRule = 50;
    l.rabbleBuildingDistance = 21900;
    l.bomberBuildingDistance = kWorldUnits; // the whole world
    // Values go by member order: 2 defence squads of 3, 3 to an attack squad, 12 kept.
    l.soldierBuilding = SquadSettings{2, 3, 3, 12};
    l.tankBuilding = SquadSettings{1, 1, 1, 5};
    l.aavBuilding = SquadSettings{1, 1, 1, 5};
    l.ditherOn = 1;
    gLightingOn = 1;
    l.randomDetailColouring = 0;
    l.initEnergy = 2000;
    l.initLives = 5;
    l.freeSoldiers = l.freeTanks = l.freeBombers = l.freeAavs = 0;
    l.loadTrainingSounds = 0;
    gMissionSwitches[kSwitchRandomPowerUps] = 1;
    // Second copy of the switch above; the two must agree.
    gUseRandomPowerUps = 1;
    l.powerUpRadius[0] = 6000;
    l.powerUpRadius[1] = 12000;
    l.powerUpInterval[0] = SecondsToTicks(100);
    l.powerUpInterval[1] = SecondsToTicks(200);
    l.powerUpLifespan = SecondsToTicks(120);
    gPowerUpLifespan = l.powerUpLifespan;
    for (int32_t i = 0; i < kTankAmmoWeaponCount; ++i) l.tankAmmo[i] = kDefaultTankAmmo[i];
    for (int32_t i = 0; i < kPowerUpKindCount; ++i) l.powerUps[i] = kDefaultPowerUps[i];
    l.playerConvoyLevel = 0;
    l.fogOfWar = 0;
    gMissionSwitches[kSwitchImperium] = 0;
    SetImperiumDefaults();
    // Set after the call, so 66 stands whatever SetImperiumDefaults writes.
    gImperiumSettings.m_minePercentChance = kDefaultMinePercentChance;
}
