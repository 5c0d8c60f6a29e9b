#pragma once
#include <cstdio>
#include <utility>
#include <vector>

#include "units/Path.h"

using Cells = std::vector<std::pair<int, int>>;

// The way-points of a path, read node by node (no walk, so the read positions stay).
inline Cells CellsOf(const Path& path) {
    Cells out;
    for (const PathNode* node = path.m_firstNode; node; node = node->Next())
        for (int i = 0; i < node->m_points.count; ++i)
            out.emplace_back(node->m_points.x[i], node->m_points.z[i]);
    return out;
}

inline void AppendCells(Path& path, const Cells& cells, float stepCost = 1.0f) {
    for (const auto& [x, z] : cells)
        path.AppendPoint(static_cast<uint8_t>(x), static_cast<uint8_t>(z), stepCost, 0);
}

// A scratch file that a test writes a record into and reads it back from.
class ScratchFile {
public:
    ScratchFile() : m_file(std::tmpfile()) {}
    ~ScratchFile() {
        if (m_file) std::fclose(m_file);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::FILE* Get() const { return m_file; }
    std::FILE* Rewound() const {
        std::fflush(m_file);
        std::rewind(m_file);
        return m_file;
    }
    long Size() const {
        std::fflush(m_file);
        std::fseek(m_file, 0, SEEK_END);
        return std::ftell(m_file);
    }

private:
    std::FILE* m_file;
};
