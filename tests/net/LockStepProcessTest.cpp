#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LockStepMachine.h"
#include "ProcessGroup.h"
#include "StallWatch.h"
#include "UdpRelay.h"
#include "frame/ExitCodes.h"

// Four machines, each a process of its own, play the sample mission in lock step over ENet on
// 127.0.0.1; every 128th tick each logs its consistency sum, and the logs must be the same.
namespace {

namespace fs = std::filesystem;
using nettest::LinesWith;
using nettest::ProcessGroup;

// The shared clock runs this many times faster than real time: 10,000 ticks take 80 seconds, and a
// machine starved of the processor for five seconds would be dropped as silent.
constexpr int32_t kSpeed = 4;
constexpr int32_t kTickMs = 32; // the mission clock's tick
constexpr int32_t kLongGameTicks = 10000;
constexpr int32_t kChecksumEvery = 128;
constexpr const char* kRoles[] = {"host", "J1", "J2", "J3"};
// Bounds on a loaded machine's slowness, well inside the test's own limit: each machine's start and
// join, and the set-up and the game beyond the game's own length of shared time.
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kSlack{150};
// How long a game may go without a new checksum on any machine before the wait for it ends.
constexpr std::chrono::seconds kStall{90};
// A machine that stood still this long (stopped, or too loaded to run a sleeping thread) took half a
// drop's silence from every game machine at once: what such a game shows is no verdict on it, and it
// is played again, up to kAttempts times in all.
constexpr int64_t kStoodStillMs = NetSession::kSilentTicks * kTickMs / kSpeed / 2;
constexpr int32_t kAttempts = 3;

// Each player's own hands on the keys, from the first mission frame (ms of the shared clock).
constexpr const char* kKeys[] = {
    "key-down:UP@300,key-up:UP@4000,key-down:LEFT@4200,key-up:LEFT@4700,key-down:UP@5000,key-up:UP@9000",
    "key-down:UP@500,key-down:RIGHT@1500,key-up:RIGHT@1900,key-up:UP@6000,key-down:DOWN@7000,key-up:DOWN@"
    "8000",
    "key-down:UP@200,key-up:UP@5000,key-down:LEFT@5200,key-up:LEFT@5600,key-down:DOWN@6000,key-up:DOWN@6500",
    "key-down:UP@100,key-up:UP@2000,key-down:RIGHT@2100,key-up:RIGHT@3100,key-down:UP@3200,key-up:UP@12000",
};

struct Game {
    int32_t machines = 4;
    int32_t lastTick = kLongGameTicks;
    int32_t killTick[4] = {};  // by role
    int32_t closeTick[4] = {}; // by role
    int32_t pauseTick[4] = {}; // by role
    int32_t lossPercent = 0;   // a relay between the machines drops this share of the game's datagrams
    std::string moreKeys[4];   // by role, after its own
};

struct Machines {
    fs::path root;
    std::vector<std::string> out; // by role
    std::vector<int> status;      // by role: how each process ended
    bool finished = false;        // every live machine said DONE in time
    int64_t stoodStillMs = 0;     // the longest the whole machine stood still while the game was played
    // What the relay between them (if any) saw of the game's datagrams, dropped and doubled.
    int64_t relaySeen = 0, relayDropped = 0, relayDoubled = 0;
};

// The checksum lines a machine logged up to and including `last`.
std::vector<std::string> ChecksumsUpTo(const std::string& output, int32_t last) {
    std::vector<std::string> sums;
    for (const std::string& line : LinesWith(output, "LOG Checksum at tick "))
        if (std::atoi(line.c_str() + 21) <= last) sums.push_back(line);
    return sums;
}

// What every machine printed, for a failure's message.
std::string Outputs(const Machines& m) {
    std::string all;
    for (size_t i = 0; i < m.out.size(); ++i) all += std::string("--- ") + kRoles[i] + "\n" + m.out[i];
    return all;
}

bool Has(const std::string& output, const std::string& prefix) {
    return !LinesWith(output, prefix).empty();
}

// One game, from the host's start to the stop of every machine.
void PlayOnce(const Game& game, Machines* m) {
    m->root = nettest::FourSlotSampleData("lockstep");
    if (m->root.empty()) return;
    nettest::StallWatch stoodStill;
    ProcessGroup group;
    std::unique_ptr<nettest::UdpRelay> relay;
    int joinPort = 0;
    const int64_t epoch = nettest::SteadyMs();
    const auto settings = [&](int32_t i) {
        const bool host = i == 0;
        std::vector<std::string> orders{"HALVOREN_LOCKSTEP_ROLE=" + std::string(kRoles[i]),
                                        "HALVOREN_LOCKSTEP_ROOT=" + m->root.string(),
                                        "HALVOREN_LOCKSTEP_EPOCH=" + std::to_string(epoch),
                                        "HALVOREN_LOCKSTEP_SPEED=" + std::to_string(kSpeed),
                                        "HALVOREN_LOCKSTEP_TICKS=" + std::to_string(game.lastTick),
                                        "HALVOREN_LOCKSTEP_KILL=" + std::to_string(game.killTick[i]),
                                        "HALVOREN_LOCKSTEP_CLOSE=" + std::to_string(game.closeTick[i]),
                                        "HALVOREN_LOCKSTEP_PAUSE=" + std::to_string(game.pauseTick[i]),
                                        "HALVOREN_LOCKSTEP_KEYS=" + std::string(kKeys[i]) +
                                            (game.moreKeys[i].empty() ? "" : "," + game.moreKeys[i]),
                                        "HALVOREN_LOCKSTEP_PLAYERS=" + std::to_string(game.machines),
                                        "HALVOREN_NET_PORT=0"};
        if (host) {
            orders.push_back("HALVOREN_LOBBY=create:Step");
        } else {
            orders.push_back("HALVOREN_LOBBY=join:127.0.0.1:" + std::to_string(joinPort));
            orders.push_back("HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(joinPort));
        }
        return orders;
    };
    // The host first, on a port the system gives it, which it tells; each joiner once the host has
    // its session up and has admitted the one before. A joiner the host did not answer in time (a
    // loaded machine) tries again.
    const auto hostPort = [&] {
        const std::vector<std::string> lines = LinesWith(group[0].output, "PORT ");
        return lines.empty() ? 0 : std::atoi(lines[0].c_str() + 5);
    };
    const auto hostHolds = [&](int32_t players) {
        const std::vector<std::string> lines = LinesWith(group[0].output, "PLAYERS ");
        return !lines.empty() && std::atoi(lines.back().c_str() + 8) >= players;
    };
    group.Start(settings(0), "LockStepMachineRun.ChildRun");
    group.Watch(kStartLimit, [&] { return hostPort() != 0 && hostHolds(1); });
    bool allIn = hostPort() != 0 && hostHolds(1);
    joinPort = hostPort();
    if (allIn && game.lossPercent > 0) {
        // The relay stands between every two machines: drops the game's share, doubles 5 %, and
        // delays each datagram by up to 150 ms of the shared clock, which reorders them.
        nettest::UdpRelay::Faults faults;
        faults.seed = 42;
        faults.dropPercent = game.lossPercent;
        faults.duplicatePercent = 5;
        faults.mostDelayUs = 150 * 1000 / kSpeed;
        relay = std::make_unique<nettest::UdpRelay>(static_cast<uint16_t>(joinPort), faults);
        joinPort = relay->FrontPort();
        allIn = joinPort != 0;
    }
    for (int32_t i = 1; i < game.machines && allIn; ++i) {
        group.Start(settings(i), "LockStepMachineRun.ChildRun");
        const auto refused = [&] { return Has(group[i].output, "BOX Could not connect"); };
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < end) {
            group.Watch(std::chrono::seconds(1), [&] { return hostHolds(i + 1) || refused(); });
            if (hostHolds(i + 1)) break;
            if (refused() || group[i].ended)
                group.Restart(static_cast<size_t>(i), settings(i), "LockStepMachineRun.ChildRun");
        }
        allIn = hostHolds(i + 1);
    }
    // Every machine that is not killed plays to the last tick; then all stop together.
    // The set-up's own datagrams pass the relay unspoiled; the game's meet its faults once every
    // machine is in the mission.
    const auto inMission = [&] {
        for (int32_t i = 0; i < game.machines; ++i)
            if (!Has(group[i].output, "SIDE ")) return false;
        return true;
    };
    if (allIn && relay && group.Watch(kSlack, inMission) && inMission()) relay->Spoil();
    const auto liveDone = [&] {
        for (int32_t i = 0; i < game.machines; ++i)
            if (!game.killTick[i] && !game.closeTick[i] && !Has(group[i].output, "DONE ")) return false;
        return true;
    };
    // The game is waited for as long as it goes on: a loaded machine plays it more slowly, and only a
    // game whose checksums stop advancing for kStall ends the wait.
    const auto lastSum = [&] {
        int32_t last = 0;
        for (int32_t i = 0; i < game.machines; ++i)
            for (const std::string& line : LinesWith(group[i].output, "LOG Checksum at tick "))
                last = std::max(last, std::atoi(line.c_str() + 21));
        return last;
    };
    bool done = false;
    if (allIn) {
        int32_t seen = lastSum();
        auto lastProgress = std::chrono::steady_clock::now();
        while (!done && std::chrono::steady_clock::now() - lastProgress < kStall) {
            done = group.Watch(std::chrono::seconds(5), liveDone) && liveDone();
            if (const int32_t now = lastSum(); now > seen) {
                seen = now;
                lastProgress = std::chrono::steady_clock::now();
            }
        }
    }
    m->finished = done;
    std::ofstream(m->root / "stop") << "stop\n";
    group.Watch(std::chrono::seconds(20));
    for (size_t i = 0; i < group.Size(); ++i) {
        m->out.push_back(group[i].output);
        m->status.push_back(group[i].status);
    }
    if (relay) {
        m->relaySeen = relay->Seen();
        m->relayDropped = relay->Dropped();
        m->relayDoubled = relay->Doubled();
    }
    m->stoodStillMs = stoodStill.WidestMs();
    fs::remove_all(m->root);
}

// The game, played again while the whole machine stood still during it, up to kAttempts times: the
// last attempt's. Empty `root`: no fixtures.
Machines Play(const Game& game) {
    Machines m;
    for (int32_t attempt = 1; attempt <= kAttempts; ++attempt) {
        m = Machines{};
        PlayOnce(game, &m);
        if (m.root.empty() || m.stoodStillMs < kStoodStillMs) break;
        size_t drops = 0;
        for (const std::string& out : m.out) drops += LinesWith(out, "LOG Dumping player").size();
        std::printf("NOTE: the machine stood still for %lld ms in attempt %d (finished: %s, players dropped: "
                    "%zu): its verdict is not taken\n",
                    static_cast<long long>(m.stoodStillMs), attempt, m.finished ? "yes" : "no", drops);
        std::fflush(stdout);
    }
    return m;
}

// Why the game cannot be judged, or empty.
std::string Unplayable(const Machines& m) {
    if (m.root.empty()) return "no generated fixtures (datagen --profile fixtures)";
    if (m.stoodStillMs >= kStoodStillMs)
        return "the machine stood still for " + std::to_string(m.stoodStillMs) + " ms in each of " +
               std::to_string(kAttempts) + " attempts: no verdict on the game";
    return "";
}

// The machines that played on log the same sums, every 128th tick to the last, and none a failure.
void ExpectInStep(const Machines& m, const std::vector<int32_t>& live, int32_t lastTick) {
    const std::vector<std::string> first = ChecksumsUpTo(m.out[live[0]], lastTick);
    EXPECT_EQ(first.size(), static_cast<size_t>(lastTick / kChecksumEvery)) << m.out[live[0]];
    for (int32_t i : live) {
        SCOPED_TRACE(kRoles[i]);
        EXPECT_EQ(ChecksumsUpTo(m.out[i], lastTick), first);
        EXPECT_FALSE(Has(m.out[i], "LOG Bad Checksum")) << m.out[i];
        EXPECT_FALSE(Has(m.out[i], "LOG Failed dead guy")) << m.out[i];
    }
}

// The relay did spoil the traffic it carried.
void ExpectSpoiled(const Machines& m) {
    EXPECT_GT(m.relayDropped, m.relaySeen / 20);
    EXPECT_GT(m.relayDoubled, m.relaySeen / 40);
}

} // namespace

