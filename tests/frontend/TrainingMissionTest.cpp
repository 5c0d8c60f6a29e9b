// The sample mission started from the training menu as a player would, once with the game CD in
// the drive and once without: the CD's music is a local matter and the simulation must not see it.
#include "FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kMissionMs = 17000; // ticks 128, 256 and 384 after the start

struct MissionRun {
    std::vector<int32_t> sums;
    int32_t entryAtStart = -2; // the CD entry playing once the mission runs; -1 none
    std::string level;
};

TEST_F(FrontEnd, TheDemoMissionFromTheTrainingMenuRunsAlikeWithAndWithoutTheCd) {
    MissionRun runs[2];
    for (int with = 0; with < 2; ++with) {
        SetUp();
        if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
        if (with) InsertCd();
        MissionRun& run = runs[with];
        int32_t next = 128;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission) {
                if (run.entryAtStart == -2) {
                    uint32_t mode = 0, position = 0;
                    plat::CdAudioDrive()->Mode(&mode);
                    plat::CdAudioDrive()->Position(&position);
                    run.entryAtStart =
                        mode == plat::kCdModePlaying ? static_cast<int32_t>(position & 0xFF) - 2 : -1;
                    run.level = gLevelName;
                }
                if (gCurrentTick >= next) {
                    run.sums.push_back(ComputeWorldChecksum());
                    next += 128;
                }
            }
            h->At(32, sample);
        };
        h->At(0, sample);
        h->At(100, [] { SendShellState(kShellTrainingMenu); });
        const MenuButtonPlace demo = MenuButtonAt(kShellTrainingMenu, 3);
        ClickAt(400, demo.x + 20, demo.y + 20);
        h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
        Run({"-dontshowintro"});
        TearDown();
    }
    EXPECT_EQ(runs[0].level, "sahara.lfl");
    EXPECT_EQ(runs[1].level, "sahara.lfl");
    EXPECT_EQ(runs[0].entryAtStart, -1);
    EXPECT_GE(runs[1].entryAtStart, 2);
    EXPECT_LE(runs[1].entryAtStart, 4);
    ASSERT_GE(runs[0].sums.size(), 3u);
    EXPECT_EQ(runs[0].sums, runs[1].sums);
}

} // namespace
