/*
 * Recycles paths and their nodes through two free lists chained by m_next. The lists meet in Path
 * itself: making a path takes a node from the node list, and clearing or destroying one hands
 * nodes back through ReleasePathNode. gPoolsOn decides whether a returned record is listed or
 * deleted; FreePathPools turns it off, and it stays off unless InitPathPools runs again.
 */
#include "units/PathPools.h"

#include "units/Path.h"

PathPoolCounts gPathPoolCounts;

namespace {

// The free lists, chained through the records' next links. Plain pointers, so that records given
// back while the program's globals are torn down still find a list.
constinit PathNode* gFreeNodes = nullptr;
constinit Path* gFreePaths = nullptr;
constinit int32_t gFreeNodeCount = 0;
constinit int32_t gFreePathCount = 0;
constinit bool gPoolsOn = true;

void PushNode(PathNode* node) {
    node->m_prev = nullptr;
    node->m_next = gFreeNodes;
    gFreeNodes = node;
    ++gFreeNodeCount;
}

void PushPath(Path* path) {
    path->m_prev = nullptr;
    path->m_next = gFreePaths;
    gFreePaths = path;
    ++gFreePathCount;
}

} // namespace

// From empty lists, 10 paths and 100 nodes leave 10 free paths and 100 free nodes; 110 nodes are
// made.
int32_t InitPathPools(int32_t paths, int32_t pathNodes) {
    gPoolsOn = true;
    for (int32_t i = 0; i < pathNodes; ++i) PushNode(new PathNode);
    // Each path takes its first node from the list as it is made: one node is added for it first.
    for (int32_t i = 0; i < paths; ++i) {
        PushNode(new PathNode);
        PushPath(new Path);
    }
    return 1;
}

void FreePathPools() {
    // Must come before the deletions: each path's destructor releases its nodes, which would
    // otherwise go back on the list.
    gPoolsOn = false;
    while (Path* path = gFreePaths) {
        gFreePaths = path->Next();
        path->m_next = nullptr;
        delete path;
        ++gPathPoolCounts.pathsDeleted;
    }
    gFreePathCount = 0;
    while (PathNode* node = gFreeNodes) {
        gFreeNodes = node->Next();
        delete node;
        ++gPathPoolCounts.nodesDeleted;
    }
    gFreeNodeCount = 0;
}

PathNode* TakePathNode(PathNode* node, uint8_t x, uint8_t z) {
    if (!node || node->m_points.count >= kPathNodePoints) {
        if (gFreeNodes) {
            node = gFreeNodes;
            gFreeNodes = node->Next();
            --gFreeNodeCount;
        } else {
            node = new PathNode;
            ++gPathPoolCounts.nodesMade;
        }
        // Cuts the free-list link; left in, the path's chain would run on into the free nodes.
        node->m_next = node->m_prev = nullptr;
        node->m_points.readPosition = 0;
        node->m_points.count = 0;
    }
    PathNode::Points& p = node->m_points;
    p.x[p.count] = x;
    p.z[p.count] = z;
    ++p.count;
    return node;
}

void ReleasePathNode(PathNode* node) {
    if (!node) return;
    if (gPoolsOn) {
        PushNode(node);
        return;
    }
    delete node;
    ++gPathPoolCounts.nodesDeleted;
}

Path* TakePath(const Path* source) {
    Path* path = gFreePaths;
    if (path) {
        gFreePaths = path->Next();
        path->m_next = nullptr;
        --gFreePathCount;
    } else {
        path = new Path;
        ++gPathPoolCounts.pathsMade;
    }
    if (source) path->CopyFrom(*source);
    return path;
}

void ReleasePath(Path* path) {
    if (!path) return;
    if (!gPoolsOn) {
        delete path;
        ++gPathPoolCounts.pathsDeleted;
        return;
    }
    // Surplus nodes return to the node list here. The path must be out of any queue by now, since
    // PushPath overwrites its links.
    path->Clear();
    PushPath(path);
}

int32_t FreePathCount() {
    return gFreePathCount;
}

int32_t FreePathNodeCount() {
    return gFreeNodeCount;
}