struct LockStepMachineRun : nettest::LockStepMachine {};

TEST_F(LockStepMachineRun, ChildRun) {
    if (!nettest::MachineOrders::Read(&m_orders)) GTEST_SKIP() << "runs only as one of the machines";
    RunMachine();
}

TEST(LockStepProcesses, FourMachinesPlayTenThousandTicksInStep) {
    const Machines m = Play(Game{});
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    ExpectInStep(m, {0, 1, 2, 3}, kLongGameTicks);
    // Every player's commands reached every machine: each Wraith drove off, on every machine.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(LinesWith(m.out[i], "MOVED"), std::vector<std::string>{"MOVED 1 1 1 1"}) << kRoles[i];
        EXPECT_FALSE(Has(m.out[i], "LOG Dumping player")) << m.out[i];
    }
}

namespace {

// Through a relay that loses, doubles and reorders datagrams the machines stay in step: what is lost
// is asked for again and resent, and nobody falls silent for long enough to be dropped.
void PlayThroughALossyRelay(int32_t lossPercent) {
    Game game;
    game.lossPercent = lossPercent;
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    ExpectSpoiled(m);
    ExpectInStep(m, {0, 1, 2, 3}, kLongGameTicks);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(LinesWith(m.out[i], "MOVED"), std::vector<std::string>{"MOVED 1 1 1 1"}) << kRoles[i];
        EXPECT_FALSE(Has(m.out[i], "LOG Dumping player")) << m.out[i];
    }
}

} // namespace

