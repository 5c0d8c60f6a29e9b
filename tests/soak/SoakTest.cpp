// The soak: each soak level played headless on the virtual clock with the Imperium on, a frame drawn
// once a game second. Two processes must give equal checksums every 128th tick, and a game saved
// halfway must come back as it was saved (less the shots and effects in flight, which a save drops)
// and run on alike whether it is loaded in a fresh process or by the process that played it. Every level also
// shows the situation it was made for, and over the set the Imperium's strategist starts every one of its
// tasks.
//
// ctest runs each level as its own test for two simulated minutes (saving at one); the full soak,
// twenty minutes saving at ten, runs by hand: HALVOREN_SOAK_MINUTES=20 ctest -L soak.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/HeadlessGame.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "mission/SavedGame.h"
#include "mission/ScriptServices.h"
#include "net/NetSession.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "soak/SoakChild.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSumEvery = 128;
constexpr int32_t kTicksPerMinute = 60 * 1000 / 32;
constexpr int32_t kShortSoakMinutes = 2;
constexpr uint32_t kTickMs = 32;
constexpr uint32_t kDrawEvery = 1000 / kTickMs; // a frame a tick, one drawn a game second
constexpr int32_t kLastTask = 13;
constexpr int32_t kSoakLevels = 10;

int32_t CurrentTask() {
    auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
    return imperium && imperium->m_strategist ? imperium->m_strategist->CurrentTask() : 0;
}

// How long a run lasts: two simulated minutes unless HALVOREN_SOAK_MINUTES asks for more.
int32_t SoakTicks() {
    const char* minutes = std::getenv("HALVOREN_SOAK_MINUTES");
    const int32_t m = minutes ? std::atoi(minutes) : 0;
    return (m > 0 ? m : kShortSoakMinutes) * kTicksPerMinute;
}

std::string LevelFile(int32_t level) {
    char name[16];
    std::snprintf(name, sizeof name, "soak%02d.lfl", level);
    return name;
}

// Where each level's run leaves the tasks it saw start, for the coverage over the set.
fs::path RecordOf(int32_t level) {
    const char* dir = std::getenv("HALVOREN_SOAK_RECORDS");
    return fs::path(dir ? dir : fs::temp_directory_path().string()) / (LevelFile(level) + ".tasks");
}

struct Sum {
    int32_t tick, checksum;
    bool operator==(const Sum&) const = default;
};

std::string Describe(const std::vector<Sum>& sums) {
    std::string out;
    for (const Sum& s : sums) out += std::to_string(s.tick) + ":" + std::to_string(s.checksum) + " ";
    return out;
}

std::vector<Sum> ParseSums(const std::string& text) {
    std::vector<Sum> sums;
    Sum s{};
    for (const char* p = text.c_str(); std::sscanf(p, "%d:%d", &s.tick, &s.checksum) == 2;) {
        sums.push_back(s);
        p = std::strchr(p, ' ');
        if (!p) break;
        ++p;
    }
    return sums;
}

// The human sides' locked targets as the checksum takes them. A saved game does not carry the lock
// (the side's record leaves it out); a restored side has none until its player's next lock command
// runs, so the soak compares the world less the locks.
int32_t LockedTargets() {
    uint32_t sum = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[i]); human && human->m_active)
            sum += static_cast<uint32_t>(human->m_targetId);
    return static_cast<int32_t>(sum);
}

// The mission's own link with a look at the world at the start of every 128th tick, where a network
// game takes its checksum, after `m_after`.
class WatchingLink final : public MissionLink {
public:
    explicit WatchingLink(MissionLink& mission) : m_mission(mission) {}
    void SendCommand(const CommandNode* command) override { m_mission.SendCommand(command); }
    void RunScripts() override {
        if (gCurrentTick % kSumEvery == 0 && gCurrentTick > m_after)
            m_sums.push_back({gCurrentTick, ComputeWorldChecksum() - LockedTargets()});
        m_mission.RunScripts();
    }
    void SendChecksum() override { m_mission.SendChecksum(); }
    void LeaveLoop() override { m_mission.LeaveLoop(); }

