#include "render/GlideServices.h"

// Until the software card is wired in there is no board: start-up reports none and the 2D
// helpers draw nothing.
int32_t InitGlide() {
    return 0;
}
int32_t ShutdownGlide() {
    return 1;
}
void BeginTextureFrame() {}
void FreeGlideOverlays() {}
void GlideDrawLine2D(float, float, float, float, int32_t) {}
void GlideSwapBuffers() {}
void GlideBlitImage(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const uint8_t*) {}
