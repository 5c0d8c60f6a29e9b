/*
 * Turns terrain tiles, one call each, into triangles over a 5 x 5 grid of points, and owns the
 * pools those triangles live in. The pools are taken once; a frame resets them and sets the wave
 * tick before its first tile, and starts each row before that row's first tile. A tile picks up
 * edge points from the tile before it, still in the grid, and from the row below, handed in by the
 * caller. It makes the points still missing, settles the edge heights, then emits two triangles or
 * four wedges. Neighbours share vertices by pointer, so a later tile can still move an earlier
 * one's point, and no vertex may be transformed until the last tile is built.
 */
#include "render/LandscapeMesh.h"

#include "render/Terrain.h"
#include "render/TileCache.h"
#include "render/WaveTables.h"

LandscapeBuffers gLandscape;

namespace {

constexpr int32_t kGrid = 5;
constexpr float kTileUnits = 2048.0f;
constexpr float kHalfTile = 1024.0f;
constexpr float kCellUnitsF = 512.0f;
constexpr float kTexEdge = 0.15f; // keeps the sampling off the texture's first texel edge
// Bit 31 lies clear of the wedge groups, which end at bit 24, so it can be added to any split
// flags without asking for a split.
constexpr uint32_t kAlways = 0x80000000u;
// Worst case for one tile: all 5 x 5 points new, and four wedges of eight smallest triangles each.
constexpr int32_t kMostTileVertices = 25, kMostTileTriangles = 32;
// Cell masks give each of the 4 x 4 cells the bit 4 * row + column. The diagonal cells 3, 6, 9 and
// 12 are cut by the shared edge, so they are in both masks: 0x137f & 0xfec8 = 0x1248, and together
// the two cover 0xffff.
constexpr uint32_t kFlatFirstCells = 0x137f, kFlatSecondCells = 0xfec8;

// The split bit each grid point needs, [j][i].
constexpr uint32_t kPointBits[kGrid][kGrid] = {
    {kAlways, 0x10, 0x2, 0x20, kAlways},          {0x800000, 0x4, 0x40, 0x8, 0x400},
    {0x80000, 0x1000000, 0x1, 0x1000, 0x80},      {0x400000, 0x100000, 0x40000, 0x4000, 0x800},
    {kAlways, 0x20000, 0x2000, 0x10000, kAlways},
};

struct Point {
    int8_t i, j;
};

// The nine points of each wedge, W0..W8, its shift into the split flags, and the cell masks of its
// fifteen triangles.
struct Wedge {
    // W0 to W4 run along the outer side, W5 and W7 lie halfway from its ends to the centre, W6
    // halfway from its midpoint W2 to the centre, and W8 is the centre. Each wedge lists them in
    // the same turning sense, so one triangle table serves all four with the same winding.
    Point w[9];
    int32_t shift;
    uint16_t masks[15];
};
// The values index kWedges as well as the along and across arrays in EmitTileTriangles, so all of
// them must keep this order.
enum WedgeSide { kLowZ, kHighX, kHighZ, kLowX };
constexpr Wedge kWedges[4] = {
    {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}},
     1,
     {0x6f, 0x23, 0x4c, 0x3, 0x22, 0x44, 0xc, 0x1, 0x2, 0x2, 0x20, 0x40, 0x4, 0x4, 0x8}},
    {{{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 1}, {3, 2}, {3, 3}, {2, 2}},
     7,
     {0x8cc8, 0xc8, 0x8c00, 0x88, 0xc0, 0xc00, 0x8800, 0x8, 0x80, 0x80, 0x40, 0x400, 0x800, 0x800, 0x8000}},
    {{{4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {3, 3}, {2, 3}, {1, 3}, {2, 2}},
     13,
     {0xf600, 0xc400, 0x3200, 0xc000, 0x4400, 0x2200, 0x3000, 0x8000, 0x4000, 0x4000, 0x400, 0x200, 0x2000,
      0x2000, 0x1000}},
    {{{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 3}, {1, 2}, {1, 1}, {2, 2}},
     19,
     {0x1331, 0x1300, 0x31, 0x1100, 0x300, 0x30, 0x11, 0x1000, 0x100, 0x100, 0x200, 0x20, 0x10, 0x10, 0x1}},
};
// The corners of the wedge triangles, as W indices.
constexpr int8_t kTriangles[15][3] = {{0, 8, 4}, {0, 8, 2}, {2, 8, 4}, {0, 5, 2}, {2, 5, 8},
                                      {2, 8, 7}, {2, 7, 4}, {0, 5, 1}, {1, 5, 2}, {2, 5, 6},
                                      {6, 5, 8}, {6, 8, 7}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}};
