/*
 * Maps an object kind, or a shot kind with its owner, to a row: a stat table, its number of levels
 * and the entry of the side's level block that selects the record. Nothing is read from the tables
 * here; the look-up functions combine a row with a side's levels. Kinds without a case give an
 * empty row, which those functions answer with a fallback record, null or zero. The entry numbers
 * must agree with the level ranges, because those limit the levels stored under the same numbers.
 */
#include <cstddef>

#include "sides/SideLookups.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/StatTables.h"

// The three sides' kind maps. The earlier build has no drone-mine table and gives the computer
// sides' convoy trucks a single level; this file is built once for each program.

namespace {

// The level count is the array's own length. With baseOnly set, StatAt answers a boosted request
// from the base half; the record itself is handed out whole by RecordAt.
template <size_t N> UnitLookup Unit(UnitStatRecord (&table)[N], int32_t entry, bool baseOnly = false) {
    return UnitLookup{table, static_cast<int32_t>(N), entry, baseOnly};
}

// Weapon rows have no base-only mark; the caller picks the half through the word number.
template <size_t N> WeaponLookup Weapon(WeaponStatRecord (&table)[N], int32_t entry) {
    return WeaponLookup{table, static_cast<int32_t>(N), entry};
}

// Upgrade buildings and boosters share their entries with the units they serve.
int32_t UpgradeEntry(int32_t kind) {
    // The four groups repeat for upgrades and boosters, hence the & 3: offsets 2 and 6 both give
    // entry 2, offsets 3 and 7 both give entry 5. This holds only while the kinds are numbered in
    // this order, with the boosters a multiple of four after the upgrades. Entry 5 follows 2
    // because 3 is the AAV's torpedo level and 4 is unused.
    static constexpr int32_t kEntries[4] = {0, 1, 2, 5};
    return kEntries[(kind - kKindInfantryUpgrade) & 3];
}

} // namespace

// Only the low byte of the kind counts, so flags packed above it do not disturb the match.
UnitLookup HumanUnitLookup(int32_t kind) {
    switch (kind & 0xff) {
    case kKindWraith:
        return Unit(gHumanWraithChassisStats, 17);
    case kKindAITank:
        return Unit(gHumanTankStats, 1);
    case kKindTurret:
        return Unit(gHumanTurretStats, 9);
    case kKindCitadelTurret:
        return Unit(gHumanCitadelTurretStats, 13);
    case kKindSamSite:
        return Unit(gHumanSamSiteStats, 12);
    case kKindLightTurret:
        return Unit(gHumanLightTurretStats, 10);
    case kKindBomber:
        return Unit(gHumanBomberStats, 5);
    case kKindAav:
        return Unit(gHumanAavStats, 2);
    case kKindHeavyTurret:
        return Unit(gHumanHeavyTurretStats, 11);
    case kKindConvoyTruck:
        return Unit(gHumanConvoyTruckStats, 7);
    case kKindUpgradeCarrier:
        return Unit(gHumanKind42Stats, 8);
    case kKindSoldier:
        return Unit(gHumanSoldierStats, 0);
    // Upgrade buildings and boosters use the level of the units they serve, so raising entry 0
    // changes the soldiers and both of these at once. All eight are base only.
    case kKindInfantryUpgrade:
        return Unit(gHumanInfantryStructureStats, 0, true);
    case kKindTankUpgrade:
        return Unit(gHumanTankStructureStats, 1, true);
    case kKindAavUpgrade:
        return Unit(gHumanAavStructureStats, 2, true);
    case kKindBomberUpgrade:
        return Unit(gHumanBomberStructureStats, 5, true);
    case kKindInfantryBooster:
        return Unit(gHumanInfantryBoosterStats, 0, true);
    case kKindTankBooster:
        return Unit(gHumanTankBoosterStats, 1, true);
    case kKindAavBooster:
        return Unit(gHumanAavBoosterStats, 2, true);
    case kKindBomberBooster:
        return Unit(gHumanBomberBoosterStats, 5, true);
    // The energy building and the dish have levels of their own and, unlike the upgrade buildings,
    // honour a boosted request.
    case kKindEnergyBuilding:
        return Unit(gHumanPowerBuildingStats, 15);
    case kKindKsatDish:
        return Unit(gHumanKsatBuildingStats, 14);
    // RecordAt turns the empty row into the fallback record and LevelAt turns it into level 0, not
    // -1, so an unknown kind does not look like a thing the side lacks.
    default:
        return {};
    }
}

