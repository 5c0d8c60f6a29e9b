#pragma once
#include <cstdint>

struct TextureImage;

// Binding texture files to drawables, and the palettes read from bitmaps.

constexpr uint32_t kPaletteTableBytes = 1024; // 256 entries of blue, green, red, spare

// The colour table of an 8-bit bitmap (the resource pack first, else a file of that name) into out.
// 1 when the bitmap's information header is 40 bytes, its bit count at most 8 and its colour count
// 256; else 0, with out holding the bytes after the headers that the file had.
int32_t ReadBitmapPalette(const char* name, uint8_t* out);
// Loads the texture and sets the image's size and texture record; flags are added to the record's.
// 0 when the file cannot be loaded, the image untouched.
int32_t LoadTextureImage(TextureImage* image, const char* name, uint32_t flags);
// The same with index-and-alpha texels: alpha from brightness when flags has 0x8, else from the edges.
int32_t LoadAlphaTextureImage(TextureImage* image, const char* name, uint32_t flags);
// ReadBitmapPalette into the texture palette, then the palette to the card; 0 (nothing sent) when it
// cannot be read.
int32_t LoadGlidePalette(const char* name);