    MissionLink& m_mission;
    int32_t m_after = 0;
    std::vector<Sum> m_sums;
};

// The runs go on to their end: the mission's ends are not passed on.
class NoMissionEnds final : public ScriptServices {
public:
    void EndMission(HumanPlayer&, int32_t, const char*, int32_t, int32_t) override {}
};

// What a level is made for, seen in play whatever the strategist does: the situations its tasks
// answer. Each look runs once a game second and notes what it saw.
struct Situations {
    bool imperiumUpgradeBelowHalf = false; // an Imperial building stands at under half its strength
    bool imperiumCitadelFellNeutral = false;
    bool imperiumCitadelLostTower = false; // held without its tower
    bool spentLodeEnergy = false;          // an energy building on an Imperial citadel with no lode
    bool humanConvoy = false;
    bool imperiumKsatDish = false;
    bool imperiumMineLevel = false;
    bool imperiumHeldCitadelAtStart = false;
    bool strategistPlays = false;
    std::vector<Player*> ownersAtStart;

    void Look() {
        Player* imperium = gPlayerTable[kSideImperium];
        if (auto* side = dynamic_cast<ImperiumPlayer*>(imperium))
            strategistPlays |= side->m_strategist != nullptr;
        if (ownersAtStart.empty())
            for (int32_t c = 0; c < gCitadelCount; ++c) {
                ownersAtStart.push_back(gCitadelTable[c]->m_owner);
                imperiumHeldCitadelAtStart |= gCitadelTable[c]->m_owner == imperium;
            }
        for (int32_t c = 0; c < gCitadelCount; ++c) {
            const Citadel* citadel = gCitadelTable[c];
            if (ownersAtStart[c] == imperium && !citadel->m_owner) imperiumCitadelFellNeutral = true;
            if (citadel->m_owner != imperium) continue;
            if (!citadel->m_slots[0]) imperiumCitadelLostTower = true;
            for (int32_t s = 0; s < citadel->m_slotCount; ++s) {
                const Upgrade* u = citadel->m_slots[s];
                if (!u || !u->m_structure) continue;
                const int32_t most = u->GetMaxHitPoints();
                if (most > 0 && u->m_structure->m_hitPoints > 0 && 2 * u->m_structure->m_hitPoints < most)
                    imperiumUpgradeBelowHalf = true;
                if (u->m_type == kUpgradeEnergyBuilding && citadel->m_baseValue == 0) spentLodeEnergy = true;
                if (u->m_type == kUpgradeKsatDish) imperiumKsatDish = true;
            }
        }
        if (auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[0]))
            for (BasicObject* o = human->m_units.m_sideNext; o; o = o->m_sideNext)
                humanConvoy |= o->m_kind == kKindConvoyTruck;
        if (imperium) imperiumMineLevel |= imperium->GetLevel(kKindGroundMine) >= 0;
    }
};

// One run of a level: from its start or from a saved game, to the end of the soak.
struct SoakRun {
    std::vector<Sum> sums;
    Sum atLoad{-1, 0};      // the world as loaded, before the first frame
    uint32_t tasksSeen = 0; // bit t: the strategist looked at task t
    int32_t savedAt = -1;   // the tick the game was saved at, when it was
    Situations seen;
};

class SoakTest : public HeadlessGameTest {
protected:
    void TearDown() override {
        SetMissionLink(nullptr);
        SetScriptServices(nullptr);
        m_link.reset();
        HeadlessGameTest::TearDown();
    }
    bool StartOnSampleData() {
        if (!HeadlessGameTest::StartOnSampleData()) return false;
        InstallMissionLink();
        m_link = std::make_unique<WatchingLink>(Mission());
        SetMissionLink(m_link.get());
        ClearLflOverrides();
        SetScriptServices(&m_noEnds);
        h->m_idleStepMs = kTickMs;
        h->m_drawEvery = kDrawEvery;
        return true;
    }