// A wedge's six split bits after its shift, each tied to a point: W2, W5, W7, W1, W3 and W6 in
// turn. A set bit makes EmitWedge use that point, so the grid must hold it by then; a null corner
// would go straight into the triangle's list.
enum WedgeGroup : uint32_t {
    kMidpointUsed = 0x1,
    kFirstSplit = 0x2,
    kSecondSplit = 0x4,
    kFirstQuarter = 0x8,
    kSecondQuarter = 0x10,
    kInnerUsed = 0x20,
};

// The tile being built: its grid of points (the right column passes on to the next tile of the row),
// the points marked for levelling and what the triangles share.
ScreenVertex* gGrid[kGrid][kGrid] = {}; // [j][i]
int32_t gWaveTick = 0;

// Columns, rows and x0, z0 are not wrapped to the terrain size, so tiles past the map's edge keep
// their true place in the world; only the node lookup wraps.
struct TileBuild {
    int32_t firstColumn, firstRow;
    float x0, z0;
    TileCacheNode* node;
    uint32_t flags;
    float u[kGrid], v[kGrid];
};

int16_t CornerHeight(const TileBuild& t, int32_t i, int32_t j, float x, float z) {
    const TerrainCell& cell = TerrainCellAt(t.firstColumn + i, t.firstRow + j);
    int32_t h = cell.height;
    // A cell with both liquid flags takes the first wave only. The wave depends on world x and z,
    // so two tiles that work out the same corner from the same cell get the same height.
    if (cell.flags & kTerrainLiquidA)
        h += LookupTable64A(x, z, gWaveTick);
    else if (cell.flags & kTerrainLiquidB)
        h += LookupTable64B(x, z, gWaveTick);
    return static_cast<int16_t>(h);
}

float Height(const TileBuild& t, int32_t i, int32_t j) {
    return CornerHeight(t, i, j, t.x0 + kCellUnitsF * static_cast<float>(i),
                        t.z0 + kCellUnitsF * static_cast<float>(j));
}

// Takes from the pool without a check of its own, relying on RoomForATile having passed for the
// whole tile.
ScreenVertex* NewPoint(const TileBuild& t, int32_t i, int32_t j) {
    ScreenVertex* v = gLandscape.pools.vertices.Take(1);
    v->x = t.x0 + kCellUnitsF * static_cast<float>(i);
    v->z = t.z0 + kCellUnitsF * static_cast<float>(j);
    v->y = Height(t, i, j);
    v->w = 0.0f;
    return v;
}

float Mean(const ScreenVertex* a, const ScreenVertex* b) {
    return (a->y + b->y) * 0.5f;
}

void EmitTriangle(const TileBuild& t, const Point* w, const int8_t* corners, uint16_t mask) {
    PolygonRecord* p = gLandscape.polygons.Take(1);
    ScreenVertex** list = gLandscape.pools.lists.Take(3);
    // Every triangle has its own six floats, even where corners coincide, because the perspective
    // step later multiplies the pairs in place and would weigh a shared pair twice.
    float* coords = gLandscape.pools.pairs.Take(6);
    for (int32_t k = 0; k < 3; ++k) {
        const Point at = w[corners[k]];
        list[k] = gGrid[at.j][at.i];
        coords[2 * k] = t.u[at.i];
        coords[2 * k + 1] = t.v[at.j];
    }
    *p = PolygonRecord{};
    // The cleared record has no next. The caller links a tile's records by their adjacency in the
    // pool, so nothing else may take a polygon while a tile is being built.
    p->vertexCount = 3;
    p->vertices = list;
    p->flags = t.flags;
    p->coords = coords;
    p->texture = &t.node->image;
    p->shadeTable = reinterpret_cast<const uint8_t*>(t.node);
    p->remapTable = reinterpret_cast<const uint8_t*>(uintptr_t{mask});
}

void EmitNumbered(const TileBuild& t, const Wedge& wedge, int32_t n) {
    EmitTriangle(t, wedge.w, kTriangles[n], wedge.masks[n]);
}

