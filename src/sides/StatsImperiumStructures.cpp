#include "sides/StatFill.h"
#include "sides/StatsImperium.h"
#include "world/StatTables.h"

// The Imperium's citadel upgrades: killer-satellite dishes, energy buildings, unit buildings and
// boosters. Figures as stored (hit points, armour and damage in tenths); x leaves a level to take the
// level below. Nothing here is boosted and only the dishes and energy buildings have names.

namespace {

constexpr int32_t x = kLeave;

// Besides the dish itself the record carries the strike: stats 10 and 11 are its damage and class,
// 15, 17, 18 and 19 its blast. Stat 5 is the dish's charge and stat 12 the price of a strike, which
// the Imperium never pays. Level 1 repeats the strike price of level 0.
void FillKsatDishes() {
    UnitStatRecord(&t)[3] = gImperiumKsatBuildingStats;
    SetTitles(t, {"HAND OF THE EMPEROR", "HEART OF THE EMPEROR", "EYE OF THE EMPEROR"});
    SetStatRow(t, kStatHitPoints, {5000});
    SetStatRow(t, kStatDamageReduction, {60});
    SetStatRow(t, kStatArmourLevel, {8});
    SetStatRow(t, kStatModel, {1, 3, 5});
    SetStatRow(t, kStatSpeed, {1875});
    SetStatRow(t, kStatPrice, {600});
    SetStatRow(t, kStatDamage, {1500});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {150, 150, 200});
    SetStatRow(t, kStatExplosionType, {3});
    SetStatRow(t, kStatBlastDamage, {1000, 5000, 10000});
    SetStatRow(t, kStatBlastClass, {1});
    SetStatRow(t, kStatExplosionSize, {1000});
}

// Stat 5 is the power moved from the citadel's reserve to the side's credits at each draw.
void FillEnergyBuildings() {
    UnitStatRecord(&t)[3] = gImperiumPowerBuildingStats;
    SetTitles(t, {"MEGALITH 100", "MEGALITH 200", "MEGALITH 300"});
    SetStatRow(t, kStatHitPoints, {5000});
    SetStatRow(t, kStatDamageReduction, {60});
    SetStatRow(t, kStatArmourLevel, {8});
    SetStatRow(t, kStatModel, {1});
    SetStatRow(t, kStatSpeed, {4, 6, 8});
    SetStatRow(t, kStatPrice, {300});
}

// All eight share hit points and armour level; odd models are the Imperium's.
void FillUpgradeHull(UnitStatRecord (&t)[5]) {
    SetStatRow(t, kStatHitPoints, {5000, 6000, 7500, 9500, 12500});
    SetStatRow(t, kStatArmourLevel, {8});
}

// Stat 5 of a unit building is its delivery recharge period in ticks.
void FillUnitBuilding(UnitStatRecord (&t)[5], int32_t recharge, int32_t price) {
    FillUpgradeHull(t);
    SetStatRow(t, kStatDamageReduction, {60, 60, x, 70});
    SetStatRow(t, kStatModel, {1, 3, 5, 7, 9});
    SetStatRow(t, kStatSpeed, {recharge});
    SetStatRow(t, kStatPrice, {price});
}

// Levels 1 and 2 are armoured less than level 0.
void FillBooster(UnitStatRecord (&t)[5], int32_t firstReduction, int32_t price) {
    FillUpgradeHull(t);
    SetStatRow(t, kStatDamageReduction, {firstReduction, 50, x, 60});
    SetStatRow(t, kStatModel, {1});
    SetStatRow(t, kStatPrice, {price});
}

} // namespace

void FillImperiumStructureTables() {
    FillKsatDishes();
    FillEnergyBuildings();
    FillBooster(gImperiumInfantryBoosterStats, 40, 300);
    FillBooster(gImperiumTankBoosterStats, 60, 400);
    FillBooster(gImperiumAavBoosterStats, 60, 500);
    FillBooster(gImperiumBomberBoosterStats, 60, 400);
    FillUnitBuilding(gImperiumInfantryStructureStats, 312, 50);
    FillUnitBuilding(gImperiumAavStructureStats, 781, 200);
    FillUnitBuilding(gImperiumTankStructureStats, 625, 200);
    FillUnitBuilding(gImperiumBomberStructureStats, 1406, 240);
}
