/*
 * Writes the stored figures of the human side's fixed defences, and of the laser fired from a
 * manned citadel turret, into global stat tables. FillHumanTurretTables is the one entry point and
 * runs the local fillers, each writing its table one stat at a time, with a row's values running
 * from level 0 up. Levels that a short row does not reach are left, like those marked x, to take
 * the level below when the tables are completed. The fillers must therefore run before that
 * completion, but they share no table, so their own order is free.
 */
#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.
// Stats 6 and 7 are the gun's yaw and pitch rates. No defence has boosted values.

namespace {

constexpr int32_t x = kLeave;

void FillTurrets() {
    // The reference keeps the table's length in its type, so a table with another number of levels
    // does not compile here.
    UnitStatRecord(&t)[3] = gHumanTurretStats;
    SetTitles(t, {"ALPHA CLASS", "BETA CLASS", "GAMMA CLASS"});
    SetDescriptions(t,
                    {"An Alpha Class laser turret is an effective means of defending your bases against most "
                     "low-tech enemy units.",
                     "The Beta Class laser turret can demolish all types of inbound enemy units at a greater "
                     "distance and with a better rate of fire than the Alpha Class laser turret. A 5-mm "
                     "CuproSteel jacket enhances the turret's durability.",
                     "QuadRhod armor gives this turret a decided edge against most enemy units up to tech "
                     "level 4. Twin 160 kilocycle lasers provides plenty of punch."});
    SetStatRow(t, kStatHitPoints, {1500, 1900, 2400});
    SetStatRow(t, kStatDamageReduction, {60, 80, 100});
    // One value is enough for a constant stat: levels 1 and 2 inherit the 7.
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatRefireDelay, {30});
    SetStatRow(t, 6, {12, 12, 16});
    SetStatRow(t, kStatPrice, {75, 85, 95});
    SetStatRow(t, kStatDamage, {180, 220, 240});
    SetStatRow(t, kStatDamageClass, {1});
    // Lifetime falls as speed rises, yet lifetime times speed still grows: 80 x 128 = 10240, 75 x
    // 140 = 10500, 70 x 160 = 11200. Change either row only with the other in view.
    SetStatRow(t, kStatShotLifetime, {80, 75, 70});
    SetStatRow(t, kStatShotSpeed, {128, 140, 160});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {1});
    SetStatRow(t, kStatLevelPrice, {1, 15, 40});
}

// One unnamed level each; no command calls them in.
void FillOneLevelTurret(UnitStatRecord (&t)[1], int32_t hitPoints, int32_t reduction, int32_t armour,
                        int32_t refire, int32_t yaw, int32_t pitch, int32_t damage) {
    // Callers pass stored figures, so the light turret's 500 means 50 hit points.
    SetStatRow(t, kStatHitPoints, {hitPoints});
    SetStatRow(t, kStatDamageReduction, {reduction});
    SetStatRow(t, kStatArmourLevel, {armour});
    SetStatRow(t, kStatRefireDelay, {refire});
    SetStatRow(t, 6, {yaw});
    SetStatRow(t, 7, {pitch});
    // Price, shot lifetime and shot speed are fixed here, so changing one alters both the light
    // and the heavy turret.
    SetStatRow(t, kStatPrice, {125});
    SetStatRow(t, kStatDamage, {damage});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {90});
    SetStatRow(t, kStatShotSpeed, {128});
    SetStatRow(t, kStatBlastClass, {1});
}

void FillSamSites() {
    UnitStatRecord(&t)[3] = gHumanSamSiteStats;
    SetTitles(t, {"SALVO", "BARRAGE", "RAKE"});
    SetDescriptions(
        t, {"The Salvo SAM Site is your basic production model, providing inexpensive defense against "
            "inbound air raids.",
            "The Barrage refines the design of the Salvo, delivering higher-yield rounds at an "
            "increased rate of fire.",
            "The highest level of technological development, the Rake sends massive-yield tracer "
            "rounds across the sky at a rate of fire that seems incredibly unlikely."});
    SetStatRow(t, kStatHitPoints, {1100, 1500, 1900});
    SetStatRow(t, kStatDamageReduction, {30, 50, 70});
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatRefireDelay, {42, 38, 32});
    SetStatRow(t, 6, {18, 22, 26});
    SetStatRow(t, 7, {12, 14, 16});
    SetStatRow(t, kStatPrice, {100, 120, 140});
    // Kind 6 is the homing missile. The other fillers here leave this stat unset and so keep the
    // default laser shot.
    SetStatRow(t, kStatShotKind, {6});
    SetStatRow(t, kStatDamage, {500, 600, 700});
    SetStatRow(t, kStatDamageClass, {12});
    // Lifetime is constant, so reach grows through shot speed alone, from 120 x 190 = 22800 to 120
    // x 230 = 27600.
    SetStatRow(t, kStatShotLifetime, {120, 120, 120});
    SetStatRow(t, kStatShotSpeed, {190, 210, 230});
    SetStatRow(t, kStatBlastClass, {12});
    SetStatRow(t, kStatLevelPrice, {1, 15, 40});
}

