/*
 * Gives, for each entry of a side's level block, the lowest and highest level that may be stored
 * there. The upper bound comes from the length of the stat tables the entry indexes, so adding
 * rows to a table widens the range without a change here. The lower bound is -1 where a side may
 * lack the thing and 0 elsewhere. ClampToRange applies the result, and the entry numbers have to
 * match those the side look-up maps use.
 */
#include "sides/SideLevels.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "world/StatTables.h"

namespace {

// The smallest of the tables an entry indexes: a level valid for all of them.
LevelRange Range(int32_t lowest, std::initializer_list<int32_t> sizes) {
    // Tables of 4, 3 and 5 rows give a highest level of 2, the last row of the shortest. A table
    // left out of the list puts no limit on the level.
    return LevelRange{lowest, std::min(sizes) - 1};
}

// Takes the array by reference, so the row count is deduced at compile time; a bare pointer does
// not compile.
template <typename T, size_t N> constexpr int32_t Size(T (&)[N]) {
    return static_cast<int32_t>(N);
}

} // namespace

// Entries with -1 allowed are the ones mission preparation and the prices test before a look-up:
// a side without soldiers, tanks, AAVs or bombers is offered neither their upgrade building nor
// their booster.
LevelRange HumanLevelRange(int32_t entry) {
    switch (entry) {
    // Soldiers, their upgrade building, their booster and their mines all read this one level, so
    // the shortest of the four tables decides. The soldier's missile table is not listed:
    // CarriedWeapon clamps the level to that table's own rows.
    case 0:
        return Range(-1, {Size(gHumanSoldierStats), Size(gHumanInfantryStructureStats),
                          Size(gHumanInfantryBoosterStats), Size(gHumanSoldierMineStats)});
    case 1:
        return Range(-1,
                     {Size(gHumanTankStats), Size(gHumanTankStructureStats), Size(gHumanTankBoosterStats)});
    case 2:
        return Range(-1, {Size(gHumanAavStats), Size(gHumanAavStructureStats), Size(gHumanAavBoosterStats)});
    case 3:
        // With 0 as the lowest, a level of -1 is raised to 0: the torpedo cannot be marked as not
        // owned apart from the AAV.
        return Range(0, {Size(gHumanAavMoleTorpedoStats)});
    case 5:
        return Range(
            -1, {Size(gHumanBomberStats), Size(gHumanBomberStructureStats), Size(gHumanBomberBoosterStats)});
    case 6:
        return Range(0, {Size(gHumanBomberLaserStats)});
    case 7:
        return Range(0, {Size(gHumanConvoyTruckStats)});
    case 8:
        return Range(0, {Size(gHumanKind42Stats)});
    case 9:
        return Range(0, {Size(gHumanTurretStats)});
    case 10:
        return Range(0, {Size(gHumanLightTurretStats)});
    case 11:
        return Range(0, {Size(gHumanHeavyTurretStats)});
    case 12:
        return Range(0, {Size(gHumanSamSiteStats)});
    // The turret and its laser share the level, so both tables have to hold it.
    case 13:
        return Range(0, {Size(gHumanCitadelTurretStats), Size(gHumanCitadelTurretLaserStats)});
    case 14:
        // The -1 matters to HumanPlayer::GetUnitPrice, which charges nothing for a strike when
        // this level is negative.
        return Range(-1, {Size(gHumanKsatBuildingStats)});
    case 15:
        return Range(-1, {Size(gHumanPowerBuildingStats)});
    case 16:
        return Range(-1, {Size(gHumanWraithMineStats)});
    // This entry and the next two start at 0, unlike the mines before them and the weapons after
    // them, so these three are always owned.
    case 17:
        return Range(0, {Size(gHumanWraithChassisStats)});
    case 18:
        return Range(0, {Size(gHumanGatlingLaserStats)});
    case 19:
        return Range(0, {Size(gHumanHsmStats)});
    case 20:
        return Range(-1, {Size(gHumanRemoteRepairStats)});
    case 21:
        return Range(-1, {Size(gHumanSplineWeaponStats)});
    case 22:
        return Range(-1, {Size(gHumanCupidStats)});
    case 23:
        return Range(-1, {Size(gHumanHelixStats)});
    case 24:
        return Range(-1, {Size(gHumanMortarStats)});
    case 25:
        return Range(-1, {Size(gHumanMoleTorpedoStats)});
    case 26:
        return Range(-1, {Size(gHumanFlameGunStats)});
    // The drone's mines read this level too, but their table is not listed; LevelIndex clamps the
    // level to that table when it is read.
    case 27:
        return Range(-1, {Size(gHumanMineLayerStats)});
    case 28:
        return Range(-1, {Size(gHumanAntimatterDiskStats)});
    case 29:
        return Range(-1, {Size(gHumanHiveMissileStats)});
    case 30:
        return Range(-1, {Size(gHumanBfmStats)});
    case 31:
        return Range(-1, {Size(gHumanAnvilDropStats)});
    default:
        return LevelRange{0, 0}; // entry 4: read by no look-up
    }
}

