/*
 * Binds loaded texture records to drawable images and reads colour tables out of bitmaps. Both
 * image loaders end in one helper that changes the image only when a record came back. The palette
 * loader fills the texture palette and the card from the same bytes, and has to run before
 * textures whose alpha comes from brightness, since that alpha is computed once, at load.
 */
#include "render/TextureImageLoad.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/TextureLoad.h"
#include "render/TexturePalette.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kTableAt = kFileHeaderBytes + kInfoHeaderBytes;

bool PaletteHeaderValid(const uint8_t* info) {
    const uint32_t bitCount = Le16(info + 14);
    if (Le32(info) != kInfoHeaderBytes || bitCount > 8) return false;
    // A stored count of 0 means the full range of the bit depth: 8 bits give 256 and pass, 4 bits
    // give 16 and fail.
    const uint32_t colours = Le32(info + 32) ? Le32(info + 32) : (1u << bitCount);
    return colours == 256;
}

int32_t BindImage(TextureImage* image, TextureRecord* record, uint32_t flags) {
    if (!record) return 0;
    // Added, not assigned, so that a kTexCompressed set by the loader survives.
    record->flags |= flags;
    int32_t width = 0, height = 0;
    GetTextureSize(record, &width, &height);
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    image->pixels = record;
    return 1;
}

} // namespace

int32_t ReadBitmapPalette(const char* name, uint8_t* out) {
    if (!out) return 0;
    uint8_t info[kInfoHeaderBytes] = {};
    uint32_t size = 0;
    // An entry found in the pack decides the result even when its header is bad; the file is tried
    // only when there is none.
    if (auto* entry = static_cast<uint8_t*>(name ? ReadPackEntry(name, &size, nullptr) : nullptr)) {
        if (size >= kTableAt) std::memcpy(info, entry + kFileHeaderBytes, kInfoHeaderBytes);
        if (size > kTableAt)
            std::memcpy(out, entry + kTableAt, std::min(size - kTableAt, kPaletteTableBytes));
        GameFree(entry);
        return size >= kTableAt && PaletteHeaderValid(info);
    }
    if (!name) return 0;
    FILE* f = OpenGameFile(name, "rb");
    if (!f) return 0;
    uint8_t header[kFileHeaderBytes];
    const bool whole = std::fread(header, 1, kFileHeaderBytes, f) == kFileHeaderBytes &&
                       std::fread(info, 1, kInfoHeaderBytes, f) == kInfoHeaderBytes;
    // A short table is no failure: the entries not read keep what out held before.
    if (whole) std::fread(out, 1, kPaletteTableBytes, f);
    std::fclose(f);
    return whole && PaletteHeaderValid(info);
}

int32_t LoadTextureImage(TextureImage* image, const char* name, uint32_t flags) {
    if (!image) return 0;
    return BindImage(image, LoadTexture(name), flags);
}

int32_t LoadAlphaTextureImage(TextureImage* image, const char* name, uint32_t flags) {
    if (!image) return 0;
    const int32_t mode = (flags & kTexBrightAlpha) ? kAlphaFromBrightness : kAlphaFromEdges;
    return BindImage(image, LoadAlphaTexture(name, mode), flags);
}

int32_t LoadGlidePalette(const char* name) {
    // Zeroed because a bitmap with a short table still succeeds, and its missing entries would
    // otherwise be stack garbage.
    uint8_t table[kPaletteTableBytes] = {};
    if (!ReadBitmapPalette(name, table)) return 0;
    for (int32_t i = 0; i < 256; ++i) gTexturePalette[i] = Le32(table + 4 * i);
    GameCard().Tmu().DownloadPalette(0, 255, table);
    return 1;
}
