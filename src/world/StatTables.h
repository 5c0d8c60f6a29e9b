#pragma once
#include <span>

#include "world/StatRecords.h"

// Every stat table of the game: one record per level (per subtype for the scenery tables), level 0
// first. The human tables are shared by the four human sides; each side reads them at its own levels.

// Human sides: units and structures.
extern UnitStatRecord gHumanWraithChassisStats[3];     // kind 32
extern UnitStatRecord gHumanTankStats[5];              // kind 33
extern UnitStatRecord gHumanTurretStats[3];            // kind 34
extern UnitStatRecord gHumanCitadelTurretStats[5];     // kind 35
extern UnitStatRecord gHumanSamSiteStats[3];           // kind 36
extern UnitStatRecord gHumanLightTurretStats[1];       // kind 37
extern UnitStatRecord gHumanBomberStats[5];            // kind 38
extern UnitStatRecord gHumanAavStats[5];               // kind 39
extern UnitStatRecord gHumanHeavyTurretStats[1];       // kind 40
extern UnitStatRecord gHumanConvoyTruckStats[5];       // kind 41
extern UnitStatRecord gHumanKind42Stats[1];            // kind 42, the upgrade carrier: defaults only
extern UnitStatRecord gHumanSoldierStats[5];           // kind 64
extern UnitStatRecord gHumanInfantryStructureStats[5]; // kind 128
extern UnitStatRecord gHumanTankStructureStats[5];     // kind 129
extern UnitStatRecord gHumanAavStructureStats[5];      // kind 130
extern UnitStatRecord gHumanBomberStructureStats[5];   // kind 131
extern UnitStatRecord gHumanInfantryBoosterStats[5];   // kind 132
extern UnitStatRecord gHumanTankBoosterStats[5];       // kind 133
extern UnitStatRecord gHumanAavBoosterStats[5];        // kind 134
extern UnitStatRecord gHumanBomberBoosterStats[5];     // kind 135
extern UnitStatRecord gHumanPowerBuildingStats[4];     // kind 136
extern UnitStatRecord gHumanKsatBuildingStats[3];      // kind 137 (and its strike, kind 11)

// Human sides: weapons, by shot kind and shooter.
extern WeaponStatRecord gHumanSoldierMineStats[5];        // 9 from soldiers
extern WeaponStatRecord gHumanSoldierMissileStats[5];     // 21 from soldiers
extern WeaponStatRecord gHumanTankMissileStats[5];        // 21 from tanks
extern WeaponStatRecord gHumanAavMoleTorpedoStats[5];     // 12 from AAVs
extern WeaponStatRecord gHumanAavLaserStats[5];           // 2 from AAVs
extern WeaponStatRecord gHumanBomberLaserStats[5];        // 2 from bombers
extern WeaponStatRecord gHumanCitadelTurretLaserStats[5]; // 2 from everything but the Wraith and bombers
extern WeaponStatRecord gHumanGatlingLaserStats[3];       // 2 from the Wraith
extern WeaponStatRecord gHumanHsmStats[3];                // 6
extern WeaponStatRecord gHumanRemoteRepairStats[4];       // 16
extern WeaponStatRecord gHumanSplineWeaponStats[3];       // 3
extern WeaponStatRecord gHumanCupidStats[3];              // 7
extern WeaponStatRecord gHumanHelixStats[3];              // 8
extern WeaponStatRecord gHumanMortarStats[3];             // 13
extern WeaponStatRecord gHumanMoleTorpedoStats[3];        // 12 from everything but AAVs
extern WeaponStatRecord gHumanFlameGunStats[3];           // 15
extern WeaponStatRecord gHumanMineLayerStats[2];          // 17
extern WeaponStatRecord gHumanDroneMineStats[2];          // 9 from kind 17; Halvoren only
extern WeaponStatRecord gHumanWraithMineStats[3];         // 9 from the Wraith (and the Imperium's mines)
extern WeaponStatRecord gHumanAntimatterDiskStats[3];     // 19
extern WeaponStatRecord gHumanHiveMissileStats[1];        // 20
extern WeaponStatRecord gHumanBfmStats[1];                // 21 from the Wraith
extern WeaponStatRecord gHumanAnvilDropStats[1];          // 22

