// The sky picture: the input is the whole TGA file. Whatever its length, the texture is whole and
// every texel the file did not give is white.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "render/SkyTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("halvoren-fuzz-sky-" + std::to_string(getpid()) + ".tga"))
            .string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (LoadSkyTexture(path.c_str()) != 1 || !gSkyTexture) std::abort();
    const auto* texels = static_cast<const uint16_t*>(gSkyTexture->info.data);
    const size_t given = size > kSkyTgaHeader ? (size - kSkyTgaHeader + 2) / 3 : 0; // a cut pixel counts
    for (size_t i = given; i < static_cast<size_t>(kSkySide * kSkySide); i += 97)
        if (texels[i] != 0xFFFF) std::abort();
    FreeSkyTexture();
    return 0;
}
