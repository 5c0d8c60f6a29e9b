/*
 * Gives BuildViewConeTable an empty body that fills no cones.
 */
#include "world/WorldGrid.h"

void BuildViewConeTable() {}
