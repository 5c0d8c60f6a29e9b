/*
 * Covers loading, saving and showing pictures: BMP from the pack and from loose files, TGA with a
 * colour map, the table of registered bitmaps, and pictures placed on surfaces. Most tests build
 * the picture bytes by hand, store them in a pack or in a file, and compare what the loader
 * returns. Pixel buffers handed out by the readers belong to the caller, so each successful read
 * is followed by GameFree. Tests that need a screen create their own display and publish its
 * surfaces through globals, which must be cleared again before that display goes away.
 */
#include <cstring>

#include "TestSupport.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "platform/process/DebugOutput.h"

using BitmapTest = InTempFolder;

// The offset 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes. A
// width of 3 is padded to a pitch of 4, so two rows take 8 bytes.
TEST_F(BitmapTest, PackPictureHasPitchRoundedToFourAndPixelsFrom1078) {
    std::vector<uint8_t> bmp = MakeBmp8(3, 2, 0);
    // The values run through the padding bytes too, so the loop below also proves that rows are
    // handed over with their padding, in file order.
    for (int i = 0; i < 8; ++i) bmp[1078 + i] = static_cast<uint8_t>(10 + i);
    PackWriter pack;
    pack.Add("media\\dibs\\small.bmp", bmp);
    pack.Add("media\\dibs\\sixteen.bmp", MakeBmp8(4, 1, 5, 16));
    UsePack(pack);

    BitmapInfo info{};
    ASSERT_EQ(LoadBitmapInfo(&info, "media\\dibs\\small.bmp"), 1);
    EXPECT_EQ(info.m_width, 3);
    EXPECT_EQ(info.m_height, 2);
    EXPECT_EQ(info.m_pitch, 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(info.m_pixels[i], 10 + i);
    GameFree(info.m_pixels);
    EXPECT_EQ(LoadBitmapInfo(&info, "media\\dibs\\missing.bmp"), 0);
}

TEST_F(BitmapTest, FileReaderSkipsOnlyTheColoursUsed) {
    // 16 colours: pixels start at 54 + 64 = 118.
    std::vector<uint8_t> bmp(118 + 4, 0);
    std::vector<uint8_t> full = MakeBmp8(4, 1, 0, 16);
    // Just the 54 header bytes are taken over, and with them the count of 16 colours. The colour
    // table stays zero, as only the pixel position matters here.
    std::copy(full.begin(), full.begin() + 54, bmp.begin());
    for (int i = 0; i < 4; ++i) bmp[118 + i] = static_cast<uint8_t>(40 + i);
    WriteFile("tiles1/tile.bmp", bmp);
    BitmapInfo info{};
    // The name differs from the written one in case and in its separator, and the reader must
    // still find the file.
    ASSERT_EQ(ReadBmpFile(&info, "TILES1\\Tile.BMP"), 1);
    EXPECT_EQ(info.m_pixels[0], 40);
    EXPECT_EQ(info.m_pixels[3], 43);
    GameFree(info.m_pixels);
}

// Every truncated or lying picture is refused, from the pack and from a file.
TEST_F(BitmapTest, BadPicturesAreRefused) {
    // Writes a number in little-endian order, as BMP headers store it: 1000000 is 0x000F4240 and
    // becomes 40 42 0F 00.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto tiny = MakeBmp8(4, 4, 1);
    // The headers fill 54 bytes, so this picture ends 6 bytes into its colour table.
    tiny.resize(60);
    cases.push_back({"60 bytes", tiny});
    auto pixelsCut = MakeBmp8(8, 8, 1);
    // An 8 by 8 picture needs 64 pixel bytes and this one has 63, the smallest possible shortage.
    pixelsCut.resize(pixelsCut.size() - 1);
    cases.push_back({"pixels cut short", pixelsCut});
    auto negative = MakeBmp8(4, 4, 1);
    // The height is at offset 22. As an unsigned number, -480 would read as 0xFFFFFE20, so the
    // sign has to be noticed before any size is worked out.
    put32(negative, 22, static_cast<uint32_t>(-480));
    cases.push_back({"height -480", negative});
    auto huge = MakeBmp8(4, 4, 1);
    // The product of the two sizes is 2 to the power 60, which is 0 in 32 bits. A length check
    // done in 32 bits would let this picture through.
    put32(huge, 18, 0x40000000u);
    put32(huge, 22, 0x40000000u);
    cases.push_back({"width x height overflow", huge});
    auto coloursUsed = MakeBmp8(4, 4, 1);
    // At 4 bytes a colour, the pixels would start about 4 million bytes in, far past the end of
    // the file.
    put32(coloursUsed, 46, 1000000);
    cases.push_back({"colours used 1e6", coloursUsed});
    auto compressed = MakeBmp8(4, 4, 1);
    compressed[30] = 1;
    cases.push_back({"compression 1", compressed});
    auto fourBits = MakeBmp8(4, 4, 1);
    fourBits[28] = 4;
    cases.push_back({"bit count 4", fourBits});
    auto notBm = MakeBmp8(4, 4, 1);
    notBm[0] = 'X';
    cases.push_back({"no BM", notBm});

    // The same bytes go through the pack reader, the loose file reader and the surface loader,
    // since each has to refuse them by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackWriter pack;
        pack.Add("media\\dibs\\bad.bmp", c.bytes);
        UsePack(pack);
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        // The pack readers take pixels from fixed places and do not read the colour count.
        const bool onlyFileCares = std::string(c.what) == "colours used 1e6";
        EXPECT_EQ(ReadBmpImage(&w, &h, &pixels, "media\\dibs\\bad.bmp"), onlyFileCares ? 1 : 0);
        if (onlyFileCares) GameFree(pixels);
        WriteFile("bad.bmp", c.bytes);
        BitmapInfo info{};
        EXPECT_EQ(ReadBmpFile(&info, "bad.bmp"), 0);
        auto display = plat::Display2D::Create();
        // The surface loader is left out for the colour count case, which is no error for readers
        // that ignore that field.
        if (!onlyFileCares) {
            EXPECT_EQ(LoadBitmapSurface(display.get(), "media\\dibs\\bad.bmp", 0, 0), nullptr);
        }
    }
}

