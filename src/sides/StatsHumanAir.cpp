#include "sides/StatFillers.h"

void FillHumanAirTables() {}
