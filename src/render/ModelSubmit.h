#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"
#include "render/ViewMatrix.h"

// Transforms a mesh's corners (three floats each) with the composite (view x model) matrix into the work
// slots, clips its faces at the near plane, sets their flags and tables, projects, culls and window-clips
// them, and files the survivors with the object's position and radius (FileObjectPolygons). Clipping
// rewrites a face's count and lists; the caller restores them before the next call. The software build
// clips at the far distance too, draws without perspective (flag 0x4 cleared, the view depth kept in
// each corner) and moves the window's edges as the direct form does.
void SubmitModelPolygons(const Matrix34* composite, uint32_t flags, float farDistance, const float* position,
                         float radius, const float* vertices, ScreenVertex* work, int32_t vertexCount,
                         PolygonRecord* faces, int32_t faceCount, const void* shadeTable,
                         const uint8_t* remapTable);
// The software rasterizer's form: faces reaching nearer than the near plane are dropped whole, the
// rest drawn 0x119 with the view depth kept, clipped to the window moved in (left and top by half a
// pixel, right and bottom by one) and filed like every object's polygons.
void SubmitModelPolygonsDirect(const Matrix34* composite, const float* position, float radius,
                               const float* vertices, ScreenVertex* work, int32_t vertexCount,
                               PolygonRecord* faces, int32_t faceCount);
