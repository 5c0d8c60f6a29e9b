#include "render/GlideServices.h"

// Until the software card is wired in there is no board: the 2D
// helpers draw nothing.
void BeginTextureFrame() {}
void FreeGlideOverlays() {}
void GlideDrawLine2D(float, float, float, float, int32_t) {}
void GlideSwapBuffers() {}
void GlideBlitImage(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const uint8_t*) {}
