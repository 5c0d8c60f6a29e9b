#include "units/GridPathFinder.h"

GridPathFinder gGridPathFinder;

// Stand-in: built with the path finders. Clear and ReleasePathSearch: nothing is kept yet.
void GridPathFinder::Clear() {}
void GridPathFinder::ReleasePathSearch() {}
