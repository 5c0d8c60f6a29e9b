#include "render/SkyTexture.h"

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

TextureRecord* gSkyTexture = nullptr;

// Stand-in: built with the sky layer. The cloud bitmap is not loaded yet, so there is no sky.
int32_t LoadSkyTexture() {
    return 0;
}

// Stand-in: built with the Glide texture manager. No placement in texture memory yet: the texels go to
// the record's own start address.
int32_t DownloadTexture(TextureRecord* texture) {
    if (!texture || !GameCard().Tmu().DownloadMipMap(texture->startAddress, texture->info)) return 0;
    texture->resident = 1;
    return 1;
}
