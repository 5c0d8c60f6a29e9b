#include "render/ModelDrawServices.h"

// Stand-in: built with the renderer's shadows.
float gShadowLightDirection[3] = {0.0f, -1.0f, 0.0f};

// Stand-in: built with the renderer's shadows. Nothing is drawn.
void AddModelShadow(const Matrix34*, const float*, float, const float*, const float*) {}
