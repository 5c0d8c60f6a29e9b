#include "sides/UnitStats.h"

void InitUnitStats() {}
