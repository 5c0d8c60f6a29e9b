#include "render/TextureLoad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "platform/voodoo/Tex3df.h"
#include "platform/voodoo/TextureMemory.h"
#include "render/PolygonRecord.h"

namespace {

constexpr uint32_t kBmpHeadersBytes = 54; // file header and a 40-byte information header
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kLargestSideLog2 = 8;

int32_t FloorLog2(int64_t v) {
    int32_t n = 0;
    while (v > 1 && n < kLargestSideLog2) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The size codes of a texture of 2^i x 2^j texels.
void SetSizeCodes(plat::TexInfo* info, int32_t i, int32_t j) {
    const auto lod = static_cast<uint8_t>(kLargestSideLog2 - std::max(i, j));
    info->smallLod = info->largeLod = lod;
    info->aspect = static_cast<uint8_t>(3 - std::clamp(i - j, -3, 3));
}

bool PowerOfTwoSide(int32_t v) {
    return v >= 1 && v <= 256 && (v & (v - 1)) == 0;
}

// The 3DF file of a texture name: its last three characters become "3df".
bool Make3dfName(const char* name, char* out) {
    const size_t length = std::strlen(name);
    if (length <= 3 || length > static_cast<size_t>(kTextureNameLimit)) return false;
    std::memcpy(out, name, length - 3);
    std::memcpy(out + length - 3, "3df", 4);
    return true;
}

enum class Loose3df { None, Loaded, Failed };

// A texture file beside the bitmap, read from the disk (the pack holds none). A file that is not one
// counts as absent and the bitmap is used; one that names itself a texture but is cut short, or whose
// texels cannot be had, fails the texture.
Loose3df Load3dfTexture(const char* name, plat::TexInfo* out, uint8_t** ncc) {
    // Every level of the largest texture in two bytes a texel, with its header and tables, fits.
    constexpr long kLargestFile = 0x40000;
    std::vector<uint8_t> file;
    if (FILE* f = OpenGameFile(name, "rb")) {
        long size = -1;
        if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
        if (size > 0 && size <= kLargestFile && std::fseek(f, 0, SEEK_SET) == 0) {
            file.resize(static_cast<size_t>(size));
            if (std::fread(file.data(), 1, file.size(), f) != file.size()) file.clear();
        }
        std::fclose(f);
    }
    plat::Tex3dfInfo info;
    if (file.empty() || !plat::Tex3df::Info(file.data(), file.size(), &info)) return Loose3df::None;
    auto* texels = static_cast<uint8_t*>(GameAlloc(info.memRequired));
    uint8_t* table = nullptr;
    if (plat::Tex3df::HasNcc(info.info.format))
        table = static_cast<uint8_t*>(GameAlloc(plat::TextureMemory::kNccTableBytes));
    if (!texels || (plat::Tex3df::HasNcc(info.info.format) && !table) ||
        !plat::Tex3df::Load(file.data(), file.size(), info, texels, table)) {
        DebugPrint("The texture file %s does not load\n", name);
        GameFree(texels);
        GameFree(table);
        return Loose3df::Failed;
    }
    *out = info.info;
    out->data = texels;
    *ncc = table;
    return Loose3df::Loaded;
}

// Converts a record's 8-bit texels to index and alpha. The 8-bit buffer is released unless the caller
// owns it; 0 (with the texels released likewise) when the new buffer cannot be had.
bool ConvertToAlpha(TextureRecord* r, uint32_t conversion) {
    int32_t w = 0, h = 0;
    GetTextureSize(r, &w, &h);
    auto* texels = static_cast<uint8_t*>(const_cast<void*>(r->info.data));
    auto* out = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(w * h * 2)));
    if (out && texels) {
        if (conversion & kTexBrightAlpha)
            ConvertBrightnessAlpha(texels, out, w, h);
        else if (conversion & kTexDarkAlpha)
            ConvertDarknessAlpha(texels, out, w, h);
        else
            ConvertEdgeAlpha(texels, out, w, h);
    }
    if (!(r->flags & kTexCallerPixels)) GameFree(texels);
    r->flags &= ~kTexCallerPixels;
    r->info.data = out;
    if (!out || !texels) {
        GameFree(out);
        r->info.data = nullptr;
        return false;
    }
    r->info.format = plat::TexFormat::Ap88;
    r->size = static_cast<uint32_t>(w * h * 2);
    return true;
}

} // namespace

