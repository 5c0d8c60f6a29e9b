#include "sides/StatFillers.h"

void FillHumanStructureTables() {}
