#pragma once
#include <cstdint>

#include "units/PathQueue.h"

// The A* finder's open list: the path queue with a table of the queued path that ends in each cell
// of the search's 64 x 64 window.
constexpr int32_t kSearchWindowCells = 64;

class WindowPathQueue final : public PathQueue {
public:
    WindowPathQueue();

    // Files the path under the cell of its last way-point (when that lies in the window), then
    // inserts it in order.
    void Insert(Path* path) override;
    // A new search; the table is emptied.
    void Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode) override;

    // The queued path that ends in the cell, or none; the cell must lie in the window.
    Path* PathAt(int32_t x, int32_t z) const { return m_cells[CellIndex(x, z)]; }
    bool InWindow(int32_t x, int32_t z) const {
        return x >= m_windowXStart && x < m_windowXEnd && z >= m_windowZStart && z < m_windowZEnd;
    }
    // Empties the table and files every queued path again under the window as it stands; false
    // when a queued path ends outside the window or two end in one cell.
    bool RefileAll();
    // Empties the cell's entry; the cell must lie in the window.
    void ClearCell(int32_t x, int32_t z) { m_cells[CellIndex(x, z)] = nullptr; }

    int32_t m_windowXStart = 0;
    int32_t m_windowZStart = 0;
    int32_t m_windowZEnd = 0;
    int32_t m_windowXEnd = 0;

private:
    int32_t CellIndex(int32_t x, int32_t z) const {
        return (x - m_windowXStart) * kSearchWindowCells + (z - m_windowZStart);
    }
    void ClearTable();

    Path* m_cells[kSearchWindowCells * kSearchWindowCells] = {};
};
