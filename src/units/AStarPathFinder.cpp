#include "units/AStarPathFinder.h"

#include <bit>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/SaveStream.h"
#include "units/Path.h"
#include "units/PathPools.h"
#include "units/PathSteps.h"

AStarPathFinder gAStarPathFinder;

namespace {

constexpr int32_t kWindowHalf = kSearchWindowCells / 2;
constexpr int32_t kLastWindowStart = kTerrainSize - kSearchWindowCells; // 192
constexpr int32_t kStepAllowance = 180;
// A path whose heuristic is below this has reached its goal.
constexpr float kGoalReached = 1.0f;
constexpr int32_t kGridBytes = kTerrainSize * kPassGridRowBytes;

// The first cell of a window on one axis: centred on the two cells, kept inside the grid.
int32_t WindowStart(int32_t a, int32_t b) {
    int32_t start = (a + b + 1) / 2 - kWindowHalf;
    if (start < 0) start = 0;
    if (start + kSearchWindowCells >= kTerrainSize) start = kLastWindowStart;
    return start;
}

bool IsWindowStart(int32_t start, int32_t end) {
    return start >= 0 && start <= kLastWindowStart && end == start + kSearchWindowCells;
}

// A world coordinate's cell as the finder takes it: truncated, shifted, cut to 8 bits. Values off
// the int range (never inside the world) give cell 0.
uint8_t CellOf(float v) {
    const int32_t whole = v > -2147483520.0f && v < 2147483520.0f ? static_cast<int32_t>(v) : 0;
    return static_cast<uint8_t>(whole >> kCellShift);
}

bool TooFarApart(int32_t fromX, int32_t fromZ, int32_t toX, int32_t toZ) {
    return std::abs(fromX - toX) >= kSearchWindowCells || std::abs(fromZ - toZ) >= kSearchWindowCells;
}

void FailedResult(Path* out) {
    out->Clear();
    out->m_heuristic = kFailedSearchHeuristic;
}

} // namespace

AStarPathFinder::AStarPathFinder() {
    std::memset(m_workingGrid, 0, sizeof m_workingGrid);
}

AStarPathFinder::~AStarPathFinder() = default;

void AStarPathFinder::SetWindow(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    m_windowXStart = WindowStart(x1, x2);
    m_windowZStart = WindowStart(z1, z2);
    m_windowXEnd = m_windowXStart + kSearchWindowCells;
    m_windowZEnd = m_windowZStart + kSearchWindowCells;
    const int32_t firstByte = m_windowXStart >> 3, endByte = (m_windowXEnd + 7) >> 3;
    for (int32_t z = m_windowZStart; z < m_windowZEnd; ++z)
        std::memcpy(&m_workingGrid[z][firstByte], &gPassabilityGrid[z][firstByte],
                    static_cast<size_t>(endByte - firstByte));
}

uint32_t AStarPathFinder::BlockedAround(int32_t x, int32_t z) const {
    const int32_t left = x - 1;
    if (left >= m_windowXStart && x + 1 < m_windowXEnd && z > m_windowZStart && z + 1 < m_windowZEnd) {
        // All nine cells lie in the window: three bits of three rows. The bits reach into the next
        // byte only when they start late in theirs, and then that byte is in the row.
        const int32_t byte = left >> 3, shift = left & 7;
        const auto threeBits = [&](int32_t row) {
            uint32_t word = m_workingGrid[row][byte];
            if (shift > 5) word |= static_cast<uint32_t>(m_workingGrid[row][byte + 1]) << 8;
            return (word >> shift) & 7u;
        };
        return threeBits(z - 1) | threeBits(z) << 3 | threeBits(z + 1) << 6;
    }
    // At the window's edge the cells outside it count as blocked.
    uint32_t around = 0;
    for (int32_t dz = -1; dz <= 1; ++dz)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t cx = x + dx, cz = z + dz;
            if (cx < m_windowXStart || cx >= m_windowXEnd || cz < m_windowZStart || cz >= m_windowZEnd ||
                WorkingBit(cx, cz))
                around |= AroundBit(dx, dz);
        }
    return around;
}

int32_t AStarPathFinder::StartSearch(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ, Path* out,
                                     float costLimit) {
    if (TooFarApart(fromX, fromZ, toX, toZ)) {
        FailedResult(out);
        m_currentSearch = 0;
        return 0;
    }
    SetWindow(fromX, fromZ, toX, toZ);
    m_currentSearch = ++m_searchCounter;
    m_queue.Reset(toX, toZ, 0.0f, 0);
    m_queue.m_windowXStart = m_windowXStart;
    m_queue.m_windowZStart = m_windowZStart;
    m_queue.m_windowZEnd = m_windowZEnd;
    m_queue.m_windowXEnd = m_windowXEnd;
    m_costLimit = costLimit < 0.0f ? FLT_MAX : costLimit;
    Path* start = TakePath();
    start->AppendPoint(fromX, fromZ, 0.0f, 0);
    m_queue.Insert(start);
    if (fromX == toX && fromZ == toZ) {
        out->CopyFrom(*start);
        m_currentSearch = 0;
        return 0;
    }
    return SearchStep(m_currentSearch, out);
}

