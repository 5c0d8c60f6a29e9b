#include "render/Shadow.h"

// Stand-in: built with the shadows. InitShadow and FreeShadow: no buffers yet.
int32_t InitShadow() {
    return 1;
}
void FreeShadow() {}

// Stand-in: built with the shadows.
int32_t LoadShadowTexture() {
    return 1;
}
