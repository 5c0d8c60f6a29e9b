#pragma once

// The natives' filler in groups, one per family; FillNativeTables runs them in this order. Each
// writes only what a level changes, so their order does not matter.
void FillNativeInfantryTables(); // soldiers, their mines and their missiles
void FillNativeTurretTables();   // turret, light and heavy turrets, SAM sites
void FillNativeVehicleTables();  // convoy trucks, tanks, AAVs and bombers with their weapons
void FillNativeBuildingTables(); // the four unit generator buildings

// The earlier build's own native figures, written over FillNativeTables' work before completion.
void FillNativeEarlierBuildTables();
