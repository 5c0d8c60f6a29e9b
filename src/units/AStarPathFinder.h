#pragma once
#include <cstdint>

#include "render/WorldSize.h"
#include "units/WindowPathQueue.h"
#include "world/PassabilityGrid.h"

class Path;
class SaveStream;

// The ground units' path finder: an A* search over the passability grid inside a 64 x 64 cell
// window that holds the start and the goal, spread over calls of at most 180 queue operations.
// One search runs at a time, shared by every unit; its state is part of the lock step (saved games
// and the consistency sum).
//
// The units' protocol: wait while IsSearching; make an empty path; StartSearch (cost limit -1: no
// limit), then SearchStep while it answers non-zero, up to the caller's bound of calls; a search still
// running at the bound is abandoned by setting m_currentSearch to 0 when it is still the caller's.
// A result counts when the search ended within the bound and its heuristic is at most 1.
class AStarPathFinder {
public:
    AStarPathFinder();
    ~AStarPathFinder();
    AStarPathFinder(const AStarPathFinder&) = delete;
    AStarPathFinder& operator=(const AStarPathFinder&) = delete;

    // Searches from one cell to another. 0 when the search has ended, with the result in out (from
    // cell to goal cell, one way-point a cell; heuristic 65 and empty when the cells lie 64 or more
    // apart or the cost limit was reached; the path that came closest when the goal cannot be
    // reached); else the id of the running search, to be continued with SearchStep.
    int32_t StartSearch(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out, float costLimit);
    // The same from world coordinates.
    int32_t StartSearchAt(float fromX, float fromZ, float toX, float toZ, Path* out, float costLimit);
    // Continues the running search with a fresh allowance; answers as StartSearch. The id is not read.
    int32_t SearchStep(int32_t searchId, Path* out);
    // The running search's id, 0 when idle.
    int32_t IsSearching() const { return m_currentSearch; }
    // A caller that gives up its search at its bound of calls: the finder goes idle when the running
    // search is still that one.
    void AbandonSearch(int32_t searchId) {
        if (searchId != 0 && m_currentSearch == searchId) m_currentSearch = 0;
    }
    // 1 when the target can be reached from the cell through free cells by straight steps inside the
    // window of the two. It uses the working grid, so never while a search runs.
    int32_t IsReachable(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ);

    // Idle, the counter at 1, the working grid and the queue emptied; the passability grid stays.
    void Clear();
    // Gives the queue's paths back to the pools (at exit, before the pools are freed).
    void ReleasePathSearch();

    void Save(SaveStream& stream) const;
    // False, with the stream failed and the finder cleared, when the record cannot be the finder's.
    bool Load(SaveStream& stream);
    // The finder's part of the consistency sum.
    int32_t Checksum() const;

    // Developer views as text ("X" blocked, "P" the path, "C" its simplified form, "S" its start,
    // "G" the goal, "H" the goal on the path): the master grid to the named file (or the debug
    // output), the search window to the debug output.
    void DumpGrid(const Path* path, uint8_t goalX, uint8_t goalZ, const char* fileName) const;
    void DumpWindow(const Path* path, uint8_t goalX, uint8_t goalZ) const;

    uint8_t m_workingGrid[kTerrainSize][kPassGridRowBytes]; // window rows and the closed cells
    int32_t m_searchCounter = 1;
    int32_t m_currentSearch = 0;
    int32_t m_reserved = 0;
    int32_t m_windowXStart = 0;
    int32_t m_windowZStart = 0;
    int32_t m_windowZEnd = 0;
    int32_t m_windowXEnd = 0;
    int32_t m_fillTargetX = 0;
    int32_t m_fillTargetZ = 0;
    float m_costLimit = 0.0f;
    WindowPathQueue m_queue;
    // Statistics nothing else reads: the queue operations (paths taken off and made) of all searches.
    int64_t m_queueOperations = 0;

private:
    void SetWindow(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
    bool WorkingBit(int32_t x, int32_t z) const { return (m_workingGrid[z][x >> 3] >> (x & 7)) & 1; }
    void SetWorkingBit(int32_t x, int32_t z) {
        m_workingGrid[z][x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
    }
    // The cells round (x, z) that no step may enter, as bits: blocked, closed or outside the window.
    uint32_t BlockedAround(int32_t x, int32_t z) const;
    bool Fill(int32_t fromX, int32_t fromZ);

    // The fill's stack: a cell is pushed at most once by each of its four neighbours, so a whole
    // window (and the start) always fits.
    static constexpr int32_t kFillStackCells = 4 * kSearchWindowCells * kSearchWindowCells + 1;
    uint8_t m_fillStack[kFillStackCells][2];
};

extern AStarPathFinder gAStarPathFinder;
