#pragma once
#include <cstdint>

#include "render/ModelMesh.h"

// The textures of the text models: one slot per bitmap path, shared by every model file read between
// two resets. Faces point at the slot's texture, so models read from text files must be gone before
// the next reset reuses the slots.
constexpr int32_t kModelBitmapSlots = 512;

// While set (a mission on the 3D card), the bitmaps loaded become the card's textures: the slot's
// image then holds a texture record instead of the pixels.
extern int32_t gGlideTextures;

void ResetModelBitmapCache(); // empties the cache; the first call of the run also clears every name
void FreeModelBitmapCache();  // frees the path names; the pixels belong to the bitmap manager
// The texture of a bitmap path, loading it into a new slot when it is not there yet; null when the
// cache is full.
ModelTexture* ModelBitmapForPath(const char* path);
// The binary models' bitmaps: the cached texture of a path, or the file loaded into a new slot - in a
// mission as the card's texture (with an alpha channel from its edges when `alpha` is set), outside
// one as pixels for the software rasterizer. A path that does not load takes no slot and prints
// nothing, so the folders tried before the one that holds the bitmap leave nothing behind; null then,
// and when the cache is full.
ModelTexture* LoadedModelBitmap(const char* path, bool alpha);
int32_t ModelBitmapCount();
