/*
 * Searches a coarse grid for routes, flights and wanderings, a slice at a time. Start sets the
 * limits, the threat map and a working copy of the master grid, queues a one-point path and runs
 * the first SearchStep; while a nonzero number comes back, further SearchStep calls carry on. A
 * round takes the front path from the queue, closes its end cell and queues longer copies through
 * the free neighbours. Finished paths stay for RandomResult, TakeResult and ListDivergentEnds
 * until they are cleared for another search. The finder holds one search at a time, so Start
 * replaces a running one.
 */
#include "units/GridPathFinder.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/PathSteps.h"
#include "world/HumanSideState.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/WorldGrid.h"

GridPathFinder gGridPathFinder;

namespace {

// Counts the paths taken from the queue and those put in. It is checked after a whole round, so a
// call can run a few over.
constexpr int32_t kStepAllowance = 180;
constexpr float kGoalReached = 1.0f;
constexpr float kNearBestMargin = 4.0f;
constexpr int32_t kExtraPaths = 15;
constexpr float kNoCostLimit = FLT_MAX;
constexpr int32_t kNoPenaltyLimit = INT32_MAX;
// A flight longer than this must also end this far from where it started (squared, in cells).
constexpr float kFarFlight = 8.0f;
constexpr int32_t kFarFlightMovedSquared = 64;
// A threat block reaches three threat cells each way from its centre.
constexpr int32_t kThreatReach = 3;
constexpr int32_t kHumanSides = 4;
// A heading on the far side of the start turns half a circle.
constexpr int32_t kHalfTurn = 1024;
constexpr int32_t kThreatBytes = kThreatCells * kThreatCells;

// A negative limit means none. Zero is a real limit and shuts out every path, since SearchStep
// asks for less than the limit.
float LimitOrNone(float limit) {
    return limit < 0.0f ? kNoCostLimit : limit;
}
int32_t LimitOrNone(int32_t limit) {
    return limit < 0 ? kNoPenaltyLimit : limit;
}

// The path must not be empty: its first node is read unchecked.
uint8_t FirstX(const Path& path) {
    return path.m_firstNode->m_points.x[0];
}
uint8_t FirstZ(const Path& path) {
    return path.m_firstNode->m_points.z[0];
}

// The heading of the way from (sx, sz) to (x, z) as the opponent has always measured it: the angle of
// (slope, 1), a step straight along z counting as a run of 1.
int32_t HeadingOf(int32_t sx, int32_t sz, int32_t x, int32_t z, int32_t* run) {
    *run = x - sx == 0 ? 1 : x - sx;
    // The slope loses the direction: from (10, 10) both (14, 14) and (6, 6) give slope 1. Callers
    // therefore add kHalfTurn when the run is negative, which sets the second 1024 apart from the
    // first.
    const float slope = static_cast<float>(z - sz) / static_cast<float>(*run);
    return static_cast<int16_t>(AngleFromVector(slope, 1.0f));
}

} // namespace

GridPathQueue::GridPathQueue() : PathQueue(kGridCells * kGridCells) {
    m_filed.reserve(kGridCells * kGridCells);
}

void GridPathQueue::Insert(Path* path) {
    const int32_t x = path->LastX(), z = path->LastZ();
    // The table keeps one waiting path per end cell, so a step into a cell can be weighed against
    // the path already there. A path ending off the grid is queued but not filed.
    if (x < kGridCells && z < kGridCells) File(x * kGridCells + z, path);
    PathQueue::Insert(path);
}

void GridPathQueue::Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode) {
    PathQueue::Reset(goalX, goalZ, value, mode);
    // The table has to be emptied along with the queue, or its pointers would still name paths of
    // the previous search.
    EmptyTable();
}

void GridPathQueue::EmptyTable() {
    // Clears only the cells listed in m_filed, which is cheaper than wiping the whole table.
    // Unfile leaves its cell in the list, so a slot may be cleared that is already null.
    for (const uint16_t cell : m_filed) m_cells[cell] = nullptr;
    m_filed.clear();
}