int32_t AStarPathFinder::StartSearchAt(float fromX, float fromZ, float toX, float toZ, Path* out,
                                       float costLimit) {
    return StartSearch(CellOf(fromX), CellOf(fromZ), CellOf(toX), CellOf(toZ), out, costLimit);
}

int32_t AStarPathFinder::SearchStep(int32_t, Path* out) {
    // Nothing runs: there is nothing to go on with, and the queue's paths belong to a search that
    // has ended.
    if (m_currentSearch == 0) {
        FailedResult(out);
        return 0;
    }
    int32_t spent = 0;
    bool gaveUp = false;
    Path* goal = nullptr;
    while (!m_queue.IsEmpty()) {
        Path* path = m_queue.PopFront();
        ++spent;
        const int32_t x = path->LastX(), z = path->LastZ();
        // Its cell is closed below, or the search ends here: no step looks it up again.
        m_queue.ClearCell(x, z);
        if (!(m_costLimit > path->m_cost)) {
            gaveUp = true;
            ReleasePath(path);
            break;
        }
        if (path->m_heuristic < kGoalReached) {
            goal = path;
            break;
        }
        SetWorkingBit(x, z);
        const float costHere = static_cast<float>(path->m_penalty) + path->m_cost;
        // The free steps in the table's order.
        for (uint32_t free = kFreePathSteps.steps[BlockedAround(x, z)]; free != 0; free &= free - 1) {
            const PathStep& step = kPathSteps[std::countr_zero(free)];
            const int32_t nx = x + step.dx, nz = z + step.dz;
            if (m_queue.Relax(m_queue.PathAt(nx, nz), costHere + step.cost, 0) != 0) continue;
            Path* next = TakePath();
            next->CopyAndAppend(*path, static_cast<uint8_t>(nx), static_cast<uint8_t>(nz), step.cost);
            m_queue.Insert(next);
            ++spent;
        }
        ReleasePath(path);
        if (spent >= kStepAllowance) break;
    }
    m_queueOperations += spent;
    if (gaveUp) {
        m_currentSearch = 0;
        FailedResult(out);
        return 0;
    }
    if (!goal && !m_queue.IsEmpty()) return m_currentSearch;
    m_currentSearch = 0;
    if (goal) {
        out->CopyFrom(*goal);
        ReleasePath(goal);
    } else {
        out->CopyFrom(*m_queue.m_bestPath);
    }
    return 0;
}

int32_t AStarPathFinder::IsReachable(uint8_t fromX, uint8_t fromZ, uint8_t toX, uint8_t toZ) {
    SetWindow(fromX, fromZ, toX, toZ);
    m_fillTargetX = toX;
    m_fillTargetZ = toZ;
    // A free cell reaches itself; the fill would never meet it as a neighbour.
    if (fromX == toX && fromZ == toZ) return WorkingBit(fromX, fromZ) ? 0 : 1;
    const bool found = Fill(fromX, fromZ);
    // Cells this far apart never share a window, even where the clamped window happens to hold one.
    return found && !TooFarApart(fromX, fromZ, toX, toZ) ? 1 : 0;
}

bool AStarPathFinder::Fill(int32_t fromX, int32_t fromZ) {
    int32_t top = 0;
    auto push = [&](int32_t x, int32_t z) {
        if (top == kFillStackCells) return;
        m_fillStack[top][0] = static_cast<uint8_t>(x);
        m_fillStack[top][1] = static_cast<uint8_t>(z);
        ++top;
    };
    push(fromX, fromZ);
    while (top > 0) {
        --top;
        const int32_t x = m_fillStack[top][0], z = m_fillStack[top][1];
        if (WorkingBit(x, z)) continue;
        SetWorkingBit(x, z);
        const int32_t around[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& n : around) {
            if (n[0] < m_windowXStart || n[0] >= m_windowXEnd || n[1] < m_windowZStart ||
                n[1] >= m_windowZEnd)
                continue;
            if (n[0] == m_fillTargetX && n[1] == m_fillTargetZ) return true;
            if (!WorkingBit(n[0], n[1])) push(n[0], n[1]);
        }
    }
    return false;
}

