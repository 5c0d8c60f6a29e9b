// A saved game restored through mission start: the sample level is played on the headless backend,
// saved at about tick 200 and played on. A save keeps only the objects its format names, so the
// restored world at the load is the saved one less the shots and effects then in flight; from there
// the save restored in a second process must run on tick for tick as this process's own restore.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "mission/SavedGame.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptServices.h"
#include "net/NetSession.h"
#include "objects/TeleportExplosion.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSaveAt = 200;
constexpr int32_t kRunOn = 1000;
constexpr int32_t kSumEvery = 128;
// Nothing in the sample level draws from the shared table after set-up yet; the test draws as a
// unit would, before the save, so the table's position is part of what must come back.
constexpr int32_t kDrawsBeforeSave = 37;
// A tank is called in this many ticks before the save, so it is still arriving when the game is saved.
constexpr int32_t kCallInAhead = 8;

// The world at a tick: its checksum (the table's position and every side's sum), and beside it
// what the checksum leaves out but the save carries and play changes: the script's variables, and
// each side's credits and object count.
struct WorldAt {
    int32_t tick = 0;
    int32_t checksum = 0;
    std::vector<int32_t> state;
    bool operator==(const WorldAt&) const = default;
};

WorldAt Observe() {
    WorldAt at{gCurrentTick, ComputeWorldChecksum(), {gRandomIndex}};
    for (int32_t i = 0; i < gIntVariableCount; ++i) at.state.push_back(gIntVariables[i]->value);
    for (Player* side = gPlayerList; side; side = side->m_next) {
        int32_t objects = 0;
        for (BasicObject* head : {&side->m_units, &side->m_statics, &side->m_otherMovers})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) ++objects;
        auto* citadels = dynamic_cast<CitadelPlayer*>(side);
        at.state.insert(at.state.end(), {side->m_side, citadels ? citadels->m_credits : 0, objects});
    }
    return at;
}

std::string Describe(const std::vector<WorldAt>& run) {
    std::string out;
    for (const WorldAt& at : run) {
        out += std::to_string(at.tick) + ":" + std::to_string(at.checksum);
        for (int32_t v : at.state) out += "," + std::to_string(v);
        out += " ";
    }
    return out;
}

// The mission's own link with a look at the world at the start of every 128th tick, where the
// network game takes its checksum, inside the ticks asked for.
class WatchingLink final : public MissionLink {
public:
    explicit WatchingLink(MissionLink& mission) : m_mission(mission) {}
    void SendCommand(const CommandNode* command) override { m_mission.SendCommand(command); }
    void RunScripts() override {
        if (gCurrentTick % kSumEvery == 0 && gCurrentTick > m_after && gCurrentTick <= m_until)
            m_seen.push_back(Observe());
        m_mission.RunScripts();
    }
    void SendChecksum() override { m_mission.SendChecksum(); }
    void LeaveLoop() override { m_mission.LeaveLoop(); }

    MissionLink& m_mission;
    int32_t m_after = 0, m_until = 0;
    std::vector<WorldAt> m_seen;
};

// The tick counter after the first frame of a restored mission.
int32_t gFirstFrameTick = -1;
void FirstFrameThenOn() {
    FrameCallback();
    if (gFirstFrameTick < 0) gFirstFrameTick = gCurrentTick;
}

// The sample's script switches the default victory on; with the Imperium left out nobody opposes
// the player, so the mission would be won at tick 320 and over 312 ticks later, before the run
// after the save is done. The runs here keep going: the mission's ends are not passed on.
class NoMissionEnds final : public ScriptServices {
public:
    void EndMission(HumanPlayer&, int32_t, const char*, int32_t, int32_t) override {}
};

struct Restored {
    bool ran = false;
    int32_t tick = -1, checksum = 0; // before the first frame
    bool drawnBefore = false;
    // The tank that was arriving at the save: hidden and carried by its effect after the load, shown
    // once a whole transfer's time has passed.
    bool arrivingAtLoad = false, shownAfterTransfer = false;
    int32_t firstFrameTick = -1;
    std::vector<WorldAt> after;
};

