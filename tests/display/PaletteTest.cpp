/*
 * Checks the 256-colour palette code: loading from bitmaps, the lookup tables derived from a
 * palette, and timed fades and flashes. Much of it works on the global gDisplayPalette, which the
 * fixture releases and clears after each test. Time comes from two replaceable sources, so a test
 * sets gNow or gTick and then calls the step function to see what the palette holds at that
 * moment. ShadeByHand recomputes shade table entries in whole numbers as an independent reference.
 */
#include <algorithm>
#include <cstring>

#include "TestSupport.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"

namespace {
// Neither fake time is reset between tests, so a timed test sets its own start value before it
// starts a fade or flash.
uint32_t gNow = 0;
uint32_t FakeClock() {
    return gNow;
}
int32_t gTick = 0;
int32_t FakeTick() {
    return gTick;
}

// The shade table entry worked out in whole numbers: a scaled channel is channel x L sixteenths, so
// a weighted difference is counted in sixteenths, its square in 1/256, and the sum is truncated by
// dividing by 256 only at the end.
uint8_t ShadeByHand(const PaletteEntry* p, int level, int i) {
    const int64_t scaled[3] = {p[i].red * level, p[i].green * level, p[i].blue * level};
    int64_t weight[3] = {1, 1, 1};
    const int64_t top = std::max({scaled[0], scaled[1], scaled[2]});
    // Only a channel that is the largest alone gets the double weight; with 90, 90, 20 the weights
    // all stay 1.
    const int atTop = (scaled[0] == top) + (scaled[1] == top) + (scaled[2] == top);
    for (int c = 0; c < 3; ++c)
        if (atTop == 1 && scaled[c] == top) weight[c] = 2;
    int best = 0;
    int64_t bestDistance = 0x7FFFFFFF;
    for (int k = 0; k < 256; ++k) {
        const int64_t entry[3] = {p[k].red, p[k].green, p[k].blue};
        int64_t sum = 0;
        for (int c = 0; c < 3; ++c) {
            // The entry is multiplied by 16 to match the unit: red 200 at level 8 is 1600
            // sixteenths, and against an entry red of 90 the difference is 160, or 10 whole steps,
            // before weighting.
            const int64_t d = weight[c] * (scaled[c] - 16 * entry[c]);
            sum += d * d;
        }
        // Strictly less, so of equal distances the lowest index wins. Sums of 300 and 500 both
        // come to 1 and count as equal.
        if (sum / 256 < bestDistance) {
            bestDistance = sum / 256;
            best = k;
        }
    }
    return static_cast<uint8_t>(best);
}

} // namespace

class PaletteTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        SetPaletteClock(FakeClock);
        SetPaletteFlashTickSource(FakeTick);
    }
    void TearDown() override {
        SetPaletteClock(nullptr);
        SetPaletteFlashTickSource(nullptr);
        ReleasePalette(gDisplayPalette);
        // Without this the next test would start with a pointer to a released palette.
        gDisplayPalette = nullptr;
        InTempFolder::TearDown();
    }
};

TEST_F(PaletteTest, DefaultPaletteIsAColourCube) {
    PaletteEntry p[256];
    MakeDefaultPalette(p);
    EXPECT_EQ(p[0].red, 0);
    EXPECT_EQ(p[255].red, 255);
    EXPECT_EQ(p[255].green, 255);
    EXPECT_EQ(p[255].blue, 255);
    // The index holds red in its top three bits, green in the next three and blue in the low two,
    // so blue steps by 255 / 3 = 85.
    EXPECT_EQ(p[0x20].red, 36); // 1 x 255 / 7
    EXPECT_EQ(p[0x04].green, 36);
    EXPECT_EQ(p[0x01].blue, 85);
}

TEST_F(PaletteTest, LoadsFromThePackAndSwapsTheColourCount) {
    PackWriter pack;
    pack.Add("media\\palettes\\shellpal.bmp", MakeBmp8(1, 1, 0));
    // With 16 colours declared, red and blue are exchanged for entries 0 to 15 alone; entry 16
    // keeps the file's byte order and shows its blue byte as red.
    pack.Add("media\\palettes\\sixteen.bmp", MakeBmp8(1, 1, 0, 16));
    auto shortEntry = MakeBmp8(1, 1, 0);
    // A full colour table ends at byte 54 + 1024 = 1078, so 1000 bytes cut it off.
    shortEntry.resize(1000);
    pack.Add("media\\palettes\\short.bmp", shortEntry);
    UsePack(pack);

    ASSERT_EQ(LoadPalette("media\\palettes\\SHELLPAL.BMP"), 1);
    const PaletteEntry* e = gDisplayPalette->Entries();
    EXPECT_EQ(e[200].red, 7);
    EXPECT_EQ(e[200].green, 55);
    EXPECT_EQ(e[200].blue, 200);

    ASSERT_EQ(LoadPalette("media\\palettes\\sixteen.bmp"), 1);
    e = gDisplayPalette->Entries();
    EXPECT_EQ(e[15].red, 7);  // swapped
    EXPECT_EQ(e[16].red, 16); // as the file stores it

    plat::Palette8* before = gDisplayPalette;
    EXPECT_EQ(LoadPalette("media\\palettes\\missing.bmp"), 0);
    EXPECT_EQ(gDisplayPalette, before);
    // An entry too short for a colour table leaves the default colours.
    ASSERT_EQ(LoadPalette("media\\palettes\\short.bmp"), 1);
    EXPECT_EQ(gDisplayPalette->Entries()[255].red, 255);
}

