#include "units/BitMapSet.h"

void FreeBitMapSet() {}
