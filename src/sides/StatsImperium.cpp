#include "sides/StatFillers.h"

void FillImperiumTables() {
    FillImperiumInfantryTables();
    // The Imperium's vehicles, aircraft, other defences and structures follow here.
}
