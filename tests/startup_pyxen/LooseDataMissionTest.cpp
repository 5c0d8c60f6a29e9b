// The sample level in the earlier build, from the loose files beside it, its ground drawn by the
// software terrain. A timeline drives the Wraith off its start slot, turns it off the diagonal it
// starts on (the ground is then walked by columns), fires a missile over the ground, looks down and
// fires one into the ground before it. Three views (the first, one walked by columns with the missile
// over the ground, the crater's mark) are kept as 8-bit pictures (golden/; HALVOREN_UPDATE_GOLDEN=1
// writes them anew, to be looked at before they are kept). The first run reads the tile bitmaps and
// writes the tile packs; a second, without the bitmaps, reads the packs; a third with
// "-dontusebinary" reads the bitmaps and writes nothing: all three draw the same views and keep the
// same checksums, and a run that draws no frame keeps them too.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CopyGameData.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/GameHeap.h"
#include "render/SoftFrameBuffer.h"
#include "render/TerrainRenderBuffers.h"
#include "render/ViewMatrix.h"
#include "startup/SampleLevelRun.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

// From the first mission frame: forward, a turn left (off the diagonal: yaw 256 -> about 436), a
// missile ahead, stop, look down, a missile into the ground before the Wraith.
constexpr const char* kDrive = "key-down:UP@300,key-down:RCNTRL@800,key-up:RCNTRL@1100,key-down:LCNTRL@1200,"
                               "key-up:LCNTRL@1300,key-up:UP@1400,key-down:Z@1500,key-up:Z@2000,"
                               "key-down:LCNTRL@2100,key-up:LCNTRL@2300";
constexpr uint32_t kMissionMs = 13000; // about 400 ticks: checksums at 128, 256 and 384
constexpr int32_t kColumnsTick = 50;   // the first missile over the ground
constexpr int32_t kCraterTick = 130;   // the second one's mark before the Wraith
constexpr int32_t kWidth = kFrameBufferWidth, kHeight = kFrameBufferHeight;
constexpr int32_t kTileSides[] = {32, 16, 8};

uint64_t Fnv(const uint8_t* bytes, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// A kept view: its rows top first, the palette it was shown with and the walk's axis.
struct View {
    std::vector<uint8_t> pixels;
    plat::PaletteEntry palette[256];
    int32_t axis = -1;
};

// What the views of a run showed: each drawn view's tick and hash, and the kept ones.
struct Views {
    std::vector<std::pair<int32_t, uint64_t>> hashes;
    std::map<std::string, View> kept;
};
Views* gViews = nullptr;

void SeeView(const uint8_t* frame, int32_t pitch) {
    if (!gViews) return;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < kHeight; ++y) h = Fnv(frame + static_cast<int64_t>(y) * pitch, kWidth, h);
    const char* name = gViews->hashes.empty()         ? "start"
                       : gCurrentTick == kColumnsTick ? "columns"
                       : gCurrentTick == kCraterTick  ? "crater"
                                                      : nullptr;
    gViews->hashes.emplace_back(gCurrentTick, h);
    if (!name) return;
    View& v = gViews->kept[name];
    v.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        std::copy_n(frame + static_cast<int64_t>(y) * pitch, kWidth,
                    &v.pixels[static_cast<size_t>(y) * kWidth]);
    gPrimarySurface->GetPalette()->Get(0, 256, v.palette);
    v.axis = gViewAxisFlag;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// The view against its kept picture.
void ExpectGolden(const std::string& name, const View& view) {
    const fs::path path = fs::path(HALVOREN_TEST_FOLDER) / "golden" / ("sahara-" + name + ".bmp");
    std::vector<uint8_t> rows(view.pixels.size());
    for (int32_t y = 0; y < kHeight; ++y)
        std::copy_n(&view.pixels[static_cast<size_t>(y) * kWidth], kWidth,
                    &rows[static_cast<size_t>(kHeight - 1 - y) * kWidth]);
    if (std::getenv("HALVOREN_UPDATE_GOLDEN")) {
        const std::vector<uint8_t> bmp = EncodeBmp8(kWidth, kHeight, rows.data(), view.palette);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
    }
    const std::vector<uint8_t> kept = ReadBytes(path);
    ASSERT_FALSE(kept.empty()) << "no kept picture " << path << " (HALVOREN_UPDATE_GOLDEN=1 writes it)";
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ParseBmpImage(kept.data(), static_cast<uint32_t>(kept.size()), &w, &h, &pixels), 1);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    int32_t differing = 0;
    for (size_t i = 0; i < rows.size(); ++i) differing += pixels[i] != rows[i];
    GameFree(pixels);
    EXPECT_EQ(differing, 0) << name;
}

