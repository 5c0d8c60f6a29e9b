#pragma once

// The global A* path finder.
// Stand-in: built with the path finders.
class AStarPathFinder {
public:
    void Clear();             // kept paths back to the pools, search state reset
    void ReleasePathSearch(); // drops the search object
};
extern AStarPathFinder gAStarPathFinder;