TEST(LockStepProcesses, ALossyRelayBetweenTheMachinesKeepsThemInStep) {
    PlayThroughALossyRelay(10);
}

// A quarter lost: gaps open faster than one at a time could be asked for, and links whose game
// datagrams keep coming lose many of the transport's own pings.
TEST(LockStepProcesses, ARelayLosingAQuarterKeepsThemInStep) {
    PlayThroughALossyRelay(25);
}

namespace {

constexpr int32_t kShortGameTicks = 4000;
constexpr int32_t kKillTick = 1200;

// The side a machine played, from its own words.
int32_t SideOf(const std::string& output) {
    const std::vector<std::string> lines = LinesWith(output, "SIDE ");
    return lines.empty() ? -1 : std::atoi(lines[0].c_str() + 5);
}

// A machine's drop of `side`: the tick it dropped at and the last tick it had heard of, or false.
bool DroppedAt(const std::string& output, int32_t side, int32_t* now, int32_t* heard) {
    for (const std::string& line : LinesWith(output, "LOG Dumping player "))
        if (std::sscanf(line.c_str(), "LOG Dumping player %*d : now: %d last heard: %d", now, heard) == 2 &&
            std::atoi(line.c_str() + 19) == side)
            return true;
    return false;
}

// The longest single step a machine's clock took in the mission, in ticks.
int32_t LongestStep(const std::string& output) {
    const std::vector<std::string> margins = LinesWith(output, "MARGIN ");
    int32_t silence = 0, step = 0;
    if (margins.empty() || std::sscanf(margins[0].c_str(), "MARGIN silence %d step %d", &silence, &step) != 2)
        return 0;
    return step;
}

void ExpectDroppedAfterSilence(const Machines& m, const std::vector<int32_t>& live, int32_t side,
                               int32_t victim) {
    // The victim's last command when it died: nobody can have heard a later one.
    const std::vector<std::string> killed = LinesWith(m.out[victim], "KILLED ");
    ASSERT_EQ(killed.size(), 1u) << m.out[victim];
    int32_t lastSent = 0;
    ASSERT_EQ(std::sscanf(killed[0].c_str(), "KILLED %*d sent %d", &lastSent), 1) << killed[0];
    for (int32_t i : live) {
        SCOPED_TRACE(kRoles[i]);
        int32_t now = 0, heard = 0;
        ASSERT_TRUE(DroppedAt(m.out[i], side, &now, &heard)) << m.out[i];
        // Heard up to about its death, and dropped once 625 ticks had passed without a word.
        EXPECT_GE(heard, kKillTick - 2 * NetSession::kFlushLead);
        EXPECT_LE(heard, lastSent);
        EXPECT_GT(now - heard, NetSession::kSilentTicks);
        // At the first frame past the silence: the frame before it was not, and a frame's clock runs
        // on by its step, a tick or two, or as far as a machine left without the processor jumps.
        EXPECT_LE(now - heard, NetSession::kSilentTicks + std::max(32, 2 * LongestStep(m.out[i]) + 2))
            << m.out[i];
    }
}

} // namespace

