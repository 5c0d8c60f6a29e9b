#include "render/RenderPools.h"

int32_t InitRenderPools() {
    return 1;
}
void FreeRenderPools() {}