// A copy of the sample game folder of the test's own: the runs write their packs and logs there.
struct GameCopy {
    fs::path folder, fixtures;
    GameCopy() {
        const char* from = std::getenv("HALVOREN_FIXTURES");
        if (!from || !fs::exists(fs::path(from) / "grids" / "sahara.lfl") ||
            !fs::exists(fs::path(from) / "tiles1"))
            return;
        fixtures = from;
        folder = fs::temp_directory_path() / ("loose_sahara_" + std::to_string(getpid()));
        fs::remove_all(folder);
        CopyGameData(fixtures, folder);
    }
    ~GameCopy() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    fs::path Pack(int32_t level) const {
        return folder / "media" / "packs" / ("sahara_0" + std::to_string(level) + ".pak");
    }
};

struct LooseSahara : SampleLevelRun {
    Views views;

    // One run in the copy: every frame drawn (or none), the views seen and the checksums taken.
    int32_t Play(const GameCopy& game, std::vector<std::string> args, bool drawn = true) {
        TearDown();
        SetUp();
        StartWith(game.folder.string());
        h->m_idleStepMs = 32; // a frame a tick
        h->m_drawEvery = drawn ? 1 : 0;
        sums.clear();
        scripted = false;
        views = Views{};
        gViews = &views;
        gViewDrawnHook = SeeView;
        SampleLevelRun::Play play;
        play.keys = kDrive;
        play.mostMs = kMissionMs;
        const int32_t code = RunMission(play, std::move(args));
        gViewDrawnHook = nullptr;
        gViews = nullptr;
        CloseErrorLog();
        EXPECT_TRUE(scripted) << "the mission never started";
        return code;
    }
};

TEST_F(LooseSahara, DrawsItsGroundAlikeFromBitmapsAndPacksAndKeepsTheChecksumsDrawnOrNot) {
    const GameCopy game;
    if (game.folder.empty()) GTEST_SKIP() << "no sample data with tile bitmaps (datagen --profile fixtures)";
    fs::remove_all(game.folder / "media" / "packs");

    // From the bitmaps; the packs are written for the next run (their folder made).
    ASSERT_EQ(Play(game, {"sahara.lfl"}), 0);
    const Views first = views;
    const std::vector<int32_t> checksums = sums;
    ASSERT_EQ(checksums.size(), 3u);
    ASSERT_GT(first.hashes.size(), 380u) << "a view a tick";
    for (const char* name : {"start", "columns", "crater"}) {
        ASSERT_TRUE(first.kept.count(name)) << name;
        ExpectGolden(name, first.kept.at(name));
    }
    EXPECT_EQ(first.kept.at("start").axis, 1) << "rows on the start's diagonal";
    EXPECT_EQ(first.kept.at("columns").axis, 0);
    uintmax_t tiles = 0;
    for (int32_t level = 1; level <= 3; ++level) {
        const std::vector<uint8_t> pack = ReadBytes(game.Pack(level));
        const uint32_t side = static_cast<uint32_t>(kTileSides[level - 1]);
        ASSERT_GT(pack.size(), 4u) << level;
        EXPECT_EQ(pack[0], side);
        EXPECT_EQ(pack[2], side);
        EXPECT_EQ((pack.size() - 4) % (side * side), 0u) << level;
        if (level == 1) tiles = (pack.size() - 4) / (side * side);
        EXPECT_EQ((pack.size() - 4) / (side * side), tiles) << level;
    }
    EXPECT_GT(tiles, 1u);

    // The packs alone: no tile bitmap is there.
    for (const char* folder : {"tiles1", "tiles2", "tiles3"}) fs::remove_all(game.folder / folder);
    EXPECT_EQ(Play(game, {"sahara.lfl"}), 0);
    EXPECT_EQ(views.hashes, first.hashes) << "from the packs";
    EXPECT_EQ(sums, checksums);

    // The bitmaps again, the packs neither read nor written.
    for (const char* folder : {"tiles1", "tiles2", "tiles3"})
        fs::copy(game.fixtures / folder, game.folder / folder, fs::copy_options::recursive);
    for (int32_t level = 1; level <= 3; ++level) fs::remove(game.Pack(level));
    EXPECT_EQ(Play(game, {"-dontusebinary", "sahara.lfl"}), 0);
    EXPECT_EQ(views.hashes, first.hashes) << "-dontusebinary";
    EXPECT_EQ(sums, checksums);
    for (int32_t level = 1; level <= 3; ++level) EXPECT_FALSE(fs::exists(game.Pack(level))) << level;

    // Drawing nothing (the first frame only, which the keys count from) changes no checksum.
    EXPECT_EQ(Play(game, {"sahara.lfl"}, false), 0);
    EXPECT_LE(views.hashes.size(), 2u);
    EXPECT_EQ(sums, checksums);
}

} // namespace
