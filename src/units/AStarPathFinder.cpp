#include "units/AStarPathFinder.h"

AStarPathFinder gAStarPathFinder;

void AStarPathFinder::Clear() {}
void AStarPathFinder::ReleasePathSearch() {}
