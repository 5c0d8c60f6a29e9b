#include "render/ModelSubmit.h"

Matrix34 gViewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// Stand-in: built with the renderer's model pipeline. No projection or clipping yet: nothing is kept.
void SubmitModelPolygons(const Matrix34*, uint32_t, float, const float*, float, const ScreenVertex*,
                         ScreenVertex*, int32_t, PolygonRecord*, int32_t, const void*, const uint8_t*) {}
