/*
 * Runs the natives' four stat fillers from one entry point.
 */
#include "sides/StatsNative.h"
#include "sides/StatFillers.h"

void FillNativeTables() {
    FillNativeInfantryTables();
    FillNativeTurretTables();
    FillNativeVehicleTables();
    FillNativeBuildingTables();
}
