// The terrain section of a grid file with its tile pack, and the texture loaders over the same bytes.
// Input: a 32-bit little-endian length L, L bytes that serve both as the grid's tile pack and as the
// tile bitmap "tiles1\t.bmp" of the resource pack, then the terrain section.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "frame/ResourcePack.h"
#include "render/PolygonRecord.h"
#include "render/TerrainLoad.h"
#include "render/TextureImageLoad.h"
#include "render/TextureLoad.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("halvoren-fuzz-terrain-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "grids" / "packs");
        std::filesystem::current_path(dir);
        return dir;
    }();
    uint32_t blobSize = 0;
    if (size >= 4) blobSize = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    const size_t start = size >= 4 ? 4 : size;
    const size_t blob = std::min<size_t>(blobSize, size - start);
    const std::vector<uint8_t> blobBytes(data + start, data + start + blob);

    FILE* pack = std::fopen("grids/packs/fuzz_01.pak", "wb");
    if (pack) {
        if (blob) std::fwrite(blobBytes.data(), 1, blob, pack);
        std::fclose(pack);
    }
    static std::vector<uint8_t> held;
    PackWriter writer;
    if (blob) writer.Add("tiles1\\t.bmp", blobBytes);
    held = writer.Build();
    OpenResourcePackAt(nullptr);
    OpenResourcePackStream(fmemopen(held.data(), held.size(), "rb"));

    InitTextureManager();
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "fuzz.grd");
    const std::vector<uint8_t> section(data + start + blob, data + size);
    FILE* f =
        section.empty() ? nullptr : fmemopen(const_cast<uint8_t*>(section.data()), section.size(), "rb");
    if (f) {
        LoadTerrain(f);
        std::fclose(f);
    }
    FreeTerrain();
    // The loaders that read the same bytes as a bitmap.
    TextureImage image{};
    LoadTextureImage(&image, "tiles1\\t.bmp", 0);
    LoadAlphaTextureImage(&image, "tiles1\\t.bmp", 0);
    LoadAlphaTextureImage(&image, "tiles1\\t.bmp", kTexBrightAlpha);
    uint8_t table[kPaletteTableBytes];
    ReadBitmapPalette("tiles1\\t.bmp", table);
    FreeTextureManager();
    return 0;
}
