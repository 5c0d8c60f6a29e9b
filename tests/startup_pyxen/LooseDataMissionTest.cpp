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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ChildRun.h"
#include "CopyGameData.h"
#include "RecordedTimeline.h"
#include "SampleLevelOnScreen.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/GameHeap.h"
#include "platform/present/Presenter.h"
#include "platform/process/Process.h"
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
    ~GameCopy() { Remove(); }
    void Remove() const {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    fs::path Pack(int32_t level) const {
        return folder / "media" / "packs" / ("sahara_0" + std::to_string(level) + ".pak");
    }
};

// A shown frame's hash over its colours (0xRRGGBB): the window's dump and the headless presenter hash
// alike.
uint64_t ColourHash(const uint32_t* pixels, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t rgb[3] = {static_cast<uint8_t>(pixels[i] >> 16), static_cast<uint8_t>(pixels[i] >> 8),
                                static_cast<uint8_t>(pixels[i])};
        h = Fnv(rgb, 3, h);
    }
    return h;
}

// The headless presenter, telling the hash of every frame shown in the mission.
class RecordingPresenter : public plat::Presenter {
public:
    explicit RecordingPresenter(std::vector<uint64_t>* shown) : m_inner(MakeHeadless()), m_shown(shown) {}
    void Show2D(const plat::Surface8& primary, const plat::Palette8* palette) override {
        m_inner->Show2D(primary, palette);
        if (gGamePhase == kPhaseMission)
            m_shown->push_back(ColourHash(m_inner->LastFrame().data(), m_inner->LastFrame().size()));
    }
    void Show3D(const uint16_t* pixels565, int32_t width, int32_t height, int32_t strideBytes) override {
        m_inner->Show3D(pixels565, width, height, strideBytes);
    }
    const std::vector<uint32_t>& LastFrame() const override { return m_inner->LastFrame(); }
    int32_t FrameWidth() const override { return m_inner->FrameWidth(); }
    int32_t FrameHeight() const override { return m_inner->FrameHeight(); }
    uint32_t PresentCount() const override { return m_inner->PresentCount(); }

private:
    std::unique_ptr<plat::Presenter> m_inner;
    std::vector<uint64_t>* m_shown;
};

struct LooseSahara : SampleLevelRun {
    Views views;
    std::vector<uint64_t> shown; // the mission's frames as shown, when recorded
    uint32_t keysAfterStart = 0; // from the mission's start on the clock to the keys' timeline