// A client killed mid-game is dropped by the others after its silence, alike on every machine, and
// they play on in step.
TEST(LockStepProcesses, AKilledClientIsDroppedAndTheOthersPlayOnInStep) {
    Game game;
    game.lastTick = kShortGameTicks;
    game.killTick[2] = kKillTick;
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    EXPECT_FALSE(Has(m.out[2], "DONE ")) << m.out[2];
    const int32_t gone = SideOf(m.out[2]);
    ASSERT_GE(gone, 1);
    ExpectDroppedAfterSilence(m, {0, 1, 3}, gone, 2);
    // The host's dead-guy check agreed with every client's count of the dropped side's messages.
    ExpectInStep(m, {0, 1, 3}, kShortGameTicks);
}

// A host killed mid-game is dropped after its silence; the next machine hosts from the drop on, long
// before the session notices the machine is gone, and pauses and resumes everyone when asked.
TEST(LockStepProcesses, AKilledHostIsReplacedAndTheNewHostPausesAndResumesEveryone) {
    Game game;
    game.lastTick = kShortGameTicks;
    game.killTick[0] = kKillTick;
    game.pauseTick[3] = 2400; // after the drop: the pause request goes to the new host
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    ExpectDroppedAfterSilence(m, {1, 2, 3}, 0, 0);
    int32_t hosts = 0;
    for (int32_t i : {1, 2, 3}) {
        SCOPED_TRACE(kRoles[i]);
        hosts += Has(m.out[i], "HOST ");
        // Everyone paused and resumed, once each.
        EXPECT_EQ(LinesWith(m.out[i], "PAUSED ").size(), 1u) << m.out[i];
        EXPECT_EQ(LinesWith(m.out[i], "RESUMED ").size(), 1u) << m.out[i];
    }
    EXPECT_EQ(hosts, 1) << Outputs(m);
    // The sums after the host's death were compared against the new host's.
    ExpectInStep(m, {1, 2, 3}, kShortGameTicks);
}

