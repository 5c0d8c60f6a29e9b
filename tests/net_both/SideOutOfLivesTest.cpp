// A side that runs out of lives in a network game leaves it alike on both machines. Two machines, each a
// process of its own, play the sample level over ENet on 127.0.0.1, the joiner having bought itself a single
// life (so none is left once its first Wraith is destroyed); a rule of the level's script strikes the
// second start slot's Wraith from orbit until it is destroyed, so its side is
// out of lives. Halvoren's default defeat ends that side on every machine; the earlier build's ends it
// on its own machine only, and its quit, carried out at one tick everywhere, tells the other. Either way
// both machines carry out the quit at the same tick, and their sums agree up to it and beyond.
//
// Played with the Imperium, the survivor has an opponent left and plays on. Played with the two
// players alone (no Imperium, no natives), the survivor wins by the default victory: a present player
// always counts as forces left, so that victory can only come once every other player's quit has been
// carried out, and by then the survivor's machine has closed its session and plays on its own. Its
// ending (the fields its sum reads, its Wraith's departure) is never compared with another machine's.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CopyGameData.h"
#include "net/LockStepMachine.h"
#include "net/ProcessGroup.h"

namespace {

namespace fs = std::filesystem;
using nettest::LinesWith;
using nettest::ProcessGroup;

constexpr bool kPyxen = PYXEN_BUILD;
constexpr int32_t kSpeed = 2; // the shared clock runs this many times faster than real time
// The quit comes near tick 800. With the Imperium the survivor plays on alone to the last tick; without
// it the survivor's victory comes at the next run of the scripts and its own quit 312 ticks later,
// well before the last tick.
constexpr int32_t kLastTick = 1200;
constexpr int32_t kLastTickAlone = 1800;
constexpr int32_t kVictoryDelay = 312;
constexpr int32_t kSumTicks = 128;
constexpr const char* kRoles[] = {"host", "J1"};
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kStall{90}; // no machine said anything new for this long: stuck
// Neither player touches the controls the strike cares about: a tap of the throttle at the start.
constexpr const char* kKeys = "key-down:DOWN@300,key-up:DOWN@400";
constexpr const char* kVictoryText = "You win because everyone else is dead.";

enum class Opponents { kImperium, kNone };

// The sample level with a start slot for each of two players and a rule that strikes the second slot's
// Wraith wherever it is, every run from twelve seconds on; without opponents, the Imperium and the
// natives are left out of play, and the first slot's side strikes.
fs::path StrikingLevel(Opponents opponents) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !fs::exists(fs::path(fixtures) / "grids" / "sahara.scr")) return {};
    const fs::path root = fs::temp_directory_path() / ("outoflives-" + std::to_string(getpid()));
    fs::remove_all(root);
    CopyGameData(fixtures, root);
    auto edit = [&](const char* name, const std::string& from, const std::string& to) {
        const fs::path path = root / "grids" / name;
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        std::string s = text.str();
        const size_t at = s.find(from);
        if (at == std::string::npos) return false;
        s.replace(at, from.size(), to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << s;
        return true;
    };
    // The strike is the Imperium's while it plays, else the first player's own.
    const char* striker = opponents == Opponents::kImperium ? "4" : "0";
    bool edited =
        edit("sahara.grd", "slots 2\n200 96 0\n52 52 45\n", "slots 3\n200 96 0\n52 52 45\n60 52 0\n") &&
        edit("sahara.scr", "START_SCRIPT_FILE\n", "START_SCRIPT_FILE\nVDECL VLOC aim LOC(0, 0, 0)\n") &&
        edit("sahara.scr", "END_SCRIPT_FILE",
             "IF ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 12 )\n"
             "THEN ( GET_LOCATION HTANK 1 aim KILLER_SAT " +
                 std::string(striker) + " aim )\nEND_SCRIPT_FILE");
    if (opponents == Opponents::kNone)
        edited = edited && edit("sahara.lfl", "USE_CLAN_AI: 1\n", "USE_CLAN_AI: 0\n") &&
                 edit("sahara.lfl", "USE_RABBLE: 1\n", "USE_RABBLE: 0\n");
    if (!edited) fs::remove_all(root);
    return edited ? root : fs::path();
}

bool Has(const std::string& output, const std::string& prefix) {
    return !LinesWith(output, prefix).empty();
}

int32_t NumberAfter(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0 ? std::atoi(line.c_str() + prefix.size()) : -1;
}

// The checksums a machine logged before the given tick, in order.
std::vector<std::string> ChecksumsBefore(const std::string& output, int32_t tick) {
    std::vector<std::string> sums;
    for (const std::string& line : LinesWith(output, "LOG Checksum at tick "))
        if (NumberAfter(line, "LOG Checksum at tick ") < tick) sums.push_back(line);
    return sums;
}

// The lines of a machine's debug print about one side that hold the given words.
std::vector<std::string> SideLines(const std::string& output, int32_t side, const std::string& words) {
    std::vector<std::string> lines;
    for (const std::string& line : LinesWith(output, "LOG Player " + std::to_string(side) + " "))
        if (line.find(words) != std::string::npos) lines.push_back(line);
    return lines;
}