class MissionRestoreTest : public HeadlessGameTest {
protected:
    void TearDown() override {
        SetMissionLink(nullptr);
        SetScriptServices(nullptr);
        m_link.reset();
        HeadlessGameTest::TearDown();
    }
    // The game over the generated sample data, the level's own settings in force (as the command
    // line starts it) with the Imperium left out: its units are still plain movers of the object
    // bank, which a side's saved record does not hold.
    bool StartOnSampleData() {
        if (!HeadlessGameTest::StartOnSampleData()) return false;
        InstallMissionLink();
        m_link = std::make_unique<WatchingLink>(Mission());
        SetMissionLink(m_link.get());
        ClearLflOverrides();
        gSwitchOverrides[kSwitchImperium] = 0;
        SetScriptServices(&m_noEnds);
        m_scratch = fs::temp_directory_path() / ("restore_" + std::to_string(::getpid()));
        fs::create_directories(m_scratch);
        return true;
    }
    void NewMission() {
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        CopyTextInto(gLevelName, "sahara.lfl");
    }
    // Runs the level from its start; at the first look at or past `saveAt` the game is saved to
    // `path`. The mission ends `runOn` ticks after the save. The world as saved comes back in `saved`.
    std::vector<WorldAt> PlayAndSave(const std::string& path, int32_t saveAt, int32_t runOn, WorldAt* saved) {
        NewMission();
        m_link->m_seen.clear();
        m_link->m_after = m_link->m_until = 0;
        bool drawn = false;
        auto alive = std::make_shared<bool>(true); // the watch ends with this call
        std::function<void()> watch = [&, path, alive] {
            if (!*alive) return;
            if (gGamePhase == kPhaseMission) {
                if (!drawn && gCurrentTick >= saveAt / 2) {
                    for (int32_t i = 0; i < kDrawsBeforeSave; ++i) NextRandomValue();
                    drawn = true;
                }
                if (m_callIn && m_arrivalId == 0 && gCurrentTick >= saveAt - kCallInAhead)
                    m_arrivalId = CallInTank();
                if (saved->tick == 0 && gCurrentTick >= saveAt) {
                    m_arrivingAtSave = m_arrivalId != 0 && Hidden(m_arrivalId) && ArrivalOf(m_arrivalId);
                    EXPECT_EQ(SaveGameState(path.c_str(), gLevelName), 1);
                    *saved = Observe();
                    m_teleportsAtSave = CountTeleportsInFlight();
                    m_countsAtSave = CountsOfTheLastTick();
                    m_effectsAtSave = SumOfEffectsInFlight();
                    m_link->m_after = saved->tick;
                    m_link->m_until = saved->tick + runOn;
                }
                if (saved->tick != 0 && gCurrentTick >= saved->tick + runOn) {
                    PostLeaveLoop();
                    return;
                }
            }
            h->At(16, watch);
        };
        h->At(0, watch);
        StartMission();
        *alive = false;
        return m_link->m_seen;
    }
    // Restores through mission start and runs on `runOn` ticks past the restored tick.
    Restored Restore(const std::string& path, int32_t runOn) {
        NewMission();
        Restored r;
        bool looked = false;
        m_link->m_seen.clear();
        gFirstFrameTick = -1;
        auto alive = std::make_shared<bool>(true); // the watch ends with this call
        std::function<void()> watch = [&, alive] {
            if (!*alive) return;
            if (gGamePhase == kPhaseMission) {
                if (!r.ran) {
                    r.ran = true;
                    r.tick = gCurrentTick;
                    r.checksum = ComputeWorldChecksum();
                    r.drawnBefore = gFrameDrawn != 0;
                    r.arrivingAtLoad = m_arrivalId != 0 && Hidden(m_arrivalId) && ArrivalOf(m_arrivalId);
                    m_link->m_after = r.tick;
                    m_link->m_until = r.tick + runOn;
                    SetFrameCallback(FirstFrameThenOn);
                }
                if (!looked && gCurrentTick >= r.tick + TeleportExplosion::kTransferTicks) {
                    r.shownAfterTransfer = FindObjectById(m_arrivalId) && !Hidden(m_arrivalId);
                    looked = true;
                }
                if (gCurrentTick >= r.tick + runOn) {
                    PostLeaveLoop();
                    return;
                }
            }
            h->At(16, watch);
        };
        h->At(0, watch);
        CopyTextInto(gPendingSavePath, path.c_str());
        StartMission();
        *alive = false;
        r.firstFrameTick = gFirstFrameTick;
        r.after = m_link->m_seen;
        return r;
    }
    // The local side's tank called in now, arriving through its effect: its id, or 0.
    static int32_t CallInTank() {
        auto* side = static_cast<HumanPlayer*>(gPlayerTable[0]);
        if (side->DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f) != 0) return 0;
        const TeleportExplosion* effect = ArrivalOf(0);
        return effect ? effect->m_targetId : 0;
    }
    // The local side's effect carrying in the object of an id (any arrival for 0).
    static const TeleportExplosion* ArrivalOf(int32_t id) {
        const TeleportExplosion* found = nullptr;
        for (BasicObject* o = gPlayerTable[0]->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            if (auto* t = dynamic_cast<const TeleportExplosion*>(o);
                t && t->m_mode == TeleportExplosion::kIn && t->m_target && (id == 0 || t->m_targetId == id))
                found = t;
        return found;
    }
    static bool Hidden(int32_t id) {
        const BasicObject* o = FindObjectById(id);
        return o && (o->m_flags & kFlagHidden);
    }
    bool SawDebugText(const std::string& start) const {
        return std::any_of(h->m_debugTexts.begin(), h->m_debugTexts.end(),
                           [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    }

    static int32_t CountTeleportsInFlight() {
        int32_t n = 0;
        for (Player* side = gPlayerList; side; side = side->m_next)
            for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
                n += o->m_kind == kKindTeleportExplosion;
        return n;
    }

    // The human sides' counts of live and seen units are made afresh by every tick's thinking and
    // are not in the save: a restored world has none until its first tick counts again.
    static int32_t CountsOfTheLastTick() {
        uint32_t sum = 0;
        for (Player* side = gPlayerList; side; side = side->m_next)
            if (auto* human = dynamic_cast<HumanPlayer*>(side))
                for (int32_t v :
                     {human->m_liveSoldiers, human->m_liveTanks, human->m_liveAavs,
                      human->m_seenEnemySoldiers, human->m_seenEnemyTanks, human->m_seenEnemyAavs})
                    sum += static_cast<uint32_t>(v);
        return static_cast<int32_t>(sum);
    }

    // A save keeps no sprays, shots or other passing effects (the teleporters spray all the while):
    // a restored world lacks those in flight until they would have died out. A gate's blockers move
    // among the other movers too, but the gates' own record keeps them.
    static int32_t SumOfEffectsInFlight() {
        uint32_t sum = 0;
        for (Player* side = gPlayerList; side; side = side->m_next)
            for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
                if (!IsSavedOtherMoverKind(o->m_kind) && o->m_kind != kKindRisingBlocker)
                    sum += static_cast<uint32_t>(o->Checksum());
        return static_cast<int32_t>(sum);
    }

    std::unique_ptr<WatchingLink> m_link;
    NoMissionEnds m_noEnds;
    int32_t m_teleportsAtSave = 0;
    int32_t m_countsAtSave = 0;
    int32_t m_effectsAtSave = 0;
    bool m_callIn = false; // a tank is called in before the save
    int32_t m_arrivalId = 0;
    bool m_arrivingAtSave = false;
};

// The second process: restores the save its parent names and prints what it saw.
TEST_F(MissionRestoreTest, ChildRestore) {
    const char* path = std::getenv("HALVOREN_RESTORE_SAVE");
    if (!path) GTEST_SKIP() << "runs only as the second process";
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    if (const char* id = std::getenv("HALVOREN_RESTORE_ARRIVAL")) m_arrivalId = std::atoi(id);
    const Restored r = Restore(path, kRunOn);
    std::printf("RESTORED %d %d %d %d %d %s\n", r.tick, r.checksum, r.firstFrameTick, r.arrivingAtLoad,
                r.shownAfterTransfer, Describe(r.after).c_str());
}

TEST_F(MissionRestoreTest, ASavedMissionRestoresWhatItKeptAndRunsOnAlikeInThisProcessAndAnother) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string path = (m_scratch / "game.sfl").string();
    WorldAt saved;
    m_callIn = true;
    const std::vector<WorldAt> original = PlayAndSave(path, kSaveAt, kRunOn, &saved);
    ASSERT_GE(saved.tick, kSaveAt);
    ASSERT_LT(saved.tick, kSaveAt + 4);
    ASSERT_EQ(original.size(), 8u) << Describe(original); // ticks 256 to 1152
    EXPECT_EQ(original.front().tick, 256);
    // Play changes what the save carries: the script's welcome sets its variable after the save.
    EXPECT_NE(original.front().state, original.back().state) << Describe(original);
    EXPECT_NE(saved.state[0], 0) << "the table's position moved before the save";
    // The natives' pad is teleporting soldiers in, and the local side's tank is arriving: the save
    // holds transfers in flight.
    EXPECT_GT(m_teleportsAtSave, 1);
    ASSERT_TRUE(m_arrivingAtSave);

    // A second process restores the same save meanwhile.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "HALVOREN_RESTORE_SAVE='" + path +
                                "' HALVOREN_RESTORE_ARRIVAL=" + std::to_string(m_arrivalId) + " " + self +
                                " --gtest_filter=MissionRestoreTest.ChildRestore 2>/dev/null";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> child(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(child, nullptr);

    const Restored here = Restore(path, kRunOn);
    ASSERT_TRUE(here.ran);
    EXPECT_EQ(here.tick, saved.tick);
    const int32_t restoredSum =
        static_cast<int32_t>(static_cast<uint32_t>(saved.checksum) - static_cast<uint32_t>(m_countsAtSave) -
                             static_cast<uint32_t>(m_effectsAtSave));
    EXPECT_EQ(here.checksum, restoredSum);
    ASSERT_FALSE(here.drawnBefore);
    // The clock resumes one tick past the saved tick: the first frame runs that one tick.
    EXPECT_EQ(here.firstFrameTick, saved.tick + 1);
    // The arriving tank comes back hidden with its effect, and shows when the transfer ends.
    EXPECT_TRUE(here.arrivingAtLoad);
    EXPECT_TRUE(here.shownAfterTransfer);
    ASSERT_EQ(here.after.size(), original.size()) << Describe(here.after);
    // Play goes on after the restore as after the save: the script's welcome sets its variable.
    EXPECT_NE(here.after.front().state, here.after.back().state) << Describe(here.after);
    EXPECT_EQ(gGamePhase, kPhaseMissionOver);
    EXPECT_EQ(gPendingSavePath[0], '\0');

    std::string found;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, child.get())) {
        const std::string line = buffer;
        if (line.rfind("RESTORED ", 0) == 0) found = line.substr(9);
    }
    EXPECT_EQ(pclose(child.release()), 0);
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    // A fresh process has nothing left of an earlier run: it restores and runs on exactly as this
    // process did after its own mission.
    EXPECT_EQ(found, std::to_string(saved.tick) + " " + std::to_string(restoredSum) + " " +
                         std::to_string(saved.tick + 1) + " 1 1 " + Describe(here.after));
}

