#pragma once
#include <cstdint>

#include "world/ListNode.h"

// A chunk of a path's way-points: up to 32 cells. The nodes of one path are chained through the
// links; every node but the last is full.
constexpr int32_t kPathNodePoints = 32;

class PathNode : public ListNode {
public:
    PathNode* Next() const { return static_cast<PathNode*>(m_next); }

    // What a copy of a node takes with it, kept together so that a copy is one block.
    struct Points {
        uint8_t readPosition; // where a walk of the path stands in this node
        uint8_t count;        // way-points held, 0 to 32
        uint8_t x[kPathNodePoints];
        uint8_t z[kPathNodePoints];
    };
    Points m_points{};
};

// A walk over a path's way-points, as every reader of a path makes it: it starts at an index of the
// first node and moves the nodes' read positions as it goes.
class PathWalk {
public:
    PathWalk(PathNode* first, uint8_t start) : m_node(first) {
        if (m_node) m_node->m_points.readPosition = start;
    }
    // The next way-point; false when the walk has ended.
    bool Next(uint8_t& x, uint8_t& z) {
        if (!m_node) return false;
        PathNode::Points& p = m_node->m_points;
        if (p.readPosition >= p.count) return false;
        x = p.x[p.readPosition];
        z = p.z[p.readPosition];
        if (++p.readPosition == kPathNodePoints) {
            m_node = m_node->Next();
            if (m_node) m_node->m_points.readPosition = 0;
        }
        return true;
    }

private:
    PathNode* m_node;
};
