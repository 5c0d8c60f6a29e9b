#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/RenderPools.h"
#include "render/ViewMatrix.h"

// The ground's own per-frame pools: corners, corner lists, (u, v) pairs and triangle records. It has
// no value pool (ground polygons never carry per-corner values).
struct GroundPools {
    PipelinePools pipe;
    FramePool<PolygonRecord> polygons;
};
extern GroundPools gGroundPools;

constexpr int32_t kGroundVertices = 10000;
constexpr int32_t kGroundPointers = 45000;
constexpr int32_t kGroundPairs = 45000;
constexpr int32_t kGroundPolygons = 15000;

int32_t InitGroundPools(); // 1, or 0 when an allocation fails
void FreeGroundPools();

// One outline edge of the view's footprint on the ground, in cell rows; x and its step per row in
// 16.16 cell units.
struct GroundEdge {
    int32_t topRow, bottomRow, topCell, bottomCell, x, step;
};
constexpr int32_t kMaxGroundEdges = 8;

// The ground of the view: two textured, lit triangles per cell that the footprint touches, through
// the pipeline and joined ahead of the object polygons in gFramePolygonList. The tick is the
// simulation's current one: liquid cells wave with it.
void BuildGroundPolygons(const ViewPyramid* pyramid, const Matrix34* matrix, int32_t tick);
int32_t BuildGroundFootprint(GroundEdge* edges, const ViewPyramid* pyramid); // edges made, 0..8
int32_t BuildGroundEdge(GroundEdge* edge, const float* a, const float* b);   // 0 when both ends share a row
// corners: top-left, top-right, bottom-left, bottom-right; returns the first of the two records
// (its next is the second), or null when the pools are full.
PolygonRecord* AddGroundCellTriangles(ScreenVertex* const* corners, const TextureImage* tile,
                                      int32_t diagonal, int32_t rotation);
void GenerateGroundPolygons(const Matrix34* matrix, GroundEdge* edges, int32_t n, float eyeX, float eyeZ,
                            int32_t tick);
