/*
 * Maps a bitmap path to one texture in a fixed array of slots, filled in order up to gCount. Both
 * lookups search the used slots and load only on a miss, so faces with the same path share one
 * texture. At a mission's end the names must be freed before the reset, since the reset sets
 * gCount to 0 and the names can then no longer be reached.
 */
#include "render/ModelBitmapCache.h"

#include <cstdio>
#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "render/TextureImageLoad.h"

namespace {

constexpr int32_t kPathBytes = 256;

struct Slot {
    char* path;
    ModelTexture texture;
};

Slot gSlots[kModelBitmapSlots];
int32_t gCount = 0;
bool gNeverReset = true;

// The rasterizer takes a texture's width as its row pitch.
ModelTexture PackedTexture(BitmapInfo& info) {
    PackBitmapRows(&info);
    return {static_cast<int16_t>(info.m_width), static_cast<int16_t>(info.m_height), info.m_pixels};
}

} // namespace

int32_t gGlideTextures = 0;

void ResetModelBitmapCache() {
    if (gNeverReset) {
        for (Slot& s : gSlots) s.path = nullptr;
        gNeverReset = false;
    }
    gCount = 0;
}

void FreeModelBitmapCache() {
    for (int32_t i = 0; i < gCount; ++i) {
        GameFree(gSlots[i].path);
        gSlots[i].path = nullptr;
    }
}

int32_t ModelBitmapCount() {
    return gCount;
}

namespace {

ModelTexture* CachedTexture(const char* path) {
    // Slots whose name has been freed are still below gCount until the reset, hence the null test
    // before the compare.
    for (int32_t i = 0; i < gCount; ++i)
        if (gSlots[i].path && std::strcmp(gSlots[i].path, path) == 0) return &gSlots[i].texture;
    return nullptr;
}

} // namespace

ModelTexture* ModelBitmapForPath(const char* path) {
    if (ModelTexture* cached = CachedTexture(path)) return cached;
    if (gCount >= kModelBitmapSlots) {
        DebugPrint("Error in ParseSDFFile: Too many bitmaps for textures - max allowable is %d\n",
                   kModelBitmapSlots);
        return nullptr;
    }
    Slot& slot = gSlots[gCount];
    slot.path = static_cast<char*>(GameAlloc(kPathBytes));
    if (!slot.path) return nullptr;
    std::snprintf(slot.path, kPathBytes, "%s", path);
    // A bitmap that does not load leaves an empty texture: the face draws without texels.
    slot.texture = {0, 0, nullptr};
    BitmapInfo info{};
    if (gGlideTextures) {
        if (!LoadTextureImage(&slot.texture, path, 0))
            DebugPrint("Error in ParseSDFFile: Trouble loading bitmap from %s.\n", path);
    } else if (LoadBitmapFile(&info, path)) {
        slot.texture = PackedTexture(info);
    } else {
        DebugPrint("Error in ParseSDFFile: Trouble loading bitmap from %s.\n", path);
    }
    // The slot counts even when the load failed, so the same path finds its empty texture next
    // time and is neither loaded nor reported again.
    ++gCount;
    return &slot.texture;
}

ModelTexture* LoadedModelBitmap(const char* path, bool alpha) {
    // An entry without pixels, as a failed load in ModelBitmapForPath leaves, gives null here
    // without another try. The alpha flag plays no part in the search, so a path keeps the form it
    // was first loaded in.
    if (ModelTexture* cached = CachedTexture(path)) return cached->pixels ? cached : nullptr;
    if (gCount >= kModelBitmapSlots) {
        DebugPrint("binobj: more than %d model bitmaps; %s is not loaded\n", kModelBitmapSlots, path);
        return nullptr;
    }
    // The image goes into a local first and a slot is filled only after the load succeeds.
    ModelTexture texture{0, 0, nullptr};
    if (gGlideTextures) {
        const int32_t loaded =
            alpha ? LoadAlphaTextureImage(&texture, path, 0) : LoadTextureImage(&texture, path, 0);
        if (!loaded) return nullptr;
    } else {
        BitmapInfo info{};
        if (!LoadBitmapFile(&info, path)) return nullptr;
        texture = PackedTexture(info);
    }
    Slot& slot = gSlots[gCount];
    slot.path = static_cast<char*>(GameAlloc(kPathBytes));
    if (!slot.path) return nullptr;
    std::snprintf(slot.path, kPathBytes, "%s", path);
    slot.texture = texture;
    ++gCount;
    return &slot.texture;
}
