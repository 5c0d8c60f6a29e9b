#include "render/DepthGrid.h"

// Stand-in: built with the depth grid. Every point lies on the surface.
float GetGroundDepth(float, float) {
    return 0.0f;
}