void GridPathQueue::Unfile(const Path* path) {
    const int32_t x = path->LastX(), z = path->LastZ();
    // The cell may by now hold another path that ends there, and that one must stay filed.
    if (x < kGridCells && z < kGridCells && m_cells[x * kGridCells + z] == path)
        m_cells[x * kGridCells + z] = nullptr;
}

// Rebuilds the table from the queue after a load. It refuses a path that ends off the grid and a
// second path to the same cell, as a cell has room for one.
bool GridPathQueue::RefileAll() {
    EmptyTable();
    for (Path* path = m_firstPath; path; path = path->Next()) {
        const int32_t x = path->LastX(), z = path->LastZ();
        if (x >= kGridCells || z >= kGridCells) return false;
        const int32_t cell = x * kGridCells + z;
        if (m_cells[cell]) return false;
        File(cell, path);
    }
    return true;
}

// Made before the pools may be: the queue takes its best path at the first Clear.
GridPathFinder::GridPathFinder()
    : m_costLimit(kNoCostLimit), m_penaltyLimit(kNoPenaltyLimit), m_nearBestMargin(kNearBestMargin),
      m_extraPaths(kExtraPaths) {
    std::memset(m_workingGrid, 0, sizeof m_workingGrid);
    std::memset(m_threatMap, 0, sizeof m_threatMap);
    std::memset(m_masterGrid, 0, sizeof m_masterGrid);
}

GridPathFinder::~GridPathFinder() {
    ClearFinished();
}

void GridPathFinder::Clear() {
    // Search number 0 means that none is running, so the counter starts at 1 and the next search
    // gets 2. m_masterGrid is left alone, as it describes the map and not a search.
    m_currentSearch = 0;
    m_searchCounter = 1;
    m_nearBestMargin = kNearBestMargin;
    m_costLimit = kNoCostLimit;
    m_penaltyLimit = kNoPenaltyLimit;
    m_extraPaths = kExtraPaths;
    ClearFinished();
    m_queue.Reset(0, 0, 0.0f, 0);
    std::memset(m_workingGrid, 0, sizeof m_workingGrid);
    std::memset(m_threatMap, 0, sizeof m_threatMap);
}

void GridPathFinder::ClearFinished() {
    // m_lastFinished is the index of the last kept path, -1 for none, hence the <=. The finder
    // owns these paths and gives them back here.
    for (int32_t i = 0; i <= m_lastFinished && i < kMaxFinishedPaths; ++i) {
        ReleasePath(m_finished[i]);
        m_finished[i] = nullptr;
    }
    m_lastFinished = -1;
}

void GridPathFinder::ReleasePathSearch() {
    ClearFinished();
    m_queue.Reset(0, 0, 0.0f, 0);
    // The best path goes after the reset, which may itself take one. Nulling the pointer keeps it
    // from being released twice.
    ReleasePath(m_queue.m_bestPath);
    m_queue.m_bestPath = nullptr;
}