TEST_F(BitmapTest, TgaRoundTripAndStrictHeader) {
    PaletteEntry palette[256];
    MakeDefaultPalette(palette);
    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // The writer does not create folders. It returns 0 until the directory exists.
    ASSERT_EQ(WriteTga8WithPalette(3, 2, pixels, "grids\\gohs\\map.tga", palette), 0); // no folder yet
    std::filesystem::create_directories("grids/gohs");
    ASSERT_EQ(WriteTga8WithPalette(3, 2, pixels, "grids\\gohs\\map.tga", palette), 1);
    int32_t w = 0, h = 0;
    uint8_t* read = nullptr;
    ASSERT_EQ(ReadTga8(&w, &h, &read, "grids\\gohs\\map.tga"), 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::memcmp(read, pixels, 6), 0);
    GameFree(read);

    std::vector<uint8_t> good = ReadFile("grids/gohs/map.tga");
    auto sixteenBit = good;
    // In the TGA header, byte 7 is the size of a colour map entry in bits, byte 17 holds the
    // origin flags, and bytes 12 and 13 are the width.
    sixteenBit[7] = 16;
    auto topDown = good;
    topDown[17] = 0x20;
    auto shortPixels = good;
    shortPixels.pop_back();
    auto noWidth = good;
    noWidth[12] = noWidth[13] = 0;
    // Each refusal is said, naming the picture and what is wrong with it.
    static std::vector<std::string> said;
    // The lambda captures nothing, so it can reach the list of messages only because that list is
    // static.
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    const struct {
        std::vector<uint8_t> bytes;
        const char* warning;
    } cases[] = {
        {sixteenBit,
         "Picture bad.tga is damaged (its header is not that of an 8-bit picture with a colour map)"},
        {topDown, "Picture bad.tga is damaged (its header is not that of an 8-bit picture"},
        {shortPixels, "Picture bad.tga is damaged (it ends before the pixels its header counts)"},
        {noWidth, "Picture bad.tga is damaged (it has no width or no height)"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 100),
         "Picture bad.tga is damaged (it ends inside its colour map)"},
        {{}, "Picture bad.tga is damaged (it is shorter than its header)"},
    };
    for (const auto& c : cases) {
        WriteFile("bad.tga", c.bytes);
        said.clear();
        // The reader must refuse the picture and report it exactly once. The list is cleared
        // before each case so that the count belongs to this file alone.
        EXPECT_EQ(ReadTga8(&w, &h, &read, "bad.tga"), 0);
        ASSERT_EQ(said.size(), 1u) << c.warning;
        // A result of 0 from rfind means that the message begins with the expected text, so a case
        // may give only the start of its warning.
        EXPECT_EQ(said[0].rfind(c.warning, 0), 0u) << said[0];
    }
    said.clear();
    EXPECT_EQ(ReadTga8(&w, &h, &read, "missing.tga"), 0); // no file: nothing to say
    EXPECT_TRUE(said.empty());
    // The sink is taken off again, so that output from later tests is not gathered here.
    plat::SetDebugOutputSink(nullptr);
}