void AStarPathFinder::Clear() {
    m_currentSearch = 0;
    m_reserved = 0;
    m_windowXStart = m_windowZStart = m_windowZEnd = m_windowXEnd = 0;
    m_fillTargetX = m_fillTargetZ = 0;
    m_costLimit = 0.0f;
    m_searchCounter = 1;
    std::memset(m_workingGrid, 0, sizeof m_workingGrid);
    m_queue.Reset(0, 0, 0.0f, 0);
}

void AStarPathFinder::ReleasePathSearch() {
    m_queue.Reset(0, 0, 0.0f, 0);
    ReleasePath(m_queue.m_bestPath);
    m_queue.m_bestPath = nullptr;
}

int32_t AStarPathFinder::Checksum() const {
    const uint8_t* bytes = &m_workingGrid[0][0];
    uint32_t sum = 0;
    for (int32_t value : {m_searchCounter, m_reserved, m_currentSearch, m_windowZEnd, m_windowXEnd,
                          m_windowZStart, m_windowXStart, m_fillTargetX, m_fillTargetZ})
        sum += static_cast<uint32_t>(value);
    sum += std::bit_cast<uint32_t>(m_costLimit);
    // The working grid and the queue count between searches too, with the last search's leftovers:
    // every machine keeps the same ones. (A saved game carries them only while a search runs, so a
    // restored game sums apart from the one that never stopped, and alike on every machine.)
    for (int32_t i = 1; i < kGridBytes; ++i) sum += bytes[i];
    if (!m_queue.IsEmpty()) {
        const Path& first = *m_queue.m_firstPath;
        const Path& last = *m_queue.m_lastPath;
        sum += static_cast<uint32_t>(first.LastX() + first.LastZ() + last.LastX() + last.LastZ());
    }
    return static_cast<int32_t>(sum);
}

void AStarPathFinder::Save(SaveStream& stream) const {
    stream.WriteInt(m_searchCounter).WriteInt(m_currentSearch).WriteInt(m_reserved);
    stream.WriteInt(m_windowXStart).WriteInt(m_windowZStart).WriteInt(m_windowZEnd).WriteInt(m_windowXEnd);
    stream.WriteFloat(m_costLimit);
    if (m_currentSearch == 0) return;
    stream.WriteCharArray(reinterpret_cast<const char*>(&m_workingGrid[0][0]), kGridBytes);
    m_queue.Save(stream);
    stream.WriteInt(m_queue.m_windowXStart).WriteInt(m_queue.m_windowZStart);
    stream.WriteInt(m_queue.m_windowZEnd).WriteInt(m_queue.m_windowXEnd);
}

bool AStarPathFinder::Load(SaveStream& stream) {
    Clear();
    stream.ReadInt(m_searchCounter).ReadInt(m_currentSearch).ReadInt(m_reserved);
    stream.ReadInt(m_windowXStart).ReadInt(m_windowZStart).ReadInt(m_windowZEnd).ReadInt(m_windowXEnd);
    stream.ReadFloat(m_costLimit);
    const bool windowSet =
        IsWindowStart(m_windowXStart, m_windowXEnd) && IsWindowStart(m_windowZStart, m_windowZEnd);
    const bool windowUnset =
        m_windowXStart == 0 && m_windowZStart == 0 && m_windowZEnd == 0 && m_windowXEnd == 0;
    bool ok = !stream.m_failed && (windowSet || (windowUnset && m_currentSearch == 0));
    if (ok && m_currentSearch != 0) {
        stream.ReadCharArray(reinterpret_cast<char*>(&m_workingGrid[0][0]), kGridBytes);
        ok = !stream.m_failed && m_queue.Load(stream);
        int32_t queueWindow[4] = {};
        if (ok) {
            stream.ReadInt(queueWindow[0]).ReadInt(queueWindow[1]);
            stream.ReadInt(queueWindow[2]).ReadInt(queueWindow[3]);
        }
        // The queue's table is laid over the search's own window, and every queued path ends in a cell
        // of it, one path a cell. Another window is never taken: the table's cells are reckoned from it.
        ok = ok && !stream.m_failed && queueWindow[0] == m_windowXStart && queueWindow[1] == m_windowZStart &&
             queueWindow[2] == m_windowZEnd && queueWindow[3] == m_windowXEnd;
        if (ok) {
            m_queue.m_windowXStart = m_windowXStart;
            m_queue.m_windowZStart = m_windowZStart;
            m_queue.m_windowZEnd = m_windowZEnd;
            m_queue.m_windowXEnd = m_windowXEnd;
            ok = m_queue.RefileAll();
        }
    }
    if (ok) return true;
    stream.m_failed = 1;
    Clear();
    return false;
}
