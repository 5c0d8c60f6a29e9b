#include "audio/SoundList.h"
#include "sides/StatFill.h"
#include "sides/StatsNative.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.
// Stats 6 and 7 are the gun's yaw and pitch rates. Defences are never boosted.

namespace {

constexpr int32_t x = kLeave;
constexpr int kYawRate = 6;
constexpr int kPitchRate = 7;

// clang-format off

// One unnamed level; its gun is shared by every native turret of a mission.
void FillTurret() {
    UnitStatRecord(&t)[1] = gNativeTurretStats;
    SetStatRow(t, kStatHitPoints,       {750});
    SetStatRow(t, kStatDamageReduction, {20});
    SetStatRow(t, kStatArmourLevel,     {7});
    SetStatRow(t, kStatRefireDelay,     {24});
    SetStatRow(t, kYawRate,             {12});
    SetStatRow(t, kStatDamage,          {100});
    SetStatRow(t, kStatDamageClass,     {1});
    SetStatRow(t, kStatShotLifetime,    {90});
    SetStatRow(t, kStatShotSpeed,       {128});
    SetStatRow(t, kStatBlastClass,      {1});
}

// Lifetime falls while shot speed rises, so the reach still grows with the level.
void FillLightTurrets() {
    UnitStatRecord(&t)[3] = gNativeLightTurretStats;
    SetTitles(t, {"BURIN", "CHISEL", "BRAND"});
    SetStatRow(t, kStatHitPoints,       {900, 1100, 1300});
    SetStatRow(t, kStatDamageReduction, {30,  40,   50});
    SetStatRow(t, kStatArmourLevel,     {7});
    SetStatRow(t, kStatRefireDelay,     {20,  19});
    SetStatRow(t, kYawRate,             {12,  14,   16});
    SetStatRow(t, kPitchRate,           {6,   8,    10});
    SetStatRow(t, kStatDamage,          {80,  90,   100});
    SetStatRow(t, kStatDamageClass,     {1});
    SetStatRow(t, kStatShotLifetime,    {70,  68,   66});
    SetStatRow(t, kStatShotSpeed,       {128, 138,  148});
    SetStatRow(t, kStatImpactSound,     {1});
    SetStatRow(t, kStatBlastClass,      {1});
}

// Level 0 carries the whole gun; the levels above change only toughness, damage and turning. The
// fourth level has no name and is weaker than the third.
void FillHeavyTurrets() {
    UnitStatRecord(&t)[4] = gNativeHeavyTurretStats;
    SetTitles(t, {"FIEND", "DEVOURER", "HELLSPAWN"});
    SetStatRow(t, kStatHitPoints,       {2000, 2400, 2800, 2600});
    SetStatRow(t, kStatDamageReduction, {80,   90,   100,  60});
    SetStatRow(t, kStatArmourLevel,     {7});
    SetStatRow(t, kStatRefireDelay,     {65});
    SetStatRow(t, kYawRate,             {10,   12,   12,   12});
    SetStatRow(t, kPitchRate,           {4,    6,    6,    6});
    SetStatRow(t, kStatPrice,           {125});
    SetStatRow(t, kStatDamage,          {800,  900,  1000, 300});
    SetStatRow(t, kStatDamageClass,     {1});
    SetStatRow(t, kStatShotLifetime,    {80});
    SetStatRow(t, kStatShotSpeed,       {200});
    SetStatRow(t, kStatShotModel,       {2});
    SetStatRow(t, kStatImpactSound,     {kSoundHeavyHit});
    SetStatRow(t, kStatBlastClass,      {1});
}

// Unnamed levels; shot kind 6 is the homing missile.
void FillSamSites() {
    UnitStatRecord(&t)[3] = gNativeSamSiteStats;
    SetStatRow(t, kStatHitPoints,       {550});
    SetStatRow(t, kStatDamageReduction, {30});
    SetStatRow(t, kStatArmourLevel,     {7});
    SetStatRow(t, kStatModel,           {2});
    SetStatRow(t, kStatRefireDelay,     {64,  40,  32});
    SetStatRow(t, kYawRate,             {18,  22,  26});
    SetStatRow(t, kPitchRate,           {12,  14,  16});
    SetStatRow(t, kStatShotKind,        {6});
    SetStatRow(t, kStatDamage,          {500, 600, 700});
    SetStatRow(t, kStatDamageClass,     {2});
    SetStatRow(t, kStatShotLifetime,    {120, 120, 120});
    SetStatRow(t, kStatShotSpeed,       {120, 170, 180});
    SetStatRow(t, kStatBlastClass,      {2});
}

// clang-format on

} // namespace

void FillNativeTurretTables() {
    FillTurret();
    FillLightTurrets();
    FillHeavyTurrets();
    FillSamSites();
}
