#include "mission/LevelSettings.h"

#include "render/TerrainLoad.h"
#include "sides/HumanPlayer.h"

int32_t gMissionSwitches[kMissionSwitchCount] = {};
LevelSettings gLevel = {};

namespace {

constexpr int32_t kDefaultTankAmmo[kTankAmmoWeaponCount] = {100, 100, 1,  200, 100, 100, 20, 100,
                                                            25,  200, 20, 15,  50,  3,   10};
constexpr PowerUpSetting kDefaultPowerUps[kPowerUpKindCount] = {{1, 1}, {1, 100}, {1, 1000}, {1, 0}, {1, 1},
                                                                {1, 1}, {1, 1},   {1, 1},    {1, 1}};
constexpr int32_t kDefaultMinePercentChance = 66;

} // namespace

int32_t SecondsToTicks(int32_t seconds) {
    const int64_t ticks = (static_cast<int64_t>(seconds) * 1000) >> 5;
    return static_cast<int32_t>(ticks); // |seconds| < 2^31, so ticks fit
}

void SetLflImperiumDefaults() {
    gMissionSwitches[kSwitchImperium] = 0;
    ImperiumSettings& s = gLevel.imperium;
    s.expandRate = 1920;
    s.attackRate = 640;
    s.callInDelayTurret = 640;
    s.callInDelaySoldier = 480;
    s.callInDelayTank = 640;
    s.callInDelayAav = 1440;
    s.defensiveSoldiers = 2;
    s.defensiveAavs = 0;
    s.defensiveTanks = 1;
    s.makeInitialSquad = 1;
    s.secondAttack = 10;
    s.attackPlayerRate = 10;
    s.attackPlayerTankForce = 2.5f;
    s.attackPlayerSoldierForce = 6.0f;
    s.attackPlayerAavForce = 0.5f;
    s.initialMoney = 9000;
    s.ksatAttackRate = 13440;
    s.ksatSweepPlatform = 0;
    s.ksatRepeat = 1;
    s.defensiveAavCap = 2;
    s.defensiveTankCap = 2;
    s.defensiveSoldierCap = 6;
    s.attackWaves = 0;
    s.towerlessAttackWaves = 1;
    s.minePercentChance = kDefaultMinePercentChance;
    s.effectivenessWeight = 4;
    s.upgradeUsedWeight = 3;
    s.platformHealthWeight = 4;
    s.platformProximityWeight = 2;
    s.platformLodeWeight = 1;
    s.ownerProximityWeight = 1;
    s.attackHistoryWeight = 1;
    s.psychoIndex = 1;
    s.psychoWaves = 2;
    s.replaceTowerDelay = 960;
    s.ksatAttackType = 0;
    s.attackConvoyRate = 0;
    s.reinitSquadCount = 6;
}

void ResetLflSettings() {
    LevelSettings& l = gLevel;
    l.mapText[0] = l.palettePath[0] = l.sky1[0] = l.sky2[0] = l.polySky[0] = l.scriptFile[0] = 0;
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
    l.bomberBuildingDistance = 131072;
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
    gUseRandomPowerUps = 1;
    l.powerUpRadius[0] = 6000;
    l.powerUpRadius[1] = 12000;
    l.powerUpInterval[0] = SecondsToTicks(100);
    l.powerUpInterval[1] = SecondsToTicks(200);
    l.powerUpLifespan = SecondsToTicks(120);
    for (int32_t i = 0; i < kTankAmmoWeaponCount; ++i) l.tankAmmo[i] = kDefaultTankAmmo[i];
    for (int32_t i = 0; i < kPowerUpKindCount; ++i) l.powerUps[i] = kDefaultPowerUps[i];
    l.playerConvoyLevel = 0;
    l.fogOfWar = 0;
    SetLflImperiumDefaults();
    l.imperium.minePercentChance = kDefaultMinePercentChance;
}
