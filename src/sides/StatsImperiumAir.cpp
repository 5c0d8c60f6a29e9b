#include "sides/StatFill.h"
#include "sides/StatsImperium.h"
#include "world/StatTables.h"

// The Imperium's AAVs and bombers and their extra weapons. Figures as stored (hit points, armour and
// damage in tenths); x leaves a level to take the level below. The aircraft have names but no
// descriptions; the weapons have neither.

namespace {

constexpr int32_t x = kLeave;
constexpr int kStatFlares = 6;
constexpr int kStatBombs = 7;

// Missile launchers (shot kind 6) fired in pairs. Level 1 repeats the lifetime and level 2 the armour
// level that they would inherit anyway.
void FillAavs() {
    UnitStatRecord(&t)[5] = gImperiumAavStats;
    SetTitles(t, {"Pigeon", "Raven", "Falcon", "Raptor", "Terror Bird"});
    SetStatRow(t, kStatHitPoints, {1100, 1200, 1300, 1400, 1500});
    SetStatRow(t, kStatDamageReduction, {40});
    SetStatRow(t, kStatArmourLevel, {5, x, 5});
    SetStatRow(t, kStatModel, {1, 4, 6, 8, 10});
    SetStatRow(t, kStatRefireDelay, {35, 33, 31, 29, 27});
    SetStatRow(t, kStatSpeed, {115, x, 120, x, 125});
    SetStatRow(t, kStatPrice, {60, 70, 80, 90, 100});
    SetStatRow(t, kStatShotKind, {6});
    SetStatRow(t, kStatDamage, {100, 110, 120, 130, 140});
    SetStatRow(t, kStatDamageClass, {12});
    SetStatRow(t, kStatShotLifetime, {128, 128});
    SetStatRow(t, kStatShotSpeed, {165, 175, 185, 195, 215});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {12});
}

// A mount is made only for a damage above 0, so unboosted AAVs never carry the mole torpedo and get
// the laser from level 2 on; a boosted AAV has both at every level.
void FillAavWeapons() {
    WeaponStatRecord(&mole)[5] = gImperiumAavMoleTorpedoStats;
    SetStatRow(mole, kWeaponDamage, {0, 0, 0, 0, 0});
    SetBoostedRow(mole, kWeaponDamage, {200, 300, 400, 500, 600});
    SetStatRow(mole, kWeaponRefireDelay, {1280});
    SetStatRow(mole, kWeaponDamageClass, {7});
    SetStatRow(mole, kWeaponLifetime, {80});
    SetStatRow(mole, kWeaponSpeed, {100});
    SetStatRow(mole, kWeaponAmmunition, {0});
    SetBoostedRow(mole, kWeaponAmmunition, {1, 1, 1, 1, 1});
    SetStatRow(mole, kWeaponExplosionType, {0});
    SetStatRow(mole, kWeaponImpactSound, {1});
    SetStatRow(mole, kWeaponBlastClass, {7});
    SetStatRow(mole, kWeaponExplosionSize, {1000});

    // The boosted laser of level 1 is weaker than that of level 0.
    WeaponStatRecord(&laser)[5] = gImperiumAavLaserStats;
    SetStatRow(laser, kWeaponDamage, {0, 0, 80, 120, 160});
    SetBoostedRow(laser, kWeaponDamage, {150, 80, 120, 160, 200});
    SetStatRow(laser, kWeaponRefireDelay, {4});
    SetStatRow(laser, kWeaponDamageClass, {1});
    SetStatRow(laser, kWeaponLifetime, {200});
    SetStatRow(laser, kWeaponSpeed, {360});
    SetStatRow(laser, kWeaponModel, {1});
}

// Bombs (kind 4) and flares (kind 14) share the model of stat 14, and stat 19 is the bombs' blast
// radius. Price and blast do not rise with every level.
void FillBombers() {
    UnitStatRecord(&t)[5] = gImperiumBomberStats;
    SetTitles(t, {"Ash Loon", "Steel Galewind", "Bear X-MO", "Iron Shrike", "Night Condor"});
    SetStatRow(t, kStatHitPoints, {700, 800, 900, 1000, 1100});
    SetStatRow(t, kStatArmourLevel, {5, x, 6});
    SetStatRow(t, kStatModel, {1, 4, 6, 8, 10});
    SetStatRow(t, kStatSpeed, {75, 80, 85, 90, 95});
    SetStatRow(t, kStatFlares, {0, 2, 4, 6, 8});
    SetStatRow(t, kStatBombs, {2, 2, 3, 4, 5});
    SetStatRow(t, kStatPrice, {120, 130, 200, 150, 160});
    SetStatRow(t, kStatDamageClass, {10});
    SetStatRow(t, kStatShotModel, {0});
    SetStatRow(t, kStatExplosionType, {3});
    SetStatRow(t, kStatBlastDamage, {1500, 1750, 3000, 2250, 2500});
    SetStatRow(t, kStatBlastClass, {10});
    SetStatRow(t, kStatExplosionSize, {1500});
}

// Only a boosted bomber has a gun.
void FillBomberLasers() {
    WeaponStatRecord(&w)[5] = gImperiumBomberLaserStats;
    SetStatRow(w, kWeaponDamage, {0});
    SetBoostedRow(w, kWeaponDamage, {100, 150, 200, 250, 300});
    SetStatRow(w, kWeaponRefireDelay, {5});
    SetStatRow(w, kWeaponDamageClass, {1});
    SetStatRow(w, kWeaponLifetime, {200});
    SetStatRow(w, kWeaponSpeed, {360});
    SetStatRow(w, kWeaponModel, {0});
}

} // namespace

void FillImperiumAirTables() {
    FillAavs();
    FillAavWeapons();
    FillBombers();
    FillBomberLasers();
}