TEST_F(BitmapTest, ScreenshotOfTheWholeScreenAndBmpWriter) {
    auto display = plat::Display2D::Create();
    ASSERT_TRUE(display->SetMode(640, 480, 8));
    ASSERT_TRUE(display->CreateFlipChain(1));
    // The picture writers below take their colours from the published primary surface, so it needs
    // both publishing and a palette before the first write.
    PublishSurfaces(display->Primary(), display->Back(), 1);
    gDisplayPalette = MakePaletteFromBitmap(display.get(), nullptr);
    SetPrimaryPalette(gDisplayPalette);
    gPrimarySurface->Pixels()[0] = 77; // top-left: ends up in the last row of the image

    ImageRecord image{};
    ASSERT_EQ(GrabScreenRect(&image, 0, 0, 640, 480), 1);
    // Images are kept bottom row first, so screen row 0 becomes image row 479 and its first pixel
    // sits at 479 * 640.
    EXPECT_EQ(image.m_pixels[479 * 640], 77);
    ASSERT_EQ(WriteTga8(image.m_width, image.m_height, image.m_pixels, "shot.tga"), 1);
    // The 786 bytes are an 18 byte header plus 256 colours of 3 bytes, and 307200 is 640 * 480.
    EXPECT_EQ(ReadFile("shot.tga").size(), 786u + 307200u);
    GameFree(image.m_pixels);

    uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(WriteBmp8(3, 2, rows, "pic.bmp"), 1);
    std::vector<uint8_t> bmp = ReadFile("pic.bmp");
    // Each row of 3 pixels is written as 4 bytes, so the second row starts at 1078 + 4 and the
    // pixels take 8 bytes in all.
    ASSERT_EQ(bmp.size(), 1078u + 8u);
    EXPECT_EQ(bmp[1078 + 3], 0); // padding
    EXPECT_EQ(bmp[1078 + 4], 4);
    BitmapInfo info{};
    ASSERT_EQ(ReadBmpFile(&info, "pic.bmp"), 1);
    // The file reader keeps the padding: the buffer is 1 2 3 0 4 5 6 0, and index 5 holds the
    // value 5.
    EXPECT_EQ(info.m_pixels[5], 5);
    GameFree(info.m_pixels);

    // The colours come from the screen's palette alone: a current palette that is not on the
    // primary surface, or no primary surface, writes nothing.
    gPrimarySurface->SetPalette(nullptr);
    EXPECT_EQ(WriteBmp8(3, 2, rows, "nopalette.bmp"), 0);
    EXPECT_EQ(WriteTga8(3, 2, rows, "nopalette.tga"), 0);
    PublishSurfaces(nullptr, nullptr, 1);
    EXPECT_EQ(WriteBmp8(3, 2, rows, "noscreen.bmp"), 0);
    EXPECT_EQ(WriteTga8(3, 2, rows, "noscreen.tga"), 0);
    ReleasePalette(gDisplayPalette);
    // The global outlives this test, so it must not keep pointing at the released palette.
    gDisplayPalette = nullptr;
}

TEST_F(BitmapTest, ManagerFreesOnceAndRefusesPastItsTable) {
    ResetBitmapManager();
    for (int i = 0; i < 3; ++i) RegisterBitmap(static_cast<uint8_t*>(GameAlloc(16)));
    FreeAllBitmaps();
    FreeAllBitmaps(); // nothing left to free, no double free
    ResetBitmapManager();
    static uint8_t dummy;
    // One address may fill the whole table, as duplicates are accepted. It does not come from
    // GameAlloc, so these entries must be dropped with ResetBitmapManager and never passed to
    // FreeAllBitmaps.
    for (int i = 0; i < kBitmapManagerSize; ++i) ASSERT_EQ(RegisterBitmap(&dummy), 1);
    EXPECT_EQ(RegisterBitmap(&dummy), 0);
    ResetBitmapManager();
}

TEST_F(BitmapTest, SurfaceLoaderStandsThePictureUpright) {
    // Rows of 2 pixels are padded to 4 bytes, so the bottom row is at 1078 and the top row at
    // 1082.
    std::vector<uint8_t> bmp = MakeBmp8(2, 2, 0);
    bmp[1078] = 1; // bottom row
    bmp[1079] = 2;
    bmp[1082] = 3; // top row
    bmp[1083] = 4;
    PackWriter pack;
    pack.Add("media\\dibs\\two.bmp", bmp);
    UsePack(pack);
    auto display = plat::Display2D::Create();
    // The loader returns a bare pointer that the caller owns.
    std::unique_ptr<plat::Surface8> surface(LoadBitmapSurface(display.get(), "media\\dibs\\two.bmp", 0, 0));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->At(0, 0), 3);
    EXPECT_EQ(surface->At(1, 1), 2);
    surface->Lose();
    // Here 0 means success, unlike the loaders that return 1. The pixel checked next was lost with
    // the surface and can only have come from the reload.
    EXPECT_EQ(ReloadBitmapSurface(surface.get(), "media\\dibs\\two.bmp"), 0);
    EXPECT_EQ(surface->At(1, 0), 4);

    // An offset picture is cut at the picture's own size.
    uint8_t dst[4 * 4] = {};
    BitmapInfoHeader header{40, 2, 2, 1, 8, 0, 0, 0, 0, 0, 0};
    const uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    // Moved right by 1, a picture 2 wide has one column left to draw. Source column 0 lands in
    // column 1, with 3 above 1 because the rows are stored bottom up, and column 2 stays 0
    // although the target has room for it.
    EXPECT_EQ(BlitDib8Clipped(dst, 4, 1, 0, &header, bits), 1);
    EXPECT_EQ(dst[1], 3);
    EXPECT_EQ(dst[2], 0);
    EXPECT_EQ(dst[4 + 1], 1);
    header.biBitCount = 24;
    EXPECT_EQ(BlitDib8Clipped(dst, 4, 0, 0, &header, bits), 0);
}

