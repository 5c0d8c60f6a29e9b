/*
 * Stores a path as a chain of 32-point nodes drawn from the node pool, with its running cost and
 * penalty beside it. The first node lives as long as the path, and points are added at m_lastNode.
 * Growth goes through TakePathNode and shrinking through ReleaseNodesAfter. A PathWalk writes its
 * read position into the nodes, so two walks over one path at the same time would disturb each
 * other.
 */
#include "units/Path.h"

#include <cmath>
#include <cstring>

#include "frame/SaveStream.h"
#include "units/PathPools.h"

namespace {

// The most nodes a saved path may have: one way-point a cell of the larger finder's 128 x 128 grid.
constexpr int32_t kMaxSavedPathNodes = 128 * 128 / kPathNodePoints;

// Gives back every node after this one and ends the chain there.
void ReleaseNodesAfter(PathNode* node) {
    PathNode* next = node->Next();
    node->m_next = nullptr;
    while (next) {
        PathNode* after = next->Next();
        ReleasePathNode(next);
        next = after;
    }
}

struct Cell {
    int32_t x, z;
    bool operator==(const Cell&) const = default;
};

} // namespace

Path::Path() {
    m_firstNode = TakePathNode(nullptr, 0, 0);
    // TakePathNode always stores a point, here a dummy (0, 0); the count of 0 discards it.
    m_firstNode->m_points.count = 0;
    m_lastNode = m_firstNode;
}

Path::Path(const Path& other) : Path() {
    CopyFrom(other);
}

Path::~Path() {
    ReleaseNodesAfter(m_firstNode);
    ReleasePathNode(m_firstNode);
}

void Path::Clear() {
    m_cost = m_heuristic = m_total = 0.0f;
    m_penalty = 0;
    ReleaseNodesAfter(m_firstNode);
    m_firstNode->m_points.count = 0;
    m_firstNode->m_points.readPosition = 0;
    m_lastNode = m_firstNode;
}

void Path::AppendPoint(uint8_t x, uint8_t z, float stepCost, int32_t cellPenalty) {
    PathNode* node = TakePathNode(m_lastNode, x, z);
    // The same node comes back while it has room. The 33rd point comes in a fresh node already
    // holding it, which is linked both ways because ReverseFrom walks m_prev.
    if (node != m_lastNode) {
        m_lastNode->m_next = node;
        node->m_prev = m_lastNode;
        m_lastNode = node;
    }
    m_cost += stepCost;
    m_penalty += cellPenalty;
}

void Path::CopyFrom(const Path& other) {
    PathNode* mine = m_firstNode;
    for (const PathNode* theirs = other.m_firstNode;;) {
        mine->m_points = theirs->m_points;
        theirs = theirs->Next();
        if (!theirs) break;
        PathNode* next = mine->Next();
        if (!next) {
            next = TakePathNode(nullptr, 0, 0);
            mine->m_next = next;
            next->m_prev = mine;
        }
        mine = next;
    }
    // Nodes left over from a longer old path go back: 70 way-points overwritten by 40 need two
    // nodes, so the third is released.
    ReleaseNodesAfter(mine);
    m_lastNode = mine;
    m_heuristic = other.m_heuristic;
    m_cost = other.m_cost;
    m_total = other.m_total;
    m_penalty = other.m_penalty;
}

void Path::CopyAndAppend(const Path& other, uint8_t x, uint8_t z, float stepCost) {
    CopyFrom(other);
    PathNode::Points& last = m_lastNode->m_points;
    if (last.count < kPathNodePoints) {
        last.x[last.count] = x;
        last.z[last.count] = z;
        ++last.count;
        m_cost += stepCost;
    } else {
        // The last node is full, so this starts a new one. In both branches the penalty stays the
        // source's; the new cell's is not added.
        AppendPoint(x, z, stepCost, 0);
    }
}

int32_t Path::PointCount() const {
    int32_t n = 0;
    for (const PathNode* node = m_firstNode; node; node = node->Next()) n += node->m_points.count;
    return n;
}

void Path::Simplify(float radius) {
    if (IsEmpty()) return;
    // Built apart because the walk is still reading this path's nodes. With radius 0, (0,0) (1,0)
    // (2,0) (2,1) gives (0,0) (2,0) (2,1): the step turns from (1,0) to (0,1) after (2,0).
    Path kept;
    PathWalk walk(m_firstNode, 0);
    uint8_t px = 0, pz = 0;
    walk.Next(px, pz);
    const Cell first{px, pz};
    kept.AppendPoint(px, pz, 0.0f, 0);
    Cell previous = first;
    // The direction starts as the first step's, so the first step never marks a corner.
    Cell direction{0, 0};
    bool started = false;
    // Radius 0 skips the crossing test below, which would add a way-point that is no corner.
    bool beyond = radius == 0.0f;
    const float radiusSquared = radius * radius;
    Cell last = first;
    while (walk.Next(px, pz)) {
        const Cell point{px, pz};
        const Cell step{point.x - previous.x, point.z - previous.z};
        if (!started) direction = step;
        started = true;
        if (!beyond) {
            const int32_t dx = point.x - first.x, dz = point.z - first.z;
            if (static_cast<float>(dx * dx + dz * dz) >= radiusSquared) {
                // At the first point outside the radius the one before it is kept even on a
                // straight run. If the direction changes right here, the corner test below adds it
                // instead, so the two tests never both add it.
                if (step == direction)
                    kept.AppendPoint(static_cast<uint8_t>(previous.x), static_cast<uint8_t>(previous.z), 0.0f,
                                     0);
                beyond = true;
            }
        }
        if (beyond && !(step == direction))
            kept.AppendPoint(static_cast<uint8_t>(previous.x), static_cast<uint8_t>(previous.z), 0.0f, 0);
        previous = point;
        direction = step;
        last = point;
    }
    kept.AppendPoint(static_cast<uint8_t>(last.x), static_cast<uint8_t>(last.z), 0.0f, 0);
    // Cost, heuristic, total and penalty are taken over too, and kept has them all at 0.
    CopyFrom(kept);
}

