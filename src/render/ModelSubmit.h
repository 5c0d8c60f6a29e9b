#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"
#include "render/ViewMatrix.h"

// Transforms a mesh's corners (three floats each) with the composite (view x model) matrix into the work
// slots, clips its faces at the near plane, sets their flags and tables, projects, culls and window-clips
// them, and files the survivors with the object's position and radius (FileObjectPolygons). Clipping
// rewrites a face's count and lists; the caller restores them before the next call.
void SubmitModelPolygons(const Matrix34* composite, uint32_t flags, float farDistance, const float* position,
                         float radius, const float* vertices, ScreenVertex* work, int32_t vertexCount,
                         PolygonRecord* faces, int32_t faceCount, const void* shadeTable,
                         const uint8_t* remapTable);
// The software rasterizer's form: faces reaching nearer than the near plane are dropped whole, the
// view depth is kept, and the survivors go to the head of gFramePolygonList.
void SubmitModelPolygonsDirect(const Matrix34* composite, const float* vertices, ScreenVertex* work,
                               int32_t vertexCount, PolygonRecord* faces, int32_t faceCount);
