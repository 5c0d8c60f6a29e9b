#pragma once
#include <cstdint>
#include <vector>

#include "units/PathQueue.h"

class Path;
class SaveStream;

// The coarse grid of the computer opponent's planning: 128 x 128 cells of 1024 world units, a row of
// 16 bytes per z, the bit of cell (x, z) being bit (x & 7) of byte x >> 3; set = blocked.
constexpr int32_t kGridCells = 128;
constexpr int32_t kGridRowBytes = kGridCells / 8;
constexpr int32_t kGridBytes = kGridCells * kGridRowBytes;
constexpr int32_t kGridCellShift = 10;
// The threat map: 64 x 64 bytes, one per 2 x 2 grid cells (2048 world units); 255 = threatened.
constexpr int32_t kThreatCells = 64;
constexpr int32_t kThreatCellShift = 11;
constexpr uint8_t kThreatened = 255;
// The most finished paths a search keeps.
constexpr int32_t kMaxFinishedPaths = 100;

// The grid finder's open list: the path queue with a table of the queued path that ends in each
// cell, indexed x x 128 + z.
class GridPathQueue final : public PathQueue {
public:
    GridPathQueue();

    void Insert(Path* path) override;
    void Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode) override;

    Path* PathAt(int32_t x, int32_t z) const { return m_cells[x * kGridCells + z]; }
    // Empties the cell's entry when it names this path.
    void Unfile(const Path* path);
    // Files every queued path again; false when one ends off the grid or two end in one cell.
    bool RefileAll();

private:
    // Names the path in the cell's entry, noting the cell when its entry was empty.
    void File(int32_t cell, Path* path) {
        if (!m_cells[cell]) m_filed.push_back(static_cast<uint16_t>(cell));
        m_cells[cell] = path;
    }
    // Empties every entry named since the last emptying: a search touches a few hundred cells of the
    // 16384, and a new one starts every few thinks.
    void EmptyTable();

    Path* m_cells[kGridCells * kGridCells] = {};
    std::vector<uint16_t> m_filed; // the cells filed since the table was last emptied, some twice
};

// The computer opponent's path finder: routes, flights and wanders over the whole coarse grid, with
// a penalty for the cells near hostile citadels and enemy Wraiths. It collects several paths that
// reach the goal and hands one out by a draw from the shared random table, or one whose heading
// differs from a unit's route, so that the opponent's units do not all take the same way.
//
// Every search answers 0 when it has ended (the result in the out path) or the running search's id,
// to be continued with SearchStep once a think until it answers 0. One search runs at a time.
// Limits below 0 mean none. Cells are grid cells; distances and lengths are in cells.
class GridPathFinder {
public:
    GridPathFinder();
    ~GridPathFinder();
    GridPathFinder(const GridPathFinder&) = delete;
    GridPathFinder& operator=(const GridPathFinder&) = delete;

