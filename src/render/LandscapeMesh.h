#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/TerrainRenderBuffers.h"

// The software ground's tile meshes: each tile the view walk reaches becomes triangles over its 5 x 5
// corner points, two for a flat tile, up to 32 where its split flags say the ground bends. Neighbour
// tiles share their edge points; a point only one of two neighbours uses is levelled onto the edge,
// so no cracks open. Each triangle samples the tile's cached texture and carries the node and the
// mask of the cells it covers, so that only those cells are composed.

constexpr int32_t kLandscapeVertices = 4500;
constexpr int32_t kLandscapeCornerPointers = 18000;
constexpr int32_t kLandscapePolygons = 6000;
constexpr int32_t kLandscapeRowTiles = 64;
constexpr int32_t kLandscapeTileEntries = 500;
constexpr int32_t kTileEdgePoints = 5;

constexpr uint32_t kLandscapeNearFlags = kPolyLit | kPolyPerspective | kPolyTextured; // levels 0 and 1
constexpr uint32_t kLandscapeFarFlags = kPolyLit | kPolyTextured;                     // levels 2 and 3

// The frame's mesh buffers: the pools the tiles and their clipping take from, and the saved edges
// of the previous and the current tile row.
struct LandscapeBuffers {
    PipelinePools pools; // vertices, corner lists, (u, v) pairs; no values
    FramePool<PolygonRecord> polygons;
    ScreenVertex* (*edgeRows[2])[kTileEdgePoints] = {nullptr, nullptr};
};
extern LandscapeBuffers gLandscape;

// The node and the cells of a ground triangle ride in two fields the ground never uses otherwise.
inline TileCacheNode* TriangleNode(const PolygonRecord* p) {
    return reinterpret_cast<TileCacheNode*>(const_cast<uint8_t*>(p->shadeTable));
}
inline uint32_t TriangleCells(const PolygonRecord* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->remapTable));
}

// Takes the buffers for the whole run: 1, or 0 at the first that cannot be had.
int32_t TerrainTriGeneratorInit();
void FreeTerrainTriGenerator();
// Every buffer back to its start (each frame's first step).
void ResetLandscapeBuffers();
// The tick whose waves the liquid cells' corners take.
void SetLandscapeWaveTick(int32_t tick);
// Forgets the grid's right column, so the next tile starts a row.
void StartLandscapeRow();
// Builds tile (X, Z) at level 0..3 and appends its triangles to the polygon buffer; below (below
// next) is the previous row's saved edge of column X (X + 1) or null, eye offset the eye's (x, z)
// less the tile's centre. Writes the tile's bottom-to-top edge into saved (5 points). False, adding
// nothing, when the buffers have no room for a whole tile.
bool BuildLandscapeTile(ScreenVertex* const* below, ScreenVertex* const* belowNext, int32_t level,
                        int32_t tileX, int32_t tileZ, const float* eyeOffset, bool beyondRange, bool marked,
                        ScreenVertex** saved);