// A wedge: the half on the eye's side of the line from the side's midpoint to the centre first, and
// in a split half the part nearer the eye first.
void EmitWedge(const TileBuild& t, const Wedge& wedge, uint32_t group, float along, float across) {
    // Without the midpoint the whole wedge is one triangle, and the group's other bits are not
    // looked at.
    if (!(group & kMidpointUsed)) {
        EmitNumbered(t, wedge, 0);
        return;
    }
    // How far the eye is inside the tile from this side; negative when it is beyond the side.
    const float d = across + kHalfTile;
    const auto firstHalf = [&] {
        if (!(group & kFirstSplit)) {
            EmitNumbered(t, wedge, 1);
            return;
        }
        const auto side = [&] {
            if (group & kFirstQuarter) {
                EmitNumbered(t, wedge, 7);
                EmitNumbered(t, wedge, 8);
            } else {
                EmitNumbered(t, wedge, 3);
            }
        };
        const auto inner = [&] {
            if (group & kInnerUsed) {
                EmitNumbered(t, wedge, 9);
                EmitNumbered(t, wedge, 10);
            } else {
                EmitNumbered(t, wedge, 4);
            }
        };
        // The line from W2 through W5 is where -along equals d, with the outer triangle on the
        // greater side. With along -600 and across -700, d is 324 and 600 >= 324, so the outer
        // part goes first.
        if (-along >= d) {
            side();
            inner();
        } else {
            inner();
            side();
        }
    };
    const auto secondHalf = [&] {
        if (!(group & kSecondSplit)) {
            EmitNumbered(t, wedge, 2);
            return;
        }
        const auto side = [&] {
            if (group & kSecondQuarter) {
                EmitNumbered(t, wedge, 13);
                EmitNumbered(t, wedge, 14);
            } else {
                EmitNumbered(t, wedge, 6);
            }
        };
        const auto inner = [&] {
            if (group & kInnerUsed) {
                EmitNumbered(t, wedge, 12);
                EmitNumbered(t, wedge, 11);
            } else {
                EmitNumbered(t, wedge, 5);
            }
        };
        // The mirror image of the first half: here the dividing line runs from W2 through W7,
        // where along equals d.
        if (along >= d) {
            side();
            inner();
        } else {
            inner();
            side();
        }
    };
    if (along > 0) {
        secondHalf();
        firstHalf();
    } else {
        firstHalf();
        secondHalf();
    }
}

void EmitTileTriangles(const TileBuild& t, uint32_t split, const float* eye) {
    if (!(split & kSplitTile)) {
        // Both triangles share the diagonal from (0, 4) to (4, 0) and turn the same way as the
        // wedge triangles, which back-face culling depends on.
        static constexpr Point kCorners[4] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}};
        static constexpr int8_t kFirst[3] = {0, 1, 2}, kSecond[3] = {2, 1, 3};
        EmitTriangle(t, kCorners, kFirst, kFlatFirstCells);
        EmitTriangle(t, kCorners, kSecond, kFlatSecondCells);
        return;
    }
    const float ex = eye[0], ez = eye[1];
    WedgeSide order[4];
    // The tile's two diagonals divide the plane into four sectors. The wedge in the eye's sector
    // comes first and the opposite one last: an eye at (300, 900) gives high z first and low z
    // last. Ties fall through to the later cases, so an eye exactly at the centre starts with low
    // z.
    if (ez > ex && ez > -ex)
        order[0] = kHighZ, order[1] = kHighX, order[2] = kLowX, order[3] = kLowZ;
    else if (ez > ex)
        order[0] = kLowX, order[1] = kLowZ, order[2] = kHighZ, order[3] = kHighX;
    else if (ez <= -ex)
        order[0] = kLowZ, order[1] = kHighX, order[2] = kLowX, order[3] = kHighZ;
    else
        order[0] = kHighX, order[1] = kLowZ, order[2] = kHighZ, order[3] = kLowX;
    // The eye's offset along each side (from W0 toward W4) and across it (toward the tile).
    const float along[4] = {ex, ez, -ex, -ez}, across[4] = {ez, -ex, -ez, ex};
    for (WedgeSide side : order) {
        const Wedge& wedge = kWedges[side];
        // Each wedge owns six bits of the split flags. For example 0x80 shifted by 7 gives 1, the
        // midpoint bit of the high-x wedge, and 0x80 is also the bit that creates point (4, 2),
        // its W2.
        EmitWedge(t, wedge, (split >> wedge.shift) & 0x3f, along[side], across[side]);
    }
}