    int32_t StartRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out, float costLimit);
    int32_t StartThreatRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out, int32_t side,
                             int32_t sparedCitadel, float costLimit, int32_t penaltyLimit);
    // A route over open ground: the terrain is ignored, the threats are not.
    int32_t StartOpenRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out, int32_t side,
                           int32_t sparedCitadel, float costLimit, int32_t penaltyLimit);
    int32_t StartFlee(uint8_t fromX, uint8_t fromZ, uint8_t awayX, uint8_t awayZ, float distance, Path* out,
                      float costLimit);
    int32_t StartThreatFlee(uint8_t fromX, uint8_t fromZ, uint8_t awayX, uint8_t awayZ, float distance,
                            Path* out, int32_t side, int32_t sparedCitadel, float costLimit,
                            int32_t penaltyLimit);
    int32_t StartWander(uint8_t fromX, uint8_t fromZ, float length, Path* out);
    // Continues the running search with a fresh allowance; the id is not read.
    int32_t SearchStep(int32_t searchId, Path* out);
    int32_t IsSearching() const { return m_currentSearch; }

    // A finished path picked by one draw into out: 1, or 0 (out untouched) when none is finished.
    int32_t RandomResult(Path* out);
    // 1 with out a copy of a finished path whose heading from the route's start differs from the
    // route's by more than the threshold (2048ths of a turn); 0, out untouched, when none does.
    int32_t TakeResult(const Path& route, Path* out, int32_t threshold);
    // The route's end, then the ends of the finished paths that turn away from it by more than the
    // threshold, as world positions (x, y, z; y untouched), up to the maximum; how many were written.
    int32_t ListDivergentEnds(const Path& route, float (*positions)[3], int32_t maximum, int32_t threshold);
    void ClearFinished();
    int32_t HasNoFinishedPaths() const { return m_lastFinished < 0 ? 1 : 0; }

    // The threat map of a side: 7 x 7 threat cells round every owned citadel of a side not allied
    // with it (but the spared one), and round the live Wraith of every other human side in play.
    void MarkThreats(int32_t side, int32_t sparedCitadel);

    // Idle, the counter at 1, no limits, no finished paths, the queue and the working grid emptied;
    // the master grid stays.
    void Clear();
    // Gives every path the finder holds back to the pools (at exit, before the pools are freed).
    void ReleasePathSearch();
    // The master grid from the passability grid: a cell is blocked when any of its four fine cells is.
    void BuildMasterGrid();

    void Save(SaveStream& stream) const;
    // False, with the stream failed and the finder cleared, when the record cannot be the finder's.
    bool Load(SaveStream& stream);
    int32_t Checksum() const;

    // Developer views as text: the master grid with a path over it ("X" blocked, a digit for a
    // threat, "P" the path, "C" its corners, "S" its start, "G" the goal) to the named file or the
    // debug output, and the threat map ("X" threatened) to the debug output.
    void DumpGrid(const Path* path, uint8_t goalX, uint8_t goalZ, bool showThreats,
                  const char* fileName) const;
    void DumpThreatMap() const;

    bool IsMasterBlocked(int32_t x, int32_t z) const {
        return x < 0 || x >= kGridCells || z < 0 || z >= kGridCells ||
               ((m_masterGrid[z][x >> 3] >> (x & 7)) & 1) != 0;
    }
    uint8_t ThreatAt(int32_t x, int32_t z) const { return m_threatMap[z >> 1][x >> 1]; }

    uint8_t m_workingGrid[kGridCells][kGridRowBytes]; // the master grid (or all free) and the closed cells
    uint8_t m_threatMap[kThreatCells][kThreatCells];
    int32_t m_searchCounter = 1;
    int32_t m_currentSearch = 0;
    float m_costLimit;
    int32_t m_penaltyLimit;
    GridPathQueue m_queue;
    float m_nearBestMargin;
    uint8_t m_masterGrid[kGridCells][kGridRowBytes];
    int32_t m_lastFinished = -1;
    int32_t m_extraPaths;
    Path* m_finished[kMaxFinishedPaths] = {};

private:
    enum class Kind { kRoute, kFlee, kWander };
    struct Request {
        Kind kind;
        uint8_t fromX, fromZ, goalX, goalZ;
        float value; // flee distance or wander length
        bool threats, openGround;
        int32_t side, sparedCitadel;
        float costLimit;
        int32_t penaltyLimit;
    };
    int32_t Start(const Request& request, Path* out);
    void FailedResult(Path* out) const;
    bool PassesGoalTest(const Path& path) const;
    uint32_t BlockedAround(int32_t x, int32_t z) const;
    void MarkThreatBlock(float worldX, float worldZ);
};

extern GridPathFinder gGridPathFinder;

// A gate's blocker marks or clears the coarse cell of its fine cell (x, z) of the passability grid:
// mode 0 clears, 1 sets, 2 flips.
void SetPassMapBit(int32_t x, int32_t z, int32_t mode);
