#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "CopyGameData.h"
#include "StartUpFixture.h"
#include "frontend/Shell.h"
#include "mission/MissionLoop.h"
#include "net/NetSession.h"
#include "platform/present/Presenter.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kMissionMs = 16000; // 500 ticks: checksums at 128, 256 and 384

// The sample level from the command line on the headless backend, as a player would start it,
// ended by the quit after 16 seconds of the virtual clock. The world's checksum is taken every
// 128th tick while the mission runs.
struct SampleMission : StartUpFixture {
    int32_t m_colours = 0;
    int64_t m_missionFrames = 0; // the frames shown while the mission ran
    bool m_skyOnTop = false;
    // What the last frame shown holds: its distinct colours, and whether its top row is sky (blue
    // above red).
    void LookAtTheFrame() {
        plat::Presenter* presenter = plat::Presenter::Current();
        if (!presenter || presenter->LastFrame().empty()) return;
        const std::vector<uint32_t>& frame = presenter->LastFrame();
        m_colours = static_cast<int32_t>(std::set<uint32_t>(frame.begin(), frame.end()).size());
        const uint32_t top = frame[presenter->FrameWidth() / 2];
        m_skyOnTop = (top & 0xff) > ((top >> 16) & 0xff);
    }
    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        return true;
    }
    std::vector<int32_t> RunMission(int32_t* exitCode, int32_t* lastTick) {
        std::vector<int32_t> sums;
        int32_t next = 128;
        int64_t framesAtStart = -1;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission) {
                const int64_t shown = plat::Presenter::Current()->PresentCount();
                if (framesAtStart < 0) framesAtStart = shown;
                m_missionFrames = shown - framesAtStart;
            }
            if (gGamePhase == kPhaseMission && gCurrentTick >= next) {
                sums.push_back(ComputeWorldChecksum());
                next += 128;
            }
            if (gGamePhase == kPhaseMission) *lastTick = gCurrentTick;
            if (gGamePhase == kPhaseMission && gCurrentTick > 200 && m_colours == 0) LookAtTheFrame();
            h->At(32, sample);
        };
        h->At(0, sample);
        h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
        *exitCode = Run({"sahara.lfl"});
        return sums;
    }
};

// Without the resource pack every file is read loose from the folders, which hold them all: the main
// menu shows in the colours of the loose menus' palette, and the sample mission plays as it plays from
// the pack, to the same checksums.
TEST_F(SampleMission, WithoutItsPackTheGameReadsEveryFileLoose) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1, tick = 0;
    const std::vector<int32_t> fromPack = RunMission(&code, &tick);
    ASSERT_EQ(fromPack.size(), 3u);
    const auto withoutPack = [this] {
        TearDown();
        SetUp();
        CopyGameData(std::getenv("HALVOREN_FIXTURES"), root);
        std::filesystem::remove(root / "halvoren.cln");
        StartWith(root.string());
        h->m_idleStepMs = 32;
    };

    withoutPack();
    std::ifstream file(root / "media" / "palettes" / "shellpal.bmp", std::ios::binary);
    const std::vector<uint8_t> bitmap((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GE(bitmap.size(), 1078u);
    int32_t menuState = -1, matching = 0;
    h->At(2000, [&] {
        menuState = gShell ? gShell->CurrentState() : -1;
        const plat::PaletteEntry* shown = gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
        for (int32_t i = 0; shown && i < 256; ++i) {
            const uint8_t* bgr = bitmap.data() + 54 + 4 * i;
            matching += shown[i].red == bgr[2] && shown[i].green == bgr[1] && shown[i].blue == bgr[0];
        }
        plat::GameWindow().PostQuit(0);
    });
    EXPECT_EQ(Run({"-dontshowintro"}), 0);
    EXPECT_EQ(menuState, kShellMainMenu);
    EXPECT_EQ(matching, 256);

    withoutPack();
    m_colours = 0;
    EXPECT_EQ(RunMission(&code, &tick), fromPack);
    EXPECT_EQ(code, 0);
    EXPECT_GT(m_colours, 64);
    EXPECT_TRUE(m_skyOnTop);
}

TEST_F(SampleMission, ChildRun) {
    if (!std::getenv("HALVOREN_MISSION_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1, tick = 0;
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunMission(&code, &tick)).c_str());
}

TEST_F(SampleMission, RunsOnTheVirtualClockTheSameTwiceAndInAnotherProcess) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1, tick = 0;
    const std::vector<int32_t> first = RunMission(&code, &tick);
    EXPECT_EQ(code, 0);
    EXPECT_GE(tick, 384);
    EXPECT_LE(tick, 500);
    ASSERT_EQ(first.size(), 3u);
    // The mission is seen: terrain under a sky, not one cleared colour.
    EXPECT_GT(m_colours, 64);
    EXPECT_TRUE(m_skyOnTop);

    TearDown();
    SetUp();
    ASSERT_TRUE(UseSampleData());
    EXPECT_EQ(RunMission(&code, &tick), first);
    EXPECT_EQ(code, 0);

    const ChildRun child = RunChildTest("HALVOREN_MISSION_CHILD=1", "SampleMission.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(first));
}

// Drawing is the machine's own: a run that draws no frame, every eighth, or only those asked for,
// keeps the checksums of the run that draws every one.
TEST_F(SampleMission, DrawingOffOrOnRequestKeepsTheChecksums) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1, tick = 0;
    const std::vector<int32_t> drawn = RunMission(&code, &tick);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_GE(m_missionFrames, 380); // a frame a tick

    const struct {
        uint32_t every;
        std::vector<uint32_t> askedAt;
        int64_t fewest, most;
    } runs[] = {{0, {}, 0, 0}, {0, {6000, 9000}, 2, 2}, {8, {}, 45, 65}};
    for (const auto& run : runs) {
        TearDown();
        SetUp();
        ASSERT_TRUE(UseSampleData());
        h->m_drawEvery = run.every;
        for (uint32_t ms : run.askedAt) h->At(ms, [this] { h->DrawNextFrame(); });
        EXPECT_EQ(RunMission(&code, &tick), drawn) << run.every << " " << run.askedAt.size();
        EXPECT_EQ(code, 0);
        EXPECT_GE(m_missionFrames, run.fewest) << run.every << " " << run.askedAt.size();
        EXPECT_LE(m_missionFrames, run.most) << run.every << " " << run.askedAt.size();
    }
}

} // namespace
