#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"
#include "render/ViewFootprint.h"
#include "render/ViewMatrix.h"

// The software ground of a frame: every tile under the view's footprint, at a level of detail by its
// distance, meshed, clipped and projected, its texture cells composed, and all of it joined back to
// front with the objects standing on each tile right after the tile's own ground.

constexpr int32_t kMostFootprintEdges = 8;

// An outline edge of the footprint in tile units (world units / 2048), from its lower end up.
struct FootprintEdge {
    float lowZ;      // the lower end's z
    int32_t lastRow; // the tile row of the upper end
    float upperX;    // the upper end's x
    float x;         // the lower end's x
    float slope;     // dx / dz
    float upperZ;    // the upper end's z
};

extern PolygonRecord* gLandscapeList;

// The frame's ground; the wave tick moves the liquid cells' corners. Null when the footprint lies
// within one tile row (its objects are then drawn alone).
PolygonRecord* BuildLandscape(const ViewPyramid& pyramid, const Matrix34& matrix, int32_t waveTick);
int32_t BuildFootprintEdges(FootprintEdge* edges, const ViewPyramid& pyramid);
int32_t MakeFootprintEdge(FootprintEdge* edge, const float* a, const float* b);
// The level 0..3 of tile (column, row) by its centre's distance from the eye; beyond is set when a
// corner lies past the view's range.
int32_t GetTileLevel(bool* beyond, int32_t column, int32_t row, float eyeX, float eyeZ);
// Composes the texture cells the list's ground triangles need, then paints their decals.
void ComposeTileTexturesForList(PolygonRecord* list);
// A float rounded down to a whole tile: its truncation, one less when it is negative.
int32_t RoundDown(float f);
