// The software ground's terrain loader: three sizes of every tile from the grid's packs or from the
// tile bitmaps (then written as packs), and the cells lit with cast shadows and the slope.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestPack.h"
#include "display/TestSupport.h"
#include "frame/Bitmaps.h"
#include "platform/process/DebugOutput.h"
#include "render/FrameDrawer.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TerrainSettings.h"
#include "render/TerrainShadows.h"
#include "render/TerrainTiles.h"

namespace {

// Writes small terrain sections, tile bitmaps and tile packs into a temporary folder, loads them
// with TerrainInit, and inspects the tile tables, the written packs and the cell light. Debug
// output is caught in gTexts, which is how a test tells whether bitmaps failed or a pack was
// ignored. A load can change the pack switches gUseTilePacks and gWriteTilePacks for the loads
// after it, so tests set them again wherever a new run is meant. The shadow tests at the end check
// the blur on a bare map first and then on a loaded hill.
std::vector<std::string> gTexts;
void KeepText(const char* text) {
    gTexts.push_back(text);
}

// A terrain section of a columns x rows grid, every cell on tile 0, at height 0.
std::vector<uint8_t> Section(int32_t columns, int32_t rows, const std::vector<std::string>& names,
                             const std::vector<int16_t>& heights = {}) {
    // The section is a text head, the grid sizes and tile count and then one name per line,
    // followed directly by binary data. For a 4 x 4 grid that is 32 bytes of tile words, 16 of
    // flags and 25 two-byte heights.
    std::string head =
        std::to_string(columns) + " " + std::to_string(rows) + " " + std::to_string(names.size()) + "\n";
    for (const std::string& n : names) head += n + "\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    b.insert(b.end(), static_cast<size_t>(columns) * rows * 2, 0); // tile words
    b.insert(b.end(), static_cast<size_t>(columns) * rows, 0);     // flags
    // Heights belong to corners, so there is one more row and column than there are cells. That
    // extra edge stays at 0, as does any cell beyond the given list, and each value is written low
    // byte first: 4000 becomes A0 0F.
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c) {
            const size_t at = static_cast<size_t>(r) * columns + c;
            const int16_t v = r < rows && c < columns && at < heights.size() ? heights[at] : 0;
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        }
    return b;
}

// A tile bitmap whose texel (x, y) tells its level, x and y apart.
std::vector<uint8_t> TileBmp(int32_t side, int32_t seed) {
    return PatternBmp(side, side, [=](int32_t x, int32_t y) { return (seed + x + 3 * y) & 0xff; });
}

class TerrainTilesTest : public InTempFolder {
protected:
    // The grid name has two dots on purpose: the packs must be named from the part before the
    // first one, giving dunes_01.pak and not dunes.v2_01.pak.
    void SetUp() override {
        InTempFolder::SetUp();
        std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "dunes.v2.grd");
        gUseTilePacks = 1;
        gWriteTilePacks = 0;
        gLightingOn = 1;
        gTexts.clear();
        plat::SetDebugOutputSink(KeepText);
        std::filesystem::create_directories("media/packs");
    }
    // The sink is removed before the terrain is freed, and the switches go back to the values
    // SetUp uses so that no later test inherits them.
    void TearDown() override {
        plat::SetDebugOutputSink(nullptr);
        FreeTerrainInit();
        FreeAllBitmaps();
        gUseTilePacks = 1;
        gWriteTilePacks = 0;
        gLightingOn = 1;
        InTempFolder::TearDown();
    }
    // TerrainInit reads from an open file at its current position and does not close it, so the
    // file is closed here whatever the result.
    int32_t Load(const std::vector<uint8_t>& bytes) {
        WriteFile("section.grd", bytes);
        FILE* f = std::fopen("section.grd", "rb");
        const int32_t result = TerrainInit(f);
        std::fclose(f);
        return result;
    }
    // Tile "a" at all three levels, "b" at level 1 only.
    void WriteBitmaps() {
        WriteFile("tiles1/a.bmp", TileBmp(32, 1));
        WriteFile("tiles2/a.bmp", TileBmp(16, 2));
        WriteFile("tiles3/a.bmp", TileBmp(8, 3));
        WriteFile("tiles1/b.bmp", TileBmp(32, 4));
    }
    // Returns a copy, so that the tiles of one load can still be compared after the next load has
    // replaced the tables.
    static std::vector<uint8_t> Texels(const TextureImage& image) {
        const auto* p = static_cast<const uint8_t*>(image.pixels);
        return std::vector<uint8_t>(p, p + image.width * image.height);
    }
    static std::vector<std::vector<uint8_t>> AllTiles() {
        std::vector<std::vector<uint8_t>> all;
        for (const TextureImage* table : {gTerrainTiles, gTerrainTiles2, gTerrainTiles3})
            for (int32_t i = 0; i < gTerrainTileCount; ++i) all.push_back(Texels(table[i]));
        return all;
    }
    static bool Said(const std::string& text) {
        for (const std::string& t : gTexts)
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
};

