#include "units/WindowPathQueue.h"

#include <algorithm>
#include <iterator>

#include "units/Path.h"

WindowPathQueue::WindowPathQueue() : PathQueue(kSearchWindowCells * kSearchWindowCells) {}

void WindowPathQueue::Insert(Path* path) {
    const int32_t x = path->LastX(), z = path->LastZ();
    if (InWindow(x, z)) m_cells[CellIndex(x, z)] = path;
    PathQueue::Insert(path);
}

void WindowPathQueue::Reset(uint8_t goalX, uint8_t goalZ, float value, int32_t mode) {
    // Only the queued paths are filed (a path taken off the queue leaves the table, and a path put
    // in a cell's place takes the entry over), so emptying their entries empties the table.
    for (const Path* path = m_firstPath; path; path = path->Next()) {
        const int32_t x = path->LastX(), z = path->LastZ();
        if (InWindow(x, z) && m_cells[CellIndex(x, z)] == path) m_cells[CellIndex(x, z)] = nullptr;
    }
    PathQueue::Reset(goalX, goalZ, value, mode);
}

void WindowPathQueue::ClearTable() {
    std::fill(std::begin(m_cells), std::end(m_cells), nullptr);
}

bool WindowPathQueue::RefileAll() {
    ClearTable();
    for (Path* path = m_firstPath; path; path = path->Next()) {
        const int32_t x = path->LastX(), z = path->LastZ();
        if (!InWindow(x, z)) return false;
        Path*& cell = m_cells[CellIndex(x, z)];
        if (cell) return false;
        cell = path;
    }
    return true;
}
