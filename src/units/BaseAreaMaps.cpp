/*
 * Marks, for each citadel, the cells around it that lie in narrow passages between obstacles and
 * lead to its centre. BuildBaseAreaMaps collects the centres and Build fills one bitmap for each,
 * walking rings of growing radius and testing each fitting gap with an A* search. The maps live in
 * gBaseAreaMaps, where a map's index is the citadel's number. Saving keeps the bitmaps but not the
 * centres, so after a load Dump looks them up again. Thinning draws from NextRandomValue, so the
 * order in which cells are visited decides which of them stay.
 */
#include "units/BaseAreaMaps.h"

#include <array>
#include <bit>
#include <string>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "units/AStarPathFinder.h"
#include "units/Path.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"

BaseAreaMaps gBaseAreaMaps;

namespace {

constexpr int32_t kFirstRing = 16;
constexpr int32_t kLastRing = 39;
constexpr int32_t kRings = kLastRing - kFirstRing + 1;
// Gaps this long are tried; longer ones are open ground, shorter ones no passage.
constexpr int32_t kShortestGap = 2;
constexpr int32_t kLongestGap = 24;
// A gap longer than this loses its end cells; one longer than that keeps only a share.
constexpr int32_t kTrimmedGap = 5;
constexpr int32_t kThinnedGap = 10;
// The A* search from a gap gets ten calls; it must have ended within nine.
constexpr int32_t kSearchCalls = 10;
constexpr int32_t kPassingCalls = 9;
constexpr float kGoalReached = 1.0f;

// The rings round the map's centre, each in walking order.
struct RingTemplates {
    // Index 0 holds radius 16 and the last index radius 39. The cells are in map coordinates
    // around kBaseMapCentre, so one set serves every citadel.
    std::array<std::vector<BaseMapCell>, kRings> rings;

    RingTemplates() {
        for (int32_t r = kFirstRing; r <= kLastRing; ++r)
            rings[static_cast<size_t>(r - kFirstRing)] = Draw(r);
    }

