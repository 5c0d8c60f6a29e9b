#include "render/RenderPools.h"

// Stand-in: built with the render pools. InitRenderPools and FreeRenderPools: no pools yet.
int32_t InitRenderPools() {
    return 1;
}
void FreeRenderPools() {}