    // Plays `level` to `endTick`: from its start, saving to `savePath` at `saveAt` when that is not
    // empty, or from the saved game at `restorePath`.
    SoakRun Play(int32_t level, int32_t endTick, const std::string& savePath, int32_t saveAt,
                 const std::string& restorePath) {
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        CopyTextInto(gLevelName, LevelFile(level).c_str());
        SoakRun run;
        m_link->m_sums.clear();
        m_link->m_after = 0;
        s_run = &run;
        bool started = false;
        auto alive = std::make_shared<bool>(true); // the watch ends with this call
        std::function<void()> watch = [&, alive] {
            if (!*alive) return;
            if (gGamePhase == kPhaseMission) {
                if (!started) {
                    started = true;
                    if (!restorePath.empty()) {
                        m_link->m_after = gCurrentTick;
                        run.atLoad = {gCurrentTick, ComputeWorldChecksum()};
                    }
                    SetFrameCallback(FrameThenLook);
                }
                if (!savePath.empty() && run.savedAt < 0 && gCurrentTick >= saveAt) {
                    EXPECT_EQ(SaveGameState(savePath.c_str(), gLevelName), 1);
                    run.savedAt = gCurrentTick;
                }
                if (gCurrentTick >= endTick) {
                    PostLeaveLoop();
                    return;
                }
                run.seen.Look();
            }
            // Until the mission runs the watch looks often, so that a loaded game is seen before its
            // first frame.
            h->At(started ? 1000 : 16, watch);
        };
        h->At(0, watch);
        if (!restorePath.empty()) CopyTextInto(gPendingSavePath, restorePath.c_str());
        StartMission();
        *alive = false;
        s_run = nullptr;
        run.sums = m_link->m_sums;
        return run;
    }

    // Every frame runs the ticks it is due (one at this clock step), then the strategist is asked
    // which task it looks at.
    static void FrameThenLook() {
        FrameCallback();
        const int32_t task = CurrentTask();
        if (s_run && task >= 1 && task <= kLastTask) s_run->tasksSeen |= 1u << task;
    }

    static SoakRun* s_run;
    std::unique_ptr<WatchingLink> m_link;
    NoMissionEnds m_noEnds;
};

SoakRun* SoakTest::s_run = nullptr;

// A second process of this program: plays the level named in its environment from the start, or
// from the saved game named there, and prints the checksums it saw.
TEST_F(SoakTest, Child) {
    const char* level = std::getenv("HALVOREN_SOAK_CHILD_LEVEL");
    if (!level) GTEST_SKIP() << "runs only as a second process";
    const char* restore = std::getenv("HALVOREN_SOAK_RESTORE");
    ASSERT_TRUE(StartOnSampleData());
    const SoakRun run = Play(std::atoi(level), SoakTicks(), "", 0, restore ? restore : "");
    std::printf("LOADED %d:%d\n", run.atLoad.tick, run.atLoad.checksum);
    std::printf("SUMS %s\n", Describe(run.sums).c_str());
    std::fflush(stdout);
}

// The child's checksums, whether it ended well, and (when asked) the game as it loaded.
std::vector<Sum> CollectSums(SoakChild* child, int* status, Sum* loaded = nullptr) {
    std::map<std::string, std::string> lines = child->Collect(status);
    if (loaded) std::sscanf(lines["LOADED"].c_str(), "%d:%d", &loaded->tick, &loaded->checksum);
    return ParseSums(lines["SUMS"]);
}

class SoakLevel : public SoakTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // This process's run of the level, saving halfway; false (the test skipped) without the data.
    bool PlayHere(SoakRun* run) {
        if (!StartOnSampleData()) return false;
        m_scratch = fs::temp_directory_path() / ("soak_" + std::to_string(::getpid()));
        fs::create_directories(m_scratch);
        m_save = (m_scratch / "soak.sfl").string();
        *run = Play(GetParam(), SoakTicks(), m_save, SoakTicks() / 2, "");
        return true;
    }
    std::string m_save;
};

