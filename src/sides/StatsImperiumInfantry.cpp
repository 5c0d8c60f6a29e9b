#include "sides/StatFillers.h"

void FillImperiumInfantryTables() {}
