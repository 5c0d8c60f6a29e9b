// The sample mission's soak: the sample level played headless on the virtual clock under a person's
// input drawn at random from a seed (driving, firing, grabbing citadels, buying buildings, calling
// units in), as a timeline of the kind HALVOREN_SCRIPT plays, a frame a tick and one drawn a game
// second. A mission that ends (won, lost or timed out) is started again until the soak's time is
// played. No run may crash or stall, and two processes given the same seed must give equal
// checksums every 128th tick of every mission.
//
// ctest runs each seed as its own test, in a process of its own, for two simulated minutes; the full
// soak, twenty minutes a seed, runs by hand: HALVOREN_SOAK_MINUTES=20 ctest -L mission_soak. (Two
// seeds in one process do not yet agree with a fresh twin: the game set up a second time in a process
// plays differently from the first.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "platform/window/ScriptTimeline.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "soak/SoakChild.h"
#include "tank/InputDevices.h"
#include "tank/KeyMap.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kSeeds = 10;
constexpr int32_t kSumEvery = 128;
constexpr uint32_t kTickMs = 32;
constexpr int32_t kTicksPerMinute = 60 * 1000 / kTickMs;
constexpr int32_t kShortSoakMinutes = 2;
constexpr uint32_t kDrawEvery = 1000 / kTickMs; // a frame a tick, one drawn a game second
constexpr uint32_t kWatchMs = 1000;
// A run stalls when the clock moves this long with no tick of a mission played.
constexpr uint32_t kLongestStallMs = 120 * 1000;
constexpr const char* kSampleLevel = "sahara.lfl";
constexpr double kShortestDrive = 3.0; // cells the Wraith covers in any run (a cell with no input)

// How long a run lasts, in mission ticks over all its missions: two simulated minutes unless
// HALVOREN_SOAK_MINUTES asks for more.
int32_t SoakTicks() {
    const char* minutes = std::getenv("HALVOREN_SOAK_MINUTES");
    const int32_t m = minutes ? std::atoi(minutes) : 0;
    return (m > 0 ? m : kShortSoakMinutes) * kTicksPerMinute;
}

struct Sum {
    int32_t mission, tick, checksum;
    bool operator==(const Sum&) const = default;
};

std::string Describe(const std::vector<Sum>& sums) {
    std::string out;
    for (const Sum& s : sums)
        out +=
            std::to_string(s.mission) + "/" + std::to_string(s.tick) + ":" + std::to_string(s.checksum) + " ";
    return out;
}

std::vector<Sum> ParseSums(const std::string& text) {
    std::vector<Sum> sums;
    Sum s{};
    for (const char* p = text.c_str(); std::sscanf(p, "%d/%d:%d", &s.mission, &s.tick, &s.checksum) == 3;) {
        sums.push_back(s);
        p = std::strchr(p, ' ');
        if (!p) break;
        ++p;
    }
    return sums;
}

// What a person does at the keys, each held for a number of ticks between the two given.
struct Deed {
    int32_t action;
    int32_t shortest, longest;
};
constexpr Deed kDeeds[] = {
    // Driving.
    {kActionForward, 8, 120},
    {kActionBack, 4, 30},
    {kActionTurnLeft, 2, 30},
    {kActionTurnRight, 2, 30},
    {kActionStrafeLeft, 2, 20},
    {kActionStrafeRight, 2, 20},
    {kActionLookUp, 1, 8},
    {kActionLookDown, 1, 8},
    // Firing, and choosing what to fire.
    {kActionFire1, 1, 60},
    {kActionFire2, 1, 10},
    {kActionWeapon1Up, 1, 2},
    {kActionWeapon2Up, 1, 2},
    {kActionToggleTargetLock, 1, 2},
    // Grabbing a citadel, buying its buildings, repairing there.
    {kActionCallInCitadel, 1, 2},
    {kActionSoldierBuilding, 1, 2},
    {kActionTankBuilding, 1, 2},
    {kActionPowerBuilding, 1, 2},
    {kActionRepair, 1, 4},
    // Calling units in.
    {kActionDeploySoldier, 1, 2},
    {kActionDeployTank, 1, 2},
    {kActionDeployAav, 1, 2},
    {kActionCallInTurret, 1, 2},
    {kActionAutoCallIn, 1, 2},
};
// Between one deed and the next, in ticks; and the mouse's share of the deeds, in hundredths.
constexpr int32_t kLongestGap = 24;
constexpr int32_t kMousePercent = 20;
constexpr int32_t kLargestMouseStep = 40;

