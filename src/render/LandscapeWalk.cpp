#include "render/LandscapeWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/Display.h"
#include "render/FrameRender.h"
#include "render/LandscapeMesh.h"
#include "render/TerrainDecals.h"
#include "render/TileComposer.h"
#include "render/TileRegistry.h"
#include "render/Transform.h"

PolygonRecord* gLandscapeList = nullptr;

namespace {

constexpr float kPerTile = 1.0f / 2048.0f;
constexpr float kTileUnits = 2048.0f;
constexpr float kHalfTile = 1024.0f;
constexpr float kRangeShort = 1500.0f; // the range runs this far short of the view distance
constexpr float kFarBeyond = 512.0f;
constexpr float kLevel0Below = 9437184.0f;   // 3072 squared
constexpr float kLevel1Below = 37748736.0f;  // 6144 squared
constexpr float kLevel2Below = 150994944.0f; // 12288 squared
constexpr int32_t kTileMask = kTilesPerSide - 1;

struct TileEntry {
    int32_t column, row;
    PolygonRecord* head;
    PolygonRecord* tail;
};

// The entries of the frame in building order, and the drawing order as indices into them.
TileEntry gEntries[kLandscapeTileEntries];
int32_t gOrder[kLandscapeTileEntries];

float Square(float v) {
    return v * v;
}

// The x extent, in tile units, of the footprint's outline between two z lines (tile units).
void OutlineExtent(const FootprintEdge* edges, int32_t n, float zLow, float zHigh, float* xMin, float* xMax) {
    *xMin = 1e30f;
    *xMax = -1e30f;
    for (int32_t e = 0; e < n; ++e) {
        const FootprintEdge& edge = edges[e];
        if (edge.upperZ < zLow || edge.lowZ > zHigh) continue;
        for (float z : {std::max(zLow, edge.lowZ), std::min(zHigh, edge.upperZ)}) {
            const float x = edge.x + (z - edge.lowZ) * edge.slope;
            *xMin = std::min(*xMin, x);
            *xMax = std::max(*xMax, x);
        }
    }
}

// Multiplies each corner's (u, v) by its 1/z, which projection left in the fourth value.
void WeighCoordsByDepth(PolygonRecord* list) {
    for (PolygonRecord* p = list; p; p = p->next) {
        if (!(p->flags & kPolyPerspective)) continue;
        for (int32_t i = p->vertexCount - 1; i >= 0; --i) {
            p->coords[2 * i] *= p->vertices[i]->w;
            p->coords[2 * i + 1] *= p->vertices[i]->w;
        }
    }
}

// Rows from the lowest up to the one below the eye's, then from the highest down to the eye's: the
// same for columns. first and end bound the range (end excluded); calls visit(index) in order.
template <class Visit> void FarToNear(int32_t first, int32_t end, int32_t eye, Visit visit) {
    for (int32_t i = first; i < end && i < eye; ++i) visit(i);
    for (int32_t i = end - 1; i >= first && i >= eye; --i) visit(i);
}

} // namespace

int32_t RoundDown(float f) {
    constexpr float kLimit = 2147483520.0f;
    if (!(f > -kLimit)) return f < 0 ? -static_cast<int32_t>(kLimit) : 0;
    if (!(f < kLimit)) return static_cast<int32_t>(kLimit);
    const int32_t t = static_cast<int32_t>(f);
    return std::signbit(f) && f != 0.0f ? t - 1 : t;
}

int32_t MakeFootprintEdge(FootprintEdge* edge, const float* a, const float* b) {
    const float za = a[2] * kPerTile, zb = b[2] * kPerTile;
    if (RoundDown(za) == RoundDown(zb)) return 0;
    const float* low = za < zb ? a : b;
    const float* up = za < zb ? b : a;
    edge->lowZ = low[2] * kPerTile;
    edge->upperZ = up[2] * kPerTile;
    edge->lastRow = RoundDown(edge->upperZ);
    edge->upperX = up[0] * kPerTile;
    edge->x = low[0] * kPerTile;
    edge->slope = (up[0] - low[0]) / (up[2] - low[2]);
    return 1;
}

int32_t BuildFootprintEdges(FootprintEdge* edges, const ViewPyramid& pyramid) {
    static_assert(kMostFootprintEdges >= kMostFootprintSides);
    return MakeFootprintOutline(edges, pyramid, MakeFootprintEdge,
                                [](const FootprintEdge& e) { return RoundDown(e.lowZ); });
}

