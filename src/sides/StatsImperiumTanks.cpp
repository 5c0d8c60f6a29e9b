#include "sides/StatFill.h"
#include "sides/StatsImperium.h"
#include "world/StatTables.h"

// The Imperium's tanks and their second weapon. Figures as stored (hit points, armour and damage in
// tenths); x leaves a level to take the level below. Names but no descriptions.

namespace {

constexpr int32_t x = kLeave;

// The main gun fires laser shots (the default shot kind) in bursts; nothing here is boosted, so a
// tank booster changes only the missile below. Levels 2 and 3 repeat the refire delay they would
// inherit anyway.
void FillTanks() {
    UnitStatRecord(&t)[5] = gImperiumTankStats;
    SetTitles(t, {"Burr", "Thorn", "Dirk", "Blade", "Hammer"});
    SetStatRow(t, kStatHitPoints, {1300, 1450, 1700, 1950, 2200});
    SetStatRow(t, kStatDamageReduction, {60, x, 80, x, 90});
    SetStatRow(t, kStatArmourLevel, {3});
    SetStatRow(t, kStatModel, {1, 4, 6, 8, 10});
    SetStatRow(t, kStatRefireDelay, {48, 40, 40, 40, 32});
    SetStatRow(t, kStatSpeed, {7, 8, x, 10});
    SetStatRow(t, kStatTraverseRate, {12, x, 16, x, 20});
    SetStatRow(t, kStatElevationRate, {6, x, 8, x, 10});
    SetStatRow(t, kStatPrice, {10});
    SetStatRow(t, kStatDamage, {120, 130, 140, 150, 160});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {80, x, 70});
    SetStatRow(t, kStatShotSpeed, {120, x, 140, x, 160});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {1});
}

// Missiles of shot kind 21. Unboosted tanks have no rounds; a boosted tank hits harder at every
// level but gets its single round at the first level only, since the boosted rounds of the higher
// levels come from their own unboosted value.
void FillTankMissiles() {
    WeaponStatRecord(&w)[5] = gImperiumTankMissileStats;
    SetStatRow(w, kWeaponDamage, {600});
    SetBoostedRow(w, kWeaponDamage, {650, 700, 750, 800, 850});
    SetStatRow(w, kWeaponRefireDelay, {32});
    SetStatRow(w, kWeaponLifetime, {220});
    SetStatRow(w, kWeaponSpeed, {270});
    SetStatRow(w, kWeaponAmmunition, {0});
    SetBoostedRow(w, kWeaponAmmunition, {1});
    SetStatRow(w, kWeaponExplosionType, {0});
    SetStatRow(w, kWeaponImpactSound, {1});
    SetStatRow(w, kWeaponBlastDamage, {0});
}

} // namespace

void FillImperiumTankTables() {
    FillTanks();
    FillTankMissiles();
}
