#pragma once
#include <cstdint>

#include "platform/voodoo/VoodooTypes.h"

// The Glide texture manager's record of one texture.
// Stand-in: built with the Glide texture manager. Only the fields the sky layer uses so far.
struct TextureRecord {
    plat::TexInfo info;           // size codes, format and the texels in system memory
    uint32_t startAddress;        // where it lies in texture memory while resident
    int32_t resident;             // 1 while its texels are in texture memory
    int32_t frameStamp;           // the texture frame it was last used in
    uint32_t flags = 0;           // TextureFlag bits the drawers obey
    const uint8_t* ncc = nullptr; // the 112-byte table of a compressed texture
};

// The 256 x 256 RGB565 cloud texture of the sky layer; null until LoadSkyTexture made it.
enum TextureFlag : uint32_t {
    kTexDepthBias = 0x1,         // drawn with a depth bias towards the eye
    kTexPointSampled = 0x2,      // no bilinear filtering
    kTexNoDepthWrite = 0x10,     // drawn without writing depth
    kTexCompressed = 0x40000000, // its compression table goes to the card first
};

extern TextureRecord* gSkyTexture;
int32_t LoadSkyTexture(); // 1, or 0 when the cloud bitmap is not there
// Copies the record's texels to its start address in texture memory and marks it resident;
// 0 when the card refuses the description.
int32_t DownloadTexture(TextureRecord* texture);
