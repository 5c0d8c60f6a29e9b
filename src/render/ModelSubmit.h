#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"

// The frame's world-to-view matrix, set by the current camera before anything is drawn.
extern Matrix34 gViewMatrix;

// Transforms the vertices with the composite (view x model) matrix into the work slots, culls and
// clips the faces against the view and the far distance, and links the faces it keeps into
// gObjectPolygonList. Clipping may change a face's count and lists; the caller restores them.
void SubmitModelPolygons(const Matrix34* composite, uint32_t flags, float farDistance, const float* position,
                         float radius, const ScreenVertex* vertices, ScreenVertex* work, int32_t vertexCount,
                         PolygonRecord* faces, int32_t faceCount, const void* colourRecord,
                         const uint8_t* remapTable);
