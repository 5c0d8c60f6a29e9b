// The renderer's pools for the front-end tests that draw models. Apart from the tests, because the
// renderer's headers and the frame's widgets each name a rectangle of their own.
#include "RenderPoolsForTests.h"

#include "render/RenderPools.h"

bool StartRenderPools() {
    return InitRenderPools() == 1;
}

void StopRenderPools() {
    FreeRenderPools();
}
