#pragma once
#include <cstdint>

#include "units/Path.h"

class SaveStream;

// The open list of one search: the candidate paths in ascending order of their totals, the goal the
// heuristic measures from, and a copy of the best path inserted so far (the one whose heuristic is
// lowest, the cheaper of two alike). The heuristic goes to the goal, flees from it to a distance, or
// wanders a length.
class PathQueue {
public:
    // capacity: the most paths a saved queue may hold (a finder holds one a cell at most).
    explicit PathQueue(int32_t capacity);
    virtual ~PathQueue();
    PathQueue(const PathQueue&) = delete;
    PathQueue& operator=(const PathQueue&) = delete;

    // Works out the path's heuristic and total and files it in order; the best path follows.
    virtual void Insert(Path* path);
    // A new search toward (goal x, goal z): mode 0 flees to the distance value (0: a plain search),
    // mode 1 wanders the length value. Every queued path goes back to the pool.
    virtual void Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode);

    // Whether a new path into a cell replaces the one already queued there: 0 (make the new path)
    // when there is none or the new one is cheaper by more than 0.000001, in which case the old one
    // leaves the queue for the pool; 1 (keep the old one) otherwise.
    int32_t Relax(Path* existing, float newCost, int32_t newPenalty) {
        if (!existing) return 0;
        if (CostOf(*existing) - (newCost + static_cast<float>(newPenalty)) > kRelaxMargin) {
            Replace(existing);
            return 0;
        }
        return 1;
    }
    // Takes the cheapest path off the queue; the queue must not be empty.
    Path* PopFront();
    bool IsEmpty() const { return m_firstPath == nullptr; }

    float Heuristic(const Path& path) const;

    void Save(SaveStream& stream) const;
    // False, with the stream failed, when the record cannot be a queue; the queue is then reset.
    // The queued paths keep their saved order; a subclass files them in its own table afterwards.
    bool Load(SaveStream& stream);

    Path* m_firstPath = nullptr;
    Path* m_lastPath = nullptr;
    uint8_t m_goalX = 0;
    uint8_t m_goalZ = 0;
    int32_t m_reserved = 0;
    float m_fleeDistance = -1.0f; // in cells; -1 when not in use
    float m_wanderLength = -1.0f; // in cells; -1 when not in use
    Path* m_bestPath = nullptr;   // made by the first Reset

protected:
    // Takes the path out of the order (its links cleared).
    void Unlink(Path* path);
    static float CostOf(const Path& path) { return static_cast<float>(path.m_penalty) + path.m_cost; }

private:
    static constexpr float kRelaxMargin = 0.000001f;
    // A path that a cheaper one replaces leaves the queue for the pool.
    void Replace(Path* path);
    // Where a path with this total goes: the queued path it goes in front of, none for behind the
    // last.
    Path* InsertBefore(float total) const;
    // The first queued path whose total is not below (or, for dearerOnly, above) the total.
    Path* FirstFrom(float total, bool dearerOnly) const;
    void Append(Path* path);

    // The queue is indexed by buckets of totals, a 64th of a cell wide: each bucket names its
    // cheapest path, so a new path's place is found among the few paths of its bucket instead of by
    // a walk along the whole queue. A bucket's paths follow one another in the queue. A search's
    // open paths lie close together in total, hence the narrow buckets.
    static constexpr int32_t kBucketsPerCell = 64;
    static constexpr int32_t kBuckets = 256 * kBucketsPerCell;
    static int32_t BucketOf(float total) {
        // Monotone in the total, so buckets keep the queue's order; totals outside the range share the
        // end buckets.
        const float scaled = total * static_cast<float>(kBucketsPerCell);
        if (!(scaled >= 0.0f)) return 0;
        if (scaled >= static_cast<float>(kBuckets - 1)) return kBuckets - 1;
        return static_cast<int32_t>(scaled);
    }
    // The first bucket from this one on that holds a path; kBuckets when none does.
    int32_t NextFilledBucket(int32_t bucket) const;
    void FileFirst(Path* path);
    void UnfileFirst(Path* path);
    void MarkFilled(int32_t bucket);
    void MarkEmptied(int32_t bucket);

    // A bit per bucket that holds a path, and a bit per word of those that is not 0, so that the
    // next filled bucket is found in a few words however far off it lies.
    static constexpr int32_t kBucketWords = kBuckets / 64;
    int32_t m_capacity;
    Path* m_bucketFirst[kBuckets] = {};
    uint64_t m_filledBuckets[kBucketWords] = {};
    uint64_t m_filledWords[kBucketWords / 64] = {};
};
