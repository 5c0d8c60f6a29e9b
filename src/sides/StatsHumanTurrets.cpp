#include "sides/StatFillers.h"

void FillHumanTurretTables() {}