// The seed's timeline, `lengthMs` long, on tick boundaries: keys from the key map in force (each
// released before it is pressed again), the mouse's moves and its left button.
std::string PersonTimeline(uint32_t seed, uint32_t lengthMs) {
    using Kind = plat::ScriptEntry::Kind;
    std::mt19937 rng(seed);
    auto between = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    std::vector<uint32_t> releasedAt(kKeyCodeCount, 0);
    uint32_t buttonReleasedAt = 0;
    std::string text;
    auto add = [&text](Kind kind, uint32_t ms, int32_t a, int32_t b = 0) {
        plat::ScriptEntry e{kind, ms};
        e.a = a;
        e.b = b;
        text += plat::FormatScriptEntry(e) + ",";
    };
    for (uint32_t t = kTickMs; t < lengthMs; t += static_cast<uint32_t>(between(1, kLongestGap)) * kTickMs) {
        if (between(0, 99) < kMousePercent) {
            add(Kind::MouseMove, t, between(-kLargestMouseStep, kLargestMouseStep),
                between(-kLargestMouseStep, kLargestMouseStep));
            if (between(0, 1) && buttonReleasedAt <= t) {
                buttonReleasedAt = t + static_cast<uint32_t>(between(1, 30)) * kTickMs;
                add(Kind::MouseDown, t, 0);
                add(Kind::MouseUp, buttonReleasedAt, 0);
            }
            continue;
        }
        const Deed& deed = kDeeds[between(0, static_cast<int32_t>(std::size(kDeeds)) - 1)];
        const int32_t key = gActionKeys[deed.action];
        if (key <= 0 || key >= kKeyCodeCount || releasedAt[key] > t) continue;
        releasedAt[key] = t + static_cast<uint32_t>(between(deed.shortest, deed.longest)) * kTickMs;
        add(Kind::KeyDown, t, key);
        add(Kind::KeyUp, releasedAt[key], key);
    }
    return text;
}

// The mission's own link, noting the world's checksum at the start of every 128th tick, where a
// network game takes its own.
class SummingLink final : public MissionLink {
public:
    explicit SummingLink(MissionLink& mission) : m_mission(mission) {}
    void SendCommand(const CommandNode* command) override { m_mission.SendCommand(command); }
    void RunScripts() override {
        if (gCurrentTick % kSumEvery == 0 && gCurrentTick > 0)
            m_sums.push_back({m_missionNumber, gCurrentTick, ComputeWorldChecksum()});
        m_mission.RunScripts();
    }
    void SendChecksum() override { m_mission.SendChecksum(); }
    void LeaveLoop() override { m_mission.LeaveLoop(); }

    MissionLink& m_mission;
    int32_t m_missionNumber = 0;
    std::vector<Sum> m_sums;
};

const BasicObject* WraithOfPlayer() {
    const auto* human = dynamic_cast<const HumanPlayer*>(gPlayerTable[0]);
    return human ? human->m_wraith : nullptr;
}

struct SoakRun {
    std::vector<Sum> sums;
    int32_t missions = 0; // started
    int32_t ended = 0;    // ended by the game itself (won, lost or timed out)
    int32_t ticks = 0;    // played over all of them
    bool stalled = false;
    double travelled = 0; // by the Wraith, from one look to the next, in cells
};

class MissionSoak : public HeadlessGameTest {
protected:
    void TearDown() override {
        if (m_inputUp) ShutdownDirectInput();
        SetMissionLink(nullptr);
        m_link.reset();
        HeadlessGameTest::TearDown();
    }

    bool StartOnSampleData() {
        if (!HeadlessGameTest::StartOnSampleData()) return false;
        InstallMissionLink();
        ClearLflOverrides(); // the level's own switches: the Imperium plays
        // The keyboard and the mouse, as the front end takes them before a mission.
        m_inputUp = InitDirectInput(plat::kGameWindow) == 1;
        EXPECT_TRUE(m_inputUp);
        m_link = std::make_unique<SummingLink>(Mission());
        SetMissionLink(m_link.get());
        h->m_idleStepMs = kTickMs;
        h->m_drawEvery = kDrawEvery;
        return true;
    }

