/*
 * Builds the frame's ground by walking terrain rows between a left and a right edge of the view's
 * footprint, and links the result ahead of the object list. Cells are chained far to near, and the
 * whole list is then transformed, clipped, projected and culled. All storage comes from
 * gGroundPools, which is emptied at each build, so no ground record may be kept into the next
 * frame. When a pool runs full the walk stops, and the cells made so far still go through.
 */
#include "render/GroundPools.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "render/FrameRender.h"
#include "render/Terrain.h"
#include "render/Transform.h"
#include "render/ViewFootprint.h"
#include "render/WaveTables.h"

GroundPools gGroundPools;

namespace {

constexpr uint32_t kGroundFlags = kPolyLit | kPolyDepthWrite | kPolyPerspective | kPolyTextured;
// The widest row the walk keeps corners for; a wider footprint is cut to it.
constexpr int32_t kMaxRowCorners = 512;

void ResetGroundPools() {
    gGroundPools.pipe.vertices.Reset();
    gGroundPools.pipe.lists.Reset();
    gGroundPools.pipe.pairs.Reset();
    gGroundPools.polygons.Reset();
}

// A coordinate in cells, rounded down (truncated, then one less for a negative value).
int32_t CellOf(float v) {
    const float cells = v / kCellSize;
    // Also catches NaN and infinite values, whose conversion to int32_t would be undefined. With
    // cells of 512 units, -100 is about -0.195, truncated to 0 and then lowered to -1.
    if (!(cells > -1.0e9f && cells < 1.0e9f)) return 0;
    int32_t i = static_cast<int32_t>(cells);
    if (cells < 0.0f) --i;
    return i;
}

// A corner of the ground in world space, the wave offset of liquid at the tick added; its light rides
// in w.
ScreenVertex* MakeCorner(int32_t column, int32_t row, int32_t tick) {
    ScreenVertex* v = gGroundPools.pipe.vertices.Take(1);
    if (!v) return nullptr;
    const TerrainCell& cell = TerrainCellAt(column, row);
    const float x = static_cast<float>(column * kCellUnits), z = static_cast<float>(row * kCellUnits);
    float y = cell.height;
    if (cell.flags & kTerrainLiquidA)
        y += LookupTable64A(x, z, tick);
    else if (cell.flags & kTerrainLiquidB)
        y += LookupTable64B(x, z, tick);
    *v = ScreenVertex{x, y, z, static_cast<float>(cell.light)};
    return v;
}

const TextureImage* TileOf(const TerrainCell& cell) {
    const int32_t index = cell.tile & kTerrainTileMask;
    return gTerrainTiles && index < gTerrainTileCount ? &gTerrainTiles[index] : nullptr;
}

} // namespace

// Stops at the first failure and leaves the pools already allocated to FreeGroundPools. A pair is
// two floats, hence the doubled count.
int32_t InitGroundPools() {
    if (!gGroundPools.pipe.vertices.Allocate(kGroundVertices, "ground vertices")) return 0;
    if (!gGroundPools.pipe.lists.Allocate(kGroundPointers, "ground vertex lists")) return 0;
    if (!gGroundPools.pipe.pairs.Allocate(2 * kGroundPairs, "ground pairs")) return 0;
    if (!gGroundPools.polygons.Allocate(kGroundPolygons, "ground polygons")) return 0;
    gGroundPools.pipe.values.name = "ground values";
    return 1;
}

void FreeGroundPools() {
    gGroundPools.pipe.vertices.Free();
    gGroundPools.pipe.lists.Free();
    gGroundPools.pipe.pairs.Free();
    gGroundPools.polygons.Free();
}

