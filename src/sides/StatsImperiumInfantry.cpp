#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// The Imperium's soldiers, their satchel charge and missile, and its first turret line. Figures as
// stored (hit points and damage in tenths); x leaves a level to take the level below. The unit
// records have names and no descriptions; the weapon records have neither.

namespace {

constexpr int32_t x = kLeave;

void FillSoldiers() {
    UnitStatRecord(&t)[5] = gImperiumSoldierStats;
    SetTitles(t, {"Tyros", "Initiates", "Blackguards", "Shock Troops", "Death Squad"});
    SetStatRow(t, kStatHitPoints, {120, x, 140, 160});
    SetStatRow(t, kStatDamageReduction, {0, 30, 40, 50, 60});
    SetStatRow(t, kStatArmourLevel, {1, x, 2});
    SetStatRow(t, kStatRefireDelay, {17, 16, x, 16, 16});
    SetStatRow(t, kStatSpeed, {18, x, 20, x, 22});
    SetStatRow(t, kStatPrice, {4});
    SetStatRow(t, kStatDamage, {90, 100, 110, x, 120});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {50, x, 50, x, 50});
    SetStatRow(t, kStatShotSpeed, {128, x, 160, x, 180});
    SetStatRow(t, kStatShotModel, {1});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {1});
}

void FillSatchelCharges() {
    WeaponStatRecord(&w)[5] = gImperiumSoldierMineStats;
    SetStatRow(w, kWeaponDamage, {0});
    SetStatRow(w, kWeaponRefireDelay, {0});
    SetStatRow(w, kWeaponDamageClass, {4});
    SetStatRow(w, kWeaponLifetime, {200});
    SetStatRow(w, kWeaponExplosionType, {3});
    SetStatRow(w, kWeaponImpactSound, {16});
    SetStatRow(w, kWeaponBlastDamage, {600, 650, 700, 750, 800});
    SetBoostedRow(w, kWeaponBlastDamage, {700, 750, 800, 850, 900});
    SetStatRow(w, kWeaponBlastClass, {4});
    SetStatRow(w, kWeaponExplosionSize, {1500});
}

// Unboosted soldiers carry no missile; a boosted one gets one round at every level.
void FillMissiles() {
    WeaponStatRecord(&w)[5] = gImperiumSoldierMissileStats;
    SetStatRow(w, kWeaponDamage, {300});
    SetBoostedRow(w, kWeaponDamage, {350, 400, 450, 500, 550});
    SetStatRow(w, kWeaponRefireDelay, {32});
    SetStatRow(w, kWeaponLifetime, {220});
    SetStatRow(w, kWeaponSpeed, {270});
    SetStatRow(w, kWeaponAmmunition, {0});
    SetBoostedRow(w, kWeaponAmmunition, {1, 1, 1, 1, 1});
    SetStatRow(w, kWeaponExplosionType, {0});
    SetStatRow(w, kWeaponImpactSound, {1});
    SetStatRow(w, kWeaponBlastDamage, {0});
}

void FillTurrets() {
    UnitStatRecord(&t)[3] = gImperiumTurretStats;
    SetTitles(t, {"CROSSBOW", "ENFILADE", "FUSILLADE"});
    SetStatRow(t, kStatHitPoints, {750, 1000, 1400});
    SetStatRow(t, kStatDamageReduction, {30, 50, 70});
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatModel, {1});
    SetStatRow(t, kStatRefireDelay, {24, 20, 16});
    SetStatRow(t, 6, {12, 12, 16}); // gun yaw rate
    SetStatRow(t, kStatPrice, {25});
    SetStatRow(t, kStatDamage, {100, 120, 140});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {80, 75, 70});
    SetStatRow(t, kStatShotSpeed, {128, 140, 160});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {1});
}

} // namespace

void FillImperiumInfantryTables() {
    FillSoldiers();
    FillSatchelCharges();
    FillMissiles();
    FillTurrets();
}
