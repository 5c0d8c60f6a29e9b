#include "units/BitMapSet.h"

// Stand-in: built with the base-area bit maps.
void FreeBitMapSet() {}
