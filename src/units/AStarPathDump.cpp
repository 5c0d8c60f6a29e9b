// The finder's developer views: the grids as text, with a path laid over them.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "platform/fs/GameFs.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"

namespace {

// Rows of characters indexed [z][x] over the given part of a grid.
struct TextGrid {
    // The first cell shown on each axis and the number of cells per side; rows is indexed relative
    // to them.
    int32_t xStart, zStart, size;
    std::vector<std::string> rows;

    // Eight cells share a byte, lowest bit first, so x = 13 is bit 5 of byte 1. The part asked for
    // must lie wholly inside the grid.
    TextGrid(const uint8_t (&grid)[kTerrainSize][kPassGridRowBytes], int32_t x0, int32_t z0, int32_t n)
        : xStart(x0), zStart(z0), size(n),
          rows(static_cast<size_t>(n), std::string(static_cast<size_t>(n), ' ')) {
        for (int32_t z = 0; z < n; ++z)
            for (int32_t x = 0; x < n; ++x)
                if ((grid[z0 + z][(x0 + x) >> 3] >> ((x0 + x) & 7)) & 1) At(x0 + x, z0 + z) = 'X';
    }
    bool Holds(int32_t x, int32_t z) const {
        return x >= xStart && x < xStart + size && z >= zStart && z < zStart + size;
    }
    // Takes grid coordinates and doesn't check them, so callers ask Holds first for any cell that
    // may lie outside.
    char& At(int32_t x, int32_t z) {
        return rows[static_cast<size_t>(z - zStart)][static_cast<size_t>(x - xStart)];
    }

    void Mark(const Path& path, char mark) {
        for (const PathNode* node = path.m_firstNode; node; node = node->Next()) {
            const PathNode::Points& p = node->m_points;
            for (int32_t i = 0; i < p.count; ++i)
                if (Holds(p.x[i], p.z[i])) At(p.x[i], p.z[i]) = mark;
        }
    }
    // Later marks overwrite earlier ones, so the order matters: the path, its simplified corners,
    // the start, then the goal.
    void MarkPath(const Path* path, uint8_t goalX, uint8_t goalZ, bool goalOnPathShows) {
        if (path && !path->IsEmpty()) {
            Mark(*path, 'P');
            // Simplify alters the path it runs on, so it gets a copy and the caller's path stays
            // whole.
            Path simplified(*path);
            simplified.Simplify(0.0f);
            Mark(simplified, 'C');
            const PathNode::Points& first = path->m_firstNode->m_points;
            if (Holds(first.x[0], first.z[0])) At(first.x[0], first.z[0]) = 'S';
        }
        if (!Holds(goalX, goalZ)) return;
        char& goal = At(goalX, goalZ);
        // H tells that a path mark already stood on the goal cell, so the path touches it.
        goal = goalOnPathShows && goal != ' ' && goal != 'X' ? 'H' : 'G';
    }
    // Highest z first, highest x first, as the views have always been read.
    template <typename Write> void WriteLines(Write write) const {
        for (int32_t z = size - 1; z >= 0; --z) {
            const std::string line(rows[static_cast<size_t>(z)].rbegin(),
                                   rows[static_cast<size_t>(z)].rend());
            write(line.c_str());
        }
    }
};

} // namespace

void AStarPathFinder::DumpGrid(const Path* path, uint8_t goalX, uint8_t goalZ, const char* fileName) const {
    TextGrid text(gPassabilityGrid, 0, 0, kTerrainSize);
    text.MarkPath(path, goalX, goalZ, false);
    // With no name, or if the file can't be opened, the lines go to the debug output instead.
    std::FILE* file = fileName ? plat::Fs().Open(fileName, "w+") : nullptr;
    text.WriteLines([&](const char* line) {
        if (file)
            std::fprintf(file, "%s\n", line);
        else
            DebugPrint("%s\n", line);
    });
    if (file) std::fclose(file);
}

// Reads the working grid, in which the search also sets the bit of each cell it closes, so X here
// covers closed cells as well as blocked ones.
void AStarPathFinder::DumpWindow(const Path* path, uint8_t goalX, uint8_t goalZ) const {
    TextGrid text(m_workingGrid, m_windowXStart, m_windowZStart, kSearchWindowCells);
    text.MarkPath(path, goalX, goalZ, true);
    text.WriteLines([](const char* line) { DebugPrint("%s\n", line); });
}
