/*
 * Fills the global stat tables for the human side's buildings: four upgrade buildings, their four
 * boosters, the power buildings and the KSAT buildings. The first two groups are alike enough to
 * share a helper each, with the differing figures passed in by the entry function. Power and KSAT
 * buildings have helpers of their own, since they have fewer levels and carry titles and
 * descriptions. Unit stat slots are reused here, so a slot's name does not always tell what it
 * holds for a building.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// Figures as stored (hit points in tenths); x leaves a level to take the level below. Stat 5 is
// the recharge period of a call-in building, the credits per 30 ticks of a power building and the
// charge a KSAT building needs. The upgrade buildings and boosters have no names or descriptions.

namespace {

constexpr int32_t x = kLeave;

void FillUpgradeBuilding(UnitStatRecord (&t)[5], int32_t armour, int32_t recharge, int32_t price) {
    SetStatRow(t, kStatHitPoints, {5000, 6000, 7500, 9500, 12500});
    SetStatRow(t, kStatDamageReduction, {60, 70, x, 80});
    SetStatRow(t, kStatModel, {0, 2, 4, 6, 8});
    // The caller may pass kLeave. The row then holds nothing but the marker, and the armour level
    // stays at the table's default.
    SetStatRow(t, kStatArmourLevel, {armour});
    // The speed slot, which a building has no use for as movement, takes the recharge period.
    SetStatRow(t, kStatSpeed, {recharge});
    SetStatRow(t, kStatPrice, {price});
}

void FillBooster(UnitStatRecord (&t)[5], int32_t firstHitPoints, int32_t recharge, int32_t price) {
    // Only the first level varies between boosters. From the second on, the figures equal those of
    // the upgrade buildings, 600 to 1250 points.
    SetStatRow(t, kStatHitPoints, {firstHitPoints, 6000, 7500, 9500, 12500});
    SetStatRow(t, kStatDamageReduction, {40, 50, x, 60});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatArmourLevel, {8});
    SetStatRow(t, kStatSpeed, {recharge});
    SetStatRow(t, kStatPrice, {price});
}

void FillPowerBuildings() {
    // Four levels here, not five, and the array bound has to agree with the table's declaration.
    UnitStatRecord(&t)[4] = gHumanPowerBuildingStats;
    SetTitles(t, {"210 tHz", "270 tHz", "330 tHz", "390 tHz"});
    SetDescriptions(t,
                    {"Capable of tapping only the most obvious sources of residual power.",
                     "Slightly better rate of power flow than the 210 tHz Model, this model reduces the time "
                     "needed to reduce a power source to zero.",
                     "This Power building is quite effective for fast power production.",
                     "The creme de la creme of Power Buildings, the 390 tHz Model produces power "
                     "one-and-a-half times as rapidly as the 210 tHz Model."});
    SetStatRow(t, kStatHitPoints, {5000});
    SetStatRow(t, kStatDamageReduction, {60});
    SetStatRow(t, kStatArmourLevel, {8});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatPrice, {100});
    // Credits per 30 ticks, in step with the titles at one credit for each 30 tHz: 210 gives 7,
    // 270 gives 9, 330 gives 11 and 390 gives 13.
    SetStatRow(t, kStatSpeed, {7, 9, 11, 13});
    SetStatRow(t, kStatLevelPrice, {0, 8, 14, 24});
}

// Stats 10 to 12 are the strike's damage, damage row and price.
void FillKsatBuildings() {
    UnitStatRecord(&t)[3] = gHumanKsatBuildingStats;
    SetTitles(t, {"PEACEKEEPER", "WARMONGER", "PUNISHER"});
    SetDescriptions(
        t,
        {"The PeaceKeeper employs a garnet focusing crystal that causes damage with rays produced and "
         "magnified in the near-infrared spectrum. Each shot costs 900 units of power.",
         "The Warmonger\x92s beryllium focusing crystal allows a tighter beam of coherent energy (produced "
         "in "
         "the near-ultraviolet region of the energy spectrum) that causes more severe damage. Cost per use "
         "is, again, 600 units of power.",
         "The ultimate KSAT building, the Punisher uses a trio of focusing crystals (sapphire, emerald, and "
         "aquamarine) within a plasma matrix to produce the most destructive power currently available. 600 "
         "units of power is required for each use."});
    SetStatRow(t, kStatHitPoints, {2500});
    SetStatRow(t, kStatDamageReduction, {30});
    SetStatRow(t, kStatArmourLevel, {8});
    SetStatRow(t, kStatModel, {0, 2, 4});
    SetStatRow(t, kStatSpeed, {2812});
    SetStatRow(t, kStatPrice, {600});
    SetStatRow(t, kStatDamage, {900, 3000, 8000});
    SetStatRow(t, kStatDamageClass, {1});
    // Going by the order in the note above, this slot holds the price of a strike and not a
    // duration.
    SetStatRow(t, kStatShotLifetime, {900});
    SetStatRow(t, kStatExplosionType, {3});
    SetStatRow(t, kStatBlastDamage, {1500, 1500, 2000});
    SetStatRow(t, kStatBlastClass, {1});
    SetStatRow(t, kStatExplosionSize, {1000});
    SetStatRow(t, kStatLevelPrice, {18, 36, 72});
}

} // namespace

// Passes the figures that set the buildings apart. The tank, AAV and bomber boosters have the same
// recharge as their upgrade buildings, 906, 781 and 1031, so a change to one of a pair ends that
// match. Infantry differs, with 312 for the building and 750 for the booster.
void FillHumanStructureTables() {
    // The infantry building leaves its armour level to the default.
    //                                              armour  recharge  price
    FillUpgradeBuilding(gHumanInfantryStructureStats, kLeave, 312, 50);
    FillUpgradeBuilding(gHumanTankStructureStats, 8, 906, 200);
    FillUpgradeBuilding(gHumanAavStructureStats, 8, 781, 200);
    FillUpgradeBuilding(gHumanBomberStructureStats, 8, 1031, 240);
    //                                     first hit points  recharge  price
    FillBooster(gHumanInfantryBoosterStats, 5000, 750, 700);
    FillBooster(gHumanTankBoosterStats, 5000, 906, 800);
    // Starts lower than the other boosters, at 300 points, and doubles to 600 at the second level.
    FillBooster(gHumanAavBoosterStats, 3000, 781, 1200);
    FillBooster(gHumanBomberBoosterStats, 5000, 1031, 700);
    FillPowerBuildings();
    FillKsatBuildings();
}
