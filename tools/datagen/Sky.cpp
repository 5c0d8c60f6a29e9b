/*
 * Makes the sky's pictures from formulas and checks the files by running the same formulas again.
 * Each pixel depends on its x and y alone, so the check needs no stored copy: it loads a file,
 * takes samples and compares them with freshly computed values. The true-colour picture is written
 * first, and that step also makes the folder the three palette pictures go into. The check needs
 * all four files in place, and it loads the true-colour one into the game's global sky texture,
 * which it frees again.
 */
#include "Sky.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "GamePalette.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "render/SkyTexture.h"

namespace fs = std::filesystem;

namespace {

// The TGA header below spells out 256 in its own bytes, so a change here has to be made there too.
constexpr int kSide = 256;

// Clouds from a few sines that repeat over the picture, so the tiled sky shows no seam.
void SkyPixel(int x, int y, uint8_t* bgr) {
    const double a = 2.0 * 3.14159265358979 / kSide;
    // The factors of x and y are whole numbers, so each wave closes after 256 pixels. The weights
    // add up to 0.5 round a middle of 0.5, which keeps the sum within 0 to 1.
    const double cloud = 0.5 + 0.22 * std::sin(a * (2 * x + y)) + 0.18 * std::cos(a * (3 * y - x)) +
                         0.1 * std::sin(a * (5 * x + 4 * y));
    // Below 0.55 the sky stays plain blue; from there to 1 the cloud thickens from 0 to 1, taking
    // red, green and blue from 90, 150, 200 to 250, 250, 255.
    const double c = cloud < 0.55 ? 0.0 : (cloud - 0.55) / 0.45;
    bgr[0] = static_cast<uint8_t>(200 + 55 * c);
    bgr[1] = static_cast<uint8_t>(150 + 100 * c);
    bgr[2] = static_cast<uint8_t>(90 + 160 * c);
}

fs::path SkyPath(const fs::path& out) {
    return out / "grids" / "skies" / "tempsky.tga";
}

// The earlier build's sky: three 8-bit pictures in the game palette beside the card's one.
constexpr int kCloudSide = 64;
constexpr int kBandWidth = 256, kBandHeight = 32;
constexpr uint8_t kWhiteRamp = 0, kPaleBlueRamp = 208, kRampTop = 15;

struct SkyPicture {
    const char* file;
    int width, height;
    uint8_t (*pixel)(int x, int y); // y from the top
};

// Clouds of the pale blue ramp, the brightest turning white.
uint8_t CloudIndex(int x, int y) {
    const double a = 2.0 * 3.14159265358979 / kCloudSide;
    const double cloud = 0.5 + 0.3 * std::sin(a * (2 * x + y)) + 0.2 * std::cos(a * (3 * y - x));
    // The white indices are 12 to 15. The blue ones are 217 to 221, since cloud is at most 0.75
    // there and 0.75 * 6 cuts down to 4.
    return cloud > 0.75 ? static_cast<uint8_t>(kWhiteRamp + 12 + (x + y) % 4)
                        : static_cast<uint8_t>(kPaleBlueRamp + 9 + static_cast<int>(cloud * 6));
}

// The coarse ring: the same clouds at half the detail.
uint8_t RingIndex(int x, int y) {
    return CloudIndex(x / 2 * 2, y / 2 * 2);
}

// The horizon: deep blue overhead to pale haze at the bottom row.
uint8_t BandIndex(int x, int y) {
    return static_cast<uint8_t>(kPaleBlueRamp + 6 + (y * 9) / kBandHeight + ((x / 16 + y) % 7 == 0 ? 1 : 0));
}

const SkyPicture kSkyPictures[] = {{"tempsky.bmp", kCloudSide, kCloudSide, CloudIndex},
                                   {"tempsky2.bmp", kCloudSide, kCloudSide, RingIndex},
                                   {"tempskyt.bmp", kBandWidth, kBandHeight, BandIndex}};
// The row step is counted as 9 here but reaches 8 at the last row (31 * 9 / 32), so the highest
// index is 208 + 6 + 8 + 1 = 223, the ramp's top.
static_assert(kPaleBlueRamp + 6 + 9 + 1 <= kPaleBlueRamp + kRampTop + 1);

bool WriteSkyPicture(const fs::path& out, const SkyPicture& picture) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    std::vector<uint8_t> rows(static_cast<size_t>(picture.width) * picture.height);
    // The formulas count y from the top while the rows are stored bottom first, so row 0 goes
    // last.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            rows[static_cast<size_t>(picture.height - 1 - y) * picture.width + x] = picture.pixel(x, y);
    const fs::path path = out / "grids" / "skies" / picture.file;
    return WriteBmp8WithPalette(picture.width, picture.height, rows.data(), path.c_str(), palette) != 0;
}

bool SkyPictureReadsBack(const fs::path& out, const SkyPicture& picture) {
    BitmapInfo info{};
    const fs::path path = out / "grids" / "skies" / picture.file;
    if (!ReadBmpFile(&info, path.c_str())) return false;
    // The size is compared first, which keeps the samples below inside the picture.
    bool ok = info.m_width == picture.width && info.m_height == picture.height;
    for (int y = 0; y < picture.height && ok; y += 3)
        for (int x = 0; x < picture.width && ok; x += 5)
            ok = info.m_pixels[static_cast<size_t>(picture.height - 1 - y) * info.m_pitch + x] ==
                 picture.pixel(x, y);
    GameFree(info.m_pixels);
    return ok;
}

} // namespace

bool AddSky(const fs::path& out) {
    std::vector<uint8_t> bytes(kSkyTgaHeader + 3 * kSide * kSide, 0);
    bytes[2] = 2;  // uncompressed true colour
    // Sizes are two bytes, low byte first: 256 is 0 in byte 12 and 1 in byte 13.
    bytes[13] = 1; // width 256
    bytes[15] = 1; // height 256
    bytes[16] = 24;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) SkyPixel(x, y, &bytes[kSkyTgaHeader + 3 * (y * kSide + x)]);
    std::error_code error;
    fs::create_directories(SkyPath(out).parent_path(), error);
    FILE* f = std::fopen(SkyPath(out).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as a failure because
    // buffered bytes may only be written then.
    ok = std::fclose(f) == 0 && ok;
    for (const SkyPicture& picture : kSkyPictures) ok = ok && WriteSkyPicture(out, picture);
    return ok;
}

bool VerifySky(const fs::path& out) {
    bool ok = LoadSkyTexture(SkyPath(out).c_str()) == 1 && gSkyTexture && gSkyMesh.polygons;
    if (ok) {
        const auto* texels = static_cast<const uint16_t*>(gSkyTexture->info.data);
        // A step of 251 does not divide the 256-pixel row, so the samples drift over the columns:
        // x 0, 251, 246 and so on.
        for (int i = 0; i < kSide * kSide && ok; i += 251) {
            uint8_t bgr[3];
            SkyPixel(i % kSide, i / kSide, bgr);
            ok = texels[i] == SkyTexel(bgr[0], bgr[1], bgr[2]);
        }
    }
    FreeSkyTexture();
    if (!ok) std::fprintf(stderr, "datagen: the sky picture does not read back\n");
    for (const SkyPicture& picture : kSkyPictures)
        if (!SkyPictureReadsBack(out, picture)) {
            std::fprintf(stderr, "datagen: the sky picture %s does not read back\n", picture.file);
            ok = false;
        }
    return ok;
}