TEST_F(PaletteTest, OverridesReplaceTheThreeRamps) {
    PackWriter pack;
    pack.Add("data\\bg.bmp", MakeBmp8(1, 1, 0));
    UsePack(pack);
    auto level = MakeBmp8(1, 1, 0);
    // The colours follow 54 bytes of headers, four bytes each in the order blue, green, red, so
    // the first red is at 54 + 2.
    for (int i = 0; i < 256; ++i) level[56 + i * 4] = 99; // red 99 everywhere
    WriteFile("grids/palettes/level.bmp", level);
    EXPECT_EQ(LoadPalette("data\\bg.bmp", "grids\\palettes\\missing.bmp"), 0);
    ASSERT_EQ(LoadPalette("data\\bg.bmp", "grids\\palettes\\level.bmp"), 1);
    const PaletteEntry* e = gDisplayPalette->Entries();
    // These are the edges of the replaced ranges, 64 to 79 and 208 to 239; the entries just
    // outside keep the base bitmap's 7.
    for (int i : {64, 79, 208, 239}) EXPECT_EQ(e[i].red, 99) << i;
    for (int i : {63, 80, 207, 240}) EXPECT_EQ(e[i].red, 7) << i;

    // A base the pack does not hold is refused like a missing override, and the palette stays.
    plat::Palette8* before = gDisplayPalette;
    EXPECT_EQ(LoadPalette("data\\missing.bmp", "grids\\palettes\\level.bmp"), 0);
    EXPECT_EQ(gDisplayPalette, before);
}

