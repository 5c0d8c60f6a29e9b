#pragma once
#include <cstdint>

class Path;
class PathNode;

// The free lists of paths and path nodes, filled at start-up so that a search takes and gives back
// records without asking the heap. An empty list makes a record (and counts it); while the pools
// are off (after FreePathPools) a record given back is deleted.

// Adds that many paths (each with its own first node) and free nodes to the lists; 1.
int32_t InitPathPools(int32_t paths, int32_t pathNodes);
// Turns the pools off and deletes every record on the lists.
void FreePathPools();

// Appends (x, z) to the node, or to a fresh node when the node is absent or full; returns the node
// written to, which the caller links behind the old one when they differ.
PathNode* TakePathNode(PathNode* node, uint8_t x, uint8_t z);
void ReleasePathNode(PathNode* node);
// A path off the list, a copy of the source when one is given.
Path* TakePath(const Path* source = nullptr);
// Back to the list emptied, costs 0 and only its first node kept.
void ReleasePath(Path* path);

// Statistics nothing else reads: records made because a list was empty, records deleted.
struct PathPoolCounts {
    int32_t nodesMade = 0;
    int32_t pathsMade = 0;
    int32_t nodesDeleted = 0;
    int32_t pathsDeleted = 0;
};
extern PathPoolCounts gPathPoolCounts;
// Records on the free lists now.
int32_t FreePathCount();
int32_t FreePathNodeCount();
