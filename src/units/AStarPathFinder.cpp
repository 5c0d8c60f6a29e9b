#include "units/AStarPathFinder.h"

AStarPathFinder gAStarPathFinder;

// Stand-in: built with the path finders. Clear and ReleasePathSearch: nothing is kept yet.
void AStarPathFinder::Clear() {}
void AStarPathFinder::ReleasePathSearch() {}
