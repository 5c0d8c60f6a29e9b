#include "sides/StatFillers.h"

void FillHumanInfantryTables() {}