    // One run in the copy: every frame drawn (or none), the views seen and the checksums taken.
    int32_t Play(const GameCopy& game, std::vector<std::string> args, bool drawn = true,
                 bool record = false) {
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
        shown.clear();
        if (record) plat::Presenter::Install(std::make_unique<RecordingPresenter>(&shown));
        SampleLevelRun::Play play;
        play.keys = kDrive;
        play.mostMs = kMissionMs;
        play.start = [this] { keysAfterStart = h->m_clock.NowMs() - gMissionStartTime; };
        const int32_t code = RunMission(play, std::move(args));
        if (record) plat::Presenter::Install(nullptr);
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

// Allocators for the ground's storage and mesh buffers that find no room: for every piece, or for the
// pieces of a megabyte or more (the tile cache's texels, not the mesh buffers).
void* NoRoom(uint32_t) {
    return nullptr;
}
void* NoRoomForLargePieces(uint32_t bytes) {
    constexpr uint32_t kLarge = 1u << 20;
    return bytes >= kLarge ? nullptr : GameAlloc(bytes);
}

// The child of the test below: the sample level played with the allocator it is told.
TEST_F(LooseSahara, NoRoomChild) {
    const char* which = std::getenv("HALVOREN_NO_ROOM");
    if (!which) GTEST_SKIP() << "runs only as the second process";
    const GameCopy game;
    if (game.folder.empty()) GTEST_SKIP() << "no sample data";
    SetTerrainAllocator(std::string(which) == "all" ? NoRoom : NoRoomForLargePieces);
    try {
        std::printf("CODE %d\n", Play(game, {"sahara.lfl"}));
    } catch (const plat::ProcessExit& e) {
        // The program's fatal exit, which the tests' platform throws: this process ends with its code.
        game.Remove();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(e.code);
    }
}

// Without room for the ground's mesh buffers the start-up ends with 48, without room for its tile
// cache the mission's start ends with 47, each saying why.
TEST_F(LooseSahara, NoRoomForTheGroundEndsTheProgramWithItsOwnCode) {
    if (GameCopy().folder.empty()) GTEST_SKIP() << "no sample data";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const struct {
        const char* which;
        int code;
        const char* text;
    } cases[] = {{"all", 48, "TerrainTriGeneratorInit() failed"},
                 {"large", 47, "No room for the ground's tile cache"}};
    for (const auto& c : cases) {
        const std::string command = std::string("HALVOREN_NO_ROOM=") + c.which + " " + self +
                                    " --gtest_filter=LooseSahara.NoRoomChild 2>&1";
        FILE* child = popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string output;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
        const int status = pclose(child);
        ASSERT_TRUE(WIFEXITED(status)) << c.which << "\n" << output;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.which << "\n" << output;
        EXPECT_NE(output.find(c.text), std::string::npos) << c.which << "\n" << output;
        EXPECT_EQ(output.find("CODE "), std::string::npos) << "the run went on";
    }
}

// The headless run of the on-screen test below: the frames it shows, and when its keys begin.
TEST_F(LooseSahara, ChildRun) {
    if (!std::getenv("HALVOREN_LOOSE_CHILD")) GTEST_SKIP() << "runs only as the second process";
    const GameCopy game;
    if (game.folder.empty()) GTEST_SKIP() << "no sample data with tile bitmaps";
    const int32_t code = Play(game, {"sahara.lfl"}, true, true);
    std::printf("CODE %d\nKEYS %u\nFRAMES %zu\n", code, keysAfterStart, shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        std::printf("F%zu %llu\n", i, static_cast<unsigned long long>(shown[i]));
}

using LooseSaharaOnScreen = SampleLevelOnScreen;

constexpr onscreen::milliseconds kToTheMission{240000}, kFramesCompared{300000};
constexpr int32_t kFramesToCompare = 160; // past the crater's frame

// The earlier build in a real window (Xvfb), its clock stepped a tick a frame and every frame handed
// to the test, the keys given on the window's clock at the same time after the mission's start as in
// the headless run: each frame it shows from the mission's first on, through the palette, is the
// headless run's. Skipped where Xvfb is missing.
TEST_F(LooseSaharaOnScreen, TheWindowShowsTheHeadlessFramesThroughThePalette) {
    using namespace onscreen;
    programName = "Pyxen";
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    if (!fs::exists(fixtures / "tiles1")) GTEST_SKIP() << "no tile bitmaps in the sample data";

    const ChildRun headless = RunChildTest("HALVOREN_LOOSE_CHILD=1", "LooseSahara.ChildRun");
    ASSERT_EQ(headless.status, 0);
    ASSERT_EQ(headless.Line("CODE"), "0");
    const int32_t frames = std::atoi(headless.Line("FRAMES").c_str());
    ASSERT_GE(frames, kFramesToCompare);
    std::vector<uint64_t> expected;
    for (int32_t i = 0; i < kFramesToCompare; ++i)
        expected.push_back(std::strtoull(headless.Line("F" + std::to_string(i)).c_str(), nullptr, 10));
    const int64_t keysAfterStart = std::atoll(headless.Line("KEYS").c_str());

    const std::vector<std::string> stepped = {"HALVOREN_FRAME_STEP=32", "HALVOREN_FRAME_PACE=0",
                                              "HALVOREN_DEBUG_LOG=1"};
    handoffEvery = 1;
    // The mission's start on the window's clock, from a first run's log.
    const fs::path watchedGame = game;
    game = root / "probe";
    int64_t missionStart = -1;
    const std::string startedAt = "Mission started at ";
    const Outcome probe = Watch(
        kToTheMission,
        [&](std::optional<Frame>, const std::string&) {
            const std::string log = ReadFile(root / "halvoren.log");
            const size_t at = log.find(startedAt);
            if (at != std::string::npos) missionStart = std::atoll(log.c_str() + at + startedAt.size());
            return missionStart >= 0;
        },
        {"sahara.lfl"}, stepped);
    fs::remove_all(game);
    fs::remove(dump);
    game = watchedGame;
    ASSERT_GE(missionStart, 0) << "the first run never told the mission's start\n" << probe.log;

    std::string keys;
    ASSERT_TRUE(ShiftTimeline(kDrive, missionStart + keysAfterStart, &keys));
    std::vector<std::string> env = stepped;
    env.push_back("HALVOREN_SCRIPT=" + keys);
    int32_t matched = -1; // frames alike from the first one of the headless mission's
    std::string differs;
    const Outcome run = Watch(
        kFramesCompared,
        [&](std::optional<Frame> frame, const std::string& why) {
            if (!frame) {
                differs = "a handed frame does not read: " + why;
                return true;
            }
            const uint64_t h = ColourHash(frame->rgb.data(), frame->rgb.size());
            if (matched < 0) {
                if (h == expected[0]) matched = 1;
                return false;
            }
            if (h != expected[static_cast<size_t>(matched)]) {
                differs = "mission frame " + std::to_string(matched) + " differs from the headless run's";
                return true;
            }
            return ++matched >= kFramesToCompare;
        },
        {"sahara.lfl"}, env);
    EXPECT_EQ(differs, "") << run.log;
    EXPECT_EQ(matched, kFramesToCompare) << "no window frame showed the headless mission's first\n"
                                         << run.log;
}

} // namespace
