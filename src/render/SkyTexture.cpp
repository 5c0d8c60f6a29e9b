#include "render/SkyTexture.h"

TextureRecord* gSkyTexture = nullptr;

// Stand-in: built with the sky layer. The cloud bitmap is not loaded yet, so there is no sky.
int32_t LoadSkyTexture() {
    return 0;
}