// Returns 0 for a side that stays within one row, which also keeps the slope's divisor from being
// zero. The order of a and b does not matter.
int32_t BuildGroundEdge(GroundEdge* edge, const float* a, const float* b) {
    const int32_t rowA = CellOf(a[2]), rowB = CellOf(b[2]);
    if (rowA == rowB) return 0;
    const float* t = rowA < rowB ? a : b;
    const float* u = rowA < rowB ? b : a;
    edge->topRow = std::min(rowA, rowB);
    edge->bottomRow = std::max(rowA, rowB);
    edge->topCell = CellOf(t[0]);
    edge->bottomCell = CellOf(u[0]);
    // x is the crossing at the lower border of topRow, in cells times 65536, and step is its
    // change per row. From (2.5, 3.25) to (6.5, 5.25) in cells, m = 2 and x = 2.5 + 2 * 0.75 =
    // 4.0, stored as 262144, with a step of 131072.
    const float m = (u[0] - t[0]) / (u[2] - t[2]);
    const float x =
        (t[0] / kCellSize + m * (1.0f - (t[2] / kCellSize - static_cast<float>(edge->topRow)))) * 65536.0f;
    const float step = m * 65536.0f;
    edge->x = static_cast<int32_t>(std::clamp(x, -2.0e9f, 2.0e9f));
    edge->step = static_cast<int32_t>(std::clamp(step, -2.0e9f, 2.0e9f));
    return 1;
}

int32_t BuildGroundFootprint(GroundEdge* edges, const ViewPyramid* pyramid) {
    static_assert(kMaxGroundEdges >= kMostFootprintSides);
    return MakeFootprintOutline(edges, *pyramid, BuildGroundEdge,
                                [](const GroundEdge& e) { return e.topRow; });
}

PolygonRecord* AddGroundCellTriangles(ScreenVertex* const* corners, const TextureImage* tile,
                                      int32_t diagonal, int32_t rotation) {
    static const float kLow = 0.2f, kHigh = 31.8f;
    // (u, v) of top-left, top-right, bottom-left, bottom-right for each quarter turn.
    static const float kCoords[4][4][2] = {
        {{kHigh, kLow}, {kLow, kLow}, {kHigh, kHigh}, {kLow, kHigh}},
        {{kLow, kLow}, {kLow, kHigh}, {kHigh, kLow}, {kHigh, kHigh}},
        {{kLow, kHigh}, {kHigh, kHigh}, {kLow, kLow}, {kHigh, kLow}},
        {{kHigh, kHigh}, {kHigh, kLow}, {kLow, kHigh}, {kLow, kLow}},
    };
    // Diagonal 1 cuts from top-left to bottom-right, diagonal 0 from top-right to bottom-left. All
    // four triangles turn the same way round; one listed in reverse would face the other way for
    // CullBackFaces.
    static const int32_t kDiagonal1[2][3] = {{0, 3, 1}, {0, 2, 3}};
    static const int32_t kDiagonal0[2][3] = {{0, 2, 1}, {1, 2, 3}};
    const auto& order = diagonal ? kDiagonal1 : kDiagonal0;
    PipelinePools& pools = gGroundPools.pipe;
    // Everything is taken before anything is written, so a full pool leaves no half-made cell.
    PolygonRecord* records = gGroundPools.polygons.Take(2);
    ScreenVertex** lists = records ? pools.lists.Take(6) : nullptr;
    float* pairs = lists ? pools.pairs.Take(12) : nullptr;
    if (!pairs) return nullptr;
    for (int32_t t = 0; t < 2; ++t) {
        PolygonRecord& r = records[t];
        r = PolygonRecord{};
        r.vertexCount = 3;
        r.flags = kGroundFlags;
        r.texture = tile;
        r.vertices = lists + 3 * t;
        r.coords = pairs + 6 * t;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t corner = order[t][i];
            // Neighbouring cells share this vertex, but each triangle has its own pairs, because
            // differently turned tiles give one corner different coordinates.
            r.vertices[i] = corners[corner];
            r.coords[2 * i] = kCoords[rotation & 3][corner][0];
            r.coords[2 * i + 1] = kCoords[rotation & 3][corner][1];
        }
    }
    records[0].next = &records[1];
    records[1].next = nullptr;
    return records;
}

