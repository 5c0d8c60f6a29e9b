#include "sides/StatFillers.h"

void FillHumanTables() {
    FillHumanInfantryTables();
    FillHumanAirTables();
    FillHumanTurretTables();
    FillHumanStructureTables();
    FillWraithTables();
    // The upgrade carrier's table is left to the defaults.
}