void Path::ReverseFrom(const Path& other) {
    if (&other == this) {
        // Clear below would empty the source, so reversing in place reads from a copy.
        const Path copy(other);
        ReverseFrom(copy);
        return;
    }
    Clear();
    for (const PathNode* node = other.m_lastNode; node; node = static_cast<const PathNode*>(node->m_prev))
        for (int32_t i = node->m_points.count - 1; i >= 0; --i)
            AppendPoint(node->m_points.x[i], node->m_points.z[i], 0.0f, 0);
    m_cost = other.m_cost;
    m_heuristic = other.m_heuristic;
    m_total = other.m_total;
    m_penalty = other.m_penalty;
}

// Not const: the walk moves the read positions and m_cost is overwritten, while m_total keeps its
// old value. (0,0) (3,4) (3,6) gives 5 + 2 = 7; fewer than two way-points give 0.
float Path::Length() {
    PathWalk walk(m_firstNode, 0);
    uint8_t x = 0, z = 0;
    float length = 0.0f;
    if (walk.Next(x, z)) {
        for (uint8_t nx = 0, nz = 0; walk.Next(nx, nz); x = nx, z = nz) {
            const auto dx = static_cast<float>(nx - x), dz = static_cast<float>(nz - z);
            length += std::sqrt(dx * dx + dz * dz);
        }
    }
    m_cost = length;
    return length;
}

void Path::Save(SaveStream& stream) const {
    int32_t nodes = 0;
    for (const PathNode* node = m_firstNode; node; node = node->Next()) ++nodes;
    stream.WriteFloat(m_cost).WriteFloat(m_heuristic).WriteFloat(m_total).WriteInt(m_penalty).WriteInt(nodes);
    for (const PathNode* node = m_firstNode; node; node = node->Next()) {
        const PathNode::Points& p = node->m_points;
        stream.WriteChar(static_cast<char>(p.count)).WriteChar(static_cast<char>(p.readPosition));
        char cells[2 * kPathNodePoints];
        // Both arrays go out whole, whatever the count, so each node's record has a fixed size.
        std::memcpy(cells, p.x, kPathNodePoints);
        std::memcpy(cells + kPathNodePoints, p.z, kPathNodePoints);
        stream.WriteCharArray(cells, 2 * kPathNodePoints);
    }
}

bool Path::Load(SaveStream& stream) {
    Clear();
    float cost = 0.0f, heuristic = 0.0f, total = 0.0f;
    int32_t penalty = 0, nodes = 0;
    stream.ReadFloat(cost).ReadFloat(heuristic).ReadFloat(total).ReadInt(penalty).ReadInt(nodes);
    // A node holds 32 way-points, every node but the last is full, and a path has a node at least.
    bool ok = !stream.m_failed && nodes >= 1 && nodes <= kMaxSavedPathNodes;
    PathNode* node = m_firstNode;
    for (int32_t i = 0; ok && i < nodes; ++i) {
        char count = 0, readPosition = 0;
        char cells[2 * kPathNodePoints];
        stream.ReadChar(count).ReadChar(readPosition);
        stream.ReadCharArray(cells, 2 * kPathNodePoints);
        const auto n = static_cast<uint8_t>(count), at = static_cast<uint8_t>(readPosition);
        // A read position of 32 is valid: a walk leaves it in a full node it has finished.
        ok = !stream.m_failed && n <= kPathNodePoints && at <= kPathNodePoints &&
             (i == nodes - 1 || n == kPathNodePoints);
        if (!ok) break;
        if (i > 0) {
            PathNode* next = TakePathNode(nullptr, 0, 0);
            node->m_next = next;
            next->m_prev = node;
            node = next;
        }
        node->m_points.count = n;
        node->m_points.readPosition = at;
        std::memcpy(node->m_points.x, cells, kPathNodePoints);
        std::memcpy(node->m_points.z, cells + kPathNodePoints, kPathNodePoints);
        m_lastNode = node;
    }
    if (!ok) {
        stream.m_failed = 1;
        // Gives back the nodes chained so far. The costs were held in locals and have not reached
        // the path.
        Clear();
        return false;
    }
    m_cost = cost;
    m_heuristic = heuristic;
    m_total = total;
    m_penalty = penalty;
    return true;
}