void GridPathFinder::BuildMasterGrid() {
    std::memset(m_masterGrid, 0, sizeof m_masterGrid);
    for (int32_t z = 0; z < kGridCells; ++z)
        for (int32_t x = 0; x < kGridCells; ++x) {
            // One grid cell covers two by two passability cells and is blocked when any of them
            // is: cell (3, 5) stands for x 6 to 7 and z 10 to 11. In its row, x = 10 is bit 2 of
            // byte 1.
            const int32_t fx = 2 * x, fz = 2 * z;
            if (IsCellBlocked(fx, fz) || IsCellBlocked(fx, fz + 1) || IsCellBlocked(fx + 1, fz) ||
                IsCellBlocked(fx + 1, fz + 1))
                m_masterGrid[z][x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
        }
}

void SetPassMapBit(int32_t x, int32_t z, int32_t mode) {
    // Takes passability coordinates and halves them; the shift keeps -1 negative, so it is turned
    // away. A running search works on its own copy and does not see the change.
    const int32_t gx = x >> 1, gz = z >> 1;
    if (gx < 0 || gx >= kGridCells || gz < 0 || gz >= kGridCells) return;
    uint8_t& byte = gGridPathFinder.m_masterGrid[gz][gx >> 3];
    const auto bit = static_cast<uint8_t>(1u << (gx & 7));
    if (mode == kPlacementSet)
        byte |= bit;
    else if (mode == kPlacementClear)
        byte &= static_cast<uint8_t>(~bit);
    else if (mode == kPlacementFlip)
        byte ^= bit;
}

void GridPathFinder::MarkThreatBlock(float worldX, float worldZ) {
    if (!std::isfinite(worldX) || !std::isfinite(worldZ)) return;
    // Clamped first because converting a float outside the int range is undefined. A far-off
    // position then simply misses the map in the loops below.
    const int32_t tx = static_cast<int32_t>(std::clamp(worldX, -1.0e9f, 1.0e9f)) >> kThreatCellShift;
    const int32_t tz = static_cast<int32_t>(std::clamp(worldZ, -1.0e9f, 1.0e9f)) >> kThreatCellShift;
    // Marks up to seven by seven threat cells, cut off at the map's edge: a centre at 2 marks 0 to
    // 5.
    for (int32_t z = std::max(tz - kThreatReach, 0); z <= std::min(tz + kThreatReach, kThreatCells - 1); ++z)
        for (int32_t x = std::max(tx - kThreatReach, 0); x <= std::min(tx + kThreatReach, kThreatCells - 1);
             ++x)
            m_threatMap[z][x] = kThreatened;
}

void GridPathFinder::MarkThreats(int32_t side, int32_t sparedCitadel) {
    std::memset(m_threatMap, 0, sizeof m_threatMap);
    const int32_t citadels = CitadelCount();
    for (int32_t i = 0; i < citadels; ++i) {
        const Citadel* citadel = CitadelByNumber(i);
        // Citadels without an owner and the spared one are no threat; a sparedCitadel of -1 spares
        // none.
        if (!citadel || !citadel->m_owner || i == sparedCitadel) continue;
        if (AreAllied(citadel->m_owner->m_side, side)) continue;
        MarkThreatBlock(citadel->m_position[0], citadel->m_position[2]);
    }
    // An enemy Wraith is a threat whatever the alliances say.
    for (int32_t s = 0; s < kHumanSides; ++s) {
        if (s == side) continue;
        Player* player = gPlayerTable[s];
        const HumanSideState* human = player ? player->Human() : nullptr;
        if (!human || !player->m_active || !human->m_wraith || human->m_wraith->m_hitPoints <= 0) continue;
        MarkThreatBlock(human->m_wraith->m_position[0], human->m_wraith->m_position[2]);
    }
}

void GridPathFinder::FailedResult(Path* out) const {
    out->Clear();
    // Failure is an empty path with a heuristic above the limit: limit 50 gives 51. Without a
    // limit the sum rounds back to FLT_MAX.
    out->m_heuristic = m_costLimit + 1.0f;
}

int32_t GridPathFinder::Start(const Request& request, Path* out) {
    if (request.threats)
        MarkThreats(request.side, request.sparedCitadel);
    else
        std::memset(m_threatMap, 0, sizeof m_threatMap);
    if (request.kind == Kind::kRoute) {
        m_extraPaths = 0;
        m_costLimit = LimitOrNone(request.costLimit);
        m_penaltyLimit = LimitOrNone(request.penaltyLimit);
        const auto dx = static_cast<float>(request.goalX - request.fromX);
        const auto dz = static_cast<float>(request.goalZ - request.fromZ);
        // No route is shorter than the straight line, so (30, 40), 50 cells long, fails at once
        // under a limit of 45. Without a limit the square overflows to infinity and the test never
        // holds. This exit leaves the queue and the finished paths of the last search in place.
        if (dx * dx + dz * dz > m_costLimit * m_costLimit) {
            FailedResult(out);
            m_currentSearch = 0;
            return 0;
        }
    }
    // The search closes cells in the working grid as it goes, so it needs a copy of the master
    // grid. Open ground starts with nothing blocked.
    if (request.openGround)
        std::memset(m_workingGrid, 0, sizeof m_workingGrid);
    else
        std::memcpy(m_workingGrid, m_masterGrid, sizeof m_workingGrid);
    m_currentSearch = ++m_searchCounter;
    // A wander is measured from its own start in mode 1; a flight passes the point to get away
    // from as its goal, with the distance to reach.
    if (request.kind == Kind::kWander)
        m_queue.Reset(request.fromX, request.fromZ, request.value, 1);
    else
        m_queue.Reset(request.goalX, request.goalZ, request.kind == Kind::kFlee ? request.value : 0.0f, 0);
    ClearFinished();
    if (request.kind != Kind::kRoute) {
        m_extraPaths = kExtraPaths;
        m_costLimit = LimitOrNone(request.costLimit);
        m_penaltyLimit = LimitOrNone(request.penaltyLimit);
    }
    Path* start = TakePath();
    start->AppendPoint(request.fromX, request.fromZ, 0.0f, 0);
    m_queue.Insert(start);
    // A route is done when it starts on its goal, the other kinds when the asked length is below
    // 1; the negated test also catches a NaN. The start path stays in the queue, which owns it,
    // and the caller gets a copy.
    const bool done = request.kind == Kind::kRoute
                          ? request.fromX == request.goalX && request.fromZ == request.goalZ
                          : !(request.value >= 1.0f);
    if (done) {
        out->CopyFrom(*start);
        m_currentSearch = 0;
        return 0;
    }
    // A short search can finish within this call and then returns 0.
    return SearchStep(m_currentSearch, out);
}

int32_t GridPathFinder::StartRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out,
                                   float costLimit) {
    return Start({Kind::kRoute, fromX, fromZ, toX, toZ, 0.0f, false, false, 0, -1, costLimit, -1}, out);
}

