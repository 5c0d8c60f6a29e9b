#pragma once
#include <cstdint>

// The object kind: one byte that selects the class of a world object. Kinds 2 to 22 are the shots
// and thrown objects; the structures start at 96.
enum ObjectKind : uint8_t {
    kKindLaserShot = 2,
    kKindSplineShot = 3,
    kKindBomb = 4,
    kKindDebrisChunk = 5,
    kKindMissile = 6,
    kKindCupidMissile = 7,
    kKindHelixMissile = 8,
    kKindGroundMine = 9,
    kKindWreckPiece = 10,
    kKindKsatStrike = 11,
    kKindMoleTorpedo = 12,
    kKindMortarShell = 13,
    kKindFlare = 14, // the bomber's countermeasure flare
    kKindFlameShot = 15,
    kKindPowerUp = 16,
    kKindMineLayerDrone = 17,
    kKindMineShot = 18,
    kKindAntimatterDisc = 19,
    kKindHiveMissile = 20,
    kKindTomahawkMissile = 21,
    kKindAnvilShot = 22,

    kKindWraith = 32,
    kKindAITank = 33,
    kKindTurret = 34,
    kKindCitadelTurret = 35,
    kKindSamSite = 36,
    kKindLightTurret = 37,
    kKindBomber = 38,
    kKindAav = 39,
    kKindHeavyTurret = 40,
    kKindConvoyTruck = 41,
    kKindUpgradeCarrier = 42,

    kKindSoldier = 64,
    kKindExplosion = 65,
    kKindParticleSpray = 66,
    kKindSmokePuff = 67,
    kKindFire = 68,
    kKindTeleportExplosion = 69,

    kKindSoldierGenerator = 96,
    kKindAavGenerator = 98,
    kKindTankGenerator = 99,
    kKindBomberGenerator = 100,
    kKindSceneryBuilding = 119,

    // Hard points of a citadel: four upgrade buildings, four boosters, the energy building and the
    // killer-satellite dish, in this order.
    kKindInfantryUpgrade = 128,
    kKindTankUpgrade = 129,
    kKindAavUpgrade = 130,
    kKindBomberUpgrade = 131,
    kKindInfantryBooster = 132,
    kKindTankBooster = 133,
    kKindAavBooster = 134,
    kKindBomberBooster = 135,
    kKindEnergyBuilding = 136,
    kKindKsatDish = 137,

    kKindTeleporter = 160,
    kKindTeleporterPad = 161,
    kKindRisingBlocker = 162,
    kKindSceneryProp = 176,
    kKindUnitBuildingGroup = 254,
};

// Mission files and scripts name each model of the scenery buildings and props as a kind of its own:
// 119 to 122 are the models of kKindSceneryBuilding, 176 to 190 those of kKindSceneryProp.
constexpr int32_t kLastSceneryBuildingModelKind = 122;
constexpr int32_t kLastSceneryPropModelKind = 190;

// The structures that sit in a citadel's hard-point slots besides its turret.
inline bool IsHardPointBuildingKind(uint8_t kind) {
    return kind >= kKindInfantryUpgrade && kind <= kKindKsatDish;
}

// The kinds of unit a side keeps in its unit list and a script counts.
inline bool IsUnitKind(uint8_t kind) {
    return (kind >= kKindAITank && kind <= kKindConvoyTruck && kind != kKindCitadelTurret) ||
           kind == kKindSoldier;
}