int32_t LoadBitmapTexture(const char* name, plat::TexInfo* out) {
    if (!name || !out) return 0;
    uint32_t size = 0;
    auto* file = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!file) return 0;
    int32_t result = 0;
    do {
        if (size < kBmpHeadersBytes) break;
        const uint32_t headerBytes = Le32(file + 14);
        const int64_t width = static_cast<int32_t>(Le32(file + 18));
        const int64_t height = std::llabs(static_cast<int64_t>(static_cast<int32_t>(Le32(file + 22))));
        const uint32_t bitCount = Le16(file + 28);
        const uint32_t used = Le32(file + 46);
        uint64_t colours = 0;
        if (headerBytes == kInfoHeaderBytes && bitCount <= 8) colours = used ? used : (1u << bitCount);
        if (colours > 256 || width < 1 || height < 1) break;
        const int32_t i = FloorLog2(width), j = FloorLog2(height);
        const int64_t cols = int64_t{1} << i, rows = int64_t{1} << j;
        const uint64_t texelsAt = kBmpHeadersBytes + 4 * colours;
        // Rows are taken as exactly width bytes long; the last one read must end inside the entry.
        if (texelsAt + static_cast<uint64_t>((rows - 1) * width + cols) > size) break;
        plat::TexInfo info;
        SetSizeCodes(&info, i, j);
        info.format = plat::TexFormat::P8;
        // A side more than eight times the other is padded to the card's 8:1 shape.
        const plat::TexSize shape = plat::TextureMemory::LevelSize(info.largeLod, info.aspect);
        auto* texels = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(shape.width * shape.height)));
        if (!texels) break;
        std::memset(texels, 0, static_cast<size_t>(shape.width * shape.height));
        const int64_t copyRows = std::min<int64_t>(rows, shape.height);
        const int64_t copyCols = std::min<int64_t>(cols, shape.width);
        for (int64_t r = 0; r < copyRows; ++r)
            std::memcpy(texels + r * shape.width, file + texelsAt + r * width, static_cast<size_t>(copyCols));
        info.data = texels;
        *out = info;
        result = 1;
    } while (false);
    GameFree(file);
    return result;
}

TextureRecord* LoadTexture(const char* name) {
    TextureRecord* r = NewTextureRecord();
    if (!r || !name || std::strlen(name) > static_cast<size_t>(kTextureNameLimit)) return nullptr;
    char name3df[kTextureNameLimit + 1];
    plat::TexInfo info;
    uint8_t* ncc = nullptr;
    const Loose3df loose = Make3dfName(name, name3df) ? Load3dfTexture(name3df, &info, &ncc) : Loose3df::None;
    if (loose == Loose3df::Failed || (loose == Loose3df::None && !LoadBitmapTexture(name, &info)))
        return nullptr;
    r->info = info;
    r->size = plat::TextureMemory::CalcMemRequired(info.smallLod, info.largeLod, info.aspect, info.format);
    if (ncc) {
        r->flags |= kTexCompressed;
        r->ncc = ncc;
    }
    return r;
}

TextureRecord* LoadAlphaTexture(const char* name, int32_t mode) {
    TextureRecord* r = LoadTexture(name);
    if (!r) return nullptr;
    if (r->info.format == plat::TexFormat::Yiq422 || r->info.format == plat::TexFormat::Ayiq8422) return r;
    if (!ConvertToAlpha(r, mode == kAlphaFromBrightness ? uint32_t{kTexBrightAlpha} : 0u)) return nullptr;
    return r;
}

int32_t MakeTexture(TextureImage* image, uint8_t* pixels, int32_t width, int32_t height, uint32_t flags) {
    if (!image || !pixels || !PowerOfTwoSide(width) || !PowerOfTwoSide(height)) return 0;
    const int32_t i = FloorLog2(width), j = FloorLog2(height);
    // The card knows no shape longer than 8:1; the buffer would be read past its end.
    if (std::abs(i - j) > 3) return 0;
    TextureRecord* r = NewTextureRecord();
    if (!r) return 0;
    SetSizeCodes(&r->info, i, j);
    r->info.data = pixels;
    r->flags = flags;
    if (flags & kTexAlpha16) {
        if (!ConvertToAlpha(r, flags)) return 0;
    } else {
        r->info.format = plat::TexFormat::P8;
        r->size = plat::TextureMemory::CalcMemRequired(r->info.smallLod, r->info.largeLod, r->info.aspect,
                                                       r->info.format);
    }
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    image->pixels = r;
    return 1;
}

void GetTextureSize(const TextureRecord* texture, int32_t* width, int32_t* height) {
    int32_t w = 1 << (kLargestSideLog2 - std::min<int32_t>(texture->info.largeLod, kLargestSideLog2));
    int32_t h = w;
    switch (texture->info.aspect) {
    case 0:
        h /= 8;
        break;
    case 1:
        h /= 4;
        break;
    case 2:
        h /= 2;
        break;
    case 4:
        w /= 2;
        break;
    case 5:
        w /= 4;
        break;
    case 6:
        w /= 8;
        break;
    default:
        break;
    }
    *width = std::max(w, 1);
    *height = std::max(h, 1);
}
