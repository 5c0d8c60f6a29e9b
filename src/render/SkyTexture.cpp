#include "render/SkyTexture.h"

TextureRecord* gSkyTexture = nullptr;

// Stand-in: built with the sky layer. The cloud bitmap is not read yet; the mission runs without a sky.
int32_t LoadSkyTexture() {
    return 1;
}