UnitLookup ImperiumUnitLookup(int32_t kind) {
    // Masked once up front, so UpgradeEntry works on the same kind the switch matched.
    kind &= 0xff;
    switch (kind) {
    case kKindAITank:
        return Unit(gImperiumTankStats, 1);
    case kKindTurret:
        return Unit(gImperiumTurretStats, 9);
    case kKindCitadelTurret:
        return Unit(gImperiumCitadelTurretStats, 13);
    case kKindSamSite:
        return Unit(gImperiumSamSiteStats, 12);
    case kKindLightTurret:
        return Unit(gImperiumLightTurretStats, 10);
    case kKindBomber:
        return Unit(gImperiumBomberStats, 5);
    case kKindAav:
        return Unit(gImperiumAavStats, 2);
    case kKindHeavyTurret:
        return Unit(gImperiumHeavyTurretStats, 11);
    case kKindConvoyTruck:
        // Written out by hand because Unit would take the array's length, while the number of
        // usable levels is given separately; ImperiumLevelRange limits entry 7 by the same value.
        return UnitLookup{gImperiumConvoyTruckStats, gImperiumConvoyTruckLevels, 7, false};
    case kKindUpgradeCarrier:
        return Unit(gImperiumKind42Stats, 8);
    case kKindSoldier:
        return Unit(gImperiumSoldierStats, 0);
    case kKindInfantryUpgrade:
        // UpgradeEntry has to give the entry whose range lists this table, here 0; otherwise the
        // stored level would be limited by other tables than the one it reads.
        return Unit(gImperiumInfantryStructureStats, UpgradeEntry(kind), true);
    case kKindTankUpgrade:
        return Unit(gImperiumTankStructureStats, UpgradeEntry(kind), true);
    case kKindAavUpgrade:
        return Unit(gImperiumAavStructureStats, UpgradeEntry(kind), true);
    case kKindBomberUpgrade:
        return Unit(gImperiumBomberStructureStats, UpgradeEntry(kind), true);
    case kKindInfantryBooster:
        return Unit(gImperiumInfantryBoosterStats, UpgradeEntry(kind), true);
    case kKindTankBooster:
        return Unit(gImperiumTankBoosterStats, UpgradeEntry(kind), true);
    case kKindAavBooster:
        return Unit(gImperiumAavBoosterStats, UpgradeEntry(kind), true);
    case kKindBomberBooster:
        return Unit(gImperiumBomberBoosterStats, UpgradeEntry(kind), true);
    case kKindEnergyBuilding:
        return Unit(gImperiumPowerBuildingStats, 15);
    case kKindKsatDish:
        return Unit(gImperiumKsatBuildingStats, 14);
    default:
        return {};
    }
}

