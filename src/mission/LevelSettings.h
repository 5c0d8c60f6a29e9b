#pragma once
#include <cstdint>

// The level settings: what a level file sets, with the defaults every mission starts from. The grid
// file's name (gGridFileName) and LIGHTING_ON (gLightingOn) live with the terrain loader that reads
// them, the random power-up switch also with the sides (gUseRandomPowerUps); the rest lives here.

constexpr int32_t kLevelNameBytes = 64; // every name setting: 63 characters and the terminator

// The ten mission switches, kept together: the level file sets them, the overrides replace them.
enum MissionSwitch : int32_t {
    kSwitchImperium = 0,       // USE_CLAN_AI
    kSwitchNatives = 1,        // USE_RABBLE
    kSwitchNoGridHoldings = 2, // human start slots get no citadels or objects from the grid file
    kSwitchRandomSlots = 3,    // network players go on the start slots at random
    kSwitchScript = 4,         // the level names a mission script
    kSwitchRandomPowerUps = 5, // USE_RANDOM_POWERUPS
    kSwitchSoldierRate = 6,
    kSwitchTankRate = 7,
    kSwitchAavRate = 8,
    kSwitchBomberRate = 9,
    kMissionSwitchCount = 10,
};
extern int32_t gMissionSwitches[kMissionSwitchCount];

enum Environment : int32_t {
    kEnvironmentGrass = 0,
    kEnvironmentSnow = 1,
    kEnvironmentDirt = 2,
    kEnvironmentTech = 3,
    kEnvironmentLava = 4,
    kEnvironmentCount = 5,
};

constexpr int32_t kTankAmmoWeaponCount = 15;
// PLR_CONVOY_TL: the levels of the player's convoy.
constexpr int32_t kHighestPlayerConvoyLevel = 4;
constexpr int32_t kPowerUpKindCount = 9;

// The power-up kinds of POWERUP_SETTING, in table order.
enum PowerUpKind : int32_t {
    kPowerUpLives = 0,
    kPowerUpHealth = 1,
    kPowerUpMoney = 2,
    kPowerUpWeaponBoost = 3,
    kPowerUpSpecialWeaponBoost = 4,
    kPowerUpSoldiers = 5,
    kPowerUpTanks = 6,
    kPowerUpAavs = 7,
    kPowerUpBombers = 8,
};

struct PowerUpSetting {
    int32_t weight;
    int32_t amount;
};

// A unit generator building's squads.
struct SquadSettings {
    int32_t defenseSquads, defensePerSquad, attackPerSquad, totalKept;
};

struct LevelSettings {
    char scriptFile[kLevelNameBytes];
    char mapText[kLevelNameBytes];
    char sky1[kLevelNameBytes], sky2[kLevelNameBytes], polySky[kLevelNameBytes];
    char palettePath[kLevelNameBytes]; // "grids\\palettes\\<word>" (Pyxen: the word alone)
    int32_t environment;
    int32_t debrisType; // Pyxen's DEBRIS_TYPE in place of the environment
    float skySpeed;
    int32_t fogColour;
    int32_t mapMakersRule;
    int32_t rabbleBuildingDistance, bomberBuildingDistance;
    SquadSettings soldierBuilding, tankBuilding, aavBuilding;
    int32_t ditherOn, randomDetailColouring;
    int32_t initEnergy, initLives;
    int32_t freeSoldiers, freeTanks, freeBombers, freeAavs;
    int32_t loadTrainingSounds;
    int32_t powerUpRadius[2];   // world units
    int32_t powerUpInterval[2]; // ticks
    int32_t powerUpLifespan;    // ticks
    int32_t tankAmmo[kTankAmmoWeaponCount];
    PowerUpSetting powerUps[kPowerUpKindCount];
    int32_t playerConvoyLevel;
    int32_t fogOfWar;
};
extern LevelSettings gLevel;

// Every level setting to its default (the strategist's too, which the sides keep); switches 2 and 3 and the
// sides' tech levels stay as they are.
void ResetLflSettings();
// Seconds of a level file become ticks through SecondsToTicks (world/TickLoop.h).
