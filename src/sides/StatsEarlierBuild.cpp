/*
 * Replaces chosen figures and texts in the human and Imperium tables. FillEarlierBuildTables has
 * to run after the common fillers, which would otherwise overwrite its work, and before the
 * inheritance passes, which complete the values it clears. A figure put on one level therefore
 * also reaches the levels above it, up to the next one that has a figure of its own. The groups
 * work on separate tables, so their order among themselves does not matter.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// The earlier build's own figures, written over what the common fillers set. Figures as stored
// (hit points and damage in tenths). Clear hands a value back to the level below (the record's own
// value for a boosted one); a null text removes a name or description.

namespace {

// The setter multiplies tenths stats by ten, so the stored figure is divided first: 1250 goes in
// as 125 and is kept as 1250. The division drops a last digit (1255 would end as 1250), so tenths
// figures given here have to be multiples of ten.
void Put(UnitStatRecord& r, int i, int32_t stored) {
    r.SetStat(i, IsTenthsUnitStat(i) ? stored / 10 : stored);
}
// Changes the boosted half only. A boosted figure holds for its own level alone, since inheritance
// does not carry it upwards.
void PutBoosted(UnitStatRecord& r, int i, int32_t stored) {
    r.SetBoosted(i, IsTenthsUnitStat(i) ? stored / 10 : stored);
}
void Put(WeaponStatRecord& r, int i, int32_t stored) {
    r.SetStat(i, IsTenthsWeaponStat(i) ? stored / 10 : stored);
}
void PutBoosted(WeaponStatRecord& r, int i, int32_t stored) {
    r.SetBoosted(i, IsTenthsWeaponStat(i) ? stored / 10 : stored);
}
// Written directly, because the setter would scale the marker for a tenths stat and Inherit would
// no longer recognise it. The boosted half is left alone, so a boosted figure set earlier
// survives.
void Clear(UnitStatRecord& r, int i) {
    r.m_base[i] = kUnsetStat;
}
void Clear(WeaponStatRecord& r, int i) {
    r.m_base[i] = kUnsetStat;
}
// After inheritance the boosted value equals this level's own base value, not the boosted value of
// the level below.
void ClearBoosted(WeaponStatRecord& r, int i) {
    r.m_boosted[i] = kUnsetStat;
}
// Both texts are replaced, unlike SetTitles and SetDescriptions, which skip a null. Where a level
// should keep its title, the code below assigns m_description by itself.
template <class Record> void Texts(Record& r, const char* title, const char* description) {
    r.m_title = title;
    r.m_description = description;
}

void SoldiersAndTanks() {
    // A reference to an array of five binds only to a table of exactly five levels, so a table of
    // another length fails to compile instead of being overrun.
    UnitStatRecord(&s)[5] = gHumanSoldierStats;
    s[0].m_description =
        "Like their rabble counterparts, they are armed with a mark 1 laser, a satchel charge, and "
        "an ablative doublet. Recruits are effective for destroying buildings or killing infantry. "
        "Boosting provides an anti-tank rocket.";
    Texts(s[1], "GREEN TROOPS",
          "Although poorly trained, they are armed with a mark 2 laser which fires more rapidly and deals "
          "greater "
          "damage. Boosting provides an anti-tank rocket.");
    // Stored in tenths, so 200 is 20 hit points. The boosted hit points follow this figure unless
    // the common filler set some for this level.
    Put(s[2], kStatHitPoints, 200);
    s[2].m_description =
        "Better training provides general infantry with more mobility and longer staying power. "
        "The Mark 2 laser and reflective armor are standard. An anti-tank rocket is available "
        "through boosting.";
    s[3].m_description = "Armed with the Mark 3 Laser, veterans begin to be useful against lower tech tanks. "
                         "Boosting provides an anti-tank rocket.";
    Put(s[4], kStatHitPoints, 300);
    s[4].m_description =
        "Mark 3 Laser and battle armor are standard. Extensive training greatly increases their "
        "mobility. Mark 4 laser available with boosting.";

    // Gives 900, 1000, 1100, 1200 and 1300 for levels 0 to 4. Each level needs its own figure
    // because boosted values are not inherited from below.
    for (int32_t level = 0; level < 5; ++level)
        PutBoosted(gHumanSoldierMineStats[level], kWeaponBlastDamage, 900 + 100 * level);
    // Only level 0 is written here and for the tank missile; higher levels without a speed of
    // their own pick up the 300 in the inheritance pass.
    Put(gHumanSoldierMissileStats[0], kWeaponSpeed, 300);
    Put(gHumanTankMissileStats[0], kWeaponSpeed, 300);

    // Every tank level keeps the first model.
    UnitStatRecord(&t)[5] = gHumanTankStats;
    // Starts at 1 because level 0 has no level below it: clearing it too would bring in the
    // default model. With levels 1 to 4 unset, the first model is copied upwards one level at a
    // time.
    for (int32_t level = 1; level < 5; ++level) Clear(t[level], kStatModel);
    Texts(
        t[0], "SUPPORT TANK: WILDCAT",
        "The wildcat efficiently dispatches infantry. It's slowness and unimproved armor hamper durability. "
        "Boosting provides an armor piercing guided missile.");
    Texts(t[1], "SUPPORT TANK: HYENA",
          "Advanced composites improve the Hyena's durability. Boosting provides an armor piercing guided "
          "missile.");
    Texts(
        t[2], "SUPPORT TANK: CHEETAH",
        "Advanced composite armor and 120-k cycle laser are standard, as well as greater mobility. Boosting "
        "provides an armor piercing guided missile.");
    Texts(t[3], "SUPPORT TANK: LEOPARD",
          "Increased structural integrity and the 140 k-cycle laser are more than worth the drop in speed. "
          "Boosting provides an armor piercing guided missile.");
    Texts(t[4], "SUPPORT TANK: PUMA",
          "The Puma is the ultimate in support tanks. dynamic reinforcement dramatically increases staying "
          "power "
          "and the k-140 is still standard. Boosting provides an armor piercing guided missile.");
}

void AircraftAndConvoys() {
    UnitStatRecord(&a)[5] = gHumanAavStats;
    Texts(a[0], "Sparrow - class Arial Assault Vehicle",
          "A combination of adequate mobility and firepower (two Grenadier missile launchers) makes the "
          "Sparrow an "
          "excellent bomber - hunter. Boosted AAVs carry a mole torpedo.");
    Texts(a[1], "Crow - class Arial Assault Vehicle",
          "A stronger chassis and faster engines improve the Crow's ability to engage ground targets. The "
          "boosted "
          "Crow carries a mole torpedo and are armed with a 100 k-cycle laser.");
    Texts(a[2], "Hawk - class Arial Assault Vehicle",
          "The Hawk comes with Pilum class missiles and a 100-k cycle laser standard, as well as a chassis "
          "coating "
          "that reduces damage from small arms fire. Boosted Hawks carry a mole torpedo and the laser is "
          "upgrasded to 120-kcycles.");
    Texts(a[3], "Condor - class Arial Assault Vehicle",
          "Dynamic reinforcement, a 120 k-cycle laser, and improved engines further increase the Condor's "
          "effectiveness against ground targets. A boosted Condor carries a 160 k-cycle laser and amole "
          "torpedo.");
    Texts(a[4], "EAGLE - class Arial Assault Vehicle",
          "Redundant systems increase the eagle's durability. Attila missiles and a 140 k-cycle laser are "
          "standard. Boosted Eagles carry a mole torpedo and a 160 k-cycle laser.");

    // Level 3 is cleared so that it takes the 4 from level 2; levels 2, 3 and 4 end with 4, 4 and
    // 3. Without the clear, a delay from the common filler would stand at level 3.
    Put(gHumanAavLaserStats[2], kWeaponRefireDelay, 4);
    Clear(gHumanAavLaserStats[3], kWeaponRefireDelay);
    Put(gHumanAavLaserStats[4], kWeaponRefireDelay, 3);

    UnitStatRecord(&b)[5] = gHumanBomberStats;
    Put(b[0], kStatPrice, 90);
    Texts(b[0], "Strategic Bomber, LR-12",
          "The LR-12 carries three atlas - class bomb. Boosting adds anti-AAV laser capability.");
    Texts(b[1], "Strategic Bomber, LR-18",
          "The increased speed and the improved titan bomb of the LR-18 improve its chances of success. "
          "Boosting "
          "adds anti-AAV laser capability.");
    Texts(b[2], "Strategic Bomber, LR-23",
          "Increase armor and structure greatly improve durability. Two atlas bombs and two flares standard. "
          "The "
          "boosted LR-23 is armed with an anti-AAV laser for added protection.");
    Texts(b[3], "Strategic Bomber, LR-40",
          "Better speed, 2 flares, anti-AAV lasers and 5 atlas bombs standard, and a lower overall cost make "
          "the "
          "LR-40 a staple unit. Boosting adds a 100k-cycle laser to combat AAVs.");
    Texts(b[4], "Strategic Bomber, LR-51",
          "The LR-51 is, by far, the heaviest armed bomber in existence. Five Armageddon bombs, anti-aav "
          "lasers, "
          "and two flares are standard. Boosting provides an anti-aav laser.");

    // Four figures for levels 1 to 4, hence the level - 1 below: level 1 gets 100 and level 4 gets
    // 250. Level 0 keeps what it had. The array and the loop bound have to change together.
    const int32_t bomberLaser[] = {100, 150, 150, 250};
    for (int32_t level = 1; level < 5; ++level)
        PutBoosted(gHumanBomberLaserStats[level], kWeaponDamage, bomberLaser[level - 1]);

    UnitStatRecord(&c)[5] = gHumanConvoyTruckStats;
    // Stored in tenths, so the truck has 820 hit points.
    Put(c[0], kStatHitPoints, 8200);
    Put(c[0], kStatDamageReduction, 70);
    Put(c[0], kStatArmourLevel, 5);
    Put(c[0], kStatSpeed, 9);
    // Level 1 gives up its own hit points and takes the 8200 of level 0, but it keeps a speed of
    // its own, 7 against 9. The reduction and armour level of level 0 reach it only if the common
    // filler gave it none.
    Clear(c[1], kStatHitPoints);
    Put(c[1], kStatSpeed, 7);
}

void Defences() {
    UnitStatRecord(&t)[3] = gHumanTurretStats;
    // Hit points (1250, 1500, 1750) and reductions (40, 50, 60) are written on all three levels,
    // so neither stat depends on inheritance or on what the common filler left.
    Put(t[0], kStatHitPoints, 1250);
    Put(t[0], kStatDamageReduction, 40);
    Texts(t[0], "ALPHA PERIMETER TURRET", "Provides defense against light ground targets as well as AAVs.");
    Put(t[1], kStatHitPoints, 1500);
    Put(t[1], kStatDamageReduction, 50);
    Texts(t[1], "BETA PERIMETER TURRET",
          "Improved structure increases staying power. Higher quality lasers increase damage, speed, and "
          "range.");
    Put(t[2], kStatHitPoints, 1750);
    Put(t[2], kStatDamageReduction, 60);
    Texts(t[2], "GAMMA PERIMETER TURRET",
          "Depleted Uranium composite improves staying power still further. Laser improvements provide a "
          "moderate "
          "increase in effectiveness.");

    UnitStatRecord(&sam)[3] = gHumanSamSiteStats;
    Put(sam[0], kStatHitPoints, 550);
    Texts(sam[0], "SURFACE-TO-AIR MISSILE NODE -- LEVEL 1",
          "Created in response to the increased air threat, the SAM node provides cheap air cover.");
    Texts(sam[1], "SURFACE-TO-AIR MISSILE NODE -- LEVEL 2",
          "Greater reliance on SAM nodes have lead to improvements in missile range and rate of fire.");
    Texts(sam[2], "SURFACE-TO-AIR MISSILE NODE -- LEVEL 3",
          "Improved guidance and better missile fuels allow for an even faster firing rate and better kill "
          "ratio.");
    // Levels 1 and 2 end with the 550 hit points of level 0. Their damage reduction also comes
    // from level 0, which itself falls back on the default if it has none.
    for (int32_t level = 1; level < 3; ++level) {
        Clear(sam[level], kStatHitPoints);
        Clear(sam[level], kStatDamageReduction);
    }

    // The citadel turret levels are unnamed here, and their shots hit silently.
    UnitStatRecord(&ct)[5] = gHumanCitadelTurretStats;
    // Level 0 has no level below, so its impact sound becomes the one in the unit defaults. Higher
    // levels follow unless they set their own.
    Clear(ct[0], kStatImpactSound);
    // Texts are not inherited, so they are removed on each level separately.
    for (UnitStatRecord& r : ct) Texts(r, nullptr, nullptr);

    Put(gHumanCitadelTurretLaserStats[0], kWeaponRefireDelay, 11);
}

void Structures() {
    // In this list the tables decay to plain pointers and their lengths are lost, so the 5 in the
    // inner loop must suit all four of them. Level 0 is left out because it supplies the model for
    // the rest.
    for (UnitStatRecord* t : {gHumanInfantryStructureStats, gHumanTankStructureStats, gHumanAavStructureStats,
                              gHumanBomberStructureStats})
        for (int32_t level = 1; level < 5; ++level) Clear(t[level], kStatModel);

    Put(gHumanInfantryBoosterStats[0], kStatSpeed, 312);

    UnitStatRecord(&p)[4] = gHumanPowerBuildingStats;
    // The rates in these titles are text only; no figure of the power buildings is changed here.
    Texts(p[0], "Power Building 210 tHz",
          "Converts the latent energy of a command bunker into power useable for unit production and Wraith "
          "repair.");
    Texts(p[1], "Power Building 270 tHz", "Improved converters speed up the production of power");
    Texts(p[2], "Power Building 330 tHz", "Improved converters further speed up the production of power");
    Texts(p[3], "Power Building 390 tHz",
          "The most efficient of all power buildings, it's output is 1 1/2 times that of the standard power "
          "building.");

    UnitStatRecord(&k)[3] = gHumanKsatBuildingStats;
    // Damage is written on each level (700, 1000, 1300), while blast damage is written on level 0
    // only. Levels 1 and 2 inherit that 1000 unless the common filler gave them their own.
    Put(k[0], kStatDamage, 700);
    Put(k[0], kStatBlastDamage, 1000);
    Texts(k[0], "Killer Satellite",
          "Using the existing network of orbital relays, it reigns liquid death onto your target -- it costs "
          "600 "
          "power per shot.");
    // With the model cleared here and on level 2, all three levels end with the model of level 0.
    Clear(k[1], kStatModel);
    Put(k[1], kStatDamage, 1000);
    Texts(k[1], "Killer Satellite level 2",
          "More advanced satellites allow a more focused beam, and less reduction in damage as it passes "
          "throught "
          "the atmosphere.");
    Clear(k[2], kStatModel);
    Put(k[2], kStatDamage, 1300);
    Texts(k[2], "Killer Satellite level 3",
          "Advanced power transmitters allow a more efficient transfer of power to the relay assembly.");
}

void WraithWeapons() {
    WeaponStatRecord(&spl)[3] = gHumanSplineWeaponStats;
    // Damage runs 130, 120, 140. It dips at level 1, so a level left unset would take the wrong
    // neighbour's figure.
    Put(spl[0], kWeaponDamage, 130);
    Put(spl[0], kWeaponSpeed, 100);
    Put(spl[1], kWeaponDamage, 120);
    Put(spl[1], kWeaponAmmunition, 100);
    Put(spl[2], kWeaponDamage, 140);
    Put(spl[2], kWeaponAmmunition, 200);
    spl[2].m_description = "Even greater drain capacity and a faster drain make the spline weapon a stable.";

    WeaponStatRecord(&hsm)[3] = gHumanHsmStats;
    Put(hsm[0], kWeaponSpeed, 175);
    hsm[0].m_title = "Alpha - class Limited Heat - Seeking Missile";
    // The 4 is repeated on level 2 because inheritance fills only unset values: a price the common
    // filler had set there would otherwise stand.
    Put(hsm[1], kWeaponLevelPrice, 4);
    hsm[1].m_title = "Beta - class Limited Heat - Seeking Missile";
    Put(hsm[2], kWeaponLevelPrice, 4);
    Texts(hsm[2], "Gamma - class Limited Heat - Seeking Missile",
          "Much greater damage and range increase the Gamma's missile's stopping power.");

    Put(gHumanCupidStats[0], kWeaponDamage, 150);
    Put(gHumanCupidStats[0], kWeaponLifetime, 90);
    Put(gHumanCupidStats[0], kWeaponSpeed, 210);

    Put(gHumanHelixStats[0], kWeaponDamage, 180);
    Put(gHumanHelixStats[0], kWeaponLifetime, 75);
    Put(gHumanHelixStats[0], kWeaponSpeed, 210);

    // Land mines cost nothing to lay here.
    Put(gHumanWraithMineStats[0], kWeaponSpeed, 0);

    WeaponStatRecord(&mole)[3] = gHumanMoleTorpedoStats;
    // Level 1 gets no damage figure here, so it keeps the common filler's or inherits 650. Level 2
    // likewise takes the speed of 160 only if it has none of its own.
    Put(mole[0], kWeaponDamage, 650);
    Put(mole[0], kWeaponRefireDelay, 60);
    Put(mole[0], kWeaponSpeed, 120);
    Put(mole[1], kWeaponSpeed, 160);
    Put(mole[1], kWeaponAmmunition, 50);
    Put(mole[2], kWeaponDamage, 950);
    Put(mole[2], kWeaponAmmunition, 100);

    WeaponStatRecord(&mor)[3] = gHumanMortarStats;
    // Direct damage skips level 1 and blast damage skips level 2. Each skipped figure stays as the
    // common filler left it, or comes from the level below if it is unset.
    Put(mor[0], kWeaponDamage, 160);
    Put(mor[0], kWeaponBlastDamage, 120);
    Put(mor[1], kWeaponBlastDamage, 180);
    Put(mor[2], kWeaponDamage, 360);
    mor[2].m_description =
        "The High - explosive shells are combined in with an armor piercing shell, allowing the "
        "shell to further penetrate a building's armor before explosing.";

    Put(gHumanFlameGunStats[0], kWeaponExplosionType, 8);
    Put(gHumanFlameGunStats[1], kWeaponAmmunition, 200);
    Put(gHumanFlameGunStats[2], kWeaponAmmunition, 300);

    // Written on each level, so no price from the common filler survives at a higher one.
    for (WeaponStatRecord& r : gHumanRemoteRepairStats) Put(r, kWeaponLevelPrice, 5);

    gHumanMineLayerStats[0].m_description =
        "Deposits a mine laying drone which will dispense 14 mines and then disintegrate.";

    WeaponStatRecord(&disk)[3] = gHumanAntimatterDiskStats;
    Put(disk[0], kWeaponDamage, 700);
    disk[0].m_description =
        "Using terratech technology, it spins across the terrain, leaving a wake of destruction.";
    // With damage cleared here and on level 2, all three levels end at 700. Level 1 also takes its
    // price from level 0, while the price of level 2 is not touched.
    Clear(disk[1], kWeaponDamage);
    Put(disk[1], kWeaponAmmunition, 55);
    Clear(disk[1], kWeaponLevelPrice);
    disk[1].m_description = "Increased ammunition improves the weapons effectiveness.";
    Clear(disk[2], kWeaponDamage);
    Put(disk[2], kWeaponAmmunition, 80);
    disk[2].m_description = "Even more ammunition further improves the weapons effectiveness.";

    Put(gHumanHiveMissileStats[0], kWeaponDamage, 250);
    Put(gHumanHiveMissileStats[0], kWeaponLevelPrice, 45);
    gHumanHiveMissileStats[0].m_description = "The stream of missiles that swarm target";

    Put(gHumanBfmStats[0], kWeaponDamage, 1500);
    Put(gHumanBfmStats[0], kWeaponLevelPrice, 50);
    Texts(
        gHumanBfmStats[0], "biG-1 Missile",
        "Extremely useful against air targets, also useful against ground units. True heat seeking makes the "
        "biG-1 an excellent complement to the Wraith's arsenal.");
}

// The Imperium's soldiers are tougher when boosted, and pay more for it.
void ImperiumInfantry() {
    // Row by level: level 2 gets 240 base hit points and, when boosted, 300 hit points, a
    // reduction of 40 and a price of 90.
    UnitStatRecord(&s)[5] = gImperiumSoldierStats;
    //                             hit points  boosted hp  boosted reduction  boosted price
    const int32_t soldiers[5][4] = {{kLeave, 160, 30, 70},
                                    {160, 200, 50, 80},
                                    {240, 300, 40, 90},
                                    {320, 400, 60, 100},
                                    {400, 450, 70, 120}};
    for (int32_t level = 0; level < 5; ++level) {
        // Put does not know kLeave and would store the marker as a figure, so it is tested first.
        // Only this column uses it: level 0 keeps its earlier base hit points.
        if (soldiers[level][0] != kLeave) Put(s[level], kStatHitPoints, soldiers[level][0]);
        // The three boosted figures are given for all five levels, because an unset one would fall
        // back on the level's own base value and not on the boosted value below.
        PutBoosted(s[level], kStatHitPoints, soldiers[level][1]);
        PutBoosted(s[level], kStatDamageReduction, soldiers[level][2]);
        PutBoosted(s[level], kStatPrice, soldiers[level][3]);
        // Only the title goes; the description stays as the common filler left it.
        s[level].m_title = nullptr;
    }

    WeaponStatRecord(&mine)[5] = gImperiumSoldierMineStats;
    // Level 2 is skipped, so it keeps the common filler's blast damage, or takes 600 from level 1
    // if it has none.
    const int32_t blast[5] = {500, 600, kLeave, 800, 900};
    for (int32_t level = 0; level < 5; ++level) {
        if (blast[level] != kLeave) Put(mine[level], kWeaponBlastDamage, blast[level]);
        // Gives 1000, 1200, 1400, 1600 and 1800 for levels 0 to 4.
        PutBoosted(mine[level], kWeaponBlastDamage, 1000 + 200 * level);
    }

    Put(gImperiumSoldierMissileStats[0], kWeaponSpeed, 300);
    // From level 1 up, boosting no longer changes the ammunition: each level uses its own base
    // figure. Level 0 may still have a boosted one.
    for (int32_t level = 1; level < 5; ++level)
        ClearBoosted(gImperiumSoldierMissileStats[level], kWeaponAmmunition);

    UnitStatRecord(&t)[3] = gImperiumTurretStats;
    for (UnitStatRecord& r : t) r.m_title = nullptr;
    // The figures of level 0 and the hit points of level 1 stay as they were.
    Put(t[1], kStatDamageReduction, 40);
    Put(t[2], kStatHitPoints, 1250);
    Put(t[2], kStatDamageReduction, 50);
}

} // namespace

// Changes human and Imperium tables only; the native and scenery tables are not touched here.
void FillEarlierBuildTables() {
    SoldiersAndTanks();
    AircraftAndConvoys();
    Defences();
    Structures();
    WraithWeapons();
    ImperiumInfantry();
}