// A client whose window is closed mid-game tells the others at once, as leaving by the pause menu
// does: they go on without waiting out its silence (no drop, no stall near the drop's length), take
// its quit at the tick it closed, and play on in step. The program ends as that road ends it.
TEST(LockStepProcesses, AClientWhoseWindowClosesLeavesAtOnceAndTheOthersPlayOnInStep) {
    Game game;
    game.machines = 3;
    game.lastTick = kShortGameTicks;
    game.closeTick[2] = kKillTick;
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    const std::vector<std::string> closed = LinesWith(m.out[2], "CLOSED ");
    ASSERT_EQ(closed.size(), 1u) << m.out[2];
    int32_t closedAt = 0;
    ASSERT_EQ(std::sscanf(closed[0].c_str(), "CLOSED %d", &closedAt), 1);
    EXPECT_FALSE(Has(m.out[2], "DONE ")) << m.out[2];
    EXPECT_TRUE(WIFEXITED(m.status[2]) && WEXITSTATUS(m.status[2]) == (kExitAltF4 & 0xff)) << m.status[2];
    const int32_t gone = SideOf(m.out[2]);
    ASSERT_GE(gone, 1);
    for (int32_t i : {0, 1}) {
        SCOPED_TRACE(kRoles[i]);
        int32_t now = 0, heard = 0;
        EXPECT_FALSE(DroppedAt(m.out[i], gone, &now, &heard)) << m.out[i];
        int32_t quitAt = -1;
        for (const std::string& line : LinesWith(m.out[i], "LOG Player "))
            if (std::atoi(line.c_str() + 11) == gone)
                std::sscanf(line.c_str(), "LOG Player %*d handling quit tick at time %d", &quitAt);
        EXPECT_GE(quitAt, closedAt) << m.out[i];
        EXPECT_LE(quitAt, closedAt + 2 * NetSession::kFlushLead + 2 * LongestStep(m.out[i]) + 2) << m.out[i];
        // Nobody waited for the closed machine longer than a game of three ever waits.
        const std::vector<std::string> margins = LinesWith(m.out[i], "MARGIN ");
        int32_t silence = 0;
        ASSERT_FALSE(margins.empty()) << m.out[i];
        ASSERT_EQ(std::sscanf(margins[0].c_str(), "MARGIN silence %d", &silence), 1);
        EXPECT_LT(silence, NetSession::kSilentTicks / 4) << m.out[i];
    }
    ExpectInStep(m, {0, 1}, kShortGameTicks);
}

