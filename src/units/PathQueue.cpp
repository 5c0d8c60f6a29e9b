#include "units/PathQueue.h"

#include <bit>
#include <cmath>

#include "frame/SaveStream.h"
#include "units/Path.h"
#include "units/PathPools.h"

namespace {

constexpr float kRelaxMargin = 0.000001f;
// A fleeing path that is still this close to its start (8 cells, squared) is pushed on.
constexpr int32_t kFleeStartRadiusSquared = 64;
constexpr float kFleeStartRadius = 8.0f;

// The queue's switches count as on when the float's bits, read as a signed integer, are above 0:
// -1 is off, and so are both zeros.
bool IsOn(float value) {
    return std::bit_cast<int32_t>(value) > 0;
}

float CostOf(const Path& path) {
    return static_cast<float>(path.m_penalty) + path.m_cost;
}

} // namespace

PathQueue::PathQueue(int32_t capacity) : m_capacity(capacity) {}

PathQueue::~PathQueue() {
    while (Path* path = m_firstPath) {
        Unlink(path);
        ReleasePath(path);
    }
    ReleasePath(m_bestPath);
}

float PathQueue::Heuristic(const Path& path) const {
    const int32_t ex = path.LastX(), ez = path.LastZ();
    const auto dx = static_cast<float>(ex - m_goalX), dz = static_cast<float>(ez - m_goalZ);
    const float d = std::sqrt(dx * dx + dz * dz);
    if (IsOn(m_fleeDistance)) {
        float h = m_fleeDistance - d;
        const int32_t sx = ex - path.m_firstNode->m_points.x[0], sz = ez - path.m_firstNode->m_points.z[0];
        const int32_t moved = sx * sx + sz * sz;
        if (moved < kFleeStartRadiusSquared) h += kFleeStartRadius - std::sqrt(static_cast<float>(moved));
        return h;
    }
    if (IsOn(m_wanderLength)) return m_wanderLength - path.m_cost;
    return d;
}

void PathQueue::Insert(Path* path) {
    const float heuristic = Heuristic(*path);
    path->m_heuristic = heuristic;
    path->m_total = CostOf(*path) + heuristic;
    const float total = path->m_total;
    if (!m_firstPath) {
        path->m_next = path->m_prev = nullptr;
        m_firstPath = m_lastPath = path;
    } else {
        const float d1 = total - m_firstPath->m_total;
        const float d2 = m_lastPath->m_total - total;
        Path* before = nullptr; // the path the new one goes in front of; none: behind the last
        if (std::signbit(d1)) {
            before = m_firstPath;
        } else if (std::signbit(d2)) {
            before = nullptr;
        } else if (d2 > d1) {
            // From the front: in front of the first path (after the first) not cheaper than it.
            before = m_firstPath->Next();
            while (before && before->m_total < total) before = before->Next();
        } else {
            // From the back: behind the first path (before the last) not dearer than it.
            Path* after = m_lastPath->Prev();
            while (after && after->m_total > total) after = after->Prev();
            before = after ? after->Next() : nullptr;
        }
        if (before) {
            path->m_next = before;
            path->m_prev = before->m_prev;
            if (before->m_prev)
                before->m_prev->m_next = path;
            else
                m_firstPath = path;
            before->m_prev = path;
        } else {
            path->m_next = nullptr;
            path->m_prev = m_lastPath;
            m_lastPath->m_next = path;
            m_lastPath = path;
        }
    }
    if (!m_bestPath) m_bestPath = TakePath();
    if (m_bestPath->IsEmpty() || m_bestPath->m_heuristic > heuristic ||
        (m_bestPath->m_heuristic == heuristic && CostOf(*path) < CostOf(*m_bestPath)))
        m_bestPath->CopyFrom(*path);
}

void PathQueue::Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode) {
    m_goalX = goalX;
    m_goalZ = goalZ;
    m_reserved = 0;
    m_fleeDistance = mode == 1 ? -1.0f : value;
    m_wanderLength = mode == 1 ? value : -1.0f;
    while (Path* path = m_firstPath) {
        Unlink(path);
        ReleasePath(path);
    }
    if (!m_bestPath)
        m_bestPath = TakePath();
    else
        m_bestPath->Clear();
}

int32_t PathQueue::Relax(Path* existing, float newCost, int32_t newPenalty) {
    if (!existing) return 0;
    if (CostOf(*existing) - (newCost + static_cast<float>(newPenalty)) > kRelaxMargin) {
        Unlink(existing);
        ReleasePath(existing);
        return 0;
    }
    return 1;
}

Path* PathQueue::PopFront() {
    Path* path = m_firstPath;
    Unlink(path);
    return path;
}

void PathQueue::Unlink(Path* path) {
    if (path->m_prev)
        path->m_prev->m_next = path->m_next;
    else
        m_firstPath = path->Next();
    if (path->m_next)
        path->m_next->m_prev = path->m_prev;
    else
        m_lastPath = path->Prev();
    path->m_next = path->m_prev = nullptr;
}

void PathQueue::Save(SaveStream& stream) const {
    stream.WriteChar(static_cast<char>(m_goalX)).WriteChar(static_cast<char>(m_goalZ));
    stream.WriteInt(m_reserved).WriteFloat(m_fleeDistance).WriteFloat(m_wanderLength);
    if (m_bestPath) {
        m_bestPath->Save(stream);
    } else {
        const Path empty;
        empty.Save(stream);
    }
    int32_t count = 0;
    for (const Path* path = m_firstPath; path; path = path->Next()) ++count;
    stream.WriteInt(count);
    for (const Path* path = m_firstPath; path; path = path->Next()) path->Save(stream);
}

bool PathQueue::Load(SaveStream& stream) {
    Reset(0, 0, 0.0f, 0);
    char goalX = 0, goalZ = 0;
    stream.ReadChar(goalX).ReadChar(goalZ);
    stream.ReadInt(m_reserved).ReadFloat(m_fleeDistance).ReadFloat(m_wanderLength);
    m_goalX = static_cast<uint8_t>(goalX);
    m_goalZ = static_cast<uint8_t>(goalZ);
    int32_t count = -1;
    bool ok = !stream.m_failed && m_bestPath->Load(stream);
    if (ok) stream.ReadInt(count);
    ok = ok && !stream.m_failed && count >= 0 && count <= m_capacity;
    // The paths come back in their saved order, ties included, so that a search resumes as it would
    // have gone on: inserting them afresh would put a path behind its equals in front of them. Their
    // heuristics and totals are worked out again; the order must still rise.
    for (int32_t i = 0; ok && i < count; ++i) {
        Path* path = TakePath();
        // A queued path has a last cell for the heuristic to measure from.
        ok = path->Load(stream) && !path->IsEmpty();
        if (ok) {
            path->m_heuristic = Heuristic(*path);
            path->m_total = CostOf(*path) + path->m_heuristic;
            ok = !m_lastPath || !(path->m_total < m_lastPath->m_total);
        }
        if (!ok) {
            ReleasePath(path);
            break;
        }
        path->m_next = nullptr;
        path->m_prev = m_lastPath;
        if (m_lastPath)
            m_lastPath->m_next = path;
        else
            m_firstPath = path;
        m_lastPath = path;
    }
    if (ok) return true;
    stream.m_failed = 1;
    Reset(0, 0, 0.0f, 0);
    return false;
}
