#pragma once
// The sample level played on the headless backend, saved at a tick and played on, and the save
// restored through mission start and played on as far: what both runs saw at every 128th tick.
// A save keeps only what its records hold: shots, effects and teleports in flight are lost, and a
// restored game starts afresh what the records leave out (a pump's phase, a teleporter's spray, the
// shared random table's position), so it runs on its own way from the load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CopyGameData.h"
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
#include "objects/Citadel.h"
#include "objects/TeleportExplosion.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "render/GlideOverlays.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace restore {

namespace fs = std::filesystem;

constexpr int32_t kSaveAt = 200;
constexpr int32_t kRunOn = 1000;
constexpr int32_t kSumEvery = 128;
// A tank is called in this many ticks before the save, so it is still arriving when the game is saved.
constexpr int32_t kCallInAhead = 8;
constexpr size_t kTickBytes = 8;          // the tick, the state's last value: a tag and four bytes
constexpr size_t kCitadelPointBytes = 24; // a citadel point of the explored map: three tagged values

// The world at a tick: its checksum (the table's position and every side's sum), and beside it
// what the checksum leaves out but the save carries and play changes: the script's variables, and
// each side's credits and object count.
struct WorldAt {
    int32_t tick = 0;
    int32_t checksum = 0;
    std::vector<int32_t> state;
    bool operator==(const WorldAt&) const = default;
};

inline WorldAt Observe() {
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

inline std::string Describe(const std::vector<WorldAt>& run) {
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
inline int32_t gFirstFrameTick = -1;
inline void FirstFrameThenOn() {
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
    // The tank that was arriving at the save: there and shown at the load, with no transfer left in
    // flight.
    bool arrivedAtLoad = false;
    int32_t teleportsAtLoad = -1;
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
    // line starts it), with the Imperium left out unless m_withImperium is set.
    bool StartOnSampleData() {
        if (!HeadlessGameTest::StartOnSampleData()) return false;
        SetUpRuns();
        return true;
    }
    // The same over a copy of the sample data that `edit` changes first; false without the data, and
    // a failure when an edit finds nothing to change.
    bool StartOnEditedSample(const std::function<bool(const fs::path& folder)>& edit) {
        const char* fixtures = std::getenv("HALVOREN_FIXTURES");
        if (!fixtures || !fs::exists(fs::path(fixtures) / "halvoren.cln")) return false;
        MakeScratch();
        const fs::path world = m_scratch / "world";
        CopyGameData(fixtures, world);
        if (!edit(world)) {
            ADD_FAILURE() << "the sample data no longer holds what the edit changes";
            return false;
        }
        StartOn(world);
        SetUpRuns();
        return true;
    }
    void MakeScratch() {
        m_scratch = fs::temp_directory_path() / ("restore_" + std::to_string(::getpid()));
        fs::create_directories(m_scratch);
    }
    void SetUpRuns() {
        InstallMissionLink();
        m_link = std::make_unique<WatchingLink>(Mission());
        SetMissionLink(m_link.get());
        ClearLflOverrides();
        if (!m_withImperium) gSwitchOverrides[kSwitchImperium] = 0;
        SetScriptServices(&m_noEnds);
        if (m_scratch.empty()) MakeScratch();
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
        auto alive = std::make_shared<bool>(true); // the watch ends with this call
        std::function<void()> watch = [&, path, alive] {
            if (!*alive) return;
            if (gGamePhase == kPhaseMission) {
                if (m_callIn && m_arrivalId == 0 && gCurrentTick >= saveAt - kCallInAhead)
                    m_arrivalId = CallInTank();
                if (saved->tick == 0 && gCurrentTick >= saveAt) {
                    m_arrivingAtSave = m_arrivalId != 0 && Hidden(m_arrivalId) && ArrivalOf(m_arrivalId);
                    if (m_beforeSave) m_beforeSave();
                    EXPECT_EQ(SaveGameState(path.c_str(), gLevelName), 1);
                    *saved = Observe();
                    m_teleportsAtSave = CountTeleportsInFlight();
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
                    r.arrivedAtLoad = m_arrivalId != 0 && FindObjectById(m_arrivalId) && !Hidden(m_arrivalId);
                    r.teleportsAtLoad = CountTeleportsInFlight();
                    if (!m_saveAgainAt.empty()) SaveGameState(m_saveAgainAt.c_str(), gLevelName);
                    m_link->m_after = r.tick;
                    m_link->m_until = r.tick + runOn;
                    SetFrameCallback(FirstFrameThenOn);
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
    // What a save holds comes back whole: the game restored from `path` and saved again at once wrote
    // the same bytes to m_saveAgainAt. The explored map alone may differ at the edges of what was
    // explored: it is resampled from the level picture's size to the map window's at the load and
    // back at the save. m_citadels and m_pictureBytes give its place.
    void ExpectSavedAgainAlike(const std::string& path) const {
        std::ifstream a(path, std::ios::binary), b(m_saveAgainAt, std::ios::binary);
        std::vector<char> first{std::istreambuf_iterator<char>(a), {}};
        std::vector<char> again{std::istreambuf_iterator<char>(b), {}};
        ASSERT_EQ(first.size(), again.size());
        const size_t mapEnd =
            first.size() - kTickBytes - kCitadelPointBytes * static_cast<size_t>(m_citadels);
        const size_t mapBytes = static_cast<size_t>(m_pictureBytes);
        ASSERT_GE(mapEnd, mapBytes);
        for (std::vector<char>* bytes : {&first, &again})
            std::fill(bytes->begin() + static_cast<long>(mapEnd - mapBytes),
                      bytes->begin() + static_cast<long>(mapEnd), 0);
        size_t differ = 0;
        while (differ < first.size() && first[differ] == again[differ]) ++differ;
        EXPECT_EQ(differ, first.size()) << "first difference at byte " << differ;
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

    std::unique_ptr<WatchingLink> m_link;
    NoMissionEnds m_noEnds;
    int32_t m_teleportsAtSave = 0;
    bool m_withImperium = false;                // the Imperium plays, as the level file has it
    std::function<void()> m_beforeSave;         // a look at the game just before it is saved
    std::string m_saveAgainAt;                  // where a restore saves the game again as it loaded it
    int32_t m_citadels = 0, m_pictureBytes = 0; // the level's citadels and picture size, at the save
    bool m_callIn = false;                      // a tank is called in before the save
    int32_t m_arrivalId = 0;
    bool m_arrivingAtSave = false;
};

} // namespace restore
