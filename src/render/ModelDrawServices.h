#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"

// The light direction the box shadows are cast along, set up with the shadow buffers.
extern float gShadowLightDirection[3];

// A box shadow on the ground under a model.
void AddModelShadow(const Matrix34* model, const float* position, float radius, const float* lightDirection,
                    const float* halfExtents);