// Tile b exists only at level 1, so its other two sizes have to be derived, and the value 255
// marks them as such. Tile a has a bitmap at each level and keeps the mark 0.
TEST_F(TerrainTilesTest, BitmapsHalveMissingLevelsAndWriteThePacksThatReadBackTheSame) {
    WriteBitmaps();
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1);
    ASSERT_EQ(gTerrainTileCount, 2);
    EXPECT_TRUE(Said("Error loading bitmap tiles2\\b.bmp in function TerrainInit"));
    EXPECT_TRUE(Said("Error loading bitmap tiles3\\b.bmp in function TerrainInit"));
    EXPECT_EQ(gTileDerived2[0], 0);
    EXPECT_EQ(gTileDerived2[1], 255);
    EXPECT_EQ(gTileDerived3[1], 255);
    // The halved tile takes texels (0, 0), (2, 0) ... of the mirrored level-1 tile.
    const auto* one = static_cast<const uint8_t*>(gTerrainTiles[1].pixels);
    const auto* two = static_cast<const uint8_t*>(gTerrainTiles2[1].pixels);
    const auto* three = static_cast<const uint8_t*>(gTerrainTiles3[1].pixels);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(two[16 * y + x], one[32 * 2 * y + 2 * x]);
    // Level 3 is halved from level 2 in the same way: texel (5, 3) comes from (10, 6).
    EXPECT_EQ(three[8 * 3 + 5], two[16 * 6 + 10]);
    EXPECT_EQ(TerrainCellAt(2, 2).digAllowance, 255);

    // No level-1 pack was there, so all three were written; the next load reads them.
    const auto fromBitmaps = AllTiles();
    const int32_t sides[3] = {32, 16, 8};
    for (int32_t level = 1; level <= 3; ++level) {
        char path[300];
        TilePackPath(path, sizeof path, level);
        EXPECT_EQ(std::string(path), "media\\packs\\dunes_0" + std::to_string(level) + ".pak");
        const auto pack = ReadFile("media/packs/dunes_0" + std::to_string(level) + ".pak");
        const int32_t side = sides[level - 1];
        // A pack is a four-byte head with the two sides, then the texels of each tile: two tiles
        // make 2052, 516 and 132 bytes for the three levels.
        ASSERT_EQ(pack.size(), 4u + 2u * side * side) << level;
        EXPECT_EQ(pack[0], side);
        EXPECT_EQ(pack[2], side);
    }
    EXPECT_FALSE(std::filesystem::exists("media/packs/dunes_01.pak.tmp"));
    // With the bitmaps gone, equal tiles and no messages can only come from the packs.
    std::filesystem::remove_all("tiles1");
    std::filesystem::remove_all("tiles2");
    std::filesystem::remove_all("tiles3");
    gTexts.clear();
    // The first load left the switches at "do not read, write", so they are set back by hand to
    // stand for a new process.
    gUseTilePacks = 1; // the next run
    gWriteTilePacks = 0;
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1);
    EXPECT_TRUE(gTexts.empty());
    EXPECT_EQ(AllTiles(), fromBitmaps);
}