namespace {

// Shared-clock ms from the first mission frame at which a player's own keys are all done.
constexpr int32_t kOwnKeysDoneMs = 14000;
// A pause twice as long as the silence after which a machine is dropped.
constexpr int32_t kLongPauseMs = 2 * NetSession::kSilentTicks * kTickMs;

// A press of `key` at `ms`, in a key timeline.
std::string Press(const std::string& key, int32_t ms) {
    return "key-down:" + key + "@" + std::to_string(ms) + ",key-up:" + key + "@" + std::to_string(ms + 100);
}

// The tick a machine's game stood at after its `n`th pause, and the first it ran on to.
int32_t TickAfter(const std::string& output, const std::string& prefix, size_t n) {
    const std::vector<std::string> lines = LinesWith(output, prefix);
    return n < lines.size() ? std::atoi(lines[n].c_str() + prefix.size()) : -1;
}

// The pause keys of a network game: one player's pause key pauses every machine at one tick, and
// another's resumes them all from it, however long the pause; the game goes on in step to its end.
void PauseAndResumeByKeys(int32_t machines, int32_t pauser, int32_t resumer, int32_t pauseMs) {
    Game game;
    game.machines = machines;
    game.lastTick = kShortGameTicks;
    // Pressed after every player's own keys are done, the resume well after the pause has reached all.
    game.moreKeys[pauser] = Press("NUM/PAUSE", kOwnKeysDoneMs);
    game.moreKeys[resumer] = Press("ESCAPE", kOwnKeysDoneMs + pauseMs);
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    std::vector<int32_t> all;
    std::vector<std::string> held;
    for (int32_t i = 0; i < machines; ++i) {
        SCOPED_TRACE(kRoles[i]);
        all.push_back(i);
        EXPECT_EQ(LinesWith(m.out[i], "PAUSED ").size(), 1u) << m.out[i];
        EXPECT_EQ(LinesWith(m.out[i], "RESUMED ").size(), 1u) << m.out[i];
        EXPECT_FALSE(Has(m.out[i], "LOG Dumping player")) << m.out[i];
        held.push_back(LinesWith(m.out[i], "HELD ").empty() ? "" : LinesWith(m.out[i], "HELD ")[0]);
        // It runs on from the tick it held, not from where its clock would be had there been no pause:
        // the first look after the resume comes a frame's step or two later.
        EXPECT_LE(TickAfter(m.out[i], "RESUMED ", 0) - TickAfter(m.out[i], "HELD ", 0),
                  std::max(32, 2 * LongestStep(m.out[i]) + 2))
            << m.out[i];
    }
    EXPECT_NE(held[0], "") << Outputs(m);
    EXPECT_EQ(held, std::vector<std::string>(static_cast<size_t>(machines), held[0])) << Outputs(m);
    ExpectInStep(m, all, kShortGameTicks);
}

} // namespace

