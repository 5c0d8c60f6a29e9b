#include "sides/StatFillers.h"

void FillNativeTables() {}