// Once a load has found no pack, reading is off and writing is on for the rest of the run.
// Otherwise the second mission would take the first one's tiles from packs that have the same
// names.
TEST_F(TerrainTilesTest, ARunThatFoundNoPackLoadsBitmapsAndWritesPacksForEveryLaterMission) {
    WriteBitmaps();
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1);
    EXPECT_EQ(gUseTilePacks, 0);
    EXPECT_EQ(gWriteTilePacks, 1);

    // The second mission of the run neither reads the packs the first one wrote nor keeps them: it
    // loads its own bitmaps and writes its own packs.
    FreeTerrainInit();
    WriteFile("tiles1/c.bmp", TileBmp(32, 9));
    gTexts.clear();
    ASSERT_EQ(Load(Section(4, 4, {"c.bmp"})), 1);
    EXPECT_TRUE(Said("Error loading bitmap tiles2\\c.bmp"));
    // One tile now makes 4 + 32 x 32 bytes at level 1 and 4 + 8 x 8 at level 3, so the two-tile
    // packs were replaced and not added to.
    EXPECT_EQ(ReadFile("media/packs/dunes_01.pak").size(), 4u + 1024u);
    EXPECT_EQ(ReadFile("media/packs/dunes_03.pak").size(), 4u + 64u);
}

TEST_F(TerrainTilesTest, PackSwitchesChooseWhatIsReadAndWritten) {
    WriteBitmaps();
    gUseTilePacks = 0; // -dontusebinary
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1);
    EXPECT_FALSE(std::filesystem::exists("media/packs/dunes_01.pak"));

    gWriteTilePacks = 1; // -generatebinary
    WriteFile("media/packs/dunes_01.pak", {32, 0, 32, 0});
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1);
    EXPECT_EQ(ReadFile("media/packs/dunes_01.pak").size(), 4u + 2u * 1024u) << "rewritten";
}

TEST_F(TerrainTilesTest, PacksOfTheWrongSizeOrShortAreIgnored) {
    WriteBitmaps();
    struct Case {
        const char* name;
        std::vector<uint8_t> pack;
    };
    // Two tiles of 32 x 32 need 2048 texel bytes, and this pack has 2047.
    std::vector<uint8_t> shortPack = {32, 0, 32, 0};
    shortPack.resize(4 + 2 * 1024 - 1, 7);
    // The length is exactly right for two level-1 tiles and only the sides in the head are wrong,
    // so a check of the file size alone would accept it.
    std::vector<uint8_t> sixteen = {16, 0, 16, 0};
    sixteen.resize(4 + 2 * 1024, 7);
    const Case cases[] = {
        {"bare header", {32, 0, 32, 0}}, {"16 x 16 at level 1", sixteen}, {"one byte short", shortPack}};
    for (const Case& c : cases) {
        WriteFile("media/packs/dunes_01.pak", c.pack);
        gTexts.clear();
        // Each rejected pack switches reading off for the run, so without this the next case's
        // pack would not even be opened.
        gUseTilePacks = 1; // each case a run of its own
        gWriteTilePacks = 0;
        ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "b.bmp"})), 1) << c.name;
        EXPECT_TRUE(Said("ignored")) << c.name;
        // The bitmaps' tiles, and the pack written anew from them.
        EXPECT_EQ(Texels(gTerrainTiles2[0]).size(), 256u);
        EXPECT_EQ(ReadFile("media/packs/dunes_01.pak").size(), 4u + 2u * 1024u) << c.name;
    }
}

// A bitmap of the wrong size counts as missing. At level 1 that leaves 32 x 32 texels of colour 0,
// and at level 2 the tile is derived from them; the correct 8 x 8 bitmap at level 3 is still used.
// The second name has no bitmap at all and ends the same way, and the load succeeds throughout.
TEST_F(TerrainTilesTest, BitmapsOfTheWrongSizeAreRefused) {
    gUseTilePacks = 0;
    WriteFile("tiles1/a.bmp", TileBmp(16, 1)); // level 1 must be 32 x 32
    WriteFile("tiles2/a.bmp", TileBmp(8, 2));
    WriteFile("tiles3/a.bmp", TileBmp(8, 3));
    ASSERT_EQ(Load(Section(4, 4, {"a.bmp", "../a.bmp"})), 1);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(gTerrainTiles[i].width, 32);
        EXPECT_EQ(Texels(gTerrainTiles[i]), std::vector<uint8_t>(1024, 0)) << "a tile of colour 0";
        EXPECT_EQ(gTileDerived2[i], 255);
    }
    EXPECT_EQ(gTileDerived3[0], 0);
    EXPECT_TRUE(Said("Error loading bitmap tiles1\\a.bmp"));
}