// The Imperium too may lack a group of units (-1): it is then offered neither their upgrade
// building nor their booster, and its grid citadels go without them.
LevelRange ImperiumLevelRange(int32_t entry) {
    switch (entry) {
    case 0:
        return Range(-1, {Size(gImperiumSoldierStats), Size(gImperiumInfantryStructureStats),
                          Size(gImperiumInfantryBoosterStats), Size(gImperiumSoldierMineStats)});
    case 1:
        return Range(-1, {Size(gImperiumTankStats), Size(gImperiumTankStructureStats),
                          Size(gImperiumTankBoosterStats)});
    case 2:
        return Range(
            -1, {Size(gImperiumAavStats), Size(gImperiumAavStructureStats), Size(gImperiumAavBoosterStats)});
    case 3:
        return Range(0, {Size(gImperiumAavMoleTorpedoStats)});
    case 5:
        return Range(-1, {Size(gImperiumBomberStats), Size(gImperiumBomberStructureStats),
                          Size(gImperiumBomberBoosterStats)});
    case 6:
        return Range(0, {Size(gImperiumBomberLaserStats)});
    case 7:
        // The count is a value of its own instead of the array's length. ImperiumUnitLookup uses
        // the same value for its row, which keeps the two in step.
        return Range(0, {gImperiumConvoyTruckLevels});
    case 8:
        return Range(0, {Size(gImperiumKind42Stats)});
    case 9:
        return Range(0, {Size(gImperiumTurretStats)});
    case 10:
        return Range(0, {Size(gImperiumLightTurretStats)});
    case 11:
        return Range(0, {Size(gImperiumHeavyTurretStats)});
    case 12:
        return Range(0, {Size(gImperiumSamSiteStats)});
    case 13:
        // Only the turret's own table limits this entry; the human sides add a laser table here.
        return Range(0, {Size(gImperiumCitadelTurretStats)});
    case 14:
        return Range(-1, {Size(gImperiumKsatBuildingStats)});
    case 15:
        return Range(-1, {Size(gImperiumPowerBuildingStats)});
    case 16:
        // The table is shared with the human sides, but the level is the Imperium's own.
        return Range(-1, {Size(gHumanWraithMineStats)});
    default:
        // Entry 4 and anything past 16 end here, so whatever level comes in is stored as 0.
        return LevelRange{0, 0};
    }
}

// Every range starts at 0, so the natives cannot lack a group: a level of -1 becomes 0 and reads
// the first row.
LevelRange NativeLevelRange(int32_t entry) {
    switch (entry) {
    case 0:
        // The soldiers, the building that makes them and their mines move together on this level.
        return Range(0, {Size(gNativeSoldierStats), Size(gNativeInfantryBuildingStats),
                         Size(gNativeSoldierMineStats)});
    case 1:
        return Range(0, {Size(gNativeTankStats), Size(gNativeTankBuildingStats)});
    case 2:
        return Range(0, {Size(gNativeAavStats), Size(gNativeAavBuildingStats)});
    case 3:
        return Range(0, {Size(gNativeAavMoleTorpedoStats)});
    case 5:
        return Range(0, {Size(gNativeBomberStats), Size(gNativeBombBuildingStats)});
    case 6:
        return Range(0, {Size(gNativeBomberLaserStats)});
    case 7:
        // A row count given as a value, the same one NativeUnitLookup uses for its convoy truck
        // row.
        return Range(0, {gNativeConvoyTruckLevels});
    case 9:
        return Range(0, {Size(gNativeTurretStats)});
    case 10:
        return Range(0, {Size(gNativeLightTurretStats)});
    case 11:
        return Range(0, {Size(gNativeHeavyTurretStats)});
    case 12:
        return Range(0, {Size(gNativeSamSiteStats)});
    default:
        return LevelRange{0, 0}; // entries 4 and 8
    }
}
