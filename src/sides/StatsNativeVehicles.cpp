#include "sides/StatFill.h"
#include "sides/StatsNative.h"
#include "world/StatTables.h"

// Figures as stored (hit points and damage in tenths); x leaves a level to take the level below.
// The natives never own a booster, so the few boosted values here are never read in play.

namespace {

constexpr int32_t x = kLeave;
constexpr int kYawRate = 6;
constexpr int kPitchRate = 7;
// A bomber reads stats 6 and 7 as the counts of its flares and bombs.
constexpr int kFlares = 6;
constexpr int kBombs = 7;

// clang-format off

// The table has fewer levels in the earlier build; the writers drop the figures past its end.
void FillConvoyTrucks() {
    UnitStatRecord* t = gNativeConvoyTruckStats;
    const int32_t n = gNativeConvoyTruckLevels;
    SetTitles(t, n, {"Convoy Truck"});
    SetDescriptions(t, n, {"a truck for convoys.  Go screw."});
    SetStatRow(t, n, kStatHitPoints,       {1450, 2900});
    SetStatRow(t, n, kStatDamageReduction, {60});
    SetStatRow(t, n, kStatArmourLevel,     {3});
    SetStatRow(t, n, kStatModel,           {0,    1,    2,    3});
    SetStatRow(t, n, kStatRefireDelay,     {35});
    SetBoostedRow(t, n, kStatRefireDelay,  {32});
    SetStatRow(t, n, kStatSpeed,           {6});
    SetStatRow(t, n, kStatPrice,           {60});
    SetStatRow(t, n, kStatLevelPrice,      {1});
}

// The sixth level has no name and falls back to the first level's hull.
void FillTanks() {
    UnitStatRecord(&t)[6] = gNativeTankStats;
    SetTitles(t, {"TJ-10 Sorrow", "TJ-10a Creeper", "TJ-23 Skullbasher", "TJ-25 Macerator", "TJ-33b Ragnarok"});
    SetStatRow(t, kStatHitPoints,       {1300, 1450, 1700, 1950, 2200, 1300});
    SetStatRow(t, kStatDamageReduction, {60,   x,    80,   x,    90,   60});
    SetStatRow(t, kStatArmourLevel,     {3,    x,    x,    x,    x,    3});
    SetStatRow(t, kStatModel,           {2});
    SetStatRow(t, kStatRefireDelay,     {54,   50,   46,   44,   42,   54});
    SetStatRow(t, kStatSpeed,           {6,    x,    9,    11});
    SetStatRow(t, kYawRate,             {13,   x,    13,   x,    20});
    SetStatRow(t, kPitchRate,           {6,    x,    8,    x,    10});
    SetStatRow(t, kStatPrice,           {80,   90,   100,  120,  140,  140});
    SetStatRow(t, kStatDamage,          {110,  120,  150,  140,  150,  90});
    SetStatRow(t, kStatDamageClass,     {1});
    SetStatRow(t, kStatShotLifetime,    {100});
    SetStatRow(t, kStatShotSpeed,       {166,  x,    200,  x,    220});
    SetStatRow(t, kStatImpactSound,     {1});
    SetStatRow(t, kStatBlastClass,      {1});
}

// The tank's missile; only levels 3 and up carry one.
void FillTankMissiles() {
    WeaponStatRecord(&t)[6] = gNativeTankMissileStats;
    SetStatRow(t, kWeaponDamage,        {800, x,   800, 800, 800});
    SetBoostedRow(t, kWeaponDamage,     {800, 800, 800, 800, 800});
    SetStatRow(t, kWeaponRefireDelay,   {32});
    SetStatRow(t, kWeaponLifetime,      {220});
    SetStatRow(t, kWeaponSpeed,         {270});
    SetStatRow(t, kWeaponAmmunition,    {0,   x,   x,   1});
    SetStatRow(t, kWeaponExplosionType, {0});
    SetStatRow(t, kWeaponImpactSound,   {1});
    SetStatRow(t, kWeaponBlastDamage,   {0});
}

void FillAavs() {
    UnitStatRecord(&t)[6] = gNativeAavStats;
    SetTitles(t, {"Flying Squirrel", "Batwing", "Dragonfly", "Mistral", "Archangel"});
    SetStatRow(t, kStatHitPoints,       {1100, 1200, 1300, 1400, 1500, 900});
    SetStatRow(t, kStatDamageReduction, {40});
    SetStatRow(t, kStatArmourLevel,     {5,    x,    5});
    SetStatRow(t, kStatModel,           {2});
    SetStatRow(t, kStatRefireDelay,     {35,   33,   31,   29,   27,   40});
    SetStatRow(t, kStatSpeed,           {120,  x,    x,    125,  x,    105});
    SetStatRow(t, kStatPrice,           {60,   70,   80,   90,   100,  100});
    SetStatRow(t, kStatShotKind,        {6});
    SetStatRow(t, kStatDamage,          {90,   100,  110,  120,  140,  160});
    SetStatRow(t, kStatDamageClass,     {12});
    SetStatRow(t, kStatShotLifetime,    {128,  128});
    SetStatRow(t, kStatShotSpeed,       {150,  160,  175,  185,  190,  160});
    SetStatRow(t, kStatImpactSound,     {1});
    SetStatRow(t, kStatBlastClass,      {12});
}

// The AAV's mole torpedo: none below level 2 (damage 0).
void FillAavMoleTorpedoes() {
    WeaponStatRecord(&t)[6] = gNativeAavMoleTorpedoStats;
    SetStatRow(t, kWeaponDamage,        {0,    0, 400, 500, 600});
    SetBoostedRow(t, kWeaponDamage,     {0,    0, 400, 500, 600});
    SetStatRow(t, kWeaponRefireDelay,   {1280});
    SetStatRow(t, kWeaponDamageClass,   {7});
    SetStatRow(t, kWeaponLifetime,      {80});
    SetStatRow(t, kWeaponSpeed,         {100});
    SetStatRow(t, kWeaponAmmunition,    {x,    x, 1});
    SetStatRow(t, kWeaponExplosionType, {0});
    SetStatRow(t, kWeaponImpactSound,   {1});
    SetStatRow(t, kWeaponBlastClass,    {7});
    SetStatRow(t, kWeaponExplosionSize, {1000});
}

// The AAV's laser: an AAV builds its gun only where the damage is at least 1.
void FillAavLasers() {
    WeaponStatRecord(&t)[6] = gNativeAavLaserStats;
    SetStatRow(t, kWeaponDamage,        {0, 0, 120, 140, 160});
    SetBoostedRow(t, kWeaponDamage,     {0});
    SetStatRow(t, kWeaponRefireDelay,   {4});
    SetStatRow(t, kWeaponDamageClass,   {1});
    SetStatRow(t, kWeaponLifetime,      {200});
    SetStatRow(t, kWeaponSpeed,         {360});
    SetStatRow(t, kWeaponModel,         {0});
}

// Stat 14 is the model of the bomb, stat 19 the bombs' blast radius.
void FillBombers() {
    UnitStatRecord(&t)[5] = gNativeBomberStats;
    SetTitles(t, {"Supporter", "Deliverance", "Devastator", "Eliminator", "Reviler AF-A"});
    SetStatRow(t, kStatHitPoints,       {700,  800,  900,  1000, 1100});
    SetStatRow(t, kStatArmourLevel,     {5,    x,    6});
    SetStatRow(t, kStatModel,           {2});
    SetStatRow(t, kStatSpeed,           {75,   80,   85,   90,   95});
    SetStatRow(t, kFlares,              {0,    2,    4,    6,    8});
    SetStatRow(t, kBombs,               {2,    2,    3,    4,    5});
    SetStatRow(t, kStatPrice,           {120,  130,  140,  150,  160});
    SetStatRow(t, kStatDamageClass,     {10});
    SetStatRow(t, kStatShotModel,       {0});
    SetStatRow(t, kStatExplosionType,   {3});
    SetStatRow(t, kStatBlastDamage,     {1500, 1750, 2000, 2250, 2500});
    SetStatRow(t, kStatBlastClass,      {10});
    SetStatRow(t, kStatExplosionSize,   {1500});
}

// The bomber's gun: a bomber arms it only where the damage is above 0.
void FillBomberLasers() {
    WeaponStatRecord(&t)[5] = gNativeBomberLaserStats;
    SetStatRow(t, kWeaponDamage,        {0, 0, 100, 150, 200});
    SetBoostedRow(t, kWeaponDamage,     {0, 0, 150, 200, 250});
    SetStatRow(t, kWeaponRefireDelay,   {2});
    SetStatRow(t, kWeaponDamageClass,   {0});
    SetStatRow(t, kWeaponLifetime,      {200});
    SetStatRow(t, kWeaponSpeed,         {360});
    SetStatRow(t, kWeaponModel,         {0});
}

// clang-format on

} // namespace

void FillNativeVehicleTables() {
    FillConvoyTrucks();
    FillTanks();
    FillTankMissiles();
    FillAavs();
    FillAavMoleTorpedoes();
    FillAavLasers();
    FillBombers();
    FillBomberLasers();
}
