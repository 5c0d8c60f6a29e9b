#pragma once
#include <cstdint>

#include "platform/voodoo/VoodooTypes.h"

// The card's texture manager: one table of texture records for a mission, and the card's 2 MB of
// texture memory shared among them by a ring of blocks. A texture is placed lazily, when it is drawn
// and not resident, over free space and textures not drawn in this frame or the one before.

// The manager's record of one texture.
struct TextureRecord {
    plat::TexInfo info;           // size codes, format and the texels in system memory
    uint32_t startAddress;        // where it lies in texture memory; valid while resident
    int32_t resident;             // 1 while its texels are in texture memory
    int32_t frameStamp;           // the texture frame it was last drawn in (0 when made)
    uint32_t flags = 0;           // TextureFlag bits
    const uint8_t* ncc = nullptr; // the 112-byte table of a compressed texture
    uint32_t size = 0;            // bytes it takes in texture memory
};

enum TextureFlag : uint32_t {
    kTexDepthBias = 0x1,         // drawn with a depth bias towards the eye
    kTexPointSampled = 0x2,      // no bilinear filtering
    kTexCallerPixels = 0x4,      // the texels belong to whoever made the record; never released here
    kTexBrightAlpha = 0x8,       // with kTexAlpha16: alpha from the texel's brightness
    kTexAlpha16 = 0x10,          // palette index and alpha, 16 bits a texel
    kTexNoDepthWrite = 0x10,     // an alpha texture is drawn without writing depth
    kTexDarkAlpha = 0x20,        // with kTexAlpha16 and not kTexBrightAlpha: alpha from darkness
    kTexCompressed = 0x40000000, // its compression table goes to the card first
};

constexpr int32_t kTextureRecordCount = 4096;
constexpr int32_t kTextureBlockCount = 4096;
constexpr int32_t kTextureNameLimit = 259;
// The palette index that is always transparent in an alpha texture.
constexpr uint8_t kAlphaClearIndex = 254;

extern int32_t gTextureFrame; // counts Glide frames; a drawn texture is stamped with it

// Makes the record table and the ring (one free block over the managed memory); 0 when an
// allocation fails. A second call frees the previous mission's tables first.
int32_t InitTextureManager();
// Releases every record's texels and compression table (unless the caller owns them) and both tables.
void FreeTextureManager();
void BeginTextureFrame();
// Places the texture in texture memory and downloads it. When no run of free space and textures not
// drawn for two frames is large enough, the record's start becomes the bottom of texture memory and
// it stays unresident (drawn from whatever lies there). 1 when it was downloaded.
int32_t DownloadTexture(TextureRecord* texture);

// The next record of the table, cleared; null when all are handed out or there is no table.
TextureRecord* NewTextureRecord();
int32_t TextureRecordsUsed();
// Whether the pointer is one of the table's records (an image that holds a card record, not texels).
bool IsTextureRecord(const void* p);

// The free space of the ring, for checks: the number of blocks, and the bytes not held by a texture.
int32_t TextureRingBlocks();
uint32_t TextureRingFreeBytes();
