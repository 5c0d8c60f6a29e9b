#include "units/GridPathFinder.h"

GridPathFinder gGridPathFinder;

void GridPathFinder::Clear() {}
void GridPathFinder::ReleasePathSearch() {}
