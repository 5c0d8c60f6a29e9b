#include "HiddenScreenPack.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PackWriter.h"
#include "PictureWriter.h"
#include "frame/HiddenScreen.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kHorizon = 300;
// Ramps of the sample palette: the blue of the sky, the brown of the ground, the green of the ridges.
constexpr int kBlueRamp = 48, kBrownRamp = 80, kGreenRamp = 96;
constexpr uint8_t kTitle = 253;

// A dusk over a ridged plain with the game's name above it: the list scrolls up over the middle.
Canvas HiddenPicture() {
    Canvas c(kWidth, kHeight, 0);
    for (int y = 0; y < kHorizon; ++y)
        c.Fill(0, y, kWidth, y + 1, static_cast<uint8_t>(kBlueRamp + 2 + y * 10 / kHorizon));
    for (int y = kHorizon; y < kHeight; ++y)
        c.Fill(0, y, kWidth, y + 1,
               static_cast<uint8_t>(kBrownRamp + 9 - (y - kHorizon) * 7 / (kHeight - kHorizon)));
    // Ridges along the horizon, darker the nearer they stand.
    for (int x = 0; x < kWidth; ++x) {
        const int far = 12 + (x * 7 % 23) + (x / 40 % 3) * 6;
        const int near = 6 + (x * 13 % 17);
        c.Fill(x, kHorizon - far, x + 1, kHorizon, static_cast<uint8_t>(kGreenRamp + 6));
        c.Fill(x, kHorizon - near, x + 1, kHorizon, static_cast<uint8_t>(kGreenRamp + 3));
    }
    c.CentredLabel(40, "HALVOREN", kTitle, 6);
    return c;
}

} // namespace

bool WriteHiddenScreenPack(const std::filesystem::path& out, const plat::PaletteEntry* palette,
                           const std::filesystem::path& scratch) {
    PackWriter pack;
    PictureWriter pictures(pack, palette, scratch);
    Canvas dot(1, 1, 0);
    const bool ok = pictures.Add(HiddenPaletteEntry(), dot) &&
                    pictures.Add(HiddenPictureEntry(), HiddenPicture()) &&
                    pack.Write((out / HiddenPackName()).string());
    if (!ok) std::fprintf(stderr, "datagen: could not write the hidden screen's pack\n");
    return ok;
}

bool VerifyHiddenScreenPack(const std::filesystem::path& out) {
    const std::vector<uint8_t> pack = ReadAll(out / HiddenPackName());
    std::vector<uint8_t> paletteEntry, pictureEntry, pixels;
    plat::PaletteEntry colours[256];
    int32_t width = 0, height = 0;
    const bool ok = ReadHiddenEntry(pack.data(), pack.size(), HiddenPaletteEntry().c_str(), paletteEntry) &&
                    ReadHiddenPalette(paletteEntry, colours) &&
                    ReadHiddenEntry(pack.data(), pack.size(), HiddenPictureEntry().c_str(), pictureEntry) &&
                    ReadHiddenPicture(pictureEntry, &width, &height, pixels) && width == kWidth &&
                    height == kHeight;
    if (!ok) std::fprintf(stderr, "datagen: the hidden screen's pack does not read back\n");
    return ok;
}
