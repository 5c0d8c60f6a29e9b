// The grid finder's developer views: the master grid with a path and the threats, the threat map.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "platform/fs/GameFs.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"

namespace {

constexpr int32_t kThreatDigits = 9;

// Later marks overwrite earlier ones, so the order of calls decides what shows. Points off the
// grid are passed over, since their coordinates index the rows directly.
void MarkCells(std::vector<std::string>& rows, const Path& path, char mark) {
    for (const PathNode* node = path.m_firstNode; node; node = node->Next())
        for (int32_t i = 0; i < node->m_points.count; ++i)
            if (node->m_points.x[i] < kGridCells && node->m_points.z[i] < kGridCells)
                rows[node->m_points.z[i]][node->m_points.x[i]] = mark;
}

} // namespace

void GridPathFinder::DumpGrid(const Path* path, uint8_t goalX, uint8_t goalZ, bool showThreats,
                              const char* fileName) const {
    std::vector<std::string> rows(kGridCells, std::string(kGridCells, ' '));
    // A path that picked up penalty brings the threats into view even when showThreats is false.
    const bool threats = showThreats || (path && path->m_penalty > 0);
    for (int32_t z = 0; z < kGridCells; ++z)
        for (int32_t x = 0; x < kGridCells; ++x) {
            // A blocked cell hides its threat. Digits grow with the threat up to 9 at kThreatened;
            // a faint one rounds down to 0, which still differs from the blank of a free cell.
            if (IsMasterBlocked(x, z))
                rows[z][x] = 'X';
            else if (threats && ThreatAt(x, z) != 0)
                rows[z][x] = static_cast<char>('0' + ThreatAt(x, z) * kThreatDigits / kThreatened);
        }
    if (path && !path->IsEmpty()) {
        MarkCells(rows, *path, 'P');
        // Simplify works on a copy, so the caller's path stays whole.
        Path corners(*path);
        corners.Simplify(0.0f);
        MarkCells(rows, corners, 'C');
        const PathNode::Points& first = path->m_firstNode->m_points;
        if (first.x[0] < kGridCells && first.z[0] < kGridCells) rows[first.z[0]][first.x[0]] = 'S';
    }
    if (goalX < kGridCells && goalZ < kGridCells) rows[goalZ][goalX] = 'G';
    // Without a name, or when the file cannot be opened, the rows go to the debug output.
    std::FILE* file = fileName ? plat::Fs().Open(fileName, "w+") : nullptr;
    // Highest z first, highest x first, as the views have always been read.
    for (int32_t z = kGridCells - 1; z >= 0; --z) {
        const std::string line(rows[z].rbegin(), rows[z].rend());
        if (file)
            std::fprintf(file, "%s\n", line.c_str());
        else
            DebugPrint("%s\n", line.c_str());
    }
    if (file) std::fclose(file);
}

void GridPathFinder::DumpThreatMap() const {
    // Rows and columns run upward from 0 here, so this view is turned half round against DumpGrid.
    for (int32_t z = 0; z < kThreatCells; ++z) {
        std::string line(kThreatCells, ' ');
        for (int32_t x = 0; x < kThreatCells; ++x)
            if (m_threatMap[z][x] == kThreatened) line[x] = 'X';
        DebugPrint("%s\n", line.c_str());
    }
}
