#include "sides/StatFill.h"
#include "sides/StatsImperium.h"
#include "world/StatTables.h"

// The Imperium's fixed defences. Figures as stored (hit points, armour and damage in tenths); x leaves
// a level to take the level below. No defence is ever boosted and none has a description. The kind-34
// turret line is filled with the infantry.

namespace {

constexpr int32_t x = kLeave;

// Only a mission places these two, never the strategist; neither has a name.
void FillLightTurret() {
    UnitStatRecord(&t)[1] = gImperiumLightTurretStats;
    SetStatRow(t, kStatHitPoints, {900});
    SetStatRow(t, kStatDamageReduction, {40});
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatRefireDelay, {20});
    SetStatRow(t, kStatTraverseRate, {12});
    SetStatRow(t, kStatElevationRate, {6});
    SetStatRow(t, kStatPrice, {125});
    SetStatRow(t, kStatDamage, {200});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {90});
    SetStatRow(t, kStatShotSpeed, {128});
    SetStatRow(t, kStatBlastClass, {1});
}

void FillHeavyTurret() {
    UnitStatRecord(&t)[1] = gImperiumHeavyTurretStats;
    SetStatRow(t, kStatHitPoints, {700});
    SetStatRow(t, kStatDamageReduction, {50});
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatRefireDelay, {45});
    SetStatRow(t, kStatTraverseRate, {10});
    SetStatRow(t, kStatElevationRate, {4});
    SetStatRow(t, kStatPrice, {125});
    SetStatRow(t, kStatDamage, {700});
    SetStatRow(t, kStatDamageClass, {1});
    SetStatRow(t, kStatShotLifetime, {110});
    SetStatRow(t, kStatShotSpeed, {166});
    SetStatRow(t, kStatBlastClass, {1});
}

// Missiles (shot kind 6). The third level's name repeats the second's but is a text of its own.
constexpr char kSamTopName[] = "I-AM2";

void FillSamSites() {
    UnitStatRecord(&t)[3] = gImperiumSamSiteStats;
    SetTitles(t, {"I-AM1", "I-AM2", kSamTopName});
    SetStatRow(t, kStatHitPoints, {550, 750, 850});
    SetStatRow(t, kStatDamageReduction, {30, 40, 50});
    SetStatRow(t, kStatArmourLevel, {7});
    SetStatRow(t, kStatModel, {1});
    SetStatRow(t, kStatRefireDelay, {48, 40, 32});
    SetStatRow(t, kStatTraverseRate, {18, 22, 26});
    SetStatRow(t, kStatElevationRate, {12, 14, 16});
    SetStatRow(t, kStatPrice, {25});
    SetStatRow(t, kStatShotKind, {6});
    SetStatRow(t, kStatDamage, {500, 600, 700});
    SetStatRow(t, kStatDamageClass, {2});
    SetStatRow(t, kStatShotLifetime, {120, 120, 120});
    SetStatRow(t, kStatShotSpeed, {160, 170, 180});
    SetStatRow(t, kStatBlastClass, {2});
}

// The turret on a citadel's first hard point. It never moves (speed 0) and fires laser shots of
// model 3; its price is also what a capture costs.
void FillCitadelTurrets() {
    UnitStatRecord(&t)[5] = gImperiumCitadelTurretStats;
    SetTitles(t, {"WHIP", "FLAIL", "SCOURGE", "MACE", "BANE"});
    SetStatRow(t, kStatHitPoints, {5500, 7500, 8500, 11000, 12500});
    SetStatRow(t, kStatDamageReduction, {50, 80, 90, x, 110});
    SetStatRow(t, kStatArmourLevel, {9});
    SetStatRow(t, kStatModel, {1});
    SetStatRow(t, kStatRefireDelay, {48, 46});
    SetStatRow(t, kStatSpeed, {0});
    SetStatRow(t, kStatTraverseRate, {12});
    SetStatRow(t, kStatElevationRate, {6});
    SetStatRow(t, kStatPrice, {700});
    SetStatRow(t, kStatDamage, {320, 450, 550, 650, 750});
    SetStatRow(t, kStatDamageClass, {13});
    SetStatRow(t, kStatShotLifetime, {60, 70, 80});
    SetStatRow(t, kStatShotSpeed, {250});
    SetStatRow(t, kStatShotModel, {3});
    SetStatRow(t, kStatImpactSound, {1});
    SetStatRow(t, kStatBlastClass, {13});
}

} // namespace

void FillImperiumDefenceTables() {
    FillLightTurret();
    FillHeavyTurret();
    FillSamSites();
    FillCitadelTurrets();
}
