/*
 * Defines the stat records of the human sides, the Imperium, the natives and the scenery as global
 * arrays, then lists them by side so that a pass can walk the tables without naming each one. A
 * record's position in its array is its level or, for the scenery, its subtype. Each list entry
 * points at an array defined further up and takes its length from it, so the lists hold addresses
 * and no copies of stats. The functions at the end hand out views of the lists; writing through a
 * view changes the same globals that code reaches by name.
 */
#include <iterator>

#include "world/StatTables.h"

// The table shapes of both builds; the earlier build lacks the drone's mines, gives the computer
// sides' convoy trucks one level and has one world prop fewer.

#if PYXEN_BUILD
const int32_t gImperiumConvoyTruckLevels = 1;
const int32_t gNativeConvoyTruckLevels = 1;
const int32_t gWorldPropCount = 14;
#else
// These constants are visible to other files because the header declares them extern first; a
// namespace-scope const is otherwise private to its file. They must equal the PYXEN_BUILD array
// bounds below. The header declares those arrays without a bound, so the compiler would not notice
// a mismatch.
const int32_t gImperiumConvoyTruckLevels = 4;
const int32_t gNativeConvoyTruckLevels = 4;
const int32_t gWorldPropCount = 15;
#endif

// Where the header gives a bound too, the two must agree or the file does not compile. The last
// valid level is one below the bound: ClampLevel(7, 5) gives 4.
UnitStatRecord gHumanWraithChassisStats[3];
UnitStatRecord gHumanTankStats[5];
UnitStatRecord gHumanTurretStats[3];
UnitStatRecord gHumanCitadelTurretStats[5];
UnitStatRecord gHumanSamSiteStats[3];
// With one record, ClampLevel turns any level into 0.
UnitStatRecord gHumanLightTurretStats[1];
UnitStatRecord gHumanBomberStats[5];
UnitStatRecord gHumanAavStats[5];
UnitStatRecord gHumanHeavyTurretStats[1];
UnitStatRecord gHumanConvoyTruckStats[5];
UnitStatRecord gHumanKind42Stats[1];
UnitStatRecord gHumanSoldierStats[5];
UnitStatRecord gHumanInfantryStructureStats[5];
UnitStatRecord gHumanTankStructureStats[5];
UnitStatRecord gHumanAavStructureStats[5];
UnitStatRecord gHumanBomberStructureStats[5];
UnitStatRecord gHumanInfantryBoosterStats[5];
UnitStatRecord gHumanTankBoosterStats[5];
UnitStatRecord gHumanAavBoosterStats[5];
UnitStatRecord gHumanBomberBoosterStats[5];
UnitStatRecord gHumanPowerBuildingStats[4];
UnitStatRecord gHumanKsatBuildingStats[3];
// Weapon records have their own layout: 13 values against 21, and index 1 is the refire delay here
// but damage reduction in a unit record.
WeaponStatRecord gHumanSoldierMineStats[5];
WeaponStatRecord gHumanSoldierMissileStats[5];
WeaponStatRecord gHumanTankMissileStats[5];
WeaponStatRecord gHumanAavMoleTorpedoStats[5];
WeaponStatRecord gHumanAavLaserStats[5];
WeaponStatRecord gHumanBomberLaserStats[5];
WeaponStatRecord gHumanCitadelTurretLaserStats[5];
WeaponStatRecord gHumanGatlingLaserStats[3];
WeaponStatRecord gHumanHsmStats[3];
WeaponStatRecord gHumanRemoteRepairStats[4];
WeaponStatRecord gHumanSplineWeaponStats[3];
WeaponStatRecord gHumanCupidStats[3];
WeaponStatRecord gHumanHelixStats[3];
WeaponStatRecord gHumanMortarStats[3];
WeaponStatRecord gHumanMoleTorpedoStats[3];
WeaponStatRecord gHumanFlameGunStats[3];
WeaponStatRecord gHumanMineLayerStats[2];
#if !PYXEN_BUILD
// The guard must match the one around this table's list entry. The header declares the array in
// both builds, so an unguarded use in the PYXEN build compiles but fails to link.
WeaponStatRecord gHumanDroneMineStats[2];
#endif
WeaponStatRecord gHumanWraithMineStats[3];
WeaponStatRecord gHumanAntimatterDiskStats[3];
WeaponStatRecord gHumanHiveMissileStats[1];
WeaponStatRecord gHumanBfmStats[1];
WeaponStatRecord gHumanAnvilDropStats[1];
UnitStatRecord gImperiumTankStats[5];
UnitStatRecord gImperiumTurretStats[3];
UnitStatRecord gImperiumCitadelTurretStats[5];
UnitStatRecord gImperiumSamSiteStats[3];
UnitStatRecord gImperiumLightTurretStats[1];
UnitStatRecord gImperiumBomberStats[5];
UnitStatRecord gImperiumAavStats[5];
UnitStatRecord gImperiumHeavyTurretStats[1];
// The bound uses PYXEN_BUILD as a value, so the macro has to be defined as a number; an undefined
// name would pass the #if tests as 0 but fail here.
UnitStatRecord gImperiumConvoyTruckStats[PYXEN_BUILD ? 1 : 4];
UnitStatRecord gImperiumKind42Stats[1];
UnitStatRecord gImperiumSoldierStats[5];
UnitStatRecord gImperiumInfantryStructureStats[5];
UnitStatRecord gImperiumTankStructureStats[5];
UnitStatRecord gImperiumAavStructureStats[5];
UnitStatRecord gImperiumBomberStructureStats[5];
UnitStatRecord gImperiumInfantryBoosterStats[5];
UnitStatRecord gImperiumTankBoosterStats[5];
UnitStatRecord gImperiumAavBoosterStats[5];
UnitStatRecord gImperiumBomberBoosterStats[5];
UnitStatRecord gImperiumPowerBuildingStats[3];
UnitStatRecord gImperiumKsatBuildingStats[3];
WeaponStatRecord gImperiumSoldierMineStats[5];
WeaponStatRecord gImperiumSoldierMissileStats[5];
WeaponStatRecord gImperiumTankMissileStats[5];
WeaponStatRecord gImperiumAavMoleTorpedoStats[5];
WeaponStatRecord gImperiumAavLaserStats[5];
WeaponStatRecord gImperiumBomberLaserStats[5];
// Native tanks and AAVs have six levels, as do their weapons and buildings, so level 5 is valid
// here while the five-level human tables clamp it to 4.
UnitStatRecord gNativeTankStats[6];
UnitStatRecord gNativeTurretStats[1];
UnitStatRecord gNativeSamSiteStats[3];
UnitStatRecord gNativeLightTurretStats[3];
UnitStatRecord gNativeBomberStats[5];
UnitStatRecord gNativeAavStats[6];
UnitStatRecord gNativeHeavyTurretStats[4];
UnitStatRecord gNativeConvoyTruckStats[PYXEN_BUILD ? 1 : 4];
UnitStatRecord gNativeSoldierStats[5];
UnitStatRecord gNativeInfantryBuildingStats[5];
UnitStatRecord gNativeAavBuildingStats[6];
UnitStatRecord gNativeTankBuildingStats[6];
UnitStatRecord gNativeBombBuildingStats[5];
WeaponStatRecord gNativeSoldierMineStats[5];
WeaponStatRecord gNativeSoldierMissileStats[5];
WeaponStatRecord gNativeTankMissileStats[6];
WeaponStatRecord gNativeAavMoleTorpedoStats[6];
WeaponStatRecord gNativeAavLaserStats[6];
WeaponStatRecord gNativeBomberLaserStats[5];
// Rows are subtypes, not upgrades. If InheritLevels completes such a table, a value left unset
// comes from the subtype before it.
UnitStatRecord gSceneryStats[4];
UnitStatRecord gWorldPropStats[PYXEN_BUILD ? 14 : 15];