int32_t GetTileLevel(bool* beyond, int32_t column, int32_t row, float eyeX, float eyeZ) {
    const float dx = kTileUnits * static_cast<float>(column) - eyeX;
    const float dz = kTileUnits * static_cast<float>(row) - eyeZ;
    const float range = Square(static_cast<float>(gViewDistance) - kRangeShort);
    *beyond = false;
    for (float cx : {dx, dx + kTileUnits})
        for (float cz : {dz, dz + kTileUnits})
            if (cx * cx + cz * cz > range) *beyond = true;
    const float d = Square(dx + kHalfTile) + Square(dz + kHalfTile);
    return d < kLevel0Below ? 0 : d < kLevel1Below ? 1 : d < kLevel2Below ? 2 : 3;
}

void ComposeTileTexturesForList(PolygonRecord* list) {
    for (PolygonRecord* p = list; p; p = p->next) {
        TileCacheNode* node = TriangleNode(p);
        if (!node) continue;
        PaintTileDecals(node, ComposeTile(node, TriangleCells(p)));
    }
}

namespace {

// Builds the tile rows of the footprint into gEntries; returns how many entries.
int32_t BuildTileRows(const FootprintEdge* edges, int32_t n, float eyeX, float eyeZ) {
    int32_t firstRow = RoundDown(edges[0].lowZ), lastRow = firstRow;
    for (int32_t e = 0; e < n; ++e) lastRow = std::max(lastRow, edges[e].lastRow);
    lastRow = std::min(lastRow, firstRow + kLandscapeRowTiles - 1);
    int32_t count = 0;
    int32_t previousFirst = 0, previousEnd = 0; // the previous row's columns, end excluded
    int32_t current = 0;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        float xMin, xMax;
        OutlineExtent(edges, n, static_cast<float>(row), static_cast<float>(row + 1), &xMin, &xMax);
        if (xMin > xMax) {
            previousFirst = previousEnd = 0;
            continue;
        }
        const int32_t first = RoundDown(xMin);
        const int32_t end = std::min(RoundDown(xMax) + 1, first + kLandscapeRowTiles);
        StartLandscapeRow();
        auto* below = gLandscape.edgeRows[current ^ 1];
        auto* saved = gLandscape.edgeRows[current];
        const auto inPrevious = [&](int32_t c) { return c >= previousFirst && c < previousEnd; };
        int32_t column = first;
        for (; column < end && count < kLandscapeTileEntries; ++column) {
            bool beyond = false;
            const int32_t level = GetTileLevel(&beyond, column, row, eyeX, eyeZ);
            const bool marked = IsTileMarked(column & kTileMask, row & kTileMask) != 0;
            ScreenVertex* const* under = inPrevious(column) ? below[column - previousFirst] : nullptr;
            ScreenVertex* const* underNext =
                inPrevious(column + 1) ? below[column + 1 - previousFirst] : nullptr;
            const float offset[2] = {eyeX - (kTileUnits * static_cast<float>(column) + kHalfTile),
                                     eyeZ - (kTileUnits * static_cast<float>(row) + kHalfTile)};
            PolygonRecord* mark = gLandscape.polygons.cursor;
            if (!BuildLandscapeTile(under, underNext, level, column, row, offset, beyond, marked,
                                    saved[column - first]))
                break; // the buffers are full: the ground stops here
            PolygonRecord* made = gLandscape.polygons.cursor;
            for (PolygonRecord* p = mark; p < made; ++p) p->next = p + 1 < made ? p + 1 : nullptr;
            gEntries[count++] =
                TileEntry{column, row, mark < made ? mark : nullptr, mark < made ? made - 1 : nullptr};
        }
        if (column < end) break;
        previousFirst = first;
        previousEnd = end;
        current ^= 1;
    }
    return count;
}

