#include "sides/StatFillers.h"

void FillEarlierBuildTables() {}