    // Plays the sample mission under the seed's timeline until the soak's ticks are played,
    // starting it again each time it ends.
    SoakRun Play(uint32_t seed) {
        const int32_t total = SoakTicks();
        // Mission starts take some of the clock too: the timeline outlasts the run.
        const uint32_t lengthMs = 2u * static_cast<uint32_t>(total) * kTickMs;
        EXPECT_TRUE(h->AddScript(PersonTimeline(seed, lengthMs)));
        SoakRun run;
        s_played = 0;
        s_total = total;
        uint32_t lastProgressMs = h->m_clock.NowMs();
        int32_t lastPlayed = -1;
        float at[3] = {};
        bool wasAt = false;
        auto alive = std::make_shared<bool>(true);
        std::function<void()> watch = [&, alive] {
            if (!*alive) return;
            if (gGamePhase == kPhaseMission && gFrameCallback != CountedFrame) SetFrameCallback(CountedFrame);
            if (const BasicObject* wraith = gGamePhase == kPhaseMission ? WraithOfPlayer() : nullptr) {
                if (wasAt)
                    run.travelled +=
                        std::hypot(wraith->m_position[0] - at[0], wraith->m_position[2] - at[2]) /
                        static_cast<double>(kCellUnits);
                at[0] = wraith->m_position[0];
                at[2] = wraith->m_position[2];
                wasAt = true;
            } else {
                wasAt = false;
            }
            const int32_t played = s_played + (gGamePhase == kPhaseMission ? gCurrentTick : 0);
            if (played != lastPlayed) {
                lastPlayed = played;
                lastProgressMs = h->m_clock.NowMs();
            } else if (h->m_clock.NowMs() - lastProgressMs > kLongestStallMs) {
                run.stalled = true;
                s_total = 0; // every mission leaves at once
                PostLeaveLoop();
                return;
            }
            // Until the mission's frames are counted the watch looks every tick.
            h->At(gFrameCallback == CountedFrame ? kWatchMs : kTickMs, watch);
        };
        h->At(0, watch);
        while (s_played < s_total) {
            static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
            CopyTextInto(gLevelName, kSampleLevel);
            m_link->m_missionNumber = run.missions++;
            s_leftByUs = false;
            s_lastTick = 0;
            StartMission();
            s_played += s_lastTick;
            if (!s_leftByUs && s_total > 0) ++run.ended;
            if (s_lastTick == 0 && s_total > 0) {
                ADD_FAILURE() << "mission " << run.missions << " played no tick";
                break;
            }
        }
        *alive = false;
        run.ticks = s_played;
        run.sums = m_link->m_sums;
        return run;
    }

    // Each frame runs the ticks it is due (one at this clock step); the run leaves once the soak's
    // ticks are played.
    static void CountedFrame() {
        FrameCallback();
        s_lastTick = gCurrentTick;
        if (!s_leftByUs && s_played + gCurrentTick >= s_total) {
            s_leftByUs = true;
            PostLeaveLoop();
        }
    }

    static int32_t s_played, s_total, s_lastTick;
    static bool s_leftByUs;
    std::unique_ptr<SummingLink> m_link;
    bool m_inputUp = false;
};

int32_t MissionSoak::s_played = 0;
int32_t MissionSoak::s_total = 0;
int32_t MissionSoak::s_lastTick = 0;
bool MissionSoak::s_leftByUs = false;

// A second process of this program: plays the seed named in its environment and prints the
// checksums it saw.
TEST_F(MissionSoak, Child) {
    const char* seed = std::getenv("HALVOREN_MISSION_SOAK_SEED");
    if (!seed) GTEST_SKIP() << "runs only as a second process";
    ASSERT_TRUE(StartOnSampleData());
    const SoakRun run = Play(static_cast<uint32_t>(std::atoi(seed)));
    std::printf("SUMS %s\n", Describe(run.sums).c_str());
    std::fflush(stdout);
}

class MissionSoakSeed : public MissionSoak, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MissionSoakSeed, TwoProcessesAgree) {
    const auto seed = static_cast<uint32_t>(GetParam());
    SoakChild twin("HALVOREN_MISSION_SOAK_SEED=" + std::to_string(seed),
                   "MissionSoak.Child"); // plays alongside
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const SoakRun run = Play(seed);
    EXPECT_FALSE(run.stalled) << "the clock ran on for two minutes with no tick played";
    EXPECT_GE(run.ticks, SoakTicks());
    // Every mission but the last was ended by the game; each gave its checksums.
    EXPECT_EQ(run.ended, run.missions - 1);
    ASSERT_GE(static_cast<int32_t>(run.sums.size()), SoakTicks() / kSumEvery - run.missions)
        << Describe(run.sums);
    int status = -1;
    const std::vector<Sum> twinSums = ParseSums(twin.Collect(&status)["SUMS"]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(twinSums, run.sums) << "this process: " << Describe(run.sums)
                                  << "\nthe other: " << Describe(twinSums);
    // The person's input reached the game: the Wraith was driven about.
    EXPECT_GT(run.travelled, kShortestDrive);
    std::printf("seed %u: %d missions, %d ticks, the Wraith drove %.0f cells\n", seed, run.missions,
                run.ticks, run.travelled);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MissionSoakSeed, ::testing::Range(1, kSeeds + 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "seed%02d", info.param);
                             return std::string(name);
                         });

} // namespace