// Has no case for citadel turrets, upgrade buildings, boosters, the energy building or the dish,
// so asking for them gives the fallback record.
UnitLookup NativeUnitLookup(int32_t kind) {
    switch (kind & 0xff) {
    case kKindAITank:
        return Unit(gNativeTankStats, 1);
    case kKindTurret:
        return Unit(gNativeTurretStats, 9);
    case kKindSamSite:
        return Unit(gNativeSamSiteStats, 12);
    case kKindLightTurret:
        return Unit(gNativeLightTurretStats, 10);
    case kKindBomber:
        return Unit(gNativeBomberStats, 5);
    case kKindAav:
        return Unit(gNativeAavStats, 2);
    case kKindHeavyTurret:
        return Unit(gNativeHeavyTurretStats, 11);
    case kKindConvoyTruck:
        return UnitLookup{gNativeConvoyTruckStats, gNativeConvoyTruckLevels, 7, false};
    case kKindSoldier:
        return Unit(gNativeSoldierStats, 0);
    // Each generator reads the level of the unit group it belongs to and ignores boosting:
    // soldiers 0, AAVs 2, tanks 1, bombers 5.
    case kKindSoldierGenerator:
        return Unit(gNativeInfantryBuildingStats, 0, true);
    case kKindAavGenerator:
        return Unit(gNativeAavBuildingStats, 2, true);
    case kKindTankGenerator:
        return Unit(gNativeTankBuildingStats, 1, true);
    case kKindBomberGenerator:
        return Unit(gNativeBombBuildingStats, 5, true);
    default:
        return {};
    }
}

// The owner matters for laser shots, ground mines and mole torpedoes; the other shots have one row
// whoever fires them.
WeaponLookup HumanWeaponLookup(int32_t shotKind, int32_t ownerKind) {
    ownerKind &= 0xff;
    switch (shotKind & 0xff) {
    case kKindLaserShot:
        if (ownerKind == kKindWraith) return Weapon(gHumanGatlingLaserStats, 18);
        if (ownerKind == kKindBomber) return Weapon(gHumanBomberLaserStats, 6);
        // Any other owner gets the citadel turret's laser, an AAV included. The AAV's own laser
        // table is reached through CarriedWeaponLookup.
        return Weapon(gHumanCitadelTurretLaserStats, 13);
    case kKindSplineShot:
        return Weapon(gHumanSplineWeaponStats, 21);
    case kKindMissile:
        return Weapon(gHumanHsmStats, 19);
    case kKindCupidMissile:
        return Weapon(gHumanCupidStats, 22);
    case kKindHelixMissile:
        return Weapon(gHumanHelixStats, 23);
    case kKindGroundMine:
        if (ownerKind == kKindWraith) return Weapon(gHumanWraithMineStats, 16);
#if !PYXEN_BUILD
        // The drone's mines read their own table at the mine layer's level.
        if (ownerKind == kKindMineLayerDrone) return Weapon(gHumanDroneMineStats, 27);
#endif
        // The remaining owners' mines count as a soldier's. In a build with PYXEN_BUILD set the
        // drone's mines end up here too.
        return Weapon(gHumanSoldierMineStats, 0);
    case kKindMoleTorpedo:
        if (ownerKind == kKindAav) return Weapon(gHumanAavMoleTorpedoStats, 3);
        return Weapon(gHumanMoleTorpedoStats, 25);
    case kKindMortarShell:
        return Weapon(gHumanMortarStats, 24);
    case kKindFlameShot:
        return Weapon(gHumanFlameGunStats, 26);
    case kKindPowerUp: // the remote repair's row
        return Weapon(gHumanRemoteRepairStats, 20);
    // The drone as a weapon; as an owner of mines it reads a table of its own in the case above,
    // at the same entry 27.
    case kKindMineLayerDrone:
        return Weapon(gHumanMineLayerStats, 27);
    case kKindAntimatterDisc:
        return Weapon(gHumanAntimatterDiskStats, 28);
    case kKindHiveMissile:
        return Weapon(gHumanHiveMissileStats, 29);
    // The missile as the human player's own weapon. Soldiers and tanks that carry the same shot
    // kind take their rows from CarriedWeaponLookup.
    case kKindTomahawkMissile:
        return Weapon(gHumanBfmStats, 30);
    case kKindAnvilShot:
        return Weapon(gHumanAnvilDropStats, 31);
    default:
        return {};
    }
}

