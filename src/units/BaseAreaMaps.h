#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class SaveStream;

// Round every citadel, an 80 x 80 map of the passability grid's cells (512 units) that marks the
// open cells of the passages through which the citadel can be reached: the Imperium lays its mines
// there. Local cell (mx, mz) stands for terrain cell (mx - 40 + cx, mz - 40 + cz) round the
// citadel's centre cell (cx, cz); row mz holds 10 bytes, the bit of mx being bit (mx & 7) of byte
// mx >> 3.
constexpr int32_t kBaseMapCells = 80;
constexpr int32_t kBaseMapRowBytes = kBaseMapCells / 8;
constexpr int32_t kBaseMapBytes = kBaseMapCells * kBaseMapRowBytes;
constexpr int32_t kBaseMapCentre = kBaseMapCells / 2;

struct BaseAreaMap {
    uint8_t rows[kBaseMapCells][kBaseMapRowBytes] = {};

    bool IsMarked(int32_t mx, int32_t mz) const { return (rows[mz][mx >> 3] >> (mx & 7)) & 1; }
    void Mark(int32_t mx, int32_t mz) { rows[mz][mx >> 3] |= static_cast<uint8_t>(1u << (mx & 7)); }
    void Unmark(int32_t mx, int32_t mz) { rows[mz][mx >> 3] &= static_cast<uint8_t>(~(1u << (mx & 7))); }
    int32_t MarkedCount() const;
};

// A map's local cell.
struct BaseMapCell {
    uint8_t x, z;
};
// The ring of a radius (16 to 39) round the map's centre, in the order the build walks it.
const std::vector<BaseMapCell>& BaseAreaRing(int32_t radius);

// A citadel's centre cell on the passability grid.
struct BaseCentre {
    int32_t x, z;
};

class BaseAreaMaps {
public:
    // One map per centre, map i for centre i: the rings of radius 16 to 39 round it are walked, their
    // short free stretches between blocked cells that an A* search leads from to the centre are
    // marked (a long stretch only in part, each cell kept by a draw against the keep percentage).
    void Build(const BaseCentre* centres, int32_t count, int32_t keepPercent);
    void Free();

    // The count, then each map as 800 bytes.
    void Save(SaveStream& stream) const;
    // False, with the stream failed and the present maps kept, when the record cannot be read or
    // holds more maps than the mission has citadels.
    bool Load(SaveStream& stream, int32_t citadelCount);

    // Developer views through the debug output, highest cells first: "M" marked, "X" blocked terrain.
    void Dump(int32_t index) const;
    // Prints the map, clears each marked cell whose keep draw fails, prints it again.
    void Thin(int32_t index, int32_t keepPercent);

    int32_t Count() const { return static_cast<int32_t>(m_maps.size()); }
    const BaseAreaMap& Map(int32_t index) const { return m_maps[static_cast<size_t>(index)]; }

private:
    std::vector<BaseAreaMap> m_maps;
    std::vector<BaseCentre> m_centres; // for the views; empty after a load
};

extern BaseAreaMaps gBaseAreaMaps;

// The maps of the mission's citadels, each cell of a long stretch kept by the level's mine percentage.
void BuildBaseAreaMaps(int32_t keepPercent);
// Frees every map (at exit).
void FreeBitMapSet();
// 1 when a neighbour of the terrain cell lies off the map or is blocked.
int32_t IsBesideObstacle(int32_t x, int32_t z);