// What two machines said, and who lost.
struct TwoMachineGame {
    std::vector<std::string> out; // host first
    std::string all;              // both, for a failure's story
    int32_t loser = -1, survivor = -1, loserSide = -1, survivorSide = -1, quitTick = -1;
};

} // namespace

struct OutOfLivesMachine : nettest::LockStepMachine {};

TEST_F(OutOfLivesMachine, ChildRun) {
    if (!nettest::MachineOrders::Read(&m_orders)) GTEST_SKIP() << "runs only as one of the machines";
    RunMachine();
}

namespace {

// Plays the level on two machines until each has left the mission or reached the last tick, then checks
// what holds with or without opponents: each machine carried out the loser's quit once, at the same tick;
// the loser's machine left the mission at it; the sums agree up to it, none was found wrong and nobody
// dropped.
void PlayUntilTheQuit(const fs::path& root, int32_t lastTick, TwoMachineGame* game) {
    ProcessGroup group;
    const int port = 23000 + static_cast<int>(getpid() % 20000);
    const int64_t epoch = nettest::SteadyMs();
    const auto settings = [&](int32_t i) {
        const bool host = i == 0;
        const std::string lobby = host ? "create:Lives" : "join:127.0.0.1:" + std::to_string(port);
        return std::vector<std::string>{"HALVOREN_LOCKSTEP_ROLE=" + std::string(kRoles[i]),
                                        "HALVOREN_LOCKSTEP_ROOT=" + root.string(),
                                        "HALVOREN_LOCKSTEP_EPOCH=" + std::to_string(epoch),
                                        "HALVOREN_LOCKSTEP_SPEED=" + std::to_string(kSpeed),
                                        "HALVOREN_LOCKSTEP_TICKS=" + std::to_string(lastTick),
                                        "HALVOREN_LOCKSTEP_PLAYERS=2",
                                        "HALVOREN_LOCKSTEP_LIVES=1",
                                        "HALVOREN_LOCKSTEP_KEYS=" + std::string(kKeys),
                                        "HALVOREN_LOBBY=" + lobby,
                                        "HALVOREN_NET_PORT=" + std::to_string(host ? port : 0),
                                        "HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port)};
    };
    const auto hostHolds = [&](int32_t players) {
        const std::vector<std::string> lines = LinesWith(group[0].output, "PLAYERS ");
        return !lines.empty() && std::atoi(lines.back().c_str() + 8) >= players;
    };
    group.Start(settings(0), "OutOfLivesMachine.ChildRun");
    group.Watch(kStartLimit, [&] { return hostHolds(1); });
    // A joiner the host did not answer in time (a loaded machine) tries again.
    if (hostHolds(1)) {
        group.Start(settings(1), "OutOfLivesMachine.ChildRun");
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (!hostHolds(2) && std::chrono::steady_clock::now() < end) {
            group.Watch(std::chrono::seconds(1), [&] { return hostHolds(2); });
            if (!hostHolds(2) && (Has(group[1].output, "BOX Could not connect") || group[1].ended))
                group.Restart(1, settings(1), "OutOfLivesMachine.ChildRun");
        }
    }
    // Waited for while either machine goes on saying something: a loaded machine is only slower.
    const auto finished = [&] {
        return group.Size() == 2 && (Has(group[0].output, "LEFT ") || Has(group[0].output, "DONE ")) &&
               (Has(group[1].output, "LEFT ") || Has(group[1].output, "DONE "));
    };
    size_t said = 0;
    auto lastNews = std::chrono::steady_clock::now();
    while (hostHolds(2) && !finished() && std::chrono::steady_clock::now() - lastNews < kStall) {
        group.Watch(std::chrono::seconds(5), finished);
        const size_t now = group[0].output.size() + group[1].output.size();
        if (now > said) {
            said = now;
            lastNews = std::chrono::steady_clock::now();
        }
    }
    const bool done = finished();
    std::ofstream(root / "stop") << "stop\n";
    group.Watch(std::chrono::seconds(20));
    for (size_t i = 0; i < group.Size(); ++i) {
        game->out.push_back(group[i].output);
        game->all += std::string("--- ") + kRoles[i] + "\n" + group[i].output;
    }
    fs::remove_all(root);
    const std::string& all = game->all;
    ASSERT_TRUE(done) << all;
    const std::vector<std::string>& out = game->out;

    // Whose side ran out: the one whose quit was carried out first. Each machine carried it out once,
    // at the same tick.
    int32_t side[2] = {-1, -1};
    for (int32_t i = 0; i < 2; ++i) {
        const std::vector<std::string> lines = LinesWith(out[i], "SIDE ");
        ASSERT_EQ(lines.size(), 1u) << all;
        side[i] = NumberAfter(lines[0], "SIDE ");
    }
    std::vector<std::string> quit[2];
    for (int32_t i = 0; i < 2; ++i)
        for (const std::string& line : LinesWith(out[i], "LOG Player "))
            if (line.find("handling quit tick") != std::string::npos) quit[i].push_back(line);
    ASSERT_FALSE(quit[0].empty()) << all;
    ASSERT_FALSE(quit[1].empty()) << all;
    game->loserSide = NumberAfter(quit[0][0], "LOG Player ");
    game->loser = side[0] == game->loserSide ? 0 : 1;
    game->survivor = 1 - game->loser;
    game->survivorSide = side[game->survivor];
    ASSERT_EQ(side[game->loser], game->loserSide) << all;
    ASSERT_EQ(quit[game->loser].size(), 1u) << all;
    EXPECT_EQ(quit[game->survivor][0], quit[game->loser][0]) << all;
    game->quitTick = NumberAfter(quit[0][0].substr(quit[0][0].find("at time ")), "at time ");
    // The loser's machine left the mission at the quit.
    EXPECT_TRUE(Has(out[game->loser], "LEFT ")) << all;
    // In step: the same sums up to the loser's last, which comes at most one interval before the quit,
    // none found wrong, and nobody dropped.
    const std::vector<std::string> loserSums = ChecksumsBefore(out[game->loser], INT32_MAX);
    const std::vector<std::string> survivorSums = ChecksumsBefore(out[game->survivor], INT32_MAX);
    ASSERT_GE(loserSums.size(), 4u) << all;
    ASSERT_GE(survivorSums.size(), loserSums.size()) << all;
    EXPECT_EQ(std::vector<std::string>(survivorSums.begin(), survivorSums.begin() + loserSums.size()),
              loserSums)
        << all;
    EXPECT_GE(NumberAfter(loserSums.back(), "LOG Checksum at tick ") + kSumTicks, game->quitTick) << all;
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Has(out[i], "LOG Bad Checksum")) << all;
        EXPECT_FALSE(Has(out[i], "LOG Dumping player")) << all;
        EXPECT_FALSE(Has(out[i], "LOG Failed dead guy")) << all;
    }
}

} // namespace

