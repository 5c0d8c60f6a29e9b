/*
 * Keeps the HUD's sprites in file-local tables that run parallel to the tables of file names, and
 * lends them out by index as pointers. Loading empties the tables first, then fills them in the
 * order of the names. The sprites are static, so a lent pointer keeps its address across a reload
 * while the picture behind it is replaced.
 */
#include "tank/HudBitmaps.h"

#include "render/GlideBlits.h"

// An entry's position is the slot that WeaponIcon takes. DrawTankParts passes the wraith's weapon
// indices straight through, so reordering these names changes the icon a weapon shows.
const char* const kWeaponIconFiles[kWeaponIconCount] = {
    "data\\iclaserh.bmp", "data\\icmisslh.bmp", "data\\ichealh.bmp",  "data\\icsplinh.bmp",
    "data\\ichelixh.bmp", "data\\iccupidh.bmp", "data\\icgrenah.bmp", "data\\icmineh.bmp",
    "data\\icgopheh.bmp", "data\\icflameh.bmp", "data\\icminelh.bmp", "data\\icdisch.bmp",
    "data\\ichiveh.bmp",  "data\\ictomah.bmp",  "data\\icanvilh.bmp",
};
const char* const kActionIconFiles[kActionIconCount] = {
    "data\\icnothnh.bmp", "data\\icsldrh.bmp",  "data\\icaitanh.bmp", "data\\icaavh.bmp",
    "data\\icbombeh.bmp", "data\\icturreh.bmp", "data\\icsamsh.bmp",  "data\\icksath.bmp",
    "data\\icctdlh.bmp",  "data\\icfixtnh.bmp", "data\\icfixblh.bmp", "data\\ickill.bmp",
    "data\\icmove.bmp",   "data\\icguard.bmp",
};
// The order must match the IdPicture enum: entry 8, for example, is the picture for kIdKsat.
const char* const kIdPictureFiles[kIdPictureCount] = {
    "data\\idaavh.bmp",   "data\\idaavbh.bmp",  "data\\idsldrh.bmp",  "data\\idsldrbh.bmp",
    "data\\idbmbrh.bmp",  "data\\idbmbrbh.bmp", "data\\idtankh.bmp",  "data\\idtankbh.bmp",
    "data\\idksath.bmp",  "data\\idctrth.bmp",  "data\\idlttrth.bmp", "data\\idhvtrth.bmp",
    "data\\idsamsh.bmp",  "data\\idnrgh.bmp",   "data\\idconh.bmp",   "data\\idtechh.bmp",
    "data\\idpwrplh.bmp",
};
const char* const kTankCrosshairFile = "data\\hitankx.bmp";
const char* const kTowerCrosshairFile = "data\\hicitx.bmp";
const char* const kLivesPictureFile = "data\\tanks.bmp";

namespace {

BlitSprite gWeaponIcons[kWeaponIconCount];
BlitSprite gActionIcons[kActionIconCount];
BlitSprite gIdPictures[kIdPictureCount];
BlitSprite gCrosshairs[2];
BlitSprite gLives;

// The one place that lists every sprite table; a table left out here would not be freed by
// FreeHudBitmaps.
template <typename F> void EachSprite(F f) {
    for (BlitSprite& s : gWeaponIcons) f(s);
    for (BlitSprite& s : gActionIcons) f(s);
    for (BlitSprite& s : gIdPictures) f(s);
    for (BlitSprite& s : gCrosshairs) f(s);
    f(gLives);
}

const BlitSprite* Pick(const BlitSprite* table, int32_t count, int32_t index) {
    // An index outside the table gives null, which DrawHudSprite accepts as nothing to draw.
    return index >= 0 && index < count ? &table[index] : nullptr;
}

} // namespace

void LoadHudBitmaps() {
    // Freed first, so that a second load does not overwrite sprites that still hold data.
    FreeHudBitmaps();
    for (int32_t i = 0; i < kWeaponIconCount; ++i)
        LoadNewSpriteDDBlitData(&gWeaponIcons[i], kWeaponIconFiles[i]);
    for (int32_t i = 0; i < kActionIconCount; ++i)
        LoadNewSpriteDDBlitData(&gActionIcons[i], kActionIconFiles[i]);
    for (int32_t i = 0; i < kIdPictureCount; ++i)
        LoadNewSpriteDDBlitData(&gIdPictures[i], kIdPictureFiles[i]);
    LoadNewSpriteDDBlitData(&gCrosshairs[0], kTankCrosshairFile);
    LoadNewSpriteDDBlitData(&gCrosshairs[1], kTowerCrosshairFile);
    LoadNewSpriteDDBlitData(&gLives, kLivesPictureFile);
}

void FreeHudBitmaps() {
    EachSprite([](BlitSprite& s) {
        FreeSpriteDDBlitData(&s);
        // Back to the empty state, so a repeated free, or a draw after it, finds no stale picture.
        s = BlitSprite{};
    });
}

const BlitSprite* WeaponIcon(int32_t slot) {
    return Pick(gWeaponIcons, kWeaponIconCount, slot);
}
const BlitSprite* ActionIcon(int32_t index) {
    return Pick(gActionIcons, kActionIconCount, index);
}
const BlitSprite* IdPicture(int32_t index) {
    return Pick(gIdPictures, kIdPictureCount, index);
}
const BlitSprite* Crosshair(int32_t tower) {
    return &gCrosshairs[tower ? 1 : 0];
}
const BlitSprite* LivesPicture() {
    return &gLives;
}

void DrawHudSprite(const BlitSprite* sprite, int32_t x, int32_t y) {
    GlideBlitSprite(sprite, x, y);
}
