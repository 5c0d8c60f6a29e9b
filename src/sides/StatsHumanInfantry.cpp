/*
 * Fills the global stat tables for the human side's soldiers and tanks, together with the satchel
 * charge and the missiles they carry. The main laser or gun of a unit is part of its unit table,
 * and the extra weapons have weapon tables. Soldier and tank missiles share one helper, which
 * receives the table and its damage figures from the entry function, so an edit to its common rows
 * changes both missiles.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.

namespace {

// Stands for a level that is not given. In the first position there is no level below to take
// from, so rows that begin a scale start with a real figure, even when it is 0.
constexpr int32_t x = kLeave;

void FillSoldiers() {
    UnitStatRecord(&t)[5] = gHumanSoldierStats;
    SetTitles(t, {"RECRUITS", "GREEN UNITS", "GENERAL INFANTRY", "VETERANS", "ELITE GUARD"});
    SetDescriptions(
        t,
        {"Armed with a Mark I laser rifle, a satchel charge, and an CuproSteel ablative flak jacket, "
         "Recruits "
         "are your basic cannon fodder.",
         "Slightly better trained than Recruits, Green Units are equipped with Mark II lasers, which have a "
         "slightly better rate of fire and damage potential. They also carry a satchel charge and wear the "
         "CuproSteel flak jacket.",
         "Better training gives the General Infantry unit greater mobility under fire. They carry the Mark "
         "II "
         "laser, a satchel charge, and NuChrome reflective full-body armor.",
         "Their training over, Veterans have earned their stripes on the killing fields. They come armed "
         "with "
         "the Mark III laser, making them more useful against Tanks in the Tech Level 1 class. Again, a "
         "satchel charge and NuChrome reflective full-body armor is standard issue.",
         "These troops have learned battlefield tactics from the best, and so have the greatest mobility of "
         "any Soldier class. Not only do they carry the Mark III laser, they also sport GammaSteel full-body "
         "battle armor."});
    // Soldiers have a single hit point figure, 12 points. What makes higher levels tougher is the
    // damage reduction, 0, 0, 20, 20, 40, and the armour level, which goes from 1 to 2 at the
    // third.
    SetStatRow(t, kStatHitPoints, {120});
    SetStatRow(t, kStatDamageReduction, {0, x, 20, x, 40});
    SetStatRow(t, kStatArmourLevel, {1, x, 2});
    SetStatRow(t, kStatRefireDelay, {16, 16, x, 16});
    SetStatRow(t, kStatSpeed, {18, x, 20, x, 22});
    SetStatRow(t, kStatPrice, {40, 50, 60, 70, 80});
    // Follows the rifles named in the descriptions: 90 for the Mark I, 110 for the Mark II at the
    // second and third levels, 140 for the Mark III from the fourth.
    SetStatRow(t, kStatDamage, {90, 110, x, 140});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {50});
    SetStatRow(t, kStatShotSpeed, {150});
    SetStatRow(t, kStatShotModel, {1});
    SetStatRow(t, kStatBlastClass, {1});
    SetStatRow(t, kStatLevelPrice, {1, 4, 8, 16, 23});
}

void FillTanks() {
    UnitStatRecord(&t)[5] = gHumanTankStats;
    SetTitles(t, {"WILDCAT", "HYENA", "CHEETAH", "LEOPARD", "PUMA"});
    SetDescriptions(
        t,
        {"The Wildcat is extremely effective against Imperium and Native Forces Soldier units, as well as "
         "being moderately effective against other Tanks. It has very little in the way of firepower, "
         "horsepower, or armor. It is armed with a 100 kilocycle laser cannon.",
         "The only noticeable difference between the Wildcat and the Hyena is the Hyena's durability. Its "
         "armor is ten-ply Asbesteel and NuChrome reinforced ablative armor; lighter weight than the "
         "Wildcat's armor, this somewhat increases the maximum speed of the Hyena.",
         "The Cheetah is aptly named; its increase in mobility over the Hyena and Wildcat is quite "
         "noticeable. This is due mainly to the Cheetah's advanced CarbonWeave composite armor. It comes "
         "equipped with a 120 kilocycle main gun.",
         "The leopard takes a speed hit due to its heavy QuadRhod rhodium electroplate armor, but this is "
         "more "
         "than made up for by its incredible durability. Coupled to the Leopard is a 140 kilocycle laser "
         "cannon.",
         "The Puma's armor is further enhanced by a dynamic repair ability that utilizes mist electroplating "
         "as an onboard system. Though this system is not 100% efficient (the armor that has been lost "
         "cannot "
         "be replaced), it is extremely fast and reliable. The 140 kilocycle laser cannon remains "
         "standard."});
    SetStatRow(t, kStatHitPoints, {1500, 1700, 1900, 2000, 2100});
    SetStatRow(t, kStatDamageReduction, {50, x, 60, x, 70});
    SetStatRow(t, kStatArmourLevel, {3});
    SetStatRow(t, kStatModel, {0, 3, 5, 7, 9});
    SetStatRow(t, kStatRefireDelay, {48});
    // The plain delay is a flat 48, so a boost is what speeds up the gun: 40 from the second
    // level. The x names no boosted figure for the first.
    SetBoostedRow(t, kStatRefireDelay, {x, 40});
    // Not a rising scale: 6, 6, 11, then down to 9, which matches the speed the Leopard's
    // description says it loses to heavy armour.
    SetStatRow(t, kStatSpeed, {6, x, 11, 9});
    SetStatRow(t, 6, {12, x, 16, x, 20}); // turret traverse rate
    // Kept at half the traverse rate at every level: 6, 6, 8, 8, 10 against 12, 12, 16, 16, 20.
    // Both slots are numbered because bombers use them for flares and bombs.
    SetStatRow(t, 7, {6, x, 8, x, 10});   // gun elevation rate
    // Price does not climb with level either: 125, 125, 110, 100, 110. The cost of better tanks
    // shows in the level price row, which rises from 1 to 35.
    SetStatRow(t, kStatPrice, {125, x, 110, 100, 110});
    SetStatRow(t, kStatDamage, {200, x, 240, 270});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {80, x, 70});
    // Changes at the same level as the lifetime above: from the third level the shot is faster,
    // 140 for 120, but lives 70 instead of 80. Weigh the two rows together when altering either.
    SetStatRow(t, kStatShotSpeed, {120, x, 140});
    SetStatRow(t, kStatBlastClass, {1});
    SetStatRow(t, kStatLevelPrice, {1, 7, 11, 22, 35});
}

// The satchel charge deals only its blast; its fuse is the shot lifetime.
void FillSatchelCharges() {
    WeaponStatRecord(&w)[5] = gHumanSoldierMineStats;
    // An explicit 0 keeps direct damage out, leaving the blast rows below to carry the whole
    // effect.
    SetStatRow(w, kWeaponDamage, {0});
    SetStatRow(w, kWeaponRefireDelay, {0});
    SetStatRow(w, kWeaponDamageClass, {4});
    SetStatRow(w, kWeaponLifetime, {200});
    SetStatRow(w, kWeaponExplosionType, {3});
    SetStatRow(w, kWeaponImpactSound, {16});
    SetStatRow(w, kWeaponBlastDamage, {450, 500, 550, 600, 650});
    // Each boosted figure is 100 above the plain one, which is worth two levels: a boosted first
    // level has 550, the plain figure of the third.
    SetBoostedRow(w, kWeaponBlastDamage, {550, 600, 650, 700, 750});
    SetStatRow(w, kWeaponBlastClass, {4});
    SetStatRow(w, kWeaponExplosionSize, {1500});
}

// Soldiers and tanks carry one missile only when boosted at the first level: plain ammunition is 0.
void FillMissile(WeaponStatRecord (&w)[5], std::initializer_list<int32_t> damage,
                 std::initializer_list<int32_t> boostedDamage) {
    // Damage is the part that differs between the two missiles, so it comes from the caller. The
    // rows after the boosted one are common to both.
    SetStatRow(w, kWeaponDamage, damage);
    SetBoostedRow(w, kWeaponDamage, boostedDamage);
    SetStatRow(w, kWeaponRefireDelay, {32});
    SetStatRow(w, kWeaponLifetime, {220});
    SetStatRow(w, kWeaponSpeed, {270});
    SetStatRow(w, kWeaponAmmunition, {0});
    SetBoostedRow(w, kWeaponAmmunition, {1});
    SetStatRow(w, kWeaponExplosionType, {0});
    SetStatRow(w, kWeaponImpactSound, {1});
    // With no blast damage the missile counts by its direct hit, the reverse of the satchel
    // charge.
    SetStatRow(w, kWeaponBlastDamage, {0});
}

} // namespace

// Gives the shared missile helper its figures. Soldiers get 250 plain and 300 to 500 boosted,
// tanks 0 plain and 800 to 1000 boosted, so a boosted tank missile does 80 to 100 points. The
// helpers are local, and a new one has to be called from here.
void FillHumanInfantryTables() {
    FillSoldiers();
    FillTanks();
    FillSatchelCharges();
    FillMissile(gHumanSoldierMissileStats, {250}, {300, 350, 400, 450, 500});
    FillMissile(gHumanTankMissileStats, {0}, {800, 850, 900, 950, 1000});
}
