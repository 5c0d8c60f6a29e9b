// The software ground's terrain loader over its three tile packs: each pack and the terrain section
// come from the input. Input: three times a 32-bit little-endian length L and L bytes (the packs of
// levels 1, 2 and 3), then the terrain section. The loader reads what holds and writes packs anew
// where the first is not whole.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/fs/GameFs.h"
#include "render/TerrainLoad.h"
#include "render/TerrainSettings.h"
#include "render/TerrainTiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game's folder is one of this run's own, gone at its end. The working folder stays where the
    // engine was started: its corpus and crash paths may be relative to it.
    static const std::filesystem::path folder = [] {
        static const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("halvoren-fuzz-tilepack-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "media" / "packs");
        plat::Fs().SetRoot(dir.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return dir;
    }();
    size_t at = 0;
    for (int32_t level = 1; level <= 3; ++level) {
        uint32_t length = 0;
        if (size - at >= 4) {
            length =
                data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
            at += 4;
        }
        const size_t bytes = std::min<size_t>(length, size - at);
        const std::filesystem::path path =
            folder / "media" / "packs" / ("fuzz_0" + std::to_string(level) + ".pak");
        if (FILE* pack = std::fopen(path.c_str(), "wb")) {
            if (bytes) std::fwrite(data + at, 1, bytes, pack);
            std::fclose(pack);
        }
        at += bytes;
    }
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "fuzz.grd");
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    const std::vector<uint8_t> section(data + at, data + size);
    FILE* f =
        section.empty() ? nullptr : fmemopen(const_cast<uint8_t*>(section.data()), section.size(), "rb");
    if (f) {
        TerrainInit(f);
        std::fclose(f);
    }
    FreeTerrainInit();
    return 0;
}