int32_t GridPathFinder::StartThreatRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out,
                                         int32_t side, int32_t sparedCitadel, float costLimit,
                                         int32_t penaltyLimit) {
    return Start({Kind::kRoute, fromX, fromZ, toX, toZ, 0.0f, true, false, side, sparedCitadel, costLimit,
                  penaltyLimit},
                 out);
}

int32_t GridPathFinder::StartOpenRoute(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out,
                                       int32_t side, int32_t sparedCitadel, float costLimit,
                                       int32_t penaltyLimit) {
    // Differs from StartThreatRoute only in the openGround flag: blocked cells are ignored,
    // threats still count.
    return Start({Kind::kRoute, fromX, fromZ, toX, toZ, 0.0f, true, true, side, sparedCitadel, costLimit,
                  penaltyLimit},
                 out);
}

int32_t GridPathFinder::StartFlee(uint8_t fromX, uint8_t fromZ, uint8_t awayX, uint8_t awayZ, float distance,
                                  Path* out, float costLimit) {
    return Start({Kind::kFlee, fromX, fromZ, awayX, awayZ, distance, false, false, 0, -1, costLimit, -1},
                 out);
}

int32_t GridPathFinder::StartThreatFlee(uint8_t fromX, uint8_t fromZ, uint8_t awayX, uint8_t awayZ,
                                        float distance, Path* out, int32_t side, int32_t sparedCitadel,
                                        float costLimit, int32_t penaltyLimit) {
    return Start({Kind::kFlee, fromX, fromZ, awayX, awayZ, distance, true, false, side, sparedCitadel,
                  costLimit, penaltyLimit},
                 out);
}

int32_t GridPathFinder::StartWander(uint8_t fromX, uint8_t fromZ, float length, Path* out) {
    // The goal is the start itself, with no threats and no limits.
    return Start({Kind::kWander, fromX, fromZ, fromX, fromZ, length, false, false, 0, -1, -1.0f, -1}, out);
}

bool GridPathFinder::PassesGoalTest(const Path& path) const {
    if (!(path.m_heuristic < kGoalReached)) return false;
    if (!(m_queue.m_fleeDistance > kFarFlight)) return true;
    // The end must lie more than 8 cells from the start: a move of (8, 0) gives 64 and fails, (8,
    // 1) gives 65 and passes.
    const int32_t mx = path.LastX() - FirstX(path), mz = path.LastZ() - FirstZ(path);
    return mx * mx + mz * mz > kFarFlightMovedSquared;
}

