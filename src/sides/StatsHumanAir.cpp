/*
 * Fills the global stat tables for the human side's aircraft, its convoy trucks and the secondary
 * weapons of the aircraft. One entry function runs a local helper per table, and each helper binds
 * a reference to its table and writes it a stat at a time, across the levels. Plain rows hold the
 * ordinary figures and boosted rows those of a boosted unit. A craft's missile or bomb is
 * described in its unit table, while torpedoes and lasers have weapon tables, so a change to one
 * craft's armament may touch two helpers.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.

namespace {

// One letter keeps the rows short enough to read as columns. It is a marker and not a figure: a
// real zero has to be written as 0.
constexpr int32_t x = kLeave;

void FillAavs() {
    // A reference to the whole array, not a copy, so the rows below land in the global table. The
    // bound of 5 is part of the type, and a table with another number of levels would not compile
    // here.
    UnitStatRecord(&t)[5] = gHumanAavStats;
    SetTitles(t, {"SPARROW", "CROW", "HAWK", "CONDOR", "EAGLE"});
    SetDescriptions(
        t,
        {"The Sparrow is the most basic of aerial assault platforms. Moderate speed combined with minimal "
         "firepower help make the Sparrow, at best, a decent bomber-hunter, and, at worst, a distraction. It "
         "is equipped with a Grenadier missile system. A boosted Sparrow carries a single Mole Torpedo.",
         "The Crow, though still a low-tech craft, nevertheless seems to be a quantum leap over the Sparrow. "
         "A more powerful engine increases the speed, while 3-mm CuproSteel plating adds to the Crow's "
         "durability. The Grenadier missile launcher remains stock. Boosted Crows receive a Mole Torpedo and "
         "a 100 kilocycle laser.",
         "The Hawk sports  Pilum missiles and a 100 kilocycle laser cannon as standard equipment. In "
         "addition, "
         "the Hawk also carries double cross-ply layers of 3-mm CuproSteel armor, reducing the damage it "
         "takes from small arms fire. Boosted Hawk receive a Mole Torpedo and 120 kilocycle laser cannon.",
         "The Puma's D-M-E armor repair system has been modified for the Condor. The weapons have been "
         "upgraded to include a 120 kilocycle laser cannon. You'll notice a marked increase in speed between "
         "the Hawk and the Condor. A boosted Condor carries a Mole Torpedo and 160 kilocycle laser cannon.",
         "A T-M-E and triple cross-ply 3-mm CuproSteel armor increases the durability of the Eagle even "
         "further. Although the cannon remains at the 140 kilocycle level, an Attila missile system replaces "
         "the Condor's pilums. Boosted Eagles get a Mole Torpedo and 160 kilocycle laser cannon."});
    // Resolves to 1000, 1250, 1250, 1450, 1600, that is 100 to 160 hit points once the tenths are
    // taken off.
    SetStatRow(t, kStatHitPoints, {1000, 1250, x, 1450, 1600});
    SetStatRow(t, kStatDamageReduction, {40, x, x, 70});
    // Boosting at the second level gives 70 at once, where the plain row still has 40 and reaches
    // 70 at the fourth level. The first entry is x, so this row names no boosted figure for the
    // first level.
    SetBoostedRow(t, kStatDamageReduction, {x, 70});
    SetStatRow(t, kStatArmourLevel, {5, x, 5});
    SetStatRow(t, kStatModel, {0, 3, 5, 7, 9});
    SetStatRow(t, kStatRefireDelay, {45, x, 42});
    // At the second level a boost cuts the delay from the plain 45 to 31, well under the 42 that
    // the plain row reaches at the third.
    SetBoostedRow(t, kStatRefireDelay, {x, 31});
    SetStatRow(t, kStatSpeed, {110, 115, x, 120, 125});
    SetStatRow(t, kStatPrice, {60, 60, 60, 60, 85});
    SetStatRow(t, kStatShotKind, {6});
    // Reads as 100, 100, 150, 150, 170, so the missile gains damage at the third and fifth levels
    // and a hit goes from 10 points to 17.
    SetStatRow(t, kStatDamage, {100, x, 150, x, 170});
    SetStatRow(t, kStatDamageClass, {12});
    SetStatRow(t, kStatShotLifetime, {128, 128});
    // The top level goes down, from 225 to 190: its missile hits hardest but flies slowest. Keep
    // the three x entries, since they hold 225 up to the fourth level.
    SetStatRow(t, kStatShotSpeed, {225, x, x, x, 190});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {12});
    SetStatRow(t, kStatLevelPrice, {1, 5, 10, 18, 26});
}

// Stat 6 is the flares carried, stat 7 the bombs; stats 14 to 19 describe the bomb.
void FillBombers() {
    UnitStatRecord(&t)[5] = gHumanBomberStats;
    SetTitles(t, {"LR-12", "LR-18", "LR-23", "LR-40", "LR-51"});
    SetDescriptions(
        t,
        {"The LR-12 almost seems to crawl across the sky, but its pinpoint accuracy with its payload of "
         "three "
         "Atlas-class bombs can bring a chill to the hearts of the enemy. Its airframe is sheathed in 1-mm "
         "CuproSteel armor. Boosted LR-12s receive a 40 kilocycle anti-AAV laser.",
         "An increase in speed is the LR-18's biggest asset over the LR-12, although the newer high-yield "
         "Titan-class bomb payload certainly doesn't hurt. A 40 kilocycle anti-AAV laser cannon is mounted "
         "on "
         "boosted LR-18s.",
         "3-mm CuproSteel armor covers a titanium-alloy airframe, resulting in a higher durability rate for "
         "the LR-23. The LR-23 can only support a deliverable payload of two Atlas-class bombs. Also "
         "standard "
         "are two countermeasures flares for deceiving heat-seeking missiles. Boosting LR-23s gives them a "
         "40 "
         "kilocycle anti-AAV laser cannon.",
         "The LR-40 over-torqued engines serve it well. Not only is is faster than its predecessors, it can "
         "also carry a larger payload of 5 Atlas-class bombs. Standard equipment found on the LR-40 are two "
         "countermeasures flares and a 40 kilocycle anti-AAV laser cannon. LR-40s that are boosted gain the "
         "benefit of a 100-kilocycle anti-AAV laser cannon.",
         "The undisputed heavyweight champion of the world. The LR-51's stock in trade includes a payload of "
         "5 Armageddon-class bombs, triple cross-ply 9-mm CuproSteel armor, two countermeasures flares and "
         "twin 60 kilocycle anti-AAV laser cannons. Boosting an LR-51, though it seems somewhat unnecessary, "
         "will add a 100 kilocycle anti-AAV laser cannon."});
    SetStatRow(t, kStatHitPoints, {700, x, 900});
    // No level lies below the first, so the two leading x entries keep what the table already
    // holds. The first figure written is the 20 at the third level.
    SetStatRow(t, kStatDamageReduction, {x, x, 20});
    SetStatRow(t, kStatArmourLevel, {5, x, 6});
    SetStatRow(t, kStatModel, {0, 3, 5, 7, 9});
    SetStatRow(t, kStatSpeed, {80, 90, x, 95});
    // Slots 6 and 7 are given by number because their meaning depends on the unit: the human tanks
    // keep turret and gun rates in the same two. The leading 0 is a real figure, giving 0, 0, 2,
    // 2, 2.
    SetStatRow(t, 6, {0, x, 2, 2, 2}); // flares
    SetStatRow(t, 7, {3, 3, 3, 5, 5}); // bombs
    SetStatRow(t, kStatPrice, {60, x, x, 110, 130});
    SetStatRow(t, kStatDamageClass, {10});
    SetStatRow(t, kStatShotModel, {0});
    SetStatRow(t, kStatExplosionType, {3});
    // The bomb's damage is entered as blast, and this table sets no direct damage row. The levels
    // come to 1500, 1750, 1750, 1750, 2500, or 150 to 250 points.
    SetStatRow(t, kStatBlastDamage, {1500, 1750, x, x, 2500});
    SetStatRow(t, kStatBlastClass, {10});
    SetStatRow(t, kStatExplosionSize, {1500});
    SetStatRow(t, kStatLevelPrice, {1, 7, 18, 17, 25});
}

void FillConvoyTrucks() {
    UnitStatRecord(&t)[5] = gHumanConvoyTruckStats;
    // The fifth level of this table is a different unit under its own title, which is why the
    // model and speed rows also change there. The three levels between have no title.
    SetTitles(t, {"Convoy Truck", nullptr, nullptr, nullptr, "Friendly Wraith"});
    SetDescriptions(t, {"Carries Supplies."});
    SetStatRow(t, kStatHitPoints, {1450, 2900});
    SetStatRow(t, kStatDamageReduction, {60});
    SetStatRow(t, kStatArmourLevel, {3});
    SetStatRow(t, kStatModel, {0, 1, 2, 2, 3});
    SetStatRow(t, kStatRefireDelay, {35});
    SetBoostedRow(t, kStatRefireDelay, {32});
    // The trucks stay at 11 through the fourth level, and the 27 belongs to the fifth-level unit
    // alone.
    SetStatRow(t, kStatSpeed, {11, 11, x, x, 27});
    SetStatRow(t, kStatPrice, {60});
    SetStatRow(t, kStatLevelPrice, {1});
}

// Plain damage 0 at every level: only a boosted AAV carries the torpedo.
void FillAavMoleTorpedoes() {
    WeaponStatRecord(&w)[5] = gHumanAavMoleTorpedoStats;
    SetStatRow(w, kWeaponDamage, {0, 0, 0, 0, 0});
    // Rises by 100 a level, from 20 points to 60. Every level is spelled out, as in the plain row
    // of zeros above.
    SetBoostedRow(w, kWeaponDamage, {200, 300, 400, 500, 600});
    SetStatRow(w, kWeaponRefireDelay, {1280});
    SetStatRow(w, kWeaponDamageClass, {7});
    SetStatRow(w, kWeaponLifetime, {80});
    SetStatRow(w, kWeaponSpeed, {100});
    SetStatRow(w, kWeaponAmmunition, {0});
    // Works together with the damage rows: a plain craft has no round and no damage, a boosted one
    // gets a single round. Giving plain craft a torpedo means changing both pairs of rows.
    SetBoostedRow(w, kWeaponAmmunition, {1});
    SetStatRow(w, kWeaponExplosionType, {0});
    SetStatRow(w, kWeaponImpactSound, {1});
    SetStatRow(w, kWeaponBlastClass, {7});
    SetStatRow(w, kWeaponExplosionSize, {1000});
}

void FillAavLasers() {
    WeaponStatRecord(&w)[5] = gHumanAavLaserStats;
    SetStatRow(w, kWeaponDamage, {0, x, 0, 100, 150});
    // From the third level on, a boost is worth one level of laser: boosted 100, 150, 200 stand
    // against plain 0, 100, 150.
    SetBoostedRow(w, kWeaponDamage, {0, x, 100, 150, 200});
    SetStatRow(w, kWeaponRefireDelay, {5, x, x, 4});
    SetStatRow(w, kWeaponDamageClass, {1});
    SetStatRow(w, kWeaponLifetime, {200});
    SetStatRow(w, kWeaponSpeed, {360});
    SetStatRow(w, kWeaponModel, {1});
}

// Plain damage 0 at every level: only a boosted bomber mounts its anti-AAV laser.
void FillBomberLasers() {
    WeaponStatRecord(&w)[5] = gHumanBomberLaserStats;
    SetStatRow(w, kWeaponDamage, {0});
    // Starts at 10 points and adds 5 a level, up to 30.
    SetBoostedRow(w, kWeaponDamage, {100, 150, 200, 250, 300});
    SetStatRow(w, kWeaponRefireDelay, {5});
    SetStatRow(w, kWeaponDamageClass, {0});
    SetStatRow(w, kWeaponLifetime, {200});
    SetStatRow(w, kWeaponSpeed, {360});
    SetStatRow(w, kWeaponModel, {0});
}

} // namespace

// The helpers above are local to this file, so a new one takes effect only once it is called here.
// Each call fills a table of its own.
void FillHumanAirTables() {
    FillAavs();
    FillBombers();
    FillConvoyTrucks();
    FillAavMoleTorpedoes();
    FillAavLasers();
    FillBomberLasers();
}