// Needs the edges ordered by top row, with the first two starting the walk on either side. It
// advances their x, so an outline serves for one walk.
void GenerateGroundPolygons(const Matrix34* matrix, GroundEdge* edges, int32_t n, float eyeX, float eyeZ,
                            int32_t tick) {
    if (n < 2) {
        gFramePolygonList = gObjectPolygonList;
        return;
    }
    ScreenVertex* const firstVertex = gGroundPools.pipe.vertices.cursor;
    const int32_t ex = static_cast<int32_t>(eyeX / kCellSize), ez = static_cast<int32_t>(eyeZ / kCellSize);
    int32_t lastRow = INT_MIN;
    for (int32_t i = 0; i < n; ++i) lastRow = std::max(lastRow, edges[i].bottomRow);
    // The closing entries stand at the end cells of the outline's lowest edges.
    GroundEdge closing[2] = {{INT_MAX, INT_MAX, 0, 0, 0, 0}, {INT_MAX, INT_MAX, 0, 0, 0, 0}};
    closing[0].x = edges[n - 1].bottomCell * 65536;
    closing[1].x = (n >= 2 ? edges[n - 2].bottomCell : edges[n - 1].bottomCell) * 65536;
    int32_t nextEdge = 2;
    int32_t nextClosing = 0;
    auto takeNext = [&]() -> GroundEdge* {
        if (nextEdge < n) return &edges[nextEdge++];
        return &closing[std::min(nextClosing++, 1)];
    };
    GroundEdge* right = &edges[0];
    GroundEdge* left = &edges[1];
    if (left->x > right->x) std::swap(left, right);
    int32_t carriedRight = right->topCell, carriedLeft = left->topCell;

    static ScreenVertex* previousLine[kMaxRowCorners + 1];
    static ScreenVertex* bottomLine[kMaxRowCorners + 1];
    static ScreenVertex* topLine[kMaxRowCorners + 1];
    int32_t prevMin = 1, prevMax = 0; // empty
    PolygonRecord head{};
    PolygonRecord* anchor = &head;
    bool full = false;

    for (int32_t r = right->topRow; r <= lastRow && !full; ++r) {
        const int32_t hi = right->x >> 16, lo = left->x >> 16;
        // A row spans the crossings at its upper border (carried) and its lower border (lo, hi),
        // so a slanted edge gets every cell it passes. A right edge crossing at 2, 4 and 6 reaches
        // cell 4 in one row and cell 6 in the next.
        const int32_t xmin = std::min(carriedLeft, lo);
        const int32_t xmax = std::min(std::max(carriedRight, hi), xmin + kMaxRowCorners - 2);
        if (xmax >= xmin) {
            for (int32_t c = xmin; c <= xmax + 1 && !full; ++c)
                full = !(bottomLine[c - xmin] = MakeCorner(c, r + 1, tick));
            // Cells prevMin to prevMax have corners up to prevMax + 1, so both lookups stay inside
            // the stored line. Reuse joins the rows at the same vertices and spares the pool.
            auto reusable = [&](int32_t c) { return c >= prevMin && c <= prevMax; };
            if (!full) topLine[0] = reusable(xmin) ? previousLine[xmin - prevMin] : MakeCorner(xmin, r, tick);
            full = full || !topLine[0];
            for (int32_t c = xmin; c <= xmax && !full; ++c) {
                ScreenVertex* v = reusable(c) ? previousLine[c + 1 - prevMin] : MakeCorner(c + 1, r, tick);
                full = !v;
                topLine[c + 1 - xmin] = v;
            }
            // The row's cells: the left half outward in, then the right half outward in.
            PolygonRecord rowHead{};
            PolygonRecord* rowTail = &rowHead;
            auto addCell = [&](int32_t c) {
                const TerrainCell& cell = TerrainCellAt(c, r);
                ScreenVertex* const corners[4] = {topLine[c - xmin], topLine[c + 1 - xmin],
                                                  bottomLine[c - xmin], bottomLine[c + 1 - xmin]};
                // The cut the height query uses: (0, 0) to (512, 512) in even cells, the other
                // diagonal in odd ones, so what is drawn is what things stand on.
                PolygonRecord* pair =
                    AddGroundCellTriangles(corners, TileOf(cell), ((r + c) & 1) ^ 1, cell.tile >> 14);
                if (!pair) return false;
                rowTail->next = pair;
                rowTail = pair->next;
                return true;
            };
            // With ex = 5 and cells 2 to 8 the order is 2, 3, 4, 8, 7, 6, 5, so the eye's column
            // comes last.
            int32_t c = xmin;
            for (; c <= xmax && c < ex && !full; ++c) full = !addCell(c);
            for (int32_t d = xmax; d >= c && !full; --d) full = !addCell(d);
            if (rowHead.next) {
                rowTail->next = anchor->next;
                anchor->next = rowHead.next;
                // Rows before the eye's are appended; from the eye's row on, each goes in right
                // after the anchor, ahead of the nearer ones. With ez = 5, rows 3 to 7 end up as
                // 3, 4, 7, 6, 5.
                if (r < ez) anchor = rowTail;
            }
            for (int32_t k = 0; k <= xmax + 1 - xmin; ++k) previousLine[k] = bottomLine[k];
            prevMin = xmin;
            prevMax = xmax;
        } else {
            prevMin = 1, prevMax = 0;
        }
        const int32_t next = r + 1;
        // The edge ends by the next row, whose span must still reach its end cell. Hence the end
        // cell is carried over when the following edge takes its place.
        if (right->bottomRow <= next) {
            carriedRight = std::max(right->bottomCell, hi);
            right = takeNext();
        } else {
            right->x += right->step;
            carriedRight = hi;
        }
        if (left->bottomRow <= next) {
            carriedLeft = std::min(left->bottomCell, lo);
            left = takeNext();
        } else {
            left->x += left->step;
            carriedLeft = lo;
        }
        if (left->x > right->x) std::swap(left, right);
    }

    PipelinePools& pools = gGroundPools.pipe;
    PolygonRecord* list = head.next;
    // The near clip has to come before the projection, which divides by depth. It may take new
    // vertices from the pools, so the cursor is read again for the projection.
    TransformScreenVertices(matrix, firstVertex, pools.vertices.cursor, firstVertex);
    list = NearClipPolygonList(list, kNearDistance, static_cast<float>(gViewDistance - 512), pools);
    const ViewWindow& w = gViewWindow;
    ProjectVertices(firstVertex, pools.vertices.cursor, w.centreX, w.centreY, w.focal, w.aspect);
    // The list drawer multiplies no 1/w into kPolyPerspective coordinates, so that has to happen
    // here.
    DivideTexCoordsByDepth(list);
    list = CullBackFaces(list);
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&list, &tail, w.left, w.top, w.right, w.bottom, pools);
    if (list) {
        tail->next = gObjectPolygonList;
        gFramePolygonList = list;
    } else {
        gFramePolygonList = gObjectPolygonList;
    }
}

// gObjectPolygonList must be ready before this call, since its head is linked in here. Without
// terrain or pools the frame shows the objects alone.
void BuildGroundPolygons(const ViewPyramid* pyramid, const Matrix34* matrix, int32_t tick) {
    ResetGroundPools();
    if (!gTerrainCells || !gGroundPools.polygons.start) {
        gFramePolygonList = gObjectPolygonList;
        return;
    }
    GroundEdge edges[kMaxGroundEdges + 2];
    const int32_t n = BuildGroundFootprint(edges, pyramid);
    GenerateGroundPolygons(matrix, edges, n, pyramid->eye[0], pyramid->eye[2], tick);
}
