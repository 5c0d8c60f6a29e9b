#include "units/UnitClassRange.h"

// Stand-in: built with the units. The shared range starts at 3500 world units.
void ResetUnitClassRange() {}
