#include "objects/UnitBuildings.h"

// Stand-in: built with the unit buildings.
void GroupUnitBuildings() {}
