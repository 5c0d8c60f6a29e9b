/*
 * Checks what the start-up picture looks like on screen, and that an unreadable picture leaves the
 * screen alone. A test describes a picture as a Bmp, BuildBmp turns it into file bytes, and
 * PackWriter wraps those into halvoren.cln in the test's game folder. ShowLoadingWindow finds the
 * pack there by itself, and the tests read the 640 by 480 frame back from a headless presenter.
 * That presenter and its present count last for a whole test, so loops over cases have to allow
 * for earlier frames.
 */
#include <cstdlib>
#include <fstream>

#include "../../tools/datagen/PackWriter.h"
#include "StartUpFixture.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/LoadingWindow.h"
#include "platform/present/Presenter.h"

namespace {

// Lower case here, while one test stores the entry in capitals: the look-up has to match either.
constexpr const char* kEntry = "media\\dibs\\intros\\loading.bmp";

// The defaults make a valid picture, so a test changes just the fields it is about. The header's
// claims are set apart from the real contents, so the two can disagree.
struct Bmp {
    int32_t width = 3, height = 2; // negative: rows top first
    uint16_t bits = 8;
    // 0 stands for the full table of the bit depth: 16 colours at 4 bits, 256 at 8.
    uint32_t used = 4;      // colours-used field
    uint32_t tableSize = 4; // colours actually written
    uint32_t infoSize = 40;
    std::vector<std::vector<uint8_t>> rows{{0, 1, 2}, {3, 2, 1}}; // top row first
    size_t cut = 0;                                               // bytes dropped from the end
};

// Colour i of the test pictures: each its own, never black, colour 0 the darkest.
plat::PaletteEntry TestColour(uint32_t i) {
    // Green starts at 20 and blue at 40, so even colour 0 differs from a black border. Colour 2 is
    // (2, 21, 40).
    return {static_cast<uint8_t>(i), static_cast<uint8_t>(20 + i / 2), static_cast<uint8_t>(40 + i / 4), 0};
}

uint32_t Argb(const plat::PaletteEntry& e) {
    return 0xFF000000u | (e.red << 16) | (e.green << 8) | e.blue;
}

std::vector<uint8_t> BuildBmp(const Bmp& p) {
    const int32_t rows = p.height < 0 ? -p.height : p.height;
    // Rows are padded to 4 bytes: 3 pixels at 8 bits are 24 bits, and (24 + 31) / 32 * 4 = 4. The
    // default picture is 54 + 16 + 2 * 4 = 78 bytes long.
    const size_t stride = (static_cast<size_t>(p.width) * p.bits + 31) / 32 * 4;
    const size_t offset = 54 + p.tableSize * 4;
    std::vector<uint8_t> b(offset + stride * rows, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, static_cast<uint32_t>(offset));
    put32(14, p.infoSize);
    put32(18, static_cast<uint32_t>(p.width));
    put32(22, static_cast<uint32_t>(p.height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(p.bits);
    put32(46, p.used);
    for (uint32_t i = 0; i < p.tableSize; ++i) { // stored blue, green, red, spare
        const plat::PaletteEntry c = TestColour(i);
        b[54 + i * 4] = c.blue;
        b[55 + i * 4] = c.green;
        b[56 + i * 4] = c.red;
    }
    for (int32_t y = 0; y < rows; ++y) {
        // With a positive height the top row goes last: of 2 rows, y = 0 lands in stored row 1. A
        // negative height stores y = 0 first.
        uint8_t* row = &b[offset + stride * (p.height < 0 ? y : rows - 1 - y)];
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t v = p.rows[y][x];
            // At 4 bits the left pixel takes the high half of the byte, so 0, 1, 2 become 0x01
            // 0x20. At 24 bits neither branch runs and the pixels stay zero.
            if (p.bits == 8)
                row[x] = v;
            else if (p.bits == 4)
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
        }
    }
    b.resize(b.size() - p.cut);
    return b;
}

struct LoadingWindowTest : StartUpFixture {
    void SetUp() override {
        StartUpFixture::SetUp();
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
    }
    // The window goes while its presenter is still installed, and the presenter goes before the
    // base fixture is taken down: the reverse of SetUp.
    void TearDown() override {
        DestroyLoadingWindow();
        plat::Presenter::Install(nullptr);
        StartUpFixture::TearDown();
    }
    void WritePack(const PackWriter& pack) { ASSERT_TRUE(pack.Write((root / "halvoren.cln").string())); }
    void WriteBytes(const std::vector<uint8_t>& bytes) {
        std::ofstream out(root / "halvoren.cln", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static plat::Presenter* Screen() { return plat::Presenter::Current(); }
    static uint32_t At(int32_t x, int32_t y) {
        return Screen()->LastFrame()[static_cast<size_t>(y) * 640 + x];
    }
};

} // namespace

// The generated pack's picture fills the screen and shows in the colours the game's own readers give it.
TEST_F(LoadingWindowTest, FixturePackPictureShowsInItsOwnColours) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    std::filesystem::copy_file(std::filesystem::path(folder) / "halvoren.cln", root / "Halvoren.cln");

    ShowLoadingWindow();
    ASSERT_EQ(LoadingWindowShown(), 1);
    ASSERT_EQ(Screen()->PresentCount(), 1u);
    ASSERT_EQ(Screen()->FrameWidth(), 640);
    ASSERT_EQ(Screen()->FrameHeight(), 480);

    OpenResourcePackAt((root / "Halvoren.cln").c_str());
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadBmpImage(&w, &h, &pixels, kEntry), 1);
    plat::Palette8* palette = MakePaletteFromBitmap(nullptr, kEntry);
    ASSERT_NE(palette, nullptr);
    for (auto [x, y] : {std::pair{320, 240}, std::pair{50, 10}, std::pair{42, 200}, std::pair{639, 479}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // For a 640 by 480 picture the bottom screen row, y = 479, is stored row 0; rounding the
        // width up to a multiple of 4 leaves 640 as it is.
        const uint8_t index =
            pixels[static_cast<size_t>(h - 1 - y) * ((w + 3) & ~3) + x]; // rows bottom first
        EXPECT_EQ(At(x, y), Argb(palette->Entries()[index]));
    }
    // Two black results would agree with each other, so one point has to be lit.
    EXPECT_NE(At(320, 240), 0xFF000000u);
    ReleasePalette(palette);
    GameFree(pixels);
    OpenResourcePackAt(nullptr);
}

// A small picture sits in the middle of a black screen, whichever way its rows are stored.
TEST_F(LoadingWindowTest, SmallPictureIsCentredOnBlack) {
    // A 3 by 2 picture starts at x = (640 - 3) / 2 = 318 and y = (480 - 2) / 2 = 239, rounded
    // down, and covers columns 318 to 320 and rows 239 to 240.
    struct Case {
        const char* what;
        Bmp bmp;
        bool packed;
        std::string before = "data\\other.txt"; // a record ahead of the picture's
    } cases[] = {
        {"8 bits, rows bottom first, stored", Bmp{}, false},
        {"4 bits, rows top first, run-length packed", Bmp{3, -2, 4, 0, 16}, true},
        {"all 256 colours, the darkest lent to the border", Bmp{3, 2, 8, 0, 256}, false},
        {"after a record with no name", Bmp{}, false, ""},
        {"after a record whose name is longer than any path", Bmp{}, false, std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackWriter pack;
        pack.Add(c.before, {1, 2, 3});
        pack.Add("MEDIA\\DIBS\\INTROS\\LOADING.BMP", BuildBmp(c.bmp), c.packed);
        WritePack(pack);
        const uint32_t before = Screen()->PresentCount();
        ShowLoadingWindow();
        ASSERT_EQ(LoadingWindowShown(), 1);
        ASSERT_EQ(Screen()->PresentCount(), before + 1);
        ASSERT_EQ(Screen()->FrameWidth(), 640);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(At(318 + x, 239 + y), Argb(TestColour(c.bmp.rows[y][x])));
        // 256 picture colours leave no palette entry for a black of the border's own, so the
        // border takes colour 0, which is (0, 20, 40).
        const uint32_t border = c.bmp.tableSize == 256 ? Argb(TestColour(0)) : 0xFF000000u;
        // The four points are the screen's corner and the pixels just left, right and below the
        // picture, which catches a shift by one.
        EXPECT_EQ(At(0, 0), border);
        EXPECT_EQ(At(317, 239), border);
        EXPECT_EQ(At(321, 240), border);
        EXPECT_EQ(At(318, 241), border);
        DestroyLoadingWindow();
    }
}

// Without a readable picture nothing is shown, and the start-up goes on.
TEST_F(LoadingWindowTest, NothingShownForMissingOrLyingPictures) {
    auto packWith = [](const std::vector<uint8_t>& entry, const char* name = kEntry) {
        PackWriter pack;
        pack.Add(name, entry);
        return pack.Build();
    };
    Bmp colours300;
    colours300.used = 300;
    colours300.tableSize = 300;
    // The default picture ends with the row 0, 1, 2 and a padding byte; losing 3 bytes takes two
    // real pixels, not just padding.
    Bmp shortPixels;
    shortPixels.cut = 3;
    Bmp coreHeader;
    coreHeader.infoSize = 12;
    Bmp trueColour;
    trueColour.bits = 24;
    trueColour.used = 0;
    trueColour.tableSize = 0;
    Bmp lyingTable; // claims 200 colours, the image ends inside them
    lyingTable.used = 200;
    lyingTable.tableSize = 4;
    lyingTable.height = 0;
    lyingTable.rows.clear();

    std::vector<uint8_t> truncatedPack = packWith(BuildBmp(Bmp{}));
    truncatedPack.resize(truncatedPack.size() - 5);
    std::vector<uint8_t> lyingCount = packWith(BuildBmp(Bmp{}));
    // Little-endian 0x7FFFFFFF, the largest signed 32-bit count; a reader that believed it would
    // run far past the 40 bytes kept.
    lyingCount[0] = 0xFF, lyingCount[1] = 0xFF, lyingCount[2] = 0xFF, lyingCount[3] = 0x7F;
    lyingCount.resize(40); // inside the first record's name

    struct Case {
        const char* what;
        bool writePack;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no pack", false, {}},
        {"empty pack", true, {}},
        {"no such entry", true, packWith(BuildBmp(Bmp{}), "media\\dibs\\intros\\loading2.bmp")},
        {"pack cut inside the entry", true, truncatedPack},
        {"entry count beyond the file", true, lyingCount},
        {"pixels run past the entry", true, packWith(BuildBmp(shortPixels))},
        {"300 colours", true, packWith(BuildBmp(colours300))},
        {"colour table past the entry", true, packWith(BuildBmp(lyingTable))},
        {"not a 40-byte header", true, packWith(BuildBmp(coreHeader))},
        {"24 bits a pixel", true, packWith(BuildBmp(trueColour))},
        {"too short for headers", true, packWith({'B', 'M', 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(root / "halvoren.cln");
        if (c.writePack) WriteBytes(c.bytes);
        ShowLoadingWindow();
        EXPECT_EQ(LoadingWindowShown(), 0);
        // Stays 0 over the whole loop because the presenter is shared: a frame from one case would
        // fail the later ones as well.
        EXPECT_EQ(Screen()->PresentCount(), 0u);
    }
}

TEST_F(LoadingWindowTest, DestroyForgetsThePictureAndMakesTheAppActive) {
    PackWriter pack;
    pack.Add(kEntry, BuildBmp(Bmp{}));
    WritePack(pack);
    ShowLoadingWindow();
    ASSERT_EQ(LoadingWindowShown(), 1);
    DestroyLoadingWindow();
    EXPECT_EQ(LoadingWindowShown(), 0);
    EXPECT_EQ(gAppActive, 1);
    DestroyLoadingWindow(); // also the at-exit handler: a second call is harmless
    EXPECT_EQ(gAppActive, 1);
}
