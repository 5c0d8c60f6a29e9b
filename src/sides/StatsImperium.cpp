#include "sides/StatsImperium.h"

#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

void FillImperiumTables() {
    FillImperiumInfantryTables();
    FillImperiumDefenceTables();
    FillImperiumTankTables();
    FillImperiumAirTables();
    FillImperiumConvoyTables();
    FillImperiumStructureTables();
    // The natives' first tank missile takes its round count from here, not from the natives' filler.
    gNativeTankMissileStats[0].SetStat(kWeaponAmmunition, 0);
    // The upgrade carrier's table is left to the defaults.
}
