#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"

// The light direction the box shadows are cast along, set up with the shadow buffers.
extern float gShadowLightDirection[3];

// The front-end screens' models go straight to the frame, without distance culling or colour records.
void SubmitModelPolygonsDirect(const Matrix34* composite, uint32_t flags, const float* position, float radius,
                               const float* vertices, ScreenVertex* work, int32_t vertexCount,
                               PolygonRecord* faces, int32_t faceCount);
// A box shadow on the ground under a model.
void AddModelShadow(const Matrix34* model, const float* position, float radius, const float* lightDirection,
                    const float* halfExtents);