TEST_P(SoakLevel, TwoProcessesAgree) {
    const int32_t level = GetParam();
    fs::remove(RecordOf(level));
    // The second process plays the same level from its start while this one does.
    SoakChild twin("HALVOREN_SOAK_CHILD_LEVEL=" + std::to_string(level), "SoakTest.Child");
    SoakRun run;
    if (!PlayHere(&run)) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ASSERT_GE(run.savedAt, SoakTicks() / 2);
    ASSERT_EQ(static_cast<int32_t>(run.sums.size()), SoakTicks() / kSumEvery) << Describe(run.sums);
    int status = -1;
    const std::vector<Sum> twinSums = CollectSums(&twin, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(twinSums, run.sums) << "this process: " << Describe(run.sums)
                                  << "\nthe other: " << Describe(twinSums);
    std::ofstream(RecordOf(level)) << run.tasksSeen << "\n";

    // What the level was made for shows in play, whatever the strategist makes of it.
    const Situations& seen = run.seen;
    EXPECT_TRUE(seen.strategistPlays);
    struct Purpose {
        int32_t level;
        const char* what;
        bool holds;
    } purposes[] = {
        {1, "an Imperial holding at the start", seen.imperiumHeldCitadelAtStart},
        {3, "an energy building on a spent Imperial lode", seen.spentLodeEnergy},
        {3, "the Imperium lays mines", seen.imperiumMineLevel},
        {4, "no Imperial holding at the start", !seen.imperiumHeldCitadelAtStart},
        {5, "no Imperial holding at the start", !seen.imperiumHeldCitadelAtStart},
        {6, "an Imperial building under half its strength", seen.imperiumUpgradeBelowHalf},
        {7, "an Imperial holding fallen neutral", seen.imperiumCitadelFellNeutral},
        {8, "the player's convoy", seen.humanConvoy},
        {8, "an Imperial holding without its tower", seen.imperiumCitadelLostTower},
        {9, "an Imperial KSAT dish", seen.imperiumKsatDish},
        {10, "the Imperium lays mines", seen.imperiumMineLevel},
    };
    for (const Purpose& p : purposes)
        if (p.level == level) {
            EXPECT_TRUE(p.holds) << p.what;
        }
}

TEST_P(SoakLevel, ASavedGameRunsOnAlikeInAFreshProcess) {
    const int32_t level = GetParam();
    SoakRun run;
    if (!PlayHere(&run)) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ASSERT_GE(run.savedAt, SoakTicks() / 2);
    // The process that played it loads its own save and plays on, as a player would. A loaded game
    // starts afresh what the save's records leave out, so it runs on its own way from the saved tick.
    const SoakRun reloaded = Play(level, SoakTicks(), "", 0, m_save);
    EXPECT_EQ(reloaded.atLoad.tick, run.savedAt);
    ASSERT_FALSE(reloaded.sums.empty());
    SoakChild restored("HALVOREN_SOAK_CHILD_LEVEL=" + std::to_string(level) + " HALVOREN_SOAK_RESTORE='" +
                           m_save + "'",
                       "SoakTest.Child");
    int status = -1;
    Sum loaded{};
    const std::vector<Sum> restoredSums = CollectSums(&restored, &status, &loaded);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loaded, reloaded.atLoad) << "the game as loaded in a fresh process is not as loaded here";
    EXPECT_EQ(restoredSums, reloaded.sums)
        << "fresh process: " << Describe(restoredSums) << "\nthis process: " << Describe(reloaded.sums);
}

// Over the set every task of the strategist starts: each level's run leaves the tasks it saw. ctest
// runs the levels first (the fixture "soak_records"); a level that skipped, or a run of this test
// alone, leaves a record missing, and the coverage cannot be judged.
TEST(SoakCoverage, EveryTaskStartsOverTheSet) {
    uint32_t seen = 0;
    for (int32_t level = 1; level <= kSoakLevels; ++level) {
        std::ifstream record(RecordOf(level));
        uint32_t tasks = 0;
        if (!(record >> tasks))
            GTEST_SKIP()
                << LevelFile(level) << " left no record in " << RecordOf(level).parent_path()
                << ": its level skipped or has not run (ctest runs them first: Soak.TwoProcessesAgree)";
        seen |= tasks;
    }
    for (int32_t task = 1; task <= kLastTask; ++task) EXPECT_TRUE(seen & (1u << task)) << "task " << task;
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakLevel, ::testing::Range(1, kSoakLevels + 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return LevelFile(info.param).substr(0, 6);
                         });

} // namespace
