#include "Sky.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/SkyTexture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 256;

// Clouds from a few sines that repeat over the picture, so the tiled sky shows no seam.
void SkyPixel(int x, int y, uint8_t* bgr) {
    const double a = 2.0 * 3.14159265358979 / kSide;
    const double cloud = 0.5 + 0.22 * std::sin(a * (2 * x + y)) + 0.18 * std::cos(a * (3 * y - x)) +
                         0.1 * std::sin(a * (5 * x + 4 * y));
    const double c = cloud < 0.55 ? 0.0 : (cloud - 0.55) / 0.45;
    bgr[0] = static_cast<uint8_t>(200 + 55 * c);
    bgr[1] = static_cast<uint8_t>(150 + 100 * c);
    bgr[2] = static_cast<uint8_t>(90 + 160 * c);
}

fs::path SkyPath(const fs::path& out) {
    return out / "grids" / "skies" / "tempsky.tga";
}

} // namespace

bool AddSky(const fs::path& out) {
    std::vector<uint8_t> bytes(kSkyTgaHeader + 3 * kSide * kSide, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[13] = 1; // width 256
    bytes[15] = 1; // height 256
    bytes[16] = 24;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) SkyPixel(x, y, &bytes[kSkyTgaHeader + 3 * (y * kSide + x)]);
    std::error_code error;
    fs::create_directories(SkyPath(out).parent_path(), error);
    FILE* f = std::fopen(SkyPath(out).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool VerifySky(const fs::path& out) {
    bool ok = LoadSkyTexture(SkyPath(out).c_str()) == 1 && gSkyTexture && gSkyMesh.polygons;
    if (ok) {
        const auto* texels = static_cast<const uint16_t*>(gSkyTexture->info.data);
        for (int i = 0; i < kSide * kSide && ok; i += 251) {
            uint8_t bgr[3];
            SkyPixel(i % kSide, i / kSide, bgr);
            ok = texels[i] == SkyTexel(bgr[0], bgr[1], bgr[2]);
        }
    }
    FreeSkyTexture();
    if (!ok) std::fprintf(stderr, "datagen: the sky picture does not read back\n");
    return ok;
}