void FillCitadelTurrets() {
    UnitStatRecord(&t)[5] = gHumanCitadelTurretStats;
    SetTitles(t, {"SPITTER", "SHRIKE", "SARACEN", "SLAMMER", "SLAUGHTERHOUSE V"});
    SetDescriptions(
        t,
        {"The Spitter is armed with twin 160 kilocycle laser cannons",
         "The Shrike's laser cannons have been upgraded to the 200 kilocycle type.",
         "The Saracen is further upgraded with twin 240 kilocycle laser cannons; the cooling plant has also "
         "been modified to allow for a better rate of fire.",
         "The Slammer's twin 260 kilocycle guns can knock low-tech AAVs out of the sky in one pulse.",
         "The ultimate in firepower, the Slaughterhouse V 300 kilocycle laser cannons can reduce medium-tech "
         "tanks and AAVs to a smoking, charred mess in a single burst."});
    SetStatRow(t, kStatHitPoints, {10000, 12000, 14000, 16000, 18000});
    // Level 2 takes the 70 of level 1, so the levels read 60, 70, 70, 80, 90.
    SetStatRow(t, kStatDamageReduction, {60, 70, x, 80, 90});
    SetStatRow(t, kStatArmourLevel, {9});
    SetStatRow(t, kStatModel, {0});
    SetStatRow(t, kStatRefireDelay, {38});
    SetStatRow(t, kStatSpeed, {0});
    SetStatRow(t, 6, {11});
    SetStatRow(t, 7, {5});
    SetStatRow(t, kStatPrice, {800});
    SetStatRow(t, kStatDamage, {350, 450, 550, 650, 750});
    SetStatRow(t, kStatDamageClass, {13});
    SetStatRow(t, kStatShotLifetime, {80});
    SetStatRow(t, kStatShotSpeed, {250});
    SetStatRow(t, kStatShotModel, {3});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {13});
    // Level 0 has no level below it, so its x leaves the stat's default in place.
    SetStatRow(t, kStatLevelPrice, {x, 8, 16, 28, 40});
}

// The laser a player fires from a manned citadel turret.
void FillCitadelTurretLasers() {
    WeaponStatRecord(&w)[5] = gHumanCitadelTurretLaserStats;
    // Each level is 50 stored points, or 5 damage, above the turret's own gun in
    // FillCitadelTurrets. The two rows are separate and must be kept in step by hand.
    SetStatRow(w, kWeaponDamage, {400, 500, 600, 700, 800});
    // Far shorter than the 38 of the turret's own gun, so a player fires about four times as
    // often.
    SetStatRow(w, kWeaponRefireDelay, {9});
    SetStatRow(w, kWeaponDamageClass, {13});
    SetStatRow(w, kWeaponLifetime, {70});
    SetStatRow(w, kWeaponSpeed, {330});
    SetStatRow(w, kWeaponModel, {3});
    SetStatRow(w, kWeaponImpactSound, {1});
    SetStatRow(w, kWeaponBlastClass, {13});
}

} // namespace

void FillHumanTurretTables() {
    FillTurrets();
    //                 hit points  reduction  armour  refire  yaw  pitch  damage
    FillOneLevelTurret(gHumanLightTurretStats, 500, 30, 7, 24, 12, 6, 160);
    // The heavy turret is tougher but slower: 180 damage per 45 of delay is 4, against about 6.7
    // for the light one's 160 per 24.
    FillOneLevelTurret(gHumanHeavyTurretStats, 700, 50, 8, 45, 10, 4, 180);
    FillSamSites();
    FillCitadelTurrets();
    FillCitadelTurretLasers();
}
