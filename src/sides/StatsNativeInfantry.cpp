#include "sides/StatFill.h"
#include "sides/StatsNative.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.
// The natives own no boosters, so no level sets a boosted value.

namespace {

constexpr int32_t x = kLeave;

// clang-format off

void FillSoldiers() {
    UnitStatRecord(&t)[5] = gNativeSoldierStats;
    SetTitles(t, {"Chuffs", "Novum Units", "Squadrilles", "Berets", "Silencers"});
    //                                  0    1    2    3    4
    SetStatRow(t, kStatHitPoints,       {120, 130, 140, 160, 400});
    SetStatRow(t, kStatDamageReduction, {0,   30,  40,  50,  60});
    SetStatRow(t, kStatArmourLevel,     {1,   x,   2});
    SetStatRow(t, kStatRefireDelay,     {17,  16,  x,   16,  16});
    SetStatRow(t, kStatSpeed,           {18,  19,  21,  22,  17});
    SetStatRow(t, kStatPrice,           {x,   50});
    SetStatRow(t, kStatDamage,          {80,  140, 160, x,   160});
    SetStatRow(t, kStatDamageClass,     {1});
    SetStatRow(t, kStatShotLifetime,    {50,  x,   50,  x,   50});
    SetStatRow(t, kStatShotSpeed,       {128, x,   160, x,   180});
    SetStatRow(t, kStatShotModel,       {1});
    SetStatRow(t, kStatImpactSound,     {1});
    SetStatRow(t, kStatBlastClass,      {1});
}

// The satchel charge: a ground mine whose lifetime is its fuse. Only its blast grows with the level.
void FillSoldierMines() {
    WeaponStatRecord(&t)[5] = gNativeSoldierMineStats;
    SetStatRow(t, kWeaponDamage,        {0});
    SetStatRow(t, kWeaponRefireDelay,   {0});
    SetStatRow(t, kWeaponDamageClass,   {4});
    SetStatRow(t, kWeaponLifetime,      {200});
    SetStatRow(t, kWeaponExplosionType, {3});
    SetStatRow(t, kWeaponImpactSound,   {16});
    SetStatRow(t, kWeaponBlastDamage,   {500, 550, 600, 650, 700});
    SetStatRow(t, kWeaponBlastClass,    {4});
    SetStatRow(t, kWeaponExplosionSize, {1500});
}

// The homing missile. Level 0 sets the ammunition to 0 on purpose: left unset it would take the
// default -1 (unlimited), and the three lowest levels would never run dry.
void FillSoldierMissiles() {
    WeaponStatRecord(&t)[5] = gNativeSoldierMissileStats;
    SetStatRow(t, kWeaponDamage,        {250, x, x, 300, 350});
    SetStatRow(t, kWeaponRefireDelay,   {32});
    SetStatRow(t, kWeaponLifetime,      {220});
    SetStatRow(t, kWeaponSpeed,         {270});
    SetStatRow(t, kWeaponAmmunition,    {0,   x, x, 1});
    SetStatRow(t, kWeaponExplosionType, {0});
    SetStatRow(t, kWeaponImpactSound,   {1});
    SetStatRow(t, kWeaponBlastDamage,   {0});
}

// clang-format on

} // namespace

void FillNativeInfantryTables() {
    FillSoldiers();
    FillSoldierMines();
    FillSoldierMissiles();
}