TEST_F(PaletteTest, ShadeTableMatchesTheStepsWorkedByHand) {
    struct Case {
        const char* name;
        void (*fill)(PaletteEntry* p);
    } cases[] = {
        {"colour cube", [](PaletteEntry* p) { MakeDefaultPalette(p); }},
        {"grey ramp",
         [](PaletteEntry* p) {
             for (int i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
         }},
        {"channels that tie",
         [](PaletteEntry* p) { // many entries with two equal largest channels
             // From i = 128 on, red and green tie as the largest; below that blue is the largest
             // alone.
             for (int i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(i), uint8_t(255 - i), 0};
         }},
        {"scattered",
         [](PaletteEntry* p) {
             uint32_t seed = 12345;
             // A fixed seed and wrapping unsigned arithmetic give the same colours on each run.
             auto next = [&] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
             for (int i = 0; i < 256; ++i) p[i] = {next(), next(), next(), 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteEntry p[256];
        c.fill(p);
        ReleasePalette(gDisplayPalette);
        gDisplayPalette = new plat::Palette8();
        gDisplayPalette->Set(0, 256, p);
        ASSERT_EQ(CreateTranslucencyTable(), 1);
        int differing = 0;
        for (int level = 0; level < 16; ++level)
            for (int i = 0; i < 256; ++i)
                if (gShadeTable[level][i] != ShadeByHand(p, level, i)) {
                    if (++differing <= 5)
                        ADD_FAILURE()
                            << "row " << level << " colour " << i << ": " << int(gShadeTable[level][i])
                            << ", by hand " << int(ShadeByHand(p, level, i));
                }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PaletteTest, FadesOutToBlackAtHalfTimeAndStopsAfterTheDuration) {
    PaletteEntry target[256];
    for (int i = 0; i < 256; ++i) target[i] = {200, 100, 50, 0};
    plat::Palette8 palette;
    palette.Set(0, 256, target);
    gNow = 1000;
    StartPaletteFade(&palette, 1000, -1, target);
    gNow = 1250;
    ASSERT_EQ(StepPaletteFade(), 1);
    // The fade subtracts a growing amount that reaches 255 at half the duration: after 250 of 1000
    // it is 255 x 250 / 500, cut to 127. Blue 50 would go negative and is held at 0.
    EXPECT_EQ(palette.Entries()[1].red, 200 - 127);
    EXPECT_EQ(palette.Entries()[1].blue, 0);
    gNow = 1500;
    ASSERT_EQ(StepPaletteFade(), 1);
    EXPECT_EQ(palette.Entries()[128].red, 0);
    EXPECT_EQ(palette.Entries()[0].red, 200); // 0 and 255 are left alone
    EXPECT_EQ(palette.Entries()[255].red, 200);
    uint32_t version = palette.Version();
    // 1001 units have passed, more than the duration, so the step answers 0 and leaves the palette
    // untouched. Exactly 1000 still makes a step, as the fade in below shows.
    gNow = 2001;
    EXPECT_EQ(StepPaletteFade(), 0);
    EXPECT_EQ(palette.Version(), version);

    // A fade in starts black and reaches the saved colours at the end.
    StartPaletteFade(&palette, 1000, 1, target);
    gNow = 2001 + 1000;
    ASSERT_EQ(StepPaletteFade(), 1);
    EXPECT_EQ(palette.Entries()[7].red, 200);
}

TEST_F(PaletteTest, FogDistanceRows) {
    ASSERT_EQ(CreateFogTable(300), 1); // index out of range: fog colour from entry 10
    SetFogDistance(16000);
    EXPECT_EQ(gFogStart, 14080);
    // The row for index i is i - 56, held between 0 and 7: 55 gives -1 and so row 0, 60 gives row
    // 4.
    EXPECT_EQ(gFogDepthLookup[55], gFogTable);
    EXPECT_EQ(gFogDepthLookup[56], gFogTable);
    EXPECT_EQ(gFogDepthLookup[60], gFogTable + 4 * 256);
    EXPECT_EQ(gFogDepthLookup[63], gFogTable + 7 * 256);
    EXPECT_EQ(gFogDepthLookup[255], gFogTable + 7 * 256);
    // The same rule with n in place of 56: index 0 starts at row 2, and index 6 would give 8 and
    // is held at 7.
    SetFogDistance(1000); // n = -2
    EXPECT_EQ(gFogDepthLookup[0], gFogTable + 2 * 256);
    EXPECT_EQ(gFogDepthLookup[5], gFogTable + 7 * 256);
    EXPECT_EQ(gFogDepthLookup[6], gFogTable + 7 * 256);
    // Row 0 maps each colour to itself in the default cube; row 7 to the fog colour's entry.
    EXPECT_EQ(gFogTable[200], 200);
    EXPECT_EQ(gFogTable[7 * 256 + 200], 10);
    FreeFogTable();
    EXPECT_EQ(gFogTable, nullptr);
}

TEST_F(PaletteTest, RampShiftAndTransparentTables) {
    CreateTranslucencyTable();
    for (int j : {0, 17, 143, 200, 239}) {
        // Colours in a ramp keep their upper four bits: 143 gives 128 in row 0 and 143 in row 31.
        // Colour 150 lies outside the ramps and maps to itself in all 32 rows.
        EXPECT_EQ(gRampShiftTable[0][j], j & 0xF0) << j;
        EXPECT_EQ(gRampShiftTable[31][j], (j & 0xF0) + 15) << j;
    }
    for (int row = 0; row < 32; ++row) EXPECT_EQ(gRampShiftTable[row][150], 150);
    EXPECT_EQ(gShadeTable[0][255], 0); // everything scaled to nothing is black
    CreateTransparentColorTable();
    EXPECT_EQ(gTransparentColorTable[254], 0);
    EXPECT_EQ(gTransparentColorTable[253], 255);

    uint8_t remap[2048];
    const uint8_t newIdx[1] = {37}, oldIdx[1] = {5};
    BuildRemapShadeTable(remap, 1, newIdx, oldIdx);
    EXPECT_EQ(remap[5], 37);
    // Going down a row lowers the new index by one, but not below 32, where the ramp of 37 starts;
    // row 7 would otherwise give 30. Index 150 is not in oldIdx and stays itself.
    EXPECT_EQ(remap[256 + 5], 36);
    EXPECT_EQ(remap[7 * 256 + 5], 32); // held at the ramp base
    EXPECT_EQ(remap[3 * 256 + 150], 150);
}

TEST_F(PaletteTest, FlashStepsDownThroughTheChosenSet) {
    gDisplayPalette = MakePaletteFromBitmap(nullptr, nullptr);
    ASSERT_EQ(InitBlinkTables(), 1);
    gTick = 100;
    StartWhitePaletteFlash();
    gTick = 101;
    StepPaletteFlash(); // not more than one tick yet
    EXPECT_EQ(gDisplayPalette->Entries()[0].red, 0);
    gTick = 102;
    StepPaletteFlash(); // one step: set 2 of the white palettes
    // This works out to 170. Entry 0 is black in the plain palette, so any red in it comes from
    // the flash.
    EXPECT_EQ(gDisplayPalette->Entries()[0].red, static_cast<int>(255 * 2 * 0.33333334f));
    gTick = 110;
    StepPaletteFlash(); // far later: straight to the plain palette
    EXPECT_EQ(gDisplayPalette->Entries()[0].red, 0);
    FreeBlinkTables();
}
