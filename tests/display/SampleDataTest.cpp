/*
 * Looks for the pack in the folder an environment variable names, skips the test if it is absent,
 * then reads a picture, a palette and a number table from it in turn, releasing each before the
 * next.
 */
#include <cstdlib>

#include "TestSupport.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/NumberTable.h"
#include "frame/Palettes.h"
#include "frame/Settings.h"

// The generated fixtures read back through the game's own readers.
TEST(SampleDataTest, FixturePackServesPicturesPalettesAndTheNumberTable) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    // The null check comes first because a path cannot be built from a null pointer.
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string pack = (std::filesystem::path(folder) / "halvoren.cln").string();
    OpenResourcePackAt(pack.c_str());

    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    // Asserted, so a failed read ends the test before the loop below uses the pixels.
    ASSERT_EQ(ReadBmpImage(&w, &h, &pixels, "MEDIA\\DIBS\\INTROS\\LOADING.BMP"), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The first screen shows the picture whole: the transparent magenta has no place in it.
    int32_t keyed = 0;
    // Each match adds 1, over 640 * 480 = 307200 bytes with no row padding.
    for (int32_t i = 0; i < w * h; ++i) keyed += pixels[i] == 254;
    EXPECT_EQ(keyed, 0);
    GameFree(pixels);

    plat::Palette8* palette = MakePaletteFromBitmap(nullptr, "media\\palettes\\loadpal.bmp");
    const plat::PaletteEntry magenta = palette->Entries()[254];
    EXPECT_EQ(magenta.red, 255);
    EXPECT_EQ(magenta.green, 0);
    EXPECT_EQ(magenta.blue, 255);
    ReleasePalette(palette);

    // Asserted, so no value is looked up after a failed load.
    ASSERT_EQ(LoadPropFile(), 1);
    EXPECT_EQ(GetPropValue(0, 5), 1.0f);
    EXPECT_LT(GetPropValue(2, 12), 1.0f);
    FreePropFile();
    OpenResourcePackAt(nullptr);
}
