#include "units/PathQueue.h"

#include <bit>
#include <cmath>

#include "frame/SaveStream.h"
#include "units/Path.h"
#include "units/PathPools.h"

namespace {

// A fleeing path that is still this close to its start (8 cells, squared) is pushed on.
constexpr int32_t kFleeStartRadiusSquared = 64;
constexpr float kFleeStartRadius = 8.0f;

// The queue's switches count as on when the float's bits, read as a signed integer, are above 0:
// -1 is off, and so are both zeros.
bool IsOn(float value) {
    return std::bit_cast<int32_t>(value) > 0;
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

int32_t PathQueue::NextFilledBucket(int32_t bucket) const {
    int32_t word = bucket >> 6;
    const uint64_t bits = m_filledBuckets[word] & (~uint64_t{0} << (bucket & 63));
    if (bits != 0) return (word << 6) + std::countr_zero(bits);
    if (++word == kBucketWords) return kBuckets;
    int32_t group = word >> 6;
    uint64_t words = m_filledWords[group] & (~uint64_t{0} << (word & 63));
    while (words == 0) {
        if (++group == kBucketWords / 64) return kBuckets;
        words = m_filledWords[group];
    }
    word = (group << 6) + std::countr_zero(words);
    return (word << 6) + std::countr_zero(m_filledBuckets[word]);
}

void PathQueue::MarkFilled(int32_t bucket) {
    const int32_t word = bucket >> 6;
    m_filledBuckets[word] |= uint64_t{1} << (bucket & 63);
    m_filledWords[word >> 6] |= uint64_t{1} << (word & 63);
}

void PathQueue::MarkEmptied(int32_t bucket) {
    const int32_t word = bucket >> 6;
    m_filledBuckets[word] &= ~(uint64_t{1} << (bucket & 63));
    if (m_filledBuckets[word] == 0) m_filledWords[word >> 6] &= ~(uint64_t{1} << (word & 63));
}

void PathQueue::FileFirst(Path* path) {
    const int32_t bucket = BucketOf(path->m_total);
    m_bucketFirst[bucket] = path;
    MarkFilled(bucket);
}

void PathQueue::UnfileFirst(Path* path) {
    const int32_t bucket = BucketOf(path->m_total);
    if (m_bucketFirst[bucket] != path) return;
    Path* next = path->Next();
    if (next && BucketOf(next->m_total) == bucket) {
        m_bucketFirst[bucket] = next;
    } else {
        m_bucketFirst[bucket] = nullptr;
        MarkEmptied(bucket);
    }
}

Path* PathQueue::FirstFrom(float total, bool dearerOnly) const {
    const int32_t bucket = BucketOf(total);
    // The bucket's paths come first, cheapest first: it ends at the first path scaled past its top.
    const float top = static_cast<float>(bucket + 1);
    const bool lastBucket = bucket == kBuckets - 1;
    for (Path* path = m_bucketFirst[bucket]; path; path = path->Next()) {
        if (!lastBucket && !(path->m_total * static_cast<float>(kBucketsPerCell) < top)) break;
        if (dearerOnly ? path->m_total > total : !(path->m_total < total)) return path;
    }
    // Every path of a later bucket is dearer.
    const int32_t next = bucket + 1 < kBuckets ? NextFilledBucket(bucket + 1) : kBuckets;
    return next < kBuckets ? m_bucketFirst[next] : nullptr;
}

// The queue is in ascending order of total. A path that lies outside it goes in front or behind;
// else the queue is scanned from the nearer end: from the front (starting at the second path) it goes
// in front of the first path not cheaper than itself, from the back (starting at the next-to-last) it
// goes behind the first path not dearer, so among equals the direction decides. Found through the
// buckets, the place is the same as the scan's.
Path* PathQueue::InsertBefore(float total) const {
    if (!m_firstPath) return nullptr;
    const float d1 = total - m_firstPath->m_total;
    const float d2 = m_lastPath->m_total - total;
    if (std::signbit(d1)) return m_firstPath;
    if (std::signbit(d2)) return nullptr;
    if (d2 > d1) {
        // The scan starts at the second path, so an equal first path stays in front.
        Path* before = FirstFrom(total, false);
        return before == m_firstPath ? m_firstPath->Next() : before;
    }
    // A single path has no next-to-last: behind it. Else, with nothing dearer, the scan stops at the
    // next-to-last: in front of the last.
    if (m_firstPath == m_lastPath) return nullptr;
    Path* before = FirstFrom(total, true);
    return before ? before : m_lastPath;
}

void PathQueue::Insert(Path* path) {
    const float heuristic = Heuristic(*path);
    path->m_heuristic = heuristic;
    path->m_total = CostOf(*path) + heuristic;
    Path* before = InsertBefore(path->m_total);
    if (before) {
        path->m_next = before;
        path->m_prev = before->m_prev;
        if (before->m_prev)
            before->m_prev->m_next = path;
        else
            m_firstPath = path;
        before->m_prev = path;
    } else {
        Append(path);
    }
    // It heads its bucket unless a path of the same bucket stands in front of it.
    Path* previous = path->Prev();
    if (!previous || BucketOf(previous->m_total) != BucketOf(path->m_total)) FileFirst(path);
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

void PathQueue::Replace(Path* path) {
    Unlink(path);
    ReleasePath(path);
}

Path* PathQueue::PopFront() {
    // The first path heads its bucket.
    Path* path = m_firstPath;
    Path* next = path->Next();
    const int32_t bucket = BucketOf(path->m_total);
    if (next && BucketOf(next->m_total) == bucket) {
        m_bucketFirst[bucket] = next;
        next->m_prev = nullptr;
    } else {
        m_bucketFirst[bucket] = nullptr;
        MarkEmptied(bucket);
        if (next) next->m_prev = nullptr;
    }
    m_firstPath = next;
    if (!next) m_lastPath = nullptr;
    path->m_next = nullptr;
    return path;
}

void PathQueue::Append(Path* path) {
    path->m_next = nullptr;
    path->m_prev = m_lastPath;
    if (m_lastPath)
        m_lastPath->m_next = path;
    else
        m_firstPath = path;
    m_lastPath = path;
}

void PathQueue::Unlink(Path* path) {
    UnfileFirst(path);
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
    // heuristics and totals are worked out again; the order must still rise, through numbers.
    for (int32_t i = 0; ok && i < count; ++i) {
        Path* path = TakePath();
        // A queued path has a last cell for the heuristic to measure from.
        ok = path->Load(stream) && !path->IsEmpty();
        if (ok) {
            path->m_heuristic = Heuristic(*path);
            path->m_total = CostOf(*path) + path->m_heuristic;
            ok = std::isfinite(path->m_total) && (!m_lastPath || path->m_total >= m_lastPath->m_total);
        }
        if (!ok) {
            ReleasePath(path);
            break;
        }
        Path* previous = m_lastPath;
        Append(path);
        if (!previous || BucketOf(previous->m_total) != BucketOf(path->m_total)) FileFirst(path);
    }
    if (ok) return true;
    stream.m_failed = 1;
    Reset(0, 0, 0.0f, 0);
    return false;
}