uint32_t GridPathFinder::BlockedAround(int32_t x, int32_t z) const {
    // Cells off the grid are never free.
    uint32_t around = 0;
    for (int32_t dz = -1; dz <= 1; ++dz)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t cx = x + dx, cz = z + dz;
            if (cx < 0 || cx >= kGridCells || cz < 0 || cz >= kGridCells ||
                ((m_workingGrid[cz][cx >> 3] >> (cx & 7)) & 1))
                around |= AroundBit(dx, dz);
        }
    // The bits index kFreePathSteps. The centre is set too, as SearchStep closes the cell before
    // it asks.
    return around;
}

// Returns the running search's number while work remains and 0 once it is over, with the result or
// the failure in out. The number passed in is not read: the call always advances the current
// search.
int32_t GridPathFinder::SearchStep(int32_t, Path* out) {
    if (m_currentSearch == 0) {
        FailedResult(out);
        return 0;
    }
    int32_t spent = 0;
    bool ended = false, gaveUp = false;
    while (!ended && !m_queue.IsEmpty()) {
        Path* path = m_queue.PopFront();
        ++spent;
        // Whatever becomes of it, it leaves the table: a closed cell is never entered again, and a
        // finished or dropped path's cell may be reached afresh.
        m_queue.Unfile(path);
        const float costHere = static_cast<float>(path->m_penalty) + path->m_cost;
        // Reaching the cost limit ends the whole search as a failure, even when finished paths are
        // already kept. Penalty is not counted here.
        if (!(m_costLimit > path->m_cost)) {
            gaveUp = true;
            ReleasePath(path);
            break;
        }
        // Too much penalty drops this path alone. The next test ends the search once enough paths
        // are kept and this one costs 4 or more above the first, by default. m_lastFinished is an
        // index, so a route (0 extra) needs two finished paths and the other kinds (15) seventeen.
        if (!(path->m_penalty < m_penaltyLimit)) {
            ReleasePath(path);
        } else if (m_lastFinished > m_extraPaths &&
                   costHere - (static_cast<float>(m_finished[0]->m_penalty) + m_finished[0]->m_cost) >=
                       m_nearBestMargin) {
            ReleasePath(path);
            ended = true;
        } else if (PassesGoalTest(*path)) {
            // The array is full, so the search ends with what it has.
            if (m_lastFinished + 1 >= kMaxFinishedPaths) {
                ReleasePath(path);
                ended = true;
            } else {
                m_finished[++m_lastFinished] = path;
            }
        } else {
            const int32_t x = path->LastX(), z = path->LastZ();
            m_workingGrid[z][x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
            // Each set bit is a permitted step. countr_zero names the lowest and free &= free - 1
            // removes it: binary 1010 gives step 1, then step 3. Steps off the grid are never
            // free, so nx and nz stay inside it.
            for (uint32_t free = kFreePathSteps.steps[BlockedAround(x, z)]; free != 0; free &= free - 1) {
                const PathStep& step = kPathSteps[std::countr_zero(free)];
                const int32_t nx = x + step.dx, nz = z + step.dz;
                const int32_t cellPenalty = ThreatAt(nx, nz);
                // A nonzero answer means that no new path is opened into this cell.
                if (m_queue.Relax(m_queue.PathAt(nx, nz), costHere + step.cost, cellPenalty) != 0) continue;
                Path* next = TakePath();
                // The extended path is a full copy, because the one it grows from is released
                // after the loop. The cell's penalty is added before Insert, so the queue sees the
                // final figure.
                next->CopyAndAppend(*path, static_cast<uint8_t>(nx), static_cast<uint8_t>(nz), step.cost);
                next->m_penalty += cellPenalty;
                m_queue.Insert(next);
                ++spent;
            }
            ReleasePath(path);
        }
        if (spent >= kStepAllowance) break;
    }
    if (gaveUp) {
        m_currentSearch = 0;
        FailedResult(out);
        return 0;
    }
    // The allowance ran out with paths still waiting: the state stays as it is for the next call.
    if (!ended && !m_queue.IsEmpty()) return m_currentSearch;
    m_currentSearch = 0;
    // With no finished path the queue's best one is the answer, so a blocked goal still yields a
    // path.
    if (m_lastFinished < 0)
        out->CopyFrom(*m_queue.m_bestPath);
    else
        out->CopyFrom(*m_finished[RandomScaled(m_lastFinished)]);
    return 0;
}

int32_t GridPathFinder::RandomResult(Path* out) {
    // Returns 0 and leaves out untouched when the last search kept nothing.
    if (m_lastFinished < 0) return 0;
    out->CopyFrom(*m_finished[RandomScaled(m_lastFinished)]);
    return 1;
}

int32_t GridPathFinder::TakeResult(const Path& route, Path* out, int32_t threshold) {
    if (route.IsEmpty()) return 0;
    const int32_t sx = FirstX(route), sz = FirstZ(route);
    int32_t run = 0;
    const int32_t reference =
        HeadingOf(sx, sz, route.LastX(), route.LastZ(), &run) + (run < 0 ? kHalfTurn : 0);
    // Starts at a random kept path and walks on, wrapping to 0 past the last, so repeated calls
    // need not give the same one. The first whose heading is more than threshold from the route's
    // is taken.
    int32_t i = RandomScaled(m_lastFinished);
    for (int32_t n = 0; n < m_lastFinished; ++n) {
        if (++i > m_lastFinished) i = 0;
        const Path& path = *m_finished[i];
        const int32_t kx = path.LastX(), kz = path.LastZ();
        // A path that ends where the route starts has no heading to compare.
        if (kx == sx && kz == sz) continue;
        int32_t pathRun = 0;
        const int32_t difference =
            HeadingOf(sx, sz, kx, kz, &pathRun) + (pathRun < 0 ? kHalfTurn : 0) - reference;
        if (std::abs(difference) > threshold) {
            out->CopyFrom(path);
            return 1;
        }
    }
    return 0;
}

int32_t GridPathFinder::ListDivergentEnds(const Path& route, float (*positions)[3], int32_t maximum,
                                          int32_t threshold) {
    if (route.IsEmpty() || maximum <= 0) return 0;
    const int32_t sx = FirstX(route), sz = FirstZ(route);
    int32_t run = 0;
    const int32_t reference =
        HeadingOf(sx, sz, route.LastX(), route.LastZ(), &run) + (run < 0 ? kHalfTurn : 0);
    int32_t written = 0;
    const auto write = [&](int32_t x, int32_t z) {
        // A cell becomes the world position of its low corner. Only x and z are written; the
        // caller's y stays.
        positions[written][0] = static_cast<float>(x << kGridCellShift);
        positions[written][2] = static_cast<float>(z << kGridCellShift);
        ++written;
    };
    // The route's own end comes first and counts toward maximum, so a nonempty route returns at
    // least 1.
    write(route.LastX(), route.LastZ());
    for (int32_t i = 0; i <= m_lastFinished && written < maximum; ++i) {
        const int32_t kx = m_finished[i]->LastX(), kz = m_finished[i]->LastZ();
        if (kx == sx && kz == sz) continue;
        int32_t pathRun = 0;
        const int32_t difference =
            HeadingOf(sx, sz, kx, kz, &pathRun) + (pathRun < 0 ? kHalfTurn : 0) - reference;
        if (std::abs(difference) > threshold) write(kx, kz);
    }
    return written;
}

int32_t GridPathFinder::Checksum() const {
    const uint8_t* working = &m_workingGrid[0][0];
    const uint8_t* master = &m_masterGrid[0][0];
    uint32_t sum = 0;
    // Unsigned, so the sum may wrap. Byte 0 of either grid is left out, and all machines must do
    // the same for their sums to match.
    for (int32_t i = 1; i < kGridBytes; ++i) sum += master[i];
    sum += static_cast<uint32_t>(m_currentSearch) + static_cast<uint32_t>(m_searchCounter);
    // The floats go in by their bits, so even the smallest difference between machines shows.
    sum += std::bit_cast<uint32_t>(m_costLimit) + static_cast<uint32_t>(m_penaltyLimit);
    sum += std::bit_cast<uint32_t>(m_nearBestMargin);
    // The working grid, the queue's ends, the extra paths and the last finished are summed between
    // searches too, with the last search's leftovers: every machine keeps the same ones. (A saved
    // game carries them only while a search runs, so a restored game sums apart from the one that
    // never stopped until its next search, and alike on every machine.)
    for (int32_t i = 1; i < kGridBytes; ++i) sum += working[i];
    if (!m_queue.IsEmpty()) {
        const Path& first = *m_queue.m_firstPath;
        const Path& last = *m_queue.m_lastPath;
        sum += static_cast<uint32_t>(first.LastX() + first.LastZ() + last.LastX() + last.LastZ());
    }
    sum += static_cast<uint32_t>(m_extraPaths) + static_cast<uint32_t>(m_lastFinished);
    return static_cast<int32_t>(sum);
}

void GridPathFinder::Save(SaveStream& stream) const {
    stream.WriteInt(m_searchCounter).WriteInt(m_currentSearch);
    stream.WriteFloat(m_costLimit).WriteInt(m_penaltyLimit).WriteFloat(m_nearBestMargin);
    // An idle finder saves only the five values above. Load makes the same test on the number it
    // reads, so both must agree on what follows.
    if (m_currentSearch == 0) return;
    m_queue.Save(stream);
    stream.WriteCharArray(reinterpret_cast<const char*>(&m_workingGrid[0][0]), kGridBytes);
    stream.WriteCharArray(reinterpret_cast<const char*>(&m_threatMap[0][0]), kThreatBytes);
    stream.WriteInt(m_lastFinished).WriteInt(m_extraPaths);
    for (int32_t i = 0; i <= m_lastFinished; ++i) m_finished[i]->Save(stream);
}

bool GridPathFinder::Load(SaveStream& stream) {
    Clear();
    stream.ReadInt(m_searchCounter).ReadInt(m_currentSearch);
    stream.ReadFloat(m_costLimit).ReadInt(m_penaltyLimit).ReadFloat(m_nearBestMargin);
    bool ok = !stream.m_failed && !std::isnan(m_costLimit) && std::isfinite(m_nearBestMargin);
    if (ok && m_currentSearch != 0) {
        // The table of end cells is not taken from the queue's load but rebuilt, which also checks
        // the loaded paths against the grid.
        ok = m_queue.Load(stream) && m_queue.RefileAll();
        stream.ReadCharArray(reinterpret_cast<char*>(&m_workingGrid[0][0]), kGridBytes);
        stream.ReadCharArray(reinterpret_cast<char*>(&m_threatMap[0][0]), kThreatBytes);
        // Starts outside the accepted range, so a read that leaves it unset is refused.
        int32_t lastFinished = -2;
        stream.ReadInt(lastFinished).ReadInt(m_extraPaths);
        // The counts come from the file: a search never keeps more than its hundred paths.
        ok = ok && !stream.m_failed && lastFinished >= -1 && lastFinished < kMaxFinishedPaths &&
             m_extraPaths >= 0 && m_extraPaths < kMaxFinishedPaths;
        for (int32_t i = 0; ok && i <= lastFinished; ++i) {
            Path* path = TakePath();
            // An empty path is refused because TakeResult and the others read the ends of kept
            // paths unchecked.
            ok = path->Load(stream) && !path->IsEmpty();
            if (!ok) {
                ReleasePath(path);
                break;
            }
            // The index grows with each path read, so after a failure Clear releases exactly those
            // stored; the failed one was released above.
            m_finished[++m_lastFinished] = path;
        }
    }
    if (ok) return true;
    // Marks the stream as failed for whoever reads on, and drops the half-read search.
    stream.m_failed = 1;
    Clear();
    return false;
}
