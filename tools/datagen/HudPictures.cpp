/*
 * Draws the HUD's small pictures in code as 8-bit bitmaps, puts them in a resource pack, and later
 * checks a sample of them. Block and Cross paint palette indices on a canvas, and Bmp encodes that
 * canvas with the game palette. The check opens the pack from disk, so it has to be written out
 * before VerifyHudPictures runs. Both halves work out a picture's colour from the same base
 * constants and must change together.
 */
#include "HudPictures.h"

#include <cstdio>
#include <vector>

#include "Canvas.h"
#include "GamePalette.h"
#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"
#include "render/ScreenSprites.h"
#include "tank/HudBitmaps.h"

namespace {

constexpr uint8_t kSeeThrough = 254;
constexpr uint8_t kRim = 15;

struct Size {
    int width, height;
};
constexpr Size kWeaponIcon = {44, 56};
constexpr Size kActionIcon = {32, 32};
constexpr Size kIdPicture = {20, 14};
constexpr Size kLives = {24, 16};
constexpr Size kTankCrosshair = {64, 52};
constexpr Size kTowerCrosshair = {58, 58};

std::vector<uint8_t> Bmp(const Canvas& c) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    // A BMP stores its bottom row first, hence the flipped rows.
    const std::vector<uint8_t> rows = c.BottomUp();
    return EncodeBmp8(c.width, c.height, rows.data(), palette);
}

// A block of the colour with a one-pixel rim.
std::vector<uint8_t> Block(Size s, uint8_t colour) {
    Canvas c(s.width, s.height, kRim);
    // The far bounds are exclusive: a 44 by 56 icon is filled over columns 1 to 42 and rows 1 to
    // 54.
    c.Fill(1, 1, s.width - 1, s.height - 1, colour);
    return Bmp(c);
}

// A cross of three-pixel bars through the middle, with a gap round the centre; the rest see-through.
std::vector<uint8_t> Cross(Size s, uint8_t colour) {
    Canvas c(s.width, s.height, kSeeThrough);
    const int cx = s.width / 2, cy = s.height / 2, gap = 6;
    // For the 64 by 52 crosshair the centre is 32, 26, so this bar covers columns 0 to 25 and rows
    // 25 to 27, and its partner starts at column 38.
    c.Fill(0, cy - 1, cx - gap, cy + 2, colour);
    c.Fill(cx + gap, cy - 1, s.width, cy + 2, colour);
    c.Fill(cx - 1, 0, cx + 2, cy - gap, colour);
    c.Fill(cx - 1, cy + gap, cx + 2, s.height, colour);
    return Bmp(c);
}

} // namespace

bool AddHudPictures(PackWriter& pack) {
    for (int i = 0; i < kWeaponIconCount; ++i)
        pack.Add(kWeaponIconFiles[i], Block(kWeaponIcon, static_cast<uint8_t>(kWeaponIconColour - i)), true);
    for (int i = 0; i < kActionIconCount; ++i)
        pack.Add(kActionIconFiles[i], Block(kActionIcon, static_cast<uint8_t>(kActionIconColour - i)), true);
    for (int i = 0; i < kIdPictureCount; ++i)
        pack.Add(kIdPictureFiles[i], Block(kIdPicture, static_cast<uint8_t>(kIdPictureColour - i)), true);
    pack.Add(kTankCrosshairFile, Cross(kTankCrosshair, kTankCrosshairColour), true);
    pack.Add(kTowerCrosshairFile, Cross(kTowerCrosshair, kTowerCrosshairColour), true);
    pack.Add(kLivesPictureFile, Block(kLives, kLivesColour), true);
    return true;
}

bool VerifyHudPictures(const std::filesystem::path& out) {
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    bool ok = true;
    // The last picture of a set has index count - 1, hence first - count + 1; matching it shows
    // that the colours count down as written.
    const struct {
        const char* name;
        Size size;
        uint8_t middle;
    } checks[] = {
        {kWeaponIconFiles[kWeaponIconCount - 1], kWeaponIcon, kWeaponIconColour - kWeaponIconCount + 1},
        {kActionIconFiles[0], kActionIcon, kActionIconColour},
        {kIdPictureFiles[kIdPictureCount - 1], kIdPicture, kIdPictureColour - kIdPictureCount + 1},
        {kLivesPictureFile, kLives, kLivesColour},
    };
    for (const auto& check : checks) {
        BlitSprite sprite{};
        LoadNewSpriteDDBlitData(&sprite, check.name);
        // The null test comes first because the pixel lookup needs a loaded picture. For the 24 by
        // 16 lives picture the middle is 8 * 24 + 12 = 204, well inside the rim.
        const bool good =
            sprite.pixels && sprite.width == check.size.width && sprite.height == check.size.height &&
            sprite.pixels[(sprite.height / 2) * sprite.width + sprite.width / 2] == check.middle;
        if (!good) {
            std::fprintf(stderr, "datagen: the HUD picture %s does not read back\n", check.name);
            ok = false;
        }
        FreeSpriteDDBlitData(&sprite);
    }
    OpenResourcePackAt(nullptr);
    return ok;
}