// Tested before anything is taken, so a tile is built whole or not at all: 25 vertices, 32
// records, 96 corner pointers and 192 floats must be left.
bool RoomForATile() {
    return gLandscape.pools.vertices.end - gLandscape.pools.vertices.cursor >= kMostTileVertices &&
           gLandscape.polygons.end - gLandscape.polygons.cursor >= kMostTileTriangles &&
           gLandscape.pools.lists.end - gLandscape.pools.lists.cursor >= 3 * kMostTileTriangles &&
           gLandscape.pools.pairs.end - gLandscape.pools.pairs.cursor >= 6 * kMostTileTriangles;
}

} // namespace

int32_t TerrainTriGeneratorInit() {
    // Releasing first lets this be called again without leaking. After a failure, whatever was
    // obtained stays held until the next init or free.
    FreeTerrainTriGenerator();
    LandscapeBuffers& b = gLandscape;
    if (!b.pools.vertices.Allocate(kLandscapeVertices, "landscape vertex")) return 0;
    if (!b.pools.lists.Allocate(kLandscapeCornerPointers, "landscape corner-list")) return 0;
    if (!b.pools.pairs.Allocate(2 * kLandscapeCornerPointers, "landscape coordinate")) return 0;
    if (!b.polygons.Allocate(kLandscapePolygons, "landscape polygon")) return 0;
    for (auto*& row : b.edgeRows) {
        row = static_cast<ScreenVertex*(*)[kTileEdgePoints]>(AllocTerrainMemory(
            static_cast<uint32_t>(sizeof(ScreenVertex*) * kTileEdgePoints * kLandscapeRowTiles)));
        if (!row) return 0;
    }
    return 1;
}

void FreeTerrainTriGenerator() {
    LandscapeBuffers& b = gLandscape;
    b.pools.vertices.Free();
    b.pools.lists.Free();
    b.pools.pairs.Free();
    b.polygons.Free();
    for (auto*& row : b.edgeRows) {
        GameFree(row);
        // Cleared so that a second free, or the one at the start of init, does not release the
        // same row twice.
        row = nullptr;
    }
}

// Only the pools go back. The grid and the saved edge rows still hold last frame's pointers, so a
// frame must start its first row and pass null for the row below before building.
void ResetLandscapeBuffers() {
    gLandscape.pools.vertices.Reset();
    gLandscape.pools.lists.Reset();
    gLandscape.pools.pairs.Reset();
    gLandscape.polygons.Reset();
}

void SetLandscapeWaveTick(int32_t tick) {
    gWaveTick = tick;
}

void StartLandscapeRow() {
    // Clearing column 4 is enough: the next tile copies it to column 0 and replaces all the other
    // points itself.
    for (auto& row : gGrid) row[4] = nullptr;
}

