#pragma once
#include <cstdint>

#include "units/PathNode.h"
#include "world/ListNode.h"

class SaveStream;

// A path found by a path finder: way-points in cells (their size belongs to the finder that made
// it), from the first node's entry 0 on. Paths sit in a path queue or in the path pool through
// their links. An empty path has one node holding nothing.
class Path : public ListNode {
public:
    Path();
    Path(const Path& other);
    ~Path() override;
    Path& operator=(const Path&) = delete;

    Path* Next() const { return static_cast<Path*>(m_next); }
    Path* Prev() const { return static_cast<Path*>(m_prev); }

    // Costs and penalty 0, no way-points; the first node stays.
    void Clear();
    // Adds a way-point at the end: the cost grows by the step cost, the penalty by the cell's.
    void AppendPoint(uint8_t x, uint8_t z, float stepCost, int32_t cellPenalty);
    // This path becomes a copy of the other, reusing its own nodes.
    void CopyFrom(const Path& other);
    // The same with one way-point more: a copy of the other that steps on to (x, z) at that cost.
    void CopyAndAppend(const Path& other, uint8_t x, uint8_t z, float stepCost);
    // Keeps the first and last way-points and every way-point after which the direction of travel
    // changes, except changes within the radius (in cells; 0: none) of the start.
    void Simplify(float radius);
    // This path becomes the other's way-points in reverse order, with its costs.
    void ReverseFrom(const Path& other);
    // The sum of the straight distances between the way-points, in cells; also stored as the cost.
    float Length();

    int32_t PointCount() const;
    bool IsEmpty() const { return m_firstNode->m_points.count == 0; }
    // The last way-point; the path must not be empty.
    uint8_t LastX() const { return m_lastNode->m_points.x[m_lastNode->m_points.count - 1]; }
    uint8_t LastZ() const { return m_lastNode->m_points.z[m_lastNode->m_points.count - 1]; }

    void Save(SaveStream& stream) const;
    // False, with the stream failed and the path left empty, when the record cannot be a path.
    bool Load(SaveStream& stream);

    PathNode* m_firstNode;
    PathNode* m_lastNode;
    float m_cost = 0.0f;      // sum of the step costs
    float m_heuristic = 0.0f; // set by the queue; 65 marks a search that failed
    float m_total = 0.0f;     // penalty + cost + heuristic, set by the queue
    int32_t m_penalty = 0;    // sum of the penalties of the cells entered
};

// The heuristic of a failed search: its path comes back empty with it.
constexpr float kFailedSearchHeuristic = 65.0f;
