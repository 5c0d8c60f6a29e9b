#pragma once

// The global grid path finder.
// Stand-in: built with the path finders.
class GridPathFinder {
public:
    void Clear();             // kept paths back to the pools, search state reset
    void ReleasePathSearch(); // drops the search object
};
extern GridPathFinder gGridPathFinder;