bool BuildLandscapeTile(ScreenVertex* const* below, ScreenVertex* const* belowNext, int32_t level,
                        int32_t tileX, int32_t tileZ, const float* eyeOffset, bool beyondRange, bool marked,
                        ScreenVertex** saved) {
    if (!gLandscape.polygons.start || !RoomForATile()) return false;
    TileBuild t;
    t.firstColumn = 4 * tileX;
    t.firstRow = 4 * tileZ;
    t.x0 = kTileUnits * static_cast<float>(tileX);
    t.z0 = kTileUnits * static_cast<float>(tileZ);
    auto V = [](int32_t i, int32_t j) -> ScreenVertex*& { return gGrid[j][i]; };

    // 1, 2: the left column from the previous tile, the low-z side from the row below.
    for (int32_t j = 0; j < kGrid; ++j) V(0, j) = V(4, j);
    // Must follow the copy above, which still needs the old (4, 0). Point (0, 0) is left alone,
    // since it may have come from the previous tile.
    for (int32_t i = 1; i < kGrid; ++i) V(i, 0) = nullptr;
    if (below)
        for (int32_t i = 0; i < kGrid; ++i) V(i, 0) = below[i];
    // Matters when the row below starts one column further on: this tile then has no neighbour
    // below, yet its right corner already exists and must be shared.
    if (belowNext) V(4, 0) = belowNext[0];

    // 3: the node; the corners are always needed.
    t.node = GetCachedTile(t.firstColumn & (kTerrainSize - 1), t.firstRow & (kTerrainSize - 1), level);
    const uint32_t need = t.node->splitFlags | kAlways;
    const auto needed = [&](int32_t i, int32_t j) { return (need & kPointBits[j][i]) != 0; };

    // 4-6: the low-z side's inner points, levelled where only one of the two tiles uses them.
    bool level0[kGrid] = {};
    // The midpoint comes first because the quarter points are averaged from it and need its final
    // height.
    static constexpr int32_t kSideOrder[3] = {2, 1, 3};
    for (int32_t i : kSideOrder) {
        if (!V(i, 0) && needed(i, 0)) {
            V(i, 0) = NewPoint(t, i, 0);
            // A point missing from the tile below would open a crack at its true height, so it is
            // levelled; with no tile below there is nothing to match.
            level0[i] = below != nullptr;
        } else if (V(i, 0) && !needed(i, 0)) {
            level0[i] = true;
        }
    }
    if (!V(0, 0)) {
        V(0, 0) = NewPoint(t, 0, 0);
        for (bool& m : level0) m = false;
    }
    if (!V(4, 0)) {
        V(4, 0) = NewPoint(t, 4, 0);
        for (bool& m : level0) m = false;
    }
    const int32_t sideEnds[kGrid][2] = {{0, 0}, {0, 2}, {0, 4}, {2, 4}, {0, 0}};
    for (int32_t i : kSideOrder) {
        if (!V(i, 0)) continue;
        ScreenVertex* a = V(sideEnds[i][0], 0);
        ScreenVertex* b = V(sideEnds[i][1], 0);
        if (!a || !b) a = V(0, 0), b = V(4, 0);
        // This also rewrites points the tile below already uses, so both meshes move together.
        // With corners at 100 and 300, a levelled midpoint becomes 200 and a levelled point 1 then
        // becomes 150.
        V(i, 0)->y = level0[i] ? Mean(a, b) : Height(t, i, 0);
    }

    // 7-9: the low-x side, against the previous tile of the row.
    bool levelX[kGrid] = {};
    for (int32_t j : kSideOrder) {
        if (!V(0, j) && needed(0, j)) {
            V(0, j) = NewPoint(t, 0, j);
            levelX[j] = true;
        } else if (V(0, j) && !needed(0, j)) {
            levelX[j] = true;
        }
    }
    // The previous tile always has its corner (4, 4), so a missing (0, 4) means this tile starts
    // the row. The marks set above are then dropped and the points keep their terrain heights.
    if (!V(0, 4)) {
        V(0, 4) = NewPoint(t, 0, 4);
        for (bool& m : levelX) m = false;
    }
    for (int32_t j : kSideOrder) {
        if (!V(0, j)) continue;
        ScreenVertex* a = V(0, sideEnds[j][0]);
        ScreenVertex* b = V(0, sideEnds[j][1]);
        if (!a || !b) a = V(0, 0), b = V(0, 4);
        V(0, j)->y = levelX[j] ? Mean(a, b) : Height(t, 0, j);
    }

    // 10: the rest of the grid, fresh from this tile's own needs.
    for (int32_t j = 1; j < kGrid; ++j)
        for (int32_t i = 1; i < kGrid; ++i) V(i, j) = needed(i, j) ? NewPoint(t, i, j) : nullptr;

    // 11: the triangles.
    const TileCacheLevel& cache = gTileCache[level];
    const float eu = cache.texExtent, ev = cache.texExtent;
    // The middle is worked out before the quarters, which are halved from it. With an extent of
    // 31, the five values are 0.15, 7.8625, 15.575, 23.2875 and 31.
    t.u[0] = kTexEdge;
    t.u[4] = eu;
    t.u[2] = (eu + kTexEdge) * 0.5f;
    t.u[1] = (t.u[2] + kTexEdge) * 0.5f;
    t.u[3] = (eu + t.u[2]) * 0.5f;
    t.v[0] = kTexEdge;
    t.v[4] = ev;
    t.v[2] = (ev + kTexEdge) * 0.5f;
    t.v[1] = (t.v[2] + kTexEdge) * 0.5f;
    t.v[3] = (ev + t.v[2]) * 0.5f;
    // Levels 2 and 3 go without the perspective flag, so the later step that weighs coordinates by
    // depth passes over them.
    t.flags = (level < 2 ? kLandscapeNearFlags : kLandscapeFarFlags) | (marked ? kPolyDepthWrite : 0u) |
              (beyondRange ? kPolyFar : 0u);
    EmitTileTriangles(t, t.node->splitFlags, eyeOffset);

    // 12: the high-z side is the next row's low-z side.
    for (int32_t i = 0; i < kGrid; ++i) saved[i] = V(i, 4);
    // The saved edge can hold nulls at its three inner points. The next row reads a null as a
    // point this tile does not use and levels its own there.
    return true;
}
