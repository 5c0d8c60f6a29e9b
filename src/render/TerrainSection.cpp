/*
 * Reads the section in file order: counts, tile list, tile words, flags, heights. The list goes
 * line by line to the caller's TerrainTileList, while the cells go into the shared grid made by
 * NewTerrainGrid. Reading stops at the first short or malformed part and returns 0, with the
 * earlier parts left in place.
 */
#include "render/TerrainSection.h"

#include <cstring>
#include <vector>

#include "frame/GameFile.h"
#include "render/Terrain.h"

namespace {

constexpr uint8_t kSolidWhen = kTerrainBlocked | kTerrainLiquid;
constexpr float kHeightScale = 0.512f;
constexpr uint16_t kNoTile = 0xffff;

// False when fgets gives nothing; a last line without its newline still counts.
bool ReadLine(FILE* file, char* line, int32_t bytes) {
    if (!std::fgets(line, bytes, file)) return false;
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') return true;
    // A longer line: the rest of it is dropped.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
    return true;
}

bool ReadBytes(FILE* file, void* out, size_t bytes) {
    return std::fread(out, 1, bytes, file) == bytes;
}

} // namespace

// name is written only on success, and a word that does not fit with its closing null is refused,
// not cut.
bool TileNameOf(const char* line, char* name, size_t bytes) {
    char word[kTileNameLineBytes + 1];
    if (std::sscanf(line, "%256s", word) != 1 || !IsBareFileName(word)) return false;
    if (std::strlen(word) >= bytes) return false;
    std::memcpy(name, word, std::strlen(word) + 1);
    return true;
}

int32_t ReadTerrainSection(FILE* file, TerrainTileList& tiles) {
    if (!NewTerrainGrid()) return 0;
    if (!file) return 0;
    char line[kTileNameLineBytes + 2];
    int32_t columns = 0, rows = 0, n = 0;
    if (!ReadLine(file, line, sizeof line) || std::sscanf(line, "%d %d %d", &columns, &rows, &n) != 3)
        return 0;
    // The counts are bounded before any table or buffer is sized from them.
    if (columns < 1 || columns > kTerrainSize || rows < 1 || rows > kTerrainSize || n < 1 ||
        n > kTerrainTileLimit)
        return 0;
    if (!tiles.Begin(n)) return 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!ReadLine(file, line, sizeof line)) return 0;
        tiles.Line(i, line);
    }

    const size_t cells = static_cast<size_t>(rows) * columns;
    // Sized for the tile words at two bytes a cell, then reused for the flags at one.
    std::vector<uint8_t> bytes(cells * 2);
    if (!ReadBytes(file, bytes.data(), cells * 2)) return 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const size_t at = (static_cast<size_t>(r) * columns + c) * 2;
            // Low byte first: the bytes 05 40 give 0x4005.
            uint16_t word = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            // A tile the list does not have becomes tile 0, keeping its quarter turns.
            if (word != kNoTile && (word & kTerrainTileMask) >= n) word &= ~kTerrainTileMask;
            TerrainCellAt(c, r).tile = word;
        }
    if (!ReadBytes(file, bytes.data(), cells)) return 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            uint8_t flags = bytes[static_cast<size_t>(r) * columns + c];
            if (flags & kSolidWhen) flags |= kTerrainSolid;
            TerrainCellAt(c, r).flags = flags;
        }

    gTerrainCols = static_cast<int16_t>(columns);
    gTerrainRows = static_cast<int16_t>(rows);
    // Reversed extremes, so the first height sets both. CastTerrainShadow ends its rays at the
    // maximum.
    gTerrainMinHeight = 32767;
    gTerrainMaxHeight = -32768;
    // Each row has one height more than it has cells, and there is one row more: a 4 x 3 grid
    // stores 20 heights and keeps 12.
    const size_t rowBytes = static_cast<size_t>(columns + 1) * 2;
    bytes.resize(rowBytes);
    for (int32_t r = 0; r <= rows; ++r) {
        if (!ReadBytes(file, bytes.data(), rowBytes)) return 0;
        if (r == rows) break; // the closing row is read and dropped
        for (int32_t c = 0; c < columns; ++c) {
            const auto v = static_cast<int16_t>(bytes[2 * c] | bytes[2 * c + 1] << 8);
            // The cast truncates toward zero: 1000 becomes 512 and -100 becomes -51.
            const auto h = static_cast<int16_t>(static_cast<double>(v) * static_cast<double>(kHeightScale));
            TerrainCellAt(c, r).height = h;
            gTerrainMinHeight = std::min(gTerrainMinHeight, h);
            gTerrainMaxHeight = std::max(gTerrainMaxHeight, h);
        }
    }
    if (rows >= 4 && columns >= 4) ComputeTerrainBlockMax();
    return 1;
}
