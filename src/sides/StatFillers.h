#pragma once

// The fillers write only what a level changes (values, boosted values, names and descriptions);
// none reads a table, so they may run in any order. The completion passes run after all of them.

void FillHumanTables();    // every human table, through the group fillers below
void FillNativeTables();   // every native table
void FillImperiumTables(); // every Imperium table (and value 6 of the natives' first tank missile)
void FillSceneryTables();  // scenery buildings and world props

// Groups of the human filler, one per family.
void FillHumanInfantryTables();  // soldiers, tanks, their mines and missiles
void FillHumanAirTables();       // AAVs, bombers, convoy trucks and their weapons
void FillHumanTurretTables();    // turrets, SAM sites, light, heavy and citadel turrets, the turret laser
void FillHumanStructureTables(); // upgrade buildings, boosters, power and KSAT buildings
void FillWraithTables();         // the Wraith's chassis and its weapons
void FillDroneMines();           // the mine layer drone's mines; the earlier build has none

// The Imperium's soldiers, their two weapons and its turrets; part of FillImperiumTables.
void FillImperiumInfantryTables();

// The earlier build's own values, written over the human and Imperium fillers' work.
void FillEarlierBuildTables();

// Completion passes: each table of the set, level by level.
void InheritHumanTables();
void InheritImperiumTables();
void InheritNativeTables();
void InheritSceneryTables();
