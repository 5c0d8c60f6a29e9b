/*
 * Fills the stat tables of the human side's Wraith: chassis, weapons, repair kits and mines, with
 * the titles and descriptions that go with them. FillWraithTables is the way in and runs one
 * filler per group. Each block binds a local reference to one global table, then writes names,
 * texts and figures into it. The first weapon level gives the base figures and later rows leave
 * with x what they take from below, so a level's full set is read down its column to the nearest
 * row with a number. The tables are the only thing the fillers write.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a value to the level below. Each
// weapon level lists values 0 to 12: damage, refire, class, lifetime, speed, model, ammunition,
// explosion, sound, blast damage, blast class, explosion size, price. No boosted values are set.

namespace {

// A run of x goes down to the nearest level that has a figure, so changing a low level also moves
// every higher level that leaves the value. An x in a first level has no level below it and
// supplies nothing.
constexpr int32_t x = kLeave;

void FillChassis() {
    // A reference to an array of three binds only to a table of exactly three records, so a change
    // in the number of levels stops the build here instead of leaving a level without figures. The
    // weapon blocks below rely on the same check.
    UnitStatRecord(&t)[3] = gHumanWraithChassisStats;
    SetTitles(t, {"Standard Chassis", "Reinforced Chassis", "Advanced Chassis"});
    SetDescriptions(
        t, {"Durable and fast -- yet very expensive to replace, the wraith's light weight, reinforced "
            "chassis is both a strength and a weakness.",
            "Provides improved armor and durability.",
            "Dynamic reinforcement, miniaturizaion, and redundancy greatly improve the wraith's "
            "survivability."});
    // Stat 5 is the top speed base, stat 8 the repair price base; the first chassis is free.
    SetStatRow(t, kStatHitPoints, {4800, 6400, 8000});
    // Unlike weapon rows, these lists run across the levels of one stat: 20 for the first chassis,
    // 30 for the second, 40 for the third.
    SetStatRow(t, kStatDamageReduction, {20, 30, 40});
    // A list of one figure sets the first level only, and the two higher chassis take it from
    // there.
    SetStatRow(t, kStatArmourLevel, {4});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatSpeed, {100});
    // What stats 6 and 7 mean depends on the unit: the native tanks' table uses them as turn
    // rates, the bombers' as counts of flares and bombs. Look at the code that reads them for the
    // Wraith before changing either.
    SetStatRow(t, 6, {12});
    SetStatRow(t, 7, {6});
    SetStatRow(t, kStatPrice, {700});
    SetStatRow(t, kStatLevelPrice, {0, 20, 40});
}

void FillLasersAndMissiles() {
    // Titles, descriptions and value rows are matched by position, so entry 0 of each list belongs
    // to level 1. A new level needs an entry in all three.
    WeaponStatRecord(&gat)[3] = gHumanGatlingLaserStats;
    SetTitles(gat, {"100 k-cycle gatling laser", "109 k-cycle gatling laser", "123 k-cycle gatling laser"});
    SetDescriptions(gat,
                    {"A staple of the wraith's arsenal. Excellent against most ground targets.",
                     "Improved laser output translates to better damage down field.",
                     "Pushing the upper-limits of the wraith's coolant capacity, the 123-k set to maximum "
                     "firepower will annihilate almost anything short of a building."});
    SetLevelValues(gat[0], {80, 7, 1, 35, 300, x, 200, 0, 1, x, 1, 100, 1});
    SetLevelValues(gat[1], {90, x, x, x, 325, x, 250, x, x, x, x, x, 25});
    // Traced in full, level 3 has damage 110 (11.0 points), refire 6, speed 350, ammunition 300
    // and price 50 of its own. Class 1, lifetime 35 and explosion size 100 come through level 2,
    // which also leaves them, from level 1.
    SetLevelValues(gat[2], {110, 6, x, x, 350, x, 300, x, x, x, x, x, 50});

    WeaponStatRecord(&hsm)[3] = gHumanHsmStats;
    SetTitles(hsm, {"Alpha-Class, Limited HSM", "Beta-Class, Limited HSM", "Gamma-Class Limited HSM"});
    SetDescriptions(hsm,
                    {"Another staple of the wraith's arsenal. Excellent against most ground targets and air "
                     "targets on strafe runs.",
                     "Improved damage, rate of fire, and range increase the LHSM's effectiveness.",
                     "Much greater damage and range increase the Gamma missile's stopping power."});
    SetLevelValues(hsm[0], {110, 20, 11, 95, 220, x, 100, 0, 1, 90, 11, 0, 1});
    SetLevelValues(hsm[1], {130, 18, x, 100, x, x, x, x, x, x, x, x, 8});
    // The refire of 18 comes from level 2, while speed 220 and blast damage 90 come from level 1.
    // Only damage, lifetime and price are new here.
    SetLevelValues(hsm[2], {150, x, x, 125, x, x, x, x, x, x, x, x, 12});

    WeaponStatRecord(&helix)[3] = gHumanHelixStats;
    SetTitles(helix, {"Helix Missile I", "Helix Missile II", "Helix Missile III"});
    SetDescriptions(helix,
                    {"A guided, compact missile that combines good damage with accuracy.",
                     "The increased damage more than makes up for the reduction in ammunition, improve the "
                     "Helix's overall threat.",
                     "Combines the firepower of the Helix II with the ammunition of the Helix I. An "
                     "excellent all-around weapon."});
    SetLevelValues(helix[0], {200, 8, 11, 100, 310, x, 0, 0, 1, 100, 11, x, 25});
    SetLevelValues(helix[1], {230, x, x, x, x, x, 75, x, x, x, x, x, 15});
    // Damage is left to level 2, so this missile hits for 230 (23.0 points). Its ammunition of 200
    // replaces the 75 of level 2.
    SetLevelValues(helix[2], {x, x, x, x, x, x, 200, x, x, x, x, x, 10});

    WeaponStatRecord(&cupid)[3] = gHumanCupidStats;
    SetTitles(cupid, {"Cupid Missile Rack", "Cupid Missile Rack II", "Cupid Missile Rack III"});
    SetDescriptions(cupid, {"Nicknamed the 'Katyushka' -- provides large amounts of unguided firepower.",
                            "Increased ammunition improves the Cupid's staying power in long firefights.",
                            "Better damage greatly enhances the Cupid's effectiveness."});
    SetLevelValues(cupid[0], {180, 6, 11, 100, 315, x, 80, 0, 1, 100, 11, x, 12});
    // Only ammunition and price change, so the damage stays at the 180 of the first rack.
    SetLevelValues(cupid[1], {x, x, x, x, x, x, 150, x, x, x, x, x, 8});
    SetLevelValues(cupid[2], {180, x, x, x, x, x, x, x, x, x, x, x, 10});

    WeaponStatRecord(&hive)[1] = gHumanHiveMissileStats;
    SetTitles(hive, {"Hive Missile"});
    SetDescriptions(hive,
                    {"The Hive Missile is a high - yield, true - seeking weapon. The technology used for the "
                     "Hive missiles is nothing like other human technology. A prototype was found in a "
                     "captured Imperial compound and we can now mass produce it."});
    // A weapon with a single level has no later row to fill gaps, so this row must hold each
    // figure the weapon needs. The same goes for the BFM and the anvil.
    SetLevelValues(hive[0], {350, 8, 8, 220, 240, x, 0, 0, 1, 0, 8, x, 35});

    WeaponStatRecord(&bfm)[1] = gHumanBfmStats;
    SetTitles(bfm, {"BFM 9000"});
    SetDescriptions(bfm, {"Extremely useful against air targets, also useful against ground units. True heat "
                          "seeking makes the BFM an excellent complement to the Wraith's arsenal."});
    // Damage is in tenths, so 7000 stands for 700 points.
    SetLevelValues(bfm[0], {7000, 32, 9, 220, 300, x, 0, 0, 1, 0, 9, x, 40});
}

// Value 0 of a repair kit is its health share in per cent; values 3 and 4 the drop distances.
// Value 0 of the spline weapon also feeds the shooter.
void FillRepairAndSpline() {
    // The repair share is stored in tenths like damage: 650 is 65 per cent, the "about two thirds"
    // of the text, and 750 is the "three quarters" of the third kit. Keep figures and descriptions
    // in step.
    WeaponStatRecord(&rep)[4] = gHumanRemoteRepairStats;
    SetTitles(rep, {"Basic Remote repair", "Remote repair", "Advanced Remote repair", "Ultra Remote repair"});
    SetDescriptions(
        rep,
        {"A single repair module which will repair about two thirds of the standard Wraith chassis.",
         "A double repair module which will repair over two thirds of the standard Wraith chassis.",
         "A triple repair module which will repair about three quarters of the standard Wraith chassis.",
         "A four ammo repair module which will repair over three quarters of the standard Wraith chassis."});
    SetLevelValues(rep[0], {650, x, x, 3000, 5000, x, 0, x, x, x, x, x, 10});
    // The drop distances 3000 and 5000 are given once, by the first kit, and hold for all four.
    // Ammunition 2, 3 and 4 in the upper kits matches the double, triple and four-ammo modules of
    // the texts.
    SetLevelValues(rep[1], {700, x, x, x, x, x, 2, x, x, x, x, x, 15});
    SetLevelValues(rep[2], {750, x, x, x, x, x, 3, x, x, x, x, x, 20});
    SetLevelValues(rep[3], {800, x, x, x, x, x, 4, x, x, x, x, x, 25});

    WeaponStatRecord(&spl)[3] = gHumanSplineWeaponStats;
    SetTitles(spl, {"Spline Weapon", "Improved Spline Weapon", "Ultra Spline Weapon"});
    SetDescriptions(spl,
                    {"Drains protons from your opponent and directs them towards a revitalization of your "
                     "wraith.",
                     "Increased drain capacity and effectiveness improve the weapon's overall ability.",
                     "Even greater drain capacity and a faster drain make the spline weapon a staple."});
    SetLevelValues(spl[0], {150, 5, 5, 64, 130, x, 0, 2, x, x, 5, x, 14});
    SetLevelValues(spl[1], {170, x, x, x, x, x, 240, x, x, x, x, x, 14});
    // Damage climbs 150, 170, 190 while refire 5, lifetime 64 and speed 130 stay those of level 1.
    // Because value 0 also feeds the shooter, raising it strengthens both effects at once.
    SetLevelValues(spl[2], {190, x, x, x, x, x, 320, x, x, x, x, x, 14});
}

// Value 4 of the mortar also shapes the shell's arc.
void FillHeavyWeapons() {
    WeaponStatRecord(&mor)[3] = gHumanMortarStats;
    SetTitles(mor, {"Mortar", "Mortar HE", "Mortar HEAP"});
    SetDescriptions(mor,
                    {"The only indirect fire weapon, the mortar is useful against buildings.",
                     "The high explosive shell mortar increases the damage, improves the weapon's overall "
                     "effectiveness.",
                     "The High - explosive shells are combined in with an armor piercing shell, allowing the "
                     "shell to further penetrate a building's armor before exploding."});
    SetLevelValues(mor[0], {140, 18, 11, 1500, 200, x, 0, 0, 16, 100, 10, 800, 30});
    // Only the blast grows here, from 100 to 140, and the direct damage stays at 140.
    SetLevelValues(mor[1], {x, x, x, x, x, x, x, x, x, 140, x, x, 20});
    // The reverse of level 2: direct damage rises to 240 and the blast of 140 is taken from level
    // 2, not the 100 of level 1. Changing the blast of level 2 therefore changes this shell too.
    SetLevelValues(mor[2], {240, x, x, x, x, x, x, x, x, x, x, x, 18});

    WeaponStatRecord(&mole)[3] = gHumanMoleTorpedoStats;
    SetTitles(mole, {"Mole Torpedo", "Mole Torpedo II", "Mole Torpedo III"});
    SetDescriptions(mole,
                    {"Perfect for undermining turrets and clearing minefields and slow-moving infantry, the "
                     "mole torpedo is limited greatly by it's velocity.",
                     "Faster Torpedoes and a higher carrying capacity improve it's viability as a main "
                     "weapon",
                     "Better damage and even more ammo make the Mole Torpedo II the ultimate weapon!"});
    SetLevelValues(mole[0], {900, 20, 7, 80, 100, x, 0, 0, 1, x, 7, 1000, 29});
    SetLevelValues(mole[1], {x, x, x, x, 130, x, 35, x, x, x, x, x, 22});
    // Speed 130 comes from level 2 and explosion size 1000 from level 1, so the last torpedo
    // differs from the second in damage, ammunition and price only.
    SetLevelValues(mole[2], {1100, x, x, x, x, x, 90, x, x, x, x, x, 28});

    WeaponStatRecord(&flame)[3] = gHumanFlameGunStats;
    // The three levels share one name, yet each still needs its own entry because titles are given
    // per level.
    SetTitles(flame, {"Flame Gun", "Flame Gun", "Flame Gun"});
    SetDescriptions(flame, {"A time - honored tradition in human warfare, the flame gun, though limited by "
                            "ammunition, is one of the few weapons that damage buildings.",
                            "More ammunition and an increase in intensity make the flame gun still more "
                            "formidable.",
                            "Increased ammunition improves the flame gun's effectiveness."});
    SetLevelValues(flame[0], {100, 3, 16, 35, 120, x, 0, 6, x, x, 16, x, 15});
    SetLevelValues(flame[1], {130, x, x, x, x, x, 300, x, x, x, x, x, 9});
    // Damage stays at the 130 of level 2, in line with the text, which promises only more
    // ammunition.
    SetLevelValues(flame[2], {x, x, x, x, x, x, 400, x, x, x, x, x, 6});

    WeaponStatRecord(&disk)[3] = gHumanAntimatterDiskStats;
    SetTitles(disk, {"Antimatter Disk Lv 1", "Antimatter Disk Lv 2", "Antimatter Disk Lv 3"});
    SetDescriptions(
        disk, {"Using ZurirAzor technology, it spins across the terrain, leaving a wake of destruction.",
               "Better antimatter containment allows a larger payload, increasing the weapon's damage.",
               "A more efficient conversion of matter / antimatter to energy increases the disk's "
               "punch."});
    SetLevelValues(disk[0], {600, 5, 10, 108, 290, x, 0, 3, 1, x, 10, 650, 60});
    SetLevelValues(disk[1], {750, x, x, x, x, x, x, x, x, x, x, x, 30});
    // The levels differ in damage (600, 750, 900) and price alone. The explosion size of 650 is
    // set once and does not grow with the damage.
    SetLevelValues(disk[2], {900, x, x, x, x, x, x, x, x, x, x, x, 40});

    WeaponStatRecord(&anvil)[1] = gHumanAnvilDropStats;
    SetTitles(anvil, {"Anvil Drop"});
    SetDescriptions(anvil, {"Splat!"});
    // Stored 100000 is 10000 points, over twelve times the 8000 stored for the strongest Wraith
    // chassis.
    SetLevelValues(anvil[0], {100000, 20, 0, 180, 200, x, 0, 0, 1, 0, 11, x, 1});
}

// A mine deals only its blast and lies until set off (lifetime 0). Value 4 of the Wraith's mine is
// the credits one mine costs; value 3 of the mine layer is the mines per drone, value 4 a drone's price.
void FillMines() {
    WeaponStatRecord(&mine)[3] = gHumanWraithMineStats;
    SetTitles(mine, {"Land Mine", "Land Mine II", "Land Mine III"});
    SetDescriptions(mine,
                    {"Equipped with IFF technology, you and your units are safe from land mine's you've "
                     "placed.",
                     "Greatly improved ammunition makes the mine layer much more convenient.",
                     "Better ammunitiona nd a cheaper mine allow the user to greatly increase his/her mine "
                     "laying."});
    // The 600 in value 9 is the blast, 60 points, and the 0 in value 0 is the direct damage.
    // FillDroneMines holds its own copy of these figures for the drone's mines, so a change here
    // does not reach them.
    SetLevelValues(mine[0], {0, 10, 6, 0, 10, x, 0, 3, 16, 600, 6, 900, 8});
    SetLevelValues(mine[1], {x, x, x, x, x, x, 55, x, x, x, x, x, 7});
    // The cost of a mine falls from 10 credits to 4 here, and level 2 still pays the 10 of level
    // 1. The last value, 6, is the price of the level itself and not of a mine.
    SetLevelValues(mine[2], {x, x, x, x, 4, x, 75, x, x, x, x, x, 6});

    WeaponStatRecord(&layer)[2] = gHumanMineLayerStats;
    SetTitles(layer, {"Automatic Mine Layer I", "Automatic Mine Layer II"});
    SetDescriptions(layer,
                    {"Deposits a mine laying drone which will dispense 14 mines and then disintegrate. To "
                     "use this weapon, you need to posses mine technology as well",
                     "The AML II's drone lays 20 mines as opposed to the AML I's 14."});
    // The 14 here and the 20 in the next row are repeated in the descriptions above, so change
    // number and text together.
    SetLevelValues(layer[0], {0, 16, 17, 14, 150, x, 0, 0, 1, 100, 17, x, 20});
    // A second-level drone lays 20 mines but still costs the 150 credits set by level 1.
    SetLevelValues(layer[1], {x, x, x, 20, x, x, x, x, x, x, x, x, 16});
}

} // namespace

// No two of these fillers write the same table, so their order among themselves does not matter.
// FillDroneMines does nothing when PYXEN_BUILD is set.
void FillWraithTables() {
    FillChassis();
    FillLasersAndMissiles();
    FillRepairAndSpline();
    FillHeavyWeapons();
    FillMines();
    FillDroneMines();
}