WeaponLookup ImperiumWeaponLookup(int32_t shotKind, int32_t ownerKind) {
    switch (shotKind & 0xff) {
    // The owner is not asked: any Imperium laser shot reads the bomber's table at entry 6.
    case kKindLaserShot:
        return Weapon(gImperiumBomberLaserStats, 6);
    case kKindGroundMine:
        // A Wraith's mines: the land-mine table the human sides use, at the Imperium's own level.
        if ((ownerKind & 0xff) == kKindWraith) return Weapon(gHumanWraithMineStats, 16);
        return Weapon(gImperiumSoldierMineStats, 0);
    case kKindMoleTorpedo:
        return Weapon(gImperiumAavMoleTorpedoStats, 3);
    default:
        return {};
    }
}

// Finds the table for a weapon that a unit carries beside its own gun. Shot and carrier must both
// match: a mole torpedo with an AAV has a row, a laser shot with a soldier has none and gives an
// empty one.
WeaponLookup CarriedWeaponLookup(int32_t side, int32_t shotKind, int32_t carrierKind) {
    // Marks that the row names no entry of its own. CarriedWeapon supplies the carrier's level
    // instead; RecordAt would take -1 as out of range and read level 0.
    constexpr int32_t kCarrierLevel = -1;
    struct Row {
        uint8_t shot, carrier;
        WeaponLookup human, imperium, native;
    };
    const Row rows[] = {
        {kKindGroundMine, kKindSoldier, Weapon(gHumanSoldierMineStats, kCarrierLevel),
         Weapon(gImperiumSoldierMineStats, kCarrierLevel), Weapon(gNativeSoldierMineStats, kCarrierLevel)},
        {kKindTomahawkMissile, kKindSoldier, Weapon(gHumanSoldierMissileStats, kCarrierLevel),
         Weapon(gImperiumSoldierMissileStats, kCarrierLevel),
         Weapon(gNativeSoldierMissileStats, kCarrierLevel)},
        {kKindTomahawkMissile, kKindAITank, Weapon(gHumanTankMissileStats, kCarrierLevel),
         Weapon(gImperiumTankMissileStats, kCarrierLevel), Weapon(gNativeTankMissileStats, kCarrierLevel)},
        {kKindMoleTorpedo, kKindAav, Weapon(gHumanAavMoleTorpedoStats, kCarrierLevel),
         Weapon(gImperiumAavMoleTorpedoStats, kCarrierLevel),
         Weapon(gNativeAavMoleTorpedoStats, kCarrierLevel)},
        {kKindLaserShot, kKindAav, Weapon(gHumanAavLaserStats, kCarrierLevel),
         Weapon(gImperiumAavLaserStats, kCarrierLevel), Weapon(gNativeAavLaserStats, kCarrierLevel)},
        {kKindLaserShot, kKindBomber, Weapon(gHumanBomberLaserStats, kCarrierLevel),
         Weapon(gImperiumBomberLaserStats, kCarrierLevel), Weapon(gNativeBomberLaserStats, kCarrierLevel)},
    };
    for (const Row& row : rows) {
        if (row.shot != (shotKind & 0xff) || row.carrier != (carrierKind & 0xff)) continue;
        if (side == kSideImperium) return row.imperium;
        // Every side that is neither the Imperium nor the natives counts as human, the same split
        // NewSide makes.
        return side == kSideNatives ? row.native : row.human;
    }
    return {};
}

// The owner is ignored, since each native shot has a single table. Tomahawk missiles have no case:
// the natives' are found through CarriedWeaponLookup with their carrier.
WeaponLookup NativeWeaponLookup(int32_t shotKind, int32_t) {
    switch (shotKind & 0xff) {
    case kKindLaserShot:
        return Weapon(gNativeBomberLaserStats, 6);
    case kKindGroundMine:
        return Weapon(gNativeSoldierMineStats, 0);
    case kKindMoleTorpedo:
        return Weapon(gNativeAavMoleTorpedoStats, 3);
    default:
        return {};
    }
}
