#pragma once
#include "world/StatRecords.h"

// The Imperium's table filler, one group per family; FillImperiumTables runs them all. Like every
// filler they only write, so their order does not matter.

void FillImperiumDefenceTables();   // light, heavy and citadel turrets, SAM sites
void FillImperiumTankTables();      // tanks and their missile
void FillImperiumAirTables();       // AAVs, bombers and their weapons
void FillImperiumConvoyTables();    // convoy trucks
void FillImperiumStructureTables(); // dishes, energy buildings, unit buildings, boosters

// Gun rates of the units that aim, in angle units per tick; the shared index list has no name for them.
inline constexpr int kStatTraverseRate = 6;
inline constexpr int kStatElevationRate = 7;