// The Imperium (side 4).
extern UnitStatRecord gImperiumTankStats[5];
extern UnitStatRecord gImperiumTurretStats[3];
extern UnitStatRecord gImperiumCitadelTurretStats[5];
extern UnitStatRecord gImperiumSamSiteStats[3];
extern UnitStatRecord gImperiumLightTurretStats[1];
extern UnitStatRecord gImperiumBomberStats[5];
extern UnitStatRecord gImperiumAavStats[5];
extern UnitStatRecord gImperiumHeavyTurretStats[1];
extern UnitStatRecord gImperiumConvoyTruckStats[]; // gImperiumConvoyTruckLevels records
extern UnitStatRecord gImperiumKind42Stats[1];
extern UnitStatRecord gImperiumSoldierStats[5];
extern UnitStatRecord gImperiumInfantryStructureStats[5];
extern UnitStatRecord gImperiumTankStructureStats[5];
extern UnitStatRecord gImperiumAavStructureStats[5];
extern UnitStatRecord gImperiumBomberStructureStats[5];
extern UnitStatRecord gImperiumInfantryBoosterStats[5];
extern UnitStatRecord gImperiumTankBoosterStats[5];
extern UnitStatRecord gImperiumAavBoosterStats[5];
extern UnitStatRecord gImperiumBomberBoosterStats[5];
extern UnitStatRecord gImperiumPowerBuildingStats[3];
extern UnitStatRecord gImperiumKsatBuildingStats[3];
extern WeaponStatRecord gImperiumSoldierMineStats[5];
extern WeaponStatRecord gImperiumSoldierMissileStats[5];
extern WeaponStatRecord gImperiumTankMissileStats[5];
extern WeaponStatRecord gImperiumAavMoleTorpedoStats[5];
extern WeaponStatRecord gImperiumAavLaserStats[5];
extern WeaponStatRecord gImperiumBomberLaserStats[5];
extern const int32_t gImperiumConvoyTruckLevels; // 4; the earlier build has 1

// The natives (side 5).
extern UnitStatRecord gNativeTankStats[6];
extern UnitStatRecord gNativeTurretStats[1];
extern UnitStatRecord gNativeSamSiteStats[3];
extern UnitStatRecord gNativeLightTurretStats[3];
extern UnitStatRecord gNativeBomberStats[5];
extern UnitStatRecord gNativeAavStats[6];
extern UnitStatRecord gNativeHeavyTurretStats[4];
extern UnitStatRecord gNativeConvoyTruckStats[]; // gNativeConvoyTruckLevels records
extern UnitStatRecord gNativeSoldierStats[5];
extern UnitStatRecord gNativeInfantryBuildingStats[5]; // kind 96
extern UnitStatRecord gNativeAavBuildingStats[6];      // kind 98
extern UnitStatRecord gNativeTankBuildingStats[6];     // kind 99
extern UnitStatRecord gNativeBombBuildingStats[5];     // kind 100
extern WeaponStatRecord gNativeSoldierMineStats[5];
extern WeaponStatRecord gNativeSoldierMissileStats[5];
extern WeaponStatRecord gNativeTankMissileStats[6];
extern WeaponStatRecord gNativeAavMoleTorpedoStats[6];
extern WeaponStatRecord gNativeAavLaserStats[6];
extern WeaponStatRecord gNativeBomberLaserStats[5];
extern const int32_t gNativeConvoyTruckLevels; // 4; the earlier build has 1

// Tables of no side, indexed by the object's subtype.
extern UnitStatRecord gSceneryStats[4];  // kind 119: generator, needle, tech center, power plant
extern UnitStatRecord gWorldPropStats[]; // kind 176: gWorldPropCount subtypes
extern const int32_t gWorldPropCount;    // 15; the earlier build has 14

// The tables of one side (or the scenery), in the order their completion pass chains them.
struct UnitStatTable {
    const char* m_name;
    UnitStatRecord* m_records;
    int32_t m_levels;
};

struct WeaponStatTable {
    const char* m_name;
    WeaponStatRecord* m_records;
    int32_t m_levels;
};

struct StatTableSet {
    std::span<const UnitStatTable> m_units;
    std::span<const WeaponStatTable> m_weapons;
};

StatTableSet HumanStatTables();
StatTableSet ImperiumStatTables();
StatTableSet NativeStatTables();
StatTableSet SceneryStatTables();
