#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"

// The steps from model or world space to screen polygons. Every list a step returns is built by
// putting each kept polygon at the head, so it runs in the reverse of the order examined. New
// corners and lists come from the pools the caller names; when a pool is full the polygon that
// needed it is dropped.

constexpr float kNearDistance = 10.0f;
constexpr int32_t kMaxClipCorners = 25; // a clipped polygon is built in arrays of this size

void TransformVertices(const Matrix34* m, const float* first, const float* end, ScreenVertex* out);
void TransformScreenVertices(const Matrix34* m, const ScreenVertex* first, const ScreenVertex* end,
                             ScreenVertex* out);

// Keeps each corner at z >= nearZ; in the software build also z <= farZ (new corners at the plane
// exactly), and a clipped polygon of more than three corners without perspective becomes its fan of
// triangles from the records pool (none named: it stays whole). Elsewhere a polygon reaching past farZ
// is marked far.
PolygonRecord* NearClipPolygonArray(PolygonRecord* polygons, int32_t count, float nearZ, float farZ,
                                    PipelinePools& pools, FramePool<PolygonRecord>* records = nullptr);
PolygonRecord* NearClipPolygonList(PolygonRecord* list, float nearZ, float farZ, PipelinePools& pools,
                                   FramePool<PolygonRecord>* records = nullptr);
// Polygons with every corner at or beyond the near distance; nothing is clipped.
PolygonRecord* SelectPolygonsInFront(PolygonRecord* polygons, int32_t count, float nearZ);

// Screen x = centre x - x * focal / z, screen y = centre y - y * aspect * focal / z.
void ProjectVertices(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY, float focal,
                     float aspect);
void ProjectVerticesKeepDepth(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY,
                              float focal, float aspect);
void DivideTexCoordsByDepth(PolygonRecord* list);
PolygonRecord* CullBackFaces(PolygonRecord* list);
// Clips against x >= left, y >= top, x <= right, y <= bottom; rewrites the head and the tail.
void ClipPolygonsToWindow(PolygonRecord** head, PolygonRecord** tail, float left, float top, float right,
                          float bottom, PipelinePools& pools);
// A world point through gViewMatrix to screen x, y and view depth; (-1000, -1000, -1000) behind the eye.
void ProjectToScreen(const float* point, float* out);
// The fan (0, k + 1, k + 2) of an n-corner polygon into consecutive records; returns how many.
int32_t SplitPolygonToTriangles(const PolygonRecord* polygon, FramePool<PolygonRecord>& records,
                                PipelinePools& pools);
