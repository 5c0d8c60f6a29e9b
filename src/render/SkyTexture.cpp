#include "render/SkyTexture.h"

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

TextureRecord* gSkyTexture = nullptr;

// The cloud bitmap is loaded with the renderer's mission textures; until then there is no sky.
int32_t LoadSkyTexture() {
    return 0;
}

int32_t DownloadTexture(TextureRecord* texture) {
    if (!texture || !GameCard().Tmu().DownloadMipMap(texture->startAddress, texture->info)) return 0;
    texture->resident = 1;
    return 1;
}