TEST_F(TerrainTilesTest, AShortSectionFailsTheLoad) {
    auto bytes = Section(4, 4, {"a.bmp"});
    // Three bytes cut off the end leave the heights one and a half values short, which must fail
    // the load and not fill in zeros.
    bytes.resize(bytes.size() - 3);
    EXPECT_EQ(Load(bytes), 0);
    EXPECT_EQ(Load(Section(0, 4, {"a.bmp"})), 0);
    EXPECT_EQ(LoadMissionTerrain(nullptr), 0);
}

// The result is the mean over the cell and its eight neighbours, truncated: one hidden cell gives
// 110 / 9 = 12 and nine give 110. The map is 256 cells wide, and (12, 11) sees only columns 11 to
// 13, so the mark at column 10 does not count.
TEST(ShadowMap, BlurCountsTheHiddenNeighbours) {
    std::vector<uint8_t> map(kShadowMapBytes, 0);
    map[10 * 256 + 10] = kShadowLight;
    EXPECT_EQ(BlurShadowMap(map.data(), 11, 11), 12);
    EXPECT_EQ(BlurShadowMap(map.data(), 12, 11), 0);
    for (int32_t r = 9; r <= 11; ++r)
        for (int32_t c = 9; c <= 11; ++c) map[r * 256 + c] = kShadowLight;
    EXPECT_EQ(BlurShadowMap(map.data(), 10, 10), 110);
    // The edges wrap.
    map.assign(kShadowMapBytes, 0);
    map[255 * 256 + 255] = kShadowLight;
    EXPECT_EQ(BlurShadowMap(map.data(), 0, 0), 12);
}

TEST_F(TerrainTilesTest, AHillShadowsTheGroundBehindItAndLightingOffKeepsOnlyShadows) {
    // A wall along column 4 at rows 5..: the light comes from -x, +z, so the ground at x > 4 just
    // beyond it lies in shadow.
    std::vector<int16_t> heights(16 * 16, 0);
    for (int32_t r = 0; r < 16; ++r) heights[r * 16 + 4] = 4000;
    gUseTilePacks = 0;
    ASSERT_EQ(Load(Section(16, 16, {"a.bmp"}, heights)), 1);
    // The vector points towards the light, so the walk from (6, 4) goes to lower x and meets the
    // wall at column 4. From (2, 4) the same walk leads away from the wall and finds nothing.
    EXPECT_EQ(CastTerrainShadow(6, 4, std::vector<float>{-0.57735f, 0.57735f, 0.57735f}.data()),
              kShadowLight);
    EXPECT_EQ(CastTerrainShadow(2, 4, std::vector<float>{-0.57735f, 0.57735f, 0.57735f}.data()), 0);
    const uint8_t shadowed = TerrainCellAt(6, 4).light;
    // The lower bound, 110 x 6 / 9 = 73, asks for at least six hidden cells among the nine that
    // are blurred, since the edge of the shadow may cross the neighbourhood.
    EXPECT_GE(shadowed, 110 * 6 / 9);
    EXPECT_LE(TerrainCellAt(12, 4).light, 110);

    // With lighting off the slope adds nothing, so a cell whose whole neighbourhood is hidden has
    // exactly 110, the full shadow value.
    gLightingOn = 0;
    ASSERT_EQ(Load(Section(16, 16, {"a.bmp"}, heights)), 1);
    EXPECT_EQ(TerrainCellAt(6, 8).light, 110);
    EXPECT_EQ(TerrainCellAt(6, 8).objectLight, 110);
    EXPECT_EQ(TerrainCellAt(12, 8).light, 0) << "open flat ground: no shadow and no slope shade";
}

} // namespace
