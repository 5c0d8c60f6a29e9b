/*
 * Checks the terrain loader by writing small grid sections and tile packs to disk, loading them
 * and reading back the global terrain state. Section builds the section's bytes, Pack builds the
 * tile pack's, and Load passes a section through a real file to LoadTerrain, which returns 1 on
 * success and 0 on a bad section. A pack has to be in place before Load, because the loader looks
 * for it by a name taken from gGridFileName. The grid, tiles, texels and lighting switch are
 * globals, so the fixture sets them up and releases them around its tests. The last test loads a
 * generated world instead and is skipped where there is none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/TestSupport.h"
#include "mission/GridFile.h"
#include "platform/process/DebugOutput.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/WorldSize.h"

namespace {

// A terrain section as a grid file holds it.
struct Section {
    // The defaults fit together: 4 x 4 cells need 16 entries in the three vectors below. A test
    // that changes columns or rows has to resize them itself, as the lighting test does with 64.
    int32_t columns = 4, rows = 4;
    std::vector<std::string> names{"grass.bmp", "rock.bmp"};
    std::vector<uint16_t> tiles;
    std::vector<uint8_t> flags;
    std::vector<int16_t> heights; // rows x columns

    Section() {
        tiles.assign(16, 1);
        flags.assign(16, 0);
        heights.assign(16, 0);
    }
    // Lays the section out in file order: a text line with columns, rows and tile count ("4 4 2"),
    // one text line per tile name, then binary tile words, flags and heights, low byte first, and
    // a zero tail. Nothing is checked here, so malformed sections can be built too.
    std::vector<uint8_t> Bytes() const {
        std::string head =
            std::to_string(columns) + " " + std::to_string(rows) + " " + std::to_string(names.size()) + "\n";
        for (const std::string& n : names) head += n + " a tile\n";
        std::vector<uint8_t> b(head.begin(), head.end());
        for (uint16_t t : tiles) {
            b.push_back(static_cast<uint8_t>(t));
            b.push_back(static_cast<uint8_t>(t >> 8));
        }
        b.insert(b.end(), flags.begin(), flags.end());
        // The file holds one more row and column of heights than there are cells, so 4 x 4 cells
        // give 5 x 5 values.
        for (int32_t r = 0; r <= rows; ++r)
            for (int32_t c = 0; c <= columns; ++c) {
                const size_t at = static_cast<size_t>(r) * columns + c;
                // The extra row and column hold 9999, a value that would show up in the height
                // maximum if the loader took it in. Cells past the end of the vector get 0, which
                // lets a test raise rows to 257 without supplying heights.
                const int16_t v = (r < rows && c < columns) ? (at < heights.size() ? heights[at] : 0) : 9999;
                b.push_back(static_cast<uint8_t>(v));
                b.push_back(static_cast<uint8_t>(v >> 8));
            }
        b.insert(b.end(), static_cast<size_t>(rows) * (columns + 1), 0);
        return b;
    }
};

class TerrainLoad : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_EQ(InitTextureManager(), 1);
        // The name has two dots on purpose: the tests' pack is level_01.pak, so the pack's name
        // keeps only what stands before the first dot.
        std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "level.two.grd");
        gLightingOn = 1;
    }
    void TearDown() override {
        FreeTerrain();
        FreeTextureManager();
        // One test switches lighting off, and the global would otherwise carry that into later
        // tests.
        gLightingOn = 1;
        InTempFolder::TearDown();
    }
    // Can be called repeatedly within a test with no FreeTerrain between; several tests load a
    // second section over the first.
    int32_t Load(const std::vector<uint8_t>& bytes) {
        WriteFile("section.grd", bytes);
        FILE* f = std::fopen("section.grd", "rb");
        const int32_t result = LoadTerrain(f);
        std::fclose(f);
        return result;
    }
    // A pack is two 16-bit sizes, low byte first, then 1024 texels per tile, whatever sizes a and
    // b claim. Texel values give away their place: tile t counts from t * 32 to t * 32 + 31 along
    // each row, so tile 1 runs from 32 to 63.
    static std::vector<uint8_t> Pack(int16_t a, int16_t b, int32_t tiles) {
        std::vector<uint8_t> p{static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(b),
                               static_cast<uint8_t>(b >> 8)};
        for (int32_t t = 0; t < tiles; ++t)
            for (int32_t i = 0; i < 1024; ++i) p.push_back(static_cast<uint8_t>(t * 32 + i % 32));
        return p;
    }
};

TEST_F(TerrainLoad, ReadsCellsTilesFromThePackAndOneBlockMaximum) {
    Section s;
    s.flags = {0x10, 0x40, 0x01, 0x02, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.heights[0] = 1000;
    s.heights[1] = -1000;
    s.heights[2] = 3;
    s.heights[15] = 2000;
    s.tiles[1] = 0x4001; // tile 1 a quarter turn
    s.tiles[2] = 7;      // no such tile
    s.tiles[3] = 0xC009; // no such tile, three quarter turns
    // Kept whole by the loader, although its low bits are far past the two tiles; other words with
    // a bad tile number fall back to tile 0 and keep their turn bits, as 0xC009 becomes 0xC000.
    s.tiles[4] = 0xffff;
    WriteFile("grids/packs/level_01.pak", Pack(32, 32, 2));
    ASSERT_EQ(Load(s.Bytes()), 1);

    EXPECT_EQ(gTerrainCols, 4);
    EXPECT_EQ(gTerrainRows, 4);
    // The cells with 0x10, 0x40 and 0x01 gain 0x20 on loading; 0x02 and 0x04 come back as written.
    const uint8_t flags[5] = {0x30, 0x60, 0x21, 0x02, 0x04};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(TerrainCellAt(i % 4, i / 4).flags, flags[i]) << i;
    // File heights are scaled by 0.512 and lose their fraction: 1000 gives 512, and 3 gives 1.536,
    // stored as 1.
    EXPECT_EQ(TerrainCellAt(0, 0).height, 512);
    EXPECT_EQ(TerrainCellAt(1, 0).height, -512);
    EXPECT_EQ(TerrainCellAt(2, 0).height, 1);
    EXPECT_EQ(TerrainCellAt(3, 3).height, 1024);
    EXPECT_EQ(TerrainCellAt(4, 0).height, 0); // outside the section: the fresh grid
    EXPECT_EQ(gTerrainMinHeight, -512);
    // From 2000 * 0.512. Had the 9999 border counted, the maximum would be 5119.
    EXPECT_EQ(gTerrainMaxHeight, 1024);
    EXPECT_EQ(TerrainCellAt(1, 0).tile, 0x4001);
    EXPECT_EQ(TerrainCellAt(2, 0).tile, 0);
    EXPECT_EQ(TerrainCellAt(3, 0).tile, 0xC000);
    EXPECT_EQ(TerrainCellAt(0, 1).tile, 0xffff);
    // One block over the 5 x 5 corners: the fifth row and column are rows and column 4 of the grid.
    EXPECT_EQ(gTerrainBlockMax[0], 1024);
    // This block lies outside the section and holds -1, not the 0 of the fresh grid's heights.
    EXPECT_EQ(gTerrainBlockMax[1], -1);

    // The tiles point into the pack's texels, each row mirrored back.
    ASSERT_EQ(gTerrainTileCount, 2);
    EXPECT_EQ(gTerrainTiles[1].width, 32);
    const auto* record = static_cast<const TextureRecord*>(gTerrainTiles[1].pixels);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->info.data, gTilePackTexels + 1024);
    // Tile 1's rows were written as 32 to 63, so after mirroring the first texel is 63 and the
    // last of the row is 32.
    EXPECT_EQ(gTilePackTexels[1024], 32 + 31);
    EXPECT_EQ(gTilePackTexels[1024 + 31], 32);
}

TEST_F(TerrainLoad, LightFollowsTheSlopeAndIsOffWithoutLighting) {
    Section s;
    s.columns = s.rows = 8;
    s.tiles.assign(64, 0);
    s.flags.assign(64, 0);
    s.heights.assign(64, 0);
    ASSERT_EQ(Load(s.Bytes()), 1);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            const TerrainCell& cell = TerrainCellAt(c, r);
            // The dither spreads light around the flat value, hence the tolerance; objectLight
            // carries no dither and must match exactly.
            EXPECT_NEAR(cell.light, 102, 20) << c << "," << r;
            EXPECT_EQ(cell.objectLight, 102);
            EXPECT_EQ(cell.digAllowance, 255);
        }
    // Loading again lights it the same: the dither restarts.
    const uint8_t first = TerrainCellAt(3, 3).light;
    ASSERT_EQ(Load(s.Bytes()), 1);
    EXPECT_EQ(TerrainCellAt(3, 3).light, first);
    // Ground facing the sun is brighter than ground facing away.
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) s.heights[r * 8 + c] = static_cast<int16_t>(r < 4 ? -400 * r : 0);
    ASSERT_EQ(Load(s.Bytes()), 1);
    // Rows 0 to 3 fall by 400 each, so row 1 slopes down towards +z. The sun vector has a positive
    // z, which makes this cell brighter than the 102 of flat ground.
    EXPECT_GT(TerrainCellAt(2, 1).objectLight, 102);

    gLightingOn = 0;
    ASSERT_EQ(Load(s.Bytes()), 1);
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(TerrainCellAt(i % 8, i / 8).light, 0);
}

TEST(TerrainSun, IsTheSlantedVectorScaledToUnitLength) {
    // (-0.6667, 1, 1.222) has the squared length 2.937773; its root is 1.7139933.
    const float scale = 1.0f / std::sqrt(2.937773f);
    EXPECT_FLOAT_EQ(scale, 1.0f / 1.7139933f);
    const float written[3] = {-0.6667f, 1.0f, 1.222f};
    for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(kTerrainSun[i], written[i] * scale) << i;
    const float length =
        kTerrainSun[0] * kTerrainSun[0] + kTerrainSun[1] * kTerrainSun[1] + kTerrainSun[2] * kTerrainSun[2];
    // The sum is the squared length; no root is needed, since 1 is its own square.
    EXPECT_NEAR(length, 1.0f, 1e-6f);
}

TEST_F(TerrainLoad, APackTileWithoutARecordHasNoTextureAndStaysMirrored) {
    // Uses up every texture record before the load, so that the pack's tiles can get none.
    while (NewTextureRecord()) {
    }
    WriteFile("grids/packs/level_01.pak", Pack(32, 32, 2));
    ASSERT_EQ(Load(Section().Bytes()), 1);
    EXPECT_EQ(gTerrainTiles[0].width, 0);
    EXPECT_EQ(gTerrainTiles[0].pixels, nullptr);
    // Texels still run 0 to 31 as in the file: a row is turned round only for a tile that got its
    // record. The load as a whole succeeds all the same.
    EXPECT_EQ(gTilePackTexels[0], 0);
    EXPECT_EQ(gTilePackTexels[31], 31);
}

TEST_F(TerrainLoad, MissingOrBadPackTakesTheTileBitmaps) {
    PackWriter pack;
    pack.Add("tiles1\\grass.bmp", MakeBmp8(32, 32, 3));
    UsePack(pack);
    Section s;
    s.names = {"grass.bmp", "..\\secret.bmp", "nothere.bmp"};
    // Static, so that the lambdas below can use it without a capture.
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    // The body still holds three full 1024-texel tiles, so only the sizes in the header can cause
    // the refusal.
    WriteFile("grids/packs/level_01.pak", Pack(16, 16, 3)); // not 32 x 32: ignored
    ASSERT_EQ(Load(s.Bytes()), 1);
    EXPECT_EQ(gTilePackTexels, nullptr);
    auto warned = [](const char* warning) {
        for (const std::string& text : said)
            if (text.rfind(warning, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(warned("Tile pack grids\\packs\\level_01.pak does not start with the tiles' size 32 x 32"));
    ASSERT_EQ(gTerrainTileCount, 3);
    EXPECT_EQ(gTerrainTiles[0].width, 32);
    EXPECT_NE(gTerrainTiles[0].pixels, nullptr);
    // A name that climbs out of the folder and a name with no bitmap both leave the tile without
    // pixels, yet the load returns 1.
    EXPECT_EQ(gTerrainTiles[1].pixels, nullptr);
    EXPECT_EQ(gTerrainTiles[2].pixels, nullptr);
    // A pack too short for its tiles is ignored as well.
    auto shortPack = Pack(32, 32, 3);
    // One byte under the 4 + 3 * 1024 = 3076 needed, the closest a pack can come to being long
    // enough.
    shortPack.resize(shortPack.size() - 1);
    WriteFile("grids/packs/level_01.pak", shortPack);
    said.clear();
    ASSERT_EQ(Load(s.Bytes()), 1);
    EXPECT_EQ(gTilePackTexels, nullptr);
    EXPECT_TRUE(warned("Tile pack grids\\packs\\level_01.pak holds fewer than the grid's 3 tiles"));
    plat::SetDebugOutputSink(nullptr);
}

TEST_F(TerrainLoad, MalformedSectionsFail) {
    struct Case {
        const char* what;
        int32_t columns, rows;
        size_t names;
        // Bytes taken off the end on top of the zero tail. For 4 x 4 cells the tail is 20 bytes
        // and the heights are 50, so a cut of 30 leaves 20 bytes of heights.
        size_t cut;
    };
    const Case cases[] = {
        {"no columns", 0, 4, 2, 0},
        {"too many rows", 4, 257, 2, 0},
        {"no tiles", 4, 4, 0, 0},
        {"cut in the heights", 4, 4, 2, 30},
        {"cut in the tile words", 4, 4, 2, 100},
    };
    for (const Case& c : cases) {
        Section s;
        s.columns = c.columns;
        s.rows = c.rows;
        s.names.resize(c.names);
        auto bytes = s.Bytes();
        // The minimum keeps the unsigned subtraction from wrapping when the cut is longer than the
        // section.
        bytes.resize(bytes.size() -
                     std::min(bytes.size(), c.cut + static_cast<size_t>(s.rows) * (s.columns + 1)));
        EXPECT_EQ(Load(bytes), 0) << c.what;
    }
    EXPECT_EQ(Load(Bytes("garbage\n")), 0);
    EXPECT_EQ(Load({}), 0);
}

TEST(TerrainTiles, MirrorReversesEachRow) {
    uint8_t t[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    MirrorTileRows(t, 3);
    // With an odd width the middle texels 2, 5 and 8 stay where they are.
    const uint8_t want[9] = {3, 2, 1, 6, 5, 4, 9, 8, 7};
    EXPECT_EQ(std::memcmp(t, want, 9), 0);
}

} // namespace

namespace {

// The sample world's terrain as the data generator writes it, read by the game's loader.
TEST(SampleTerrain, HasHillsAWateredValleyAndFlatGroundForTheBase) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.grd"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::filesystem::path keep = std::filesystem::current_path();
    // The files are opened by relative paths, so the fixtures folder has to be the current one
    // until the load is done.
    std::filesystem::current_path(folder);
    ASSERT_EQ(InitTextureManager(), 1);
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
    gLightingOn = 1;
    // The section of the grid file, at the header's terrain offset.
    FILE* f = std::fopen("grids/sahara.grd", "rb");
    ASSERT_NE(f, nullptr);
    float version = 0;
    int32_t terrain = 0, slots = 0;
    // The header gives the terrain offset from the start of the file; LoadTerrain then reads from
    // wherever the file stands, so the seek must come first.
    ASSERT_EQ(ReadSlkHeader(f, &version, &terrain, &slots), 1);
    ASSERT_EQ(std::fseek(f, terrain, SEEK_SET), 0);
    EXPECT_EQ(LoadTerrain(f), 1);
    std::fclose(f);
    std::filesystem::current_path(keep);

    EXPECT_EQ(gTerrainCols, kTerrainSize);
    EXPECT_EQ(gTerrainRows, kTerrainSize);
    EXPECT_NE(gTilePackTexels, nullptr);
    for (int32_t t = 0; t < gTerrainTileCount; ++t) EXPECT_NE(gTerrainTiles[t].pixels, nullptr) << t;
    int32_t water = 0, rock = 0;
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) {
        water += (gTerrainCells[i].flags & kTerrainLiquidA) ? 1 : 0;
        rock += (gTerrainCells[i].flags & kTerrainBlocked) ? 1 : 0;
    }
    EXPECT_GT(water, 1000);
    EXPECT_GT(rock, 0);
    EXPECT_LT(gTerrainMinHeight, 0);
    EXPECT_GT(gTerrainMaxHeight, 1000);
    // The base: a flat square, lit as flat ground.
    for (int32_t d = -8; d <= 8; ++d)
        EXPECT_EQ(TerrainCellAt(64 + d, 64 - d).height, TerrainCellAt(64, 64).height);
    // The same value that the flat 8 x 8 section gets in the lighting test.
    EXPECT_EQ(TerrainCellAt(64, 64).objectLight, 102);
    // This test has no fixture class, so it releases the globals itself, in the same order as
    // TerrainLoad's TearDown.
    FreeTerrain();
    FreeTextureManager();
}

} // namespace