TEST(LockStepProcesses, TwoMachinesPauseAndResumeTogetherByTheKeys) {
    PauseAndResumeByKeys(2, 0, 1, 4000); // the host pauses, its client resumes
}

TEST(LockStepProcesses, FourMachinesPauseAndResumeTogetherByTheKeys) {
    PauseAndResumeByKeys(4, 1, 3,
                         4000); // through the host: a client asks for the pause, another for the resume
}

// Nobody's silence is counted while the game is paused, however long the pause.
TEST(LockStepProcesses, FourMachinesHoldAPauseLongerThanTheDropTimeAndResumeInStep) {
    PauseAndResumeByKeys(4, 1, 3, kLongPauseMs);
}

// Through a relay that loses a quarter of the datagrams the host pauses and resumes the game again and
// again, short pauses and a long one: a pause's message may be lost and come again with its resume's,
// and every machine still pauses, resumes and plays on in step to the end.
TEST(LockStepProcesses, TheHostPausesShortAndLongThroughALossyRelayAndAllPlayOnInStep) {
    struct Pause {
        int32_t atMs, lengthMs;
    };
    constexpr Pause kPauses[] = {{20000, 1500}, {60000, kLongPauseMs}, {130000, 1000}, {200000, 3000}};
    constexpr size_t kLong = 1;
    Game game;
    game.lossPercent = 25;
    for (const Pause& p : kPauses)
        game.moreKeys[0] += (game.moreKeys[0].empty() ? "" : ",") + Press("NUM/PAUSE", p.atMs) + "," +
                            Press("NUM/PAUSE", p.atMs + p.lengthMs);
    const Machines m = Play(game);
    if (const std::string why = Unplayable(m); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(m.finished) << Outputs(m);
    ExpectSpoiled(m);
    ExpectInStep(m, {0, 1, 2, 3}, kLongGameTicks);
    // The host paused and resumed each time.
    EXPECT_EQ(LinesWith(m.out[0], "PAUSED ").size(), std::size(kPauses)) << m.out[0];
    EXPECT_EQ(LinesWith(m.out[0], "RESUMED ").size(), std::size(kPauses)) << m.out[0];
    const std::string longHeld = "HELD " + std::to_string(TickAfter(m.out[0], "HELD ", kLong));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kRoles[i]);
        EXPECT_EQ(LinesWith(m.out[i], "MOVED"), std::vector<std::string>{"MOVED 1 1 1 1"});
        EXPECT_FALSE(Has(m.out[i], "LOG Dumping player")) << m.out[i];
        // A short pause may come and go between two of a client's looks, but none stays paused, and
        // in the long one every machine was held at the host's tick.
        EXPECT_EQ(LinesWith(m.out[i], "PAUSED ").size(), LinesWith(m.out[i], "RESUMED ").size()) << m.out[i];
        const std::vector<std::string> held = LinesWith(m.out[i], "HELD ");
        EXPECT_NE(std::find(held.begin(), held.end(), longHeld), held.end()) << m.out[i];
    }
}