// A save that does not read, or names a level that is gone, ends the mission start before the
// display opens: no loop, a debug text, the cancel sound, the level name kept, and the next
// mission starts as usual.
TEST_F(MissionRestoreTest, ACutSaveOrOneOfAGoneLevelIsRefusedCleanly) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string whole = (m_scratch / "whole.sfl").string();
    const std::string gone = (m_scratch / "gone.sfl").string();
    constexpr int32_t kShortRun = 40;
    WorldAt saved;
    PlayAndSave(whole, kShortRun, 8, &saved);
    ASSERT_GT(saved.tick, 0);
    // The same mission saved under the name of a level file that is not there.
    {
        WorldAt other;
        PlayAndSave(gone, kShortRun, 8, &other);
    }
    const auto size = static_cast<int64_t>(fs::file_size(whole));
    // The sides' records follow the level's name and settings; the explored map and the tick come
    // after them, at the end.
    int64_t sidesAt = 0;
    {
        std::FILE* f = std::fopen(whole.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char name[kSavedLevelNameBytes];
        ASSERT_TRUE(ReadSavedLevelName(f, name, kSavedLevelNameBytes) && ReadSavedLevelSettings(f));
        sidesAt = std::ftell(f);
        std::fclose(f);
    }
    {
        // Rewrite the second save's name: same length, so the rest of the file still fits.
        std::FILE* f = std::fopen(gone.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 12, SEEK_SET); // past the length's tag and value, and the name's tag
        std::fwrite("gone!!.lfl", 1, 10, f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::string path;
        int64_t keep;       // bytes of the whole save kept; -1 for the whole file
        const char* reason; // the debug text that names the fault
    } cases[] = {
        {"cut inside the level name", whole, 10, "Saved game's level name does not read"},
        {"cut in the sides' records", whole, sidesAt + 40, "Saved game's record of side "},
        {"cut in the table position, the last value", whole, size - 6, "Saved game's tick or random table"},
        {"level file gone", gone, -1, "Saved game's level gone!!.lfl is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = c.path;
        if (c.keep >= 0) {
            path = (m_scratch / "cut.sfl").string();
            fs::copy_file(c.path, path, fs::copy_options::overwrite_existing);
            fs::resize_file(path, static_cast<uintmax_t>(c.keep));
        }
        h->ClearCaptures();
        Restored r = Restore(path, 8);
        EXPECT_FALSE(r.ran);
        EXPECT_TRUE(SawDebugText(c.reason));
        EXPECT_TRUE(SawDebugText("Saved game refused"));
        EXPECT_STREQ(gLevelName, "sahara.lfl");
        EXPECT_EQ(gPendingSavePath[0], '\0');
        EXPECT_EQ(gFrameCallback, nullptr);
        EXPECT_EQ(gPlayerList, nullptr);
    }
    // Nothing of the refused saves is left behind: a new mission runs.
    WorldAt next;
    PlayAndSave((m_scratch / "next.sfl").string(), kShortRun, 8, &next);
    EXPECT_GE(next.tick, kShortRun);
}

} // namespace