    // A midpoint circle on a scratch map, then walked from its top cell by the first set neighbour.
    static std::vector<BaseMapCell> Draw(int32_t r) {
        BaseAreaMap scratch;
        const int32_t c = kBaseMapCentre;
        scratch.Mark(c, c + r);
        scratch.Mark(c, c - r);
        scratch.Mark(c + r, c);
        scratch.Mark(c - r, c);
        // Walks one eighth of the circle and mirrors each point eight times; the four axis cells
        // are marked beforehand because x is raised before the first point. For radius 16, d runs
        // -15, -12, -7, 0, giving (1,16), (2,16), (3,16), and then y drops for (4,15).
        int32_t x = 0, y = r, d = 1 - r;
        while (x < y) {
            ++x;
            if (d >= 0) {
                --y;
                d += 2 * (x - y) + 1;
            } else {
                d += 2 * x + 1;
            }
            for (const auto& [px, pz] :
                 {std::array{c + x, c + y}, std::array{c - x, c + y}, std::array{c + x, c - y},
                  std::array{c - x, c - y}, std::array{c + y, c + x}, std::array{c - y, c + x},
                  std::array{c + y, c - x}, std::array{c - y, c - x}})
                scratch.Mark(px, pz);
        }
        // The order matters: +x comes first, so the walk leaves the top cell in that direction.
        static constexpr int32_t kAround[8][2] = {{1, 0},  {1, 1},  {1, -1}, {0, 1},
                                                  {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
        std::vector<BaseMapCell> ring;
        // An upper bound on the walk, 96 cells for radius 16.
        const size_t capacity = 6 * static_cast<size_t>(r);
        int32_t cx = c, cz = c + r;
        for (;;) {
            ring.push_back({static_cast<uint8_t>(cx), static_cast<uint8_t>(cz)});
            // Clearing each visited cell stops the walk from turning back, and it ends when no
            // marked neighbour is left.
            scratch.Unmark(cx, cz);
            if (ring.size() == capacity) break;
            bool moved = false;
            for (const auto& step : kAround) {
                const int32_t nx = cx + step[0], nz = cz + step[1];
                if (nx < 0 || nx >= kBaseMapCells || nz < 0 || nz >= kBaseMapCells ||
                    !scratch.IsMarked(nx, nz))
                    continue;
                cx = nx;
                cz = nz;
                moved = true;
                break;
            }
            if (!moved) break;
        }
        return ring;
    }
};

const RingTemplates& Rings() {
    // Built on the first call and shared from then on.
    static const RingTemplates rings;
    return rings;
}

// Whether the centre can be reached from the cell: an A* search that has ended, within the calls a
// gap is given, with a path to it.
bool LeadsToCentre(int32_t x, int32_t z, const BaseCentre& centre) {
    Path out;
    int32_t id = gAStarPathFinder.StartSearch(static_cast<uint8_t>(x), static_cast<uint8_t>(z),
                                              static_cast<uint8_t>(centre.x), static_cast<uint8_t>(centre.z),
                                              &out, -1.0f);
    // StartSearch counts as the first call, so at most nine steps follow. A search that ends only
    // on the tenth call is still turned down by the last test.
    int32_t calls = 1;
    while (id != 0 && calls < kSearchCalls) {
        id = gAStarPathFinder.SearchStep(id, &out);
        ++calls;
    }
    if (id != 0) {
        // An unfinished search still holds its id and has to be given up before the function
        // returns.
        gAStarPathFinder.AbandonSearch(id);
        return false;
    }
    return calls <= kPassingCalls && out.m_heuristic < kGoalReached;
}

bool KeepDraw(int32_t keepPercent) {
    // A draw of 0.37 becomes 37, which is kept at 40 percent but dropped at 37, as the comparison
    // is strict.
    return static_cast<int32_t>(NextRandomValue() * 100.0f) < keepPercent;
}

// Treats each ring as a closed loop and goes from gap to gap, a gap being a run of unblocked cells
// between blocked ones.
void BuildMap(BaseAreaMap& map, const BaseCentre& centre, int32_t keepPercent) {
    // A centre off the terrain has no rings to walk.
    if (centre.x < 0 || centre.x >= kTerrainSize || centre.z < 0 || centre.z >= kTerrainSize) return;
    std::vector<uint8_t> blocked;
    for (const std::vector<BaseMapCell>& ring : Rings().rings) {
        const auto n = static_cast<int32_t>(ring.size());
        const auto terrainX = [&](int32_t i) {
            return ring[static_cast<size_t>(i)].x - kBaseMapCentre + centre.x;
        };
        const auto terrainZ = [&](int32_t i) {
            return ring[static_cast<size_t>(i)].z - kBaseMapCentre + centre.z;
        };
        blocked.assign(static_cast<size_t>(n), 0);
        int32_t firstBlocked = -1;
        for (int32_t i = 0; i < n; ++i) {
            blocked[static_cast<size_t>(i)] = IsCellBlocked(terrainX(i), terrainZ(i)) ? 1 : 0;
            if (firstBlocked < 0 && blocked[static_cast<size_t>(i)]) firstBlocked = i;
        }
        // A ring without a blocked cell has no edge to measure a gap from, and the length count
        // below would never stop.
        if (firstBlocked < 0) continue;
        // Starting on a free cell right after a blocked one means that a gap running across the
        // end of the list is measured whole.
        int32_t first = firstBlocked + 1;
        while (first < n && blocked[static_cast<size_t>(first)]) ++first;
        if (first >= n) continue;
        const auto isBlocked = [&](int32_t i) { return blocked[static_cast<size_t>(i % n)] != 0; };
        int32_t start = first;
        for (;;) {
            int32_t length = 0;
            while (!isBlocked(start + length)) ++length;
            // The length is tested first, so the costly search runs only for gaps that can be
            // used. Its result for the gap's first cell stands for the whole gap.
            if (length >= kShortestGap && length <= kLongestGap &&
                LeadsToCentre(terrainX(start % n), terrainZ(start % n), centre)) {
                // A gap of 5 is taken whole, one of 6 gives its inner 4 cells, and one of 11 gives
                // 9 that must each also pass the draw.
                const int32_t trim = length > kTrimmedGap ? 1 : 0;
                for (int32_t k = trim; k < length - trim; ++k) {
                    const int32_t i = (start + k) % n;
                    // The draw comes before the obstacle test, so the number of draws depends on
                    // the gap's length alone; swapping the two would shift every later draw.
                    if (length > kThinnedGap && !KeepDraw(keepPercent)) continue;
                    if (!IsBesideObstacle(terrainX(i), terrainZ(i)))
                        map.Mark(ring[static_cast<size_t>(i)].x, ring[static_cast<size_t>(i)].z);
                }
            }
            // Indices may run past n until they are wrapped: with n = 100, a gap of 6 starting at
            // 97 ends before 103, and if only 103 is blocked the next gap starts at 4. Coming back
            // to the first gap ends the ring.
            int32_t next = start + length;
            while (isBlocked(next)) ++next;
            next %= n;
            if (next == first) break;
            start = next;
        }
    }
}

BaseCentre CentreOfCitadel(int32_t number) {
    float point[3] = {0.0f, 0.0f, 0.0f};
    if (Citadel* citadel = CitadelByNumber(number)) CitadelCentre(citadel, point);
    const auto cell = [](float v) {
        // Converting a float too large for an integer is undefined, and NaN fails both
        // comparisons, so such values become -1. The shift leaves that at -1, which BuildMap
        // rejects as off the terrain.
        const int32_t whole = v > -1.0e9f && v < 1.0e9f ? static_cast<int32_t>(v) : -1;
        return whole >> kCellShift;
    };
    return {cell(point[0]), cell(point[2])};
}

} // namespace

int32_t BaseAreaMap::MarkedCount() const {
    int32_t count = 0;
    for (const auto& row : rows)
        for (uint8_t byte : row) count += std::popcount(byte);
    return count;
}

// The radius must lie in 16..39, as it is turned into an index without a check.
const std::vector<BaseMapCell>& BaseAreaRing(int32_t radius) {
    return Rings().rings[static_cast<size_t>(radius - kFirstRing)];
}

// Looks at the eight neighbours only; the cell itself is not tested.
int32_t IsBesideObstacle(int32_t x, int32_t z) {
    static constexpr int32_t kAround[8][2] = {{-1, -1}, {-1, 1}, {-1, 0}, {1, -1},
                                              {1, 0},   {1, 1},  {0, -1}, {0, 1}};
    for (const auto& step : kAround)
        if (IsCellBlocked(x + step[0], z + step[1])) return 1;
    return 0;
}

// Drops the old maps first and copies the centres, so the caller's array need not outlive the
// call. A negative count is taken as zero.
void BaseAreaMaps::Build(const BaseCentre* centres, int32_t count, int32_t keepPercent) {
    Free();
    m_maps.resize(static_cast<size_t>(count > 0 ? count : 0));
    m_centres.assign(centres, centres + m_maps.size());
    for (size_t i = 0; i < m_maps.size(); ++i) BuildMap(m_maps[i], m_centres[i], keepPercent);
}

void BaseAreaMaps::Free() {
    m_maps.clear();
    m_maps.shrink_to_fit();
    m_centres.clear();
}

// Writes the count and then each bitmap as raw bytes, the layout that Load expects.
void BaseAreaMaps::Save(SaveStream& stream) const {
    stream.WriteInt(Count());
    for (const BaseAreaMap& map : m_maps)
        stream.WriteCharArray(reinterpret_cast<const char*>(&map.rows[0][0]), kBaseMapBytes);
}

bool BaseAreaMaps::Load(SaveStream& stream, int32_t citadelCount) {
    int32_t count = -1;
    stream.ReadInt(count);
    // One map a citadel at most: the count comes from the file.
    if (stream.m_failed || count < 0 || count > citadelCount) {
        if (!stream.m_failed) DebugPrint("Saved base-area map count %d refused\n", count);
        stream.m_failed = 1;
        return false;
    }
    // Reading into a separate vector leaves the present maps untouched if the stream fails midway.
    std::vector<BaseAreaMap> maps(static_cast<size_t>(count));
    for (BaseAreaMap& map : maps)
        stream.ReadCharArray(reinterpret_cast<char*>(&map.rows[0][0]), kBaseMapBytes);
    if (stream.m_failed) return false;
    m_maps = std::move(maps);
    // The old centres belong to the replaced maps; with the list empty, Dump falls back to
    // CentreOfCitadel.
    m_centres.clear();
    return true;
}

void BaseAreaMaps::Dump(int32_t index) const {
    if (index < 0 || index >= Count()) return;
    const BaseCentre centre = index < static_cast<int32_t>(m_centres.size())
                                  ? m_centres[static_cast<size_t>(index)]
                                  : CentreOfCitadel(index);
    const BaseAreaMap& map = Map(index);
    // Both axes run from high to low, so the highest z is printed first and the highest x stands
    // at the left.
    for (int32_t mz = kBaseMapCells - 1; mz >= 0; --mz) {
        std::string line;
        for (int32_t mx = kBaseMapCells - 1; mx >= 0; --mx) {
            const int32_t x = mx - kBaseMapCentre + centre.x, z = mz - kBaseMapCentre + centre.z;
            const bool onMap = x >= 0 && x < kTerrainSize && z >= 0 && z < kTerrainSize;
            // A mark wins over an obstacle, and cells off the terrain print as blanks without
            // being looked up.
            line += map.IsMarked(mx, mz) ? 'M' : onMap && IsCellBlocked(x, z) ? 'X' : ' ';
        }
        DebugPrint("%s\n", line.c_str());
    }
}

// Prints the map before and after. Each call thins what the last one left, so two calls at 50
// percent keep about a quarter.
void BaseAreaMaps::Thin(int32_t index, int32_t keepPercent) {
    if (index < 0 || index >= Count()) return;
    DebugPrint("Map #%d\n", index);
    Dump(index);
    BaseAreaMap& map = m_maps[static_cast<size_t>(index)];
    for (int32_t mz = 0; mz < kBaseMapCells; ++mz)
        for (int32_t byte = 0; byte < kBaseMapRowBytes; ++byte)
            for (int32_t bit = 7; bit >= 0; --bit) {
                const int32_t mx = byte * 8 + bit;
                // Only marked cells use up a draw, and going through the bits from 7 down to 0
                // fixes which cell gets which.
                if (map.IsMarked(mx, mz) && !KeepDraw(keepPercent)) map.Unmark(mx, mz);
            }
    Dump(index);
}

void BuildBaseAreaMaps(int32_t keepPercent) {
    const int32_t count = CitadelCount();
    std::vector<BaseCentre> centres;
    // Pushed in citadel order, which is what lets a map's index stand for the citadel's number.
    for (int32_t i = 0; i < count; ++i) centres.push_back(CentreOfCitadel(i));
    gBaseAreaMaps.Build(centres.data(), count, keepPercent);
}

void FreeBitMapSet() {
    gBaseAreaMaps.Free();
}
