// The training menu's missions started as a player would. The sample mission, once with the game CD
// in the drive and once without: the CD's music is a local matter and the simulation must not see it.
// Each lesson by its button: its video from the game CD, its mission, and the keys a new player
// presses to finish it.
#include <algorithm>
#include <string>

#include "FrontEndFixture.h"
#include "frontend/MainMenus.h"
#include "mission/GridFile.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "objects/Citadel.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/ObjectKinds.h"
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

// --- The lessons -------------------------------------------------------------------------------

// The missile's fire key pressed and let go again and again.
std::string FireBursts() {
    constexpr int32_t kBursts = 120, kEvery = 400, kHeld = 250, kFirst = 300;
    std::string keys;
    for (int32_t i = 0; i < kBursts; ++i) {
        const int32_t down = kFirst + i * kEvery;
        keys += (i ? "," : "") + std::string("key-down:LCNTRL@") + std::to_string(down) + ",key-up:LCNTRL@" +
                std::to_string(down + kHeld);
    }
    return keys;
}

struct Lesson {
    int32_t row; // of the training menu
    const char* level;
    std::string keys; // from the mission's first frame
    int32_t trucks, citadels;
};

// 1: straight ahead to the marker. 2: missiles at the trucks, which stand one behind the other ahead.
// 3: a short way onto the citadel's platform, then the call-in key.
const Lesson kLessons[] = {
    {0, "Training1.lfl", "key-down:UP@300,key-up:UP@9000", 0, 0},
    {1, "Training2.lfl", FireBursts(), 3, 0},
    {2, "Training3.lfl", "key-down:UP@300,key-up:UP@900,key-down:F9@1500,key-up:F9@1600", 0, 1},
};
constexpr uint32_t kLessonMs = 60000, kAfterTheEndMs = 8000;
constexpr uint32_t kVideoMs = 900; // the sample lessons' videos run ten frames of 100 ms

int32_t CountUnits(int32_t side, uint8_t kind) {
    int32_t n = 0;
    for (const BasicObject* o = gPlayerTable[side]->m_units.m_sideNext; o; o = o->m_sideNext)
        n += o->m_kind == kind;
    return n;
}

TEST_F(FrontEnd, EachTrainingLessonStartsFromItsButtonAndEndsWonWhenItsTaskIsDone) {
    for (const Lesson& lesson : kLessons) {
        SCOPED_TRACE(lesson.level);
        SetUp();
        if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
        InsertCd(); // the lessons' videos come from the game CD
        std::string level;
        int32_t trucks = -1, citadels = -1, succeeded = -1;
        bool keyed = false, quitting = false;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission && gLocalPlayer) {
                if (!keyed) {
                    keyed = true;
                    level = gLevelName;
                    trucks = CountUnits(kSideImperium, kKindConvoyTruck);
                    citadels = gCitadelCount;
                    EXPECT_TRUE(h->AddScript(lesson.keys));
                }
                succeeded = gLocalPlayer->m_stats.m_succeeded;
                if (succeeded == 1 && !quitting) {
                    quitting = true; // the debriefing follows the end text's few seconds
                    h->At(kAfterTheEndMs, [] { plat::GameWindow().PostQuit(0); });
                }
            }
            h->At(32, sample);
        };
        h->At(0, sample);
        h->At(100, [] { SendShellState(kShellTrainingMenu); });
        const MenuButtonPlace button = MenuButtonAt(kShellTrainingMenu, lesson.row);
        ClickAt(400, button.x + 20, button.y + 20);
        RunFor({"-dontshowintro"}, kLessonMs);
        TearDown();

        const std::vector<int32_t> states = States();
        const auto video = std::find(states.begin(), states.end(), kShellTrainingVideo);
        ASSERT_NE(video, states.end());
        EXPECT_GE(Stayed(static_cast<size_t>(video - states.begin())), kVideoMs)
            << "the lesson's video did not play";
        EXPECT_EQ(level, lesson.level);
        EXPECT_EQ(trucks, lesson.trucks);
        EXPECT_EQ(citadels, lesson.citadels);
        EXPECT_EQ(succeeded, 1);
        EXPECT_NE(std::find(states.begin(), states.end(), kShellDebriefing), states.end());
    }
}

} // namespace