namespace {

// Builds an entry from the array's name as text, a pointer to record 0 and the element count:
// gHumanTankStats gives 5. The argument must be an array of known bound, since std::size rejects a
// pointer; the lists therefore follow the definitions.
#define UNIT_TABLE(t)                                                                                        \
    UnitStatTable {                                                                                          \
#t, t, static_cast < int32_t>(std::size(t))                                                          \
    }
// A unit array passed here does not compile, because the record pointer types do not convert.
#define WEAPON_TABLE(t)                                                                                      \
    WeaponStatTable {                                                                                        \
#t, t, static_cast < int32_t>(std::size(t))                                                          \
    }

// Addresses and lengths are compile-time constants, so the list is usable before the record
// constructors have run. The records themselves stay writable through m_records. Entry order is
// the order of the completion pass, so place a new table with care.
constexpr UnitStatTable kHumanUnits[] = {
    UNIT_TABLE(gHumanWraithChassisStats),
    UNIT_TABLE(gHumanTankStats),
    UNIT_TABLE(gHumanTurretStats),
    UNIT_TABLE(gHumanCitadelTurretStats),
    UNIT_TABLE(gHumanSamSiteStats),
    UNIT_TABLE(gHumanLightTurretStats),
    UNIT_TABLE(gHumanBomberStats),
    UNIT_TABLE(gHumanAavStats),
    UNIT_TABLE(gHumanHeavyTurretStats),
    UNIT_TABLE(gHumanConvoyTruckStats),
    UNIT_TABLE(gHumanKind42Stats),
    UNIT_TABLE(gHumanSoldierStats),
    UNIT_TABLE(gHumanInfantryStructureStats),
    UNIT_TABLE(gHumanTankStructureStats),
    UNIT_TABLE(gHumanAavStructureStats),
    UNIT_TABLE(gHumanBomberStructureStats),
    UNIT_TABLE(gHumanInfantryBoosterStats),
    UNIT_TABLE(gHumanTankBoosterStats),
    UNIT_TABLE(gHumanAavBoosterStats),
    UNIT_TABLE(gHumanBomberBoosterStats),
    UNIT_TABLE(gHumanPowerBuildingStats),
    UNIT_TABLE(gHumanKsatBuildingStats),
};

// Holds 23 entries, or 22 when PYXEN_BUILD drops the drone mines; the tables after that entry then
// move up one place, so do not rely on fixed positions.
constexpr WeaponStatTable kHumanWeapons[] = {
    WEAPON_TABLE(gHumanSoldierMineStats),
    WEAPON_TABLE(gHumanSoldierMissileStats),
    WEAPON_TABLE(gHumanTankMissileStats),
    WEAPON_TABLE(gHumanAavMoleTorpedoStats),
    WEAPON_TABLE(gHumanAavLaserStats),
    WEAPON_TABLE(gHumanBomberLaserStats),
    WEAPON_TABLE(gHumanCitadelTurretLaserStats),
    WEAPON_TABLE(gHumanGatlingLaserStats),
    WEAPON_TABLE(gHumanHsmStats),
    WEAPON_TABLE(gHumanRemoteRepairStats),
    WEAPON_TABLE(gHumanSplineWeaponStats),
    WEAPON_TABLE(gHumanCupidStats),
    WEAPON_TABLE(gHumanHelixStats),
    WEAPON_TABLE(gHumanMortarStats),
    WEAPON_TABLE(gHumanMoleTorpedoStats),
    WEAPON_TABLE(gHumanFlameGunStats),
    WEAPON_TABLE(gHumanMineLayerStats),
#if !PYXEN_BUILD
    WEAPON_TABLE(gHumanDroneMineStats),
#endif
    WEAPON_TABLE(gHumanWraithMineStats),
    WEAPON_TABLE(gHumanAntimatterDiskStats),
    WEAPON_TABLE(gHumanHiveMissileStats),
    WEAPON_TABLE(gHumanBfmStats),
    WEAPON_TABLE(gHumanAnvilDropStats),
};

// Follows the human order without the Wraith chassis, so the tank table is entry 0 here and entry
// 1 there.
constexpr UnitStatTable kImperiumUnits[] = {
    UNIT_TABLE(gImperiumTankStats),
    UNIT_TABLE(gImperiumTurretStats),
    UNIT_TABLE(gImperiumCitadelTurretStats),
    UNIT_TABLE(gImperiumSamSiteStats),
    UNIT_TABLE(gImperiumLightTurretStats),
    UNIT_TABLE(gImperiumBomberStats),
    UNIT_TABLE(gImperiumAavStats),
    UNIT_TABLE(gImperiumHeavyTurretStats),
    UNIT_TABLE(gImperiumConvoyTruckStats),
    UNIT_TABLE(gImperiumKind42Stats),
    UNIT_TABLE(gImperiumSoldierStats),
    UNIT_TABLE(gImperiumInfantryStructureStats),
    UNIT_TABLE(gImperiumTankStructureStats),
    UNIT_TABLE(gImperiumAavStructureStats),
    UNIT_TABLE(gImperiumBomberStructureStats),
    UNIT_TABLE(gImperiumInfantryBoosterStats),
    UNIT_TABLE(gImperiumTankBoosterStats),
    UNIT_TABLE(gImperiumAavBoosterStats),
    UNIT_TABLE(gImperiumBomberBoosterStats),
    UNIT_TABLE(gImperiumPowerBuildingStats),
    UNIT_TABLE(gImperiumKsatBuildingStats),
};

constexpr WeaponStatTable kImperiumWeapons[] = {
    WEAPON_TABLE(gImperiumSoldierMineStats), WEAPON_TABLE(gImperiumSoldierMissileStats),
    WEAPON_TABLE(gImperiumTankMissileStats), WEAPON_TABLE(gImperiumAavMoleTorpedoStats),
    WEAPON_TABLE(gImperiumAavLaserStats),    WEAPON_TABLE(gImperiumBomberLaserStats),
};

// The order differs from the other sides: the AAV building comes before the tank building.
constexpr UnitStatTable kNativeUnits[] = {
    UNIT_TABLE(gNativeTankStats),         UNIT_TABLE(gNativeTurretStats),
    UNIT_TABLE(gNativeSamSiteStats),      UNIT_TABLE(gNativeLightTurretStats),
    UNIT_TABLE(gNativeBomberStats),       UNIT_TABLE(gNativeAavStats),
    UNIT_TABLE(gNativeHeavyTurretStats),  UNIT_TABLE(gNativeConvoyTruckStats),
    UNIT_TABLE(gNativeSoldierStats),      UNIT_TABLE(gNativeInfantryBuildingStats),
    UNIT_TABLE(gNativeAavBuildingStats),  UNIT_TABLE(gNativeTankBuildingStats),
    UNIT_TABLE(gNativeBombBuildingStats),
};

constexpr WeaponStatTable kNativeWeapons[] = {
    WEAPON_TABLE(gNativeSoldierMineStats), WEAPON_TABLE(gNativeSoldierMissileStats),
    WEAPON_TABLE(gNativeTankMissileStats), WEAPON_TABLE(gNativeAavMoleTorpedoStats),
    WEAPON_TABLE(gNativeAavLaserStats),    WEAPON_TABLE(gNativeBomberLaserStats),
};

// m_levels counts subtypes here.
constexpr UnitStatTable kSceneryUnits[] = {UNIT_TABLE(gSceneryStats), UNIT_TABLE(gWorldPropStats)};

#undef UNIT_TABLE
#undef WEAPON_TABLE

} // namespace

// The spans view static arrays, so they stay valid after the returned set is gone.
StatTableSet HumanStatTables() {
    return {kHumanUnits, kHumanWeapons};
}
StatTableSet ImperiumStatTables() {
    return {kImperiumUnits, kImperiumWeapons};
}
StatTableSet NativeStatTables() {
    return {kNativeUnits, kNativeWeapons};
}
StatTableSet SceneryStatTables() {
    // The empty span has size 0, so a loop over the scenery's weapons does nothing.
    return {kSceneryUnits, {}};
}