TEST(SideOutOfLives, BothMachinesCarryOutItsQuitAtOneTickAndStayInStep) {
    const fs::path root = StrikingLevel(Opponents::kImperium);
    if (root.empty()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    TwoMachineGame game;
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheQuit(root, kLastTick, &game));
    const std::vector<std::string>& out = game.out;
    const std::string& all = game.all;
    // The Imperium is still there: the survivor played on to the last tick, and no one won.
    EXPECT_TRUE(Has(out[game.survivor], "DONE ")) << all;
    EXPECT_FALSE(Has(out[game.survivor], "LEFT ")) << all;
    EXPECT_EQ(game.all.find(kVictoryText), std::string::npos) << all;
    EXPECT_TRUE(SideLines(out[game.survivor], game.survivorSide, "handling quit tick").empty()) << all;
    // Only Halvoren ends every machine's copy of the side by the rule; the earlier build's survivor
    // never ends it itself (it logs no time to die for it), and still quits it at the same tick.
    const std::string toDie = "LOG Player " + std::to_string(game.loserSide) + " set time to die to";
    EXPECT_EQ(Has(out[game.loser], toDie), kPyxen) << all;
    EXPECT_FALSE(Has(out[game.survivor], toDie)) << all;
}

TEST(SideOutOfLives, WithoutOpponentsTheSurvivorWinsAloneAfterTheQuit) {
    const fs::path root = StrikingLevel(Opponents::kNone);
    if (root.empty()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    TwoMachineGame game;
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheQuit(root, kLastTickAlone, &game));
    const std::vector<std::string>& out = game.out;
    const std::string& all = game.all;
    // The loser's machine never judged the victory; the survivor's did once, after the loser's quit.
    EXPECT_EQ(out[game.loser].find(kVictoryText), std::string::npos) << all;
    const std::vector<std::string> won = SideLines(out[game.survivor], game.survivorSide, kVictoryText);
    ASSERT_EQ(won.size(), 1u) << all;
    const std::string wonAt = won[0].substr(won[0].find("at tick "));
    const int32_t victoryTick = NumberAfter(wonAt, "at tick ");
    EXPECT_GT(victoryTick, game.quitTick) << all;
    // By then the survivor's machine played alone: it logged no sum from the quit on, so its ending
    // met no other machine's sum.
    EXPECT_EQ(ChecksumsBefore(out[game.survivor], INT32_MAX),
              ChecksumsBefore(out[game.survivor], game.quitTick))
        << all;
    // The survivor's own quit came after the victory's delay, and its machine left the mission.
    const std::vector<std::string> ownQuit =
        SideLines(out[game.survivor], game.survivorSide, "handling quit tick");
    ASSERT_EQ(ownQuit.size(), 1u) << all;
    EXPECT_GE(NumberAfter(ownQuit[0].substr(ownQuit[0].find("at time ")), "at time "),
              victoryTick + kVictoryDelay)
        << all;
    EXPECT_TRUE(Has(out[game.survivor], "LEFT ")) << all;
    EXPECT_FALSE(Has(out[game.survivor], "DONE ")) << all;
}
