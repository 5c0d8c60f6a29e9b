#include "sides/StatFillers.h"

void FillWraithTables() {}
