#pragma once
#include <cstdint>

#include "render/TextureManager.h"

struct TextureImage;

// Loading textures into the manager's records. Every loader takes the next record first; a full
// table, a missing or bad file or a failed allocation gives null (or 0).

// The texture of a file: its 3DF twin (the name with the extension "3df") when there is one, else the
// 8-bit bitmap of that name in the resource pack.
TextureRecord* LoadTexture(const char* name);
// LoadTexture, then palette index and alpha 16 bits a texel (except compressed formats):
// mode 0 alpha from brightness, mode 1 alpha from the edges of index 254.
enum AlphaMode : int32_t { kAlphaFromBrightness = 0, kAlphaFromEdges = 1 };
TextureRecord* LoadAlphaTexture(const char* name, int32_t mode);
// A record for an 8-bit buffer the caller holds; width and height powers of two from 1 to 256. Sets
// the image's size and record. With kTexAlpha16 the texels are converted (and the 8-bit buffer
// released unless kTexCallerPixels). 1, or 0 when the table is full, a size is refused or an
// allocation fails.
int32_t MakeTexture(TextureImage* image, uint8_t* pixels, int32_t width, int32_t height, uint32_t flags);
void GetTextureSize(const TextureRecord* texture, int32_t* width, int32_t* height);

// An 8-bit bitmap of the resource pack as a P8 texture of the largest powers of two that fit in it
// (at most 256 a side); the texels are a new heap block. 0 when the entry is missing, too short or
// not an image.
int32_t LoadBitmapTexture(const char* name, plat::TexInfo* out);

// The three conversions to palette index and alpha (two bytes a texel); index 254 becomes index 0
// with alpha 0 in all three. brightness = red^2 + green^2 + blue^2 of the texture palette entry.
void ConvertBrightnessAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height);
void ConvertDarknessAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height);
// Alpha falls with the number of neighbours (and the texel itself) that are index 254 or outside.
void ConvertEdgeAlpha(const uint8_t* texels, uint8_t* out, int32_t width, int32_t height);