TEST_F(BitmapTest, SlotPicturesAndWavingBands) {
    auto display = plat::Display2D::Create();
    ASSERT_TRUE(display->SetMode(640, 480, 8));
    ASSERT_TRUE(display->CreateFlipChain(1));
    SetDisplayObject(display.get());
    PublishSurfaces(display->Primary(), display->Back(), 1);
    gScreenWidth = 640;
    gScreenHeight = 480;

    // A 24-bit picture: maps through its colours to the default palette's entries (the pack has no
    // palette of its name; without a pack the loose file's bytes would be read as one).
    PackWriter pack;
    pack.Add("data\\other.txt", Bytes("x"));
    UsePack(pack);
    // A row of 640 * 3 = 1920 bytes is already a multiple of 4, so no padding is needed. With 24
    // bits there is no colour table either, and the pixels start at 54.
    const int32_t w = 640, h = 480, stride = w * 3;
    std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * h, 0);
    file[0] = 'B';
    file[1] = 'M';
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    file[26] = 1;
    file[28] = 24;
    for (int32_t y = 0; y < h; ++y) // file row 0 is the bottom: white there, the rest black
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                file[54 + static_cast<size_t>(y) * stride + x * 3 + c] = (y == 0 || x == 0) ? 255 : 0;
    WriteFile("media/dibs/wave.bmp", file);

    // The file exists, so this refusal comes from the arguments, while the next one comes from the
    // missing file.
    EXPECT_EQ(LoadBitmapToSurfaceSlot("media\\dibs\\wave.bmp", 0, 2, 0), 0);
    EXPECT_EQ(LoadBitmapToSurfaceSlot("media\\dibs\\missing.bmp", 0, 0, 0), 0);
    ASSERT_EQ(LoadBitmapToSurfaceSlot("media\\dibs\\wave.bmp", 0, 0, 1), 1);
    plat::Surface8* slot = gScreenSurfaces[0];
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->HasColorKey());
    EXPECT_EQ(slot->GetPalette(), gDisplayPalette);
    // File row 0 is stored first but belongs at the bottom, so white appears in surface row 479.
    // The white column at x = 0 serves as a marker for the bands below.
    EXPECT_EQ(slot->At(5, 479), 255); // white in the cube
    EXPECT_EQ(slot->At(5, 100), 0);
    EXPECT_EQ(slot->At(0, 100), 255);

    // No wave: the bottom 60 rows come up rotated by the base offset.
    DrawWavingBands(0, 60, 100, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(gBackSurface->At(0, 30), 0);
    // Target column x shows source column (x + 100) modulo 640, so 540 gives 0, the white marker,
    // and 541 gives 1, which is black. Target row 30 is picture row 450.
    EXPECT_EQ(gBackSurface->At(540, 30), 255); // source column 0 lands at width - 100
    EXPECT_EQ(gBackSurface->At(541, 30), 0);
    EXPECT_EQ(gBackSurface->At(10, 59), 255); // the picture's bottom row
    EXPECT_EQ(gBackSurface->At(10, 60), 0);   // below the bands: untouched

    // These must exist beforehand, or the null checks after the release would prove nothing.
    ASSERT_NE(gDisplayPalette, nullptr);
    ASSERT_NE(GetOffscreenSurface(2), nullptr);
    ASSERT_NE(GetOffscreenSurface(3), nullptr);
    ReleaseDisplaySurfaces();
    EXPECT_EQ(gDisplayPalette, nullptr);
    EXPECT_EQ(GetPrimarySurface(), nullptr);
    EXPECT_EQ(GetBackSurface(), nullptr);
    EXPECT_EQ(display->Primary(), nullptr);
    EXPECT_EQ(gScreenSurfaces[0], nullptr);
    EXPECT_EQ(gSmallSurface, nullptr);
    EXPECT_EQ(gExtraSurface, nullptr);
    // The display is local to this test, so the global pointer to it is cleared before it is
    // destroyed.
    SetDisplayObject(nullptr);
}