// The entries' drawing order into gOrder: far tiles before near ones along both axes, the eye's own
// row (column) last.
void OrderTiles(int32_t count, int32_t ec, int32_t er) {
    if (count == 0) return;
    int32_t firstRow = gEntries[0].row, endRow = gEntries[count - 1].row + 1;
    int32_t firstColumn = gEntries[0].column, endColumn = firstColumn + 1;
    for (int32_t i = 0; i < count; ++i) {
        firstColumn = std::min(firstColumn, gEntries[i].column);
        endColumn = std::max(endColumn, gEntries[i].column + 1);
    }
    int32_t k = 0;
    if (gViewAxisFlag) {
        // Rows; inside a row from the column farthest from the eye's to the nearest.
        int32_t rowStart[kLandscapeRowTiles + 1];
        const int32_t rows = endRow - firstRow;
        for (int32_t r = 0, i = 0; r <= rows; ++r) {
            while (i < count && gEntries[i].row < firstRow + r) ++i;
            rowStart[r] = i;
        }
        FarToNear(firstRow, endRow, er, [&](int32_t row) {
            const int32_t a = rowStart[row - firstRow], b = rowStart[row - firstRow + 1];
            if (a == b) return;
            FarToNear(gEntries[a].column, gEntries[b - 1].column + 1, ec,
                      [&](int32_t column) { gOrder[k++] = a + column - gEntries[a].column; });
        });
        return;
    }
    // Columns: each column's chain runs from its highest row down toward the eye's row, then from
    // its lowest row up to it.
    FarToNear(firstColumn, endColumn, ec, [&](int32_t column) {
        for (int32_t i = count - 1; i >= 0; --i)
            if (gEntries[i].column == column && gEntries[i].row > er) gOrder[k++] = i;
        for (int32_t i = 0; i < count; ++i)
            if (gEntries[i].column == column && gEntries[i].row <= er) gOrder[k++] = i;
    });
}

} // namespace

PolygonRecord* BuildLandscape(const ViewPyramid& pyramid, const Matrix34& matrix, int32_t waveTick) {
    ResetLandscapeBuffers();
    SetLandscapeWaveTick(waveTick);
    gLandscapeList = nullptr;
    if (!gLandscape.polygons.start || !gTileCache[0].nodes) return nullptr;
    FootprintEdge edges[kMostFootprintEdges];
    const int32_t n = BuildFootprintEdges(edges, pyramid);
    if (n < 2) return nullptr;
    const float eyeX = pyramid.eye[0], eyeZ = pyramid.eye[2];
    const int32_t count = BuildTileRows(edges, n, eyeX, eyeZ);

    PipelinePools& pools = gLandscape.pools;
    ScreenVertex* built = pools.vertices.cursor;
    TransformScreenVertices(&matrix, pools.vertices.start, built, pools.vertices.start);
    const float far = static_cast<float>(gViewDistance) + kFarBeyond;
    // A clipped far triangle (levels 2 and 3, drawn without perspective) goes on as its fan of
    // triangles, from the buffers' own records.
    for (int32_t i = 0; i < count; ++i)
        gEntries[i].head =
            NearClipPolygonList(gEntries[i].head, kNearDistance, far, pools, &gLandscape.polygons);
    const ViewWindow& w = gViewWindow;
    ProjectVerticesKeepDepth(pools.vertices.start, pools.vertices.cursor, w.centreX, w.centreY, w.focal,
                             w.aspect);
    for (int32_t i = 0; i < count; ++i) {
        TileEntry& e = gEntries[i];
        WeighCoordsByDepth(e.head);
        e.head = CullBackFaces(e.head);
        e.tail = nullptr;
        ClipPolygonsToWindow(&e.head, &e.tail, w.left - 0.5f, w.top - 0.5f, w.right - 1.0f, w.bottom - 1.0f,
                             pools);
        if (!e.head) e.tail = nullptr;
        ComposeTileTexturesForList(e.head);
    }

    OrderTiles(count, RoundDown(eyeX * kPerTile), RoundDown(eyeZ * kPerTile));
    // The objects: each goes with the last of its tiles in drawing order.
    for (int32_t k = count - 1; k >= 0; --k) {
        TileEntry& e = gEntries[gOrder[k]];
        PolygonRecord *head = nullptr, *tail = nullptr;
        TakeTilePolygons(&head, &tail, e.column, e.row);
        if (!head) continue;
        if (e.tail)
            e.tail->next = head;
        else
            e.head = head;
        e.tail = tail;
    }
    PolygonRecord* last = nullptr;
    for (int32_t k = 0; k < count; ++k) {
        TileEntry& e = gEntries[gOrder[k]];
        if (!e.head) continue;
        if (last)
            last->next = e.head;
        else
            gLandscapeList = e.head;
        last = e.tail;
    }
    if (last) last->next = nullptr;
    return gLandscapeList;
}
