// A side that runs out of lives in a network game leaves it alike on both machines. Two machines, each a
// process of its own, play the sample level over ENet on 127.0.0.1, the joiner having bought itself a single
// life (so none is left once its first Wraith is destroyed); a rule of the level's script strikes the
// second start slot's Wraith from orbit until it is destroyed, so its side is
// out of lives. Halvoren's default defeat ends that side on every machine; the earlier build's ends it
// on its own machine only, and its quit, carried out at one tick everywhere, tells the other. Either way
// both machines carry out the quit at the same tick, and their sums agree up to it and beyond.
#include <gtest/gtest.h>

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
constexpr int32_t kSpeed = 2;       // the shared clock runs this many times faster than real time
constexpr int32_t kLastTick = 1200; // the quit comes near tick 800; the survivor plays on alone
constexpr const char* kRoles[] = {"host", "J1"};
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kStall{90}; // no machine said anything new for this long: stuck
// Neither player touches the controls the strike cares about: a tap of the throttle at the start.
constexpr const char* kKeys = "key-down:DOWN@300,key-up:DOWN@400";

// The sample level with a start slot for each of two players and a rule that strikes the second slot's
// Wraith wherever it is, every run from twelve seconds on.
fs::path StrikingLevel() {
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
    const bool edited =
        edit("sahara.grd", "slots 2\n200 96 0\n52 52 45\n", "slots 3\n200 96 0\n52 52 45\n60 52 0\n") &&
        edit("sahara.scr", "START_SCRIPT_FILE\n", "START_SCRIPT_FILE\nVDECL VLOC aim LOC(0, 0, 0)\n") &&
        edit("sahara.scr", "END_SCRIPT_FILE",
             "IF ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 12 )\n"
             "THEN ( GET_LOCATION HTANK 1 aim KILLER_SAT 4 aim )\nEND_SCRIPT_FILE");
    if (!edited) fs::remove_all(root);
    return edited ? root : fs::path();
}

bool Has(const std::string& output, const std::string& prefix) {
    return !LinesWith(output, prefix).empty();
}

int32_t NumberAfter(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0 ? std::atoi(line.c_str() + prefix.size()) : -1;
}

// The checksums a machine logged, in order.
std::vector<std::string> Checksums(const std::string& output) {
    return LinesWith(output, "LOG Checksum at tick ");
}

} // namespace

struct OutOfLivesMachine : nettest::LockStepMachine {};

TEST_F(OutOfLivesMachine, ChildRun) {
    if (!nettest::MachineOrders::Read(&m_orders)) GTEST_SKIP() << "runs only as one of the machines";
    RunMachine();
}

TEST(SideOutOfLives, BothMachinesCarryOutItsQuitAtOneTickAndStayInStep) {
    const fs::path root = StrikingLevel();
    if (root.empty()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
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
                                        "HALVOREN_LOCKSTEP_TICKS=" + std::to_string(kLastTick),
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
    // The loser's machine leaves the mission after the quit, the other plays on to the last tick.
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
    std::vector<std::string> out;
    std::string all;
    for (size_t i = 0; i < group.Size(); ++i) {
        out.push_back(group[i].output);
        all += std::string("--- ") + kRoles[i] + "\n" + group[i].output;
    }
    fs::remove_all(root);
    ASSERT_TRUE(done) << all;

    // Whose side ran out: the one whose quit was carried out. Each machine carried it out once, at
    // the same tick.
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
    ASSERT_EQ(quit[0].size(), 1u) << all;
    EXPECT_EQ(quit[1], quit[0]) << all;
    const int32_t loserSide = NumberAfter(quit[0][0], "LOG Player ");
    const int32_t loser = side[0] == loserSide ? 0 : 1, survivor = 1 - loser;
    ASSERT_EQ(side[loser], loserSide) << all;
    // The loser's machine left the mission at the quit; the survivor's played on.
    EXPECT_TRUE(Has(out[loser], "LEFT ")) << all;
    EXPECT_TRUE(Has(out[survivor], "DONE ")) << all;
    EXPECT_FALSE(Has(out[survivor], "LEFT ")) << all;
    // Only Halvoren ends every machine's copy of the side by the rule; the earlier build's survivor
    // never ends it itself (it logs no time to die for it), and still quits it at the same tick.
    const std::string toDie = "LOG Player " + std::to_string(loserSide) + " set time to die to";
    EXPECT_EQ(Has(out[loser], toDie), kPyxen) << all;
    EXPECT_FALSE(Has(out[survivor], toDie)) << all;
    // In step: the same sums up to the loser's last, none found wrong, and nobody dropped.
    const std::vector<std::string> loserSums = Checksums(out[loser]);
    const std::vector<std::string> survivorSums = Checksums(out[survivor]);
    ASSERT_GE(loserSums.size(), 4u) << all;
    ASSERT_GE(survivorSums.size(), loserSums.size()) << all;
    EXPECT_EQ(std::vector<std::string>(survivorSums.begin(), survivorSums.begin() + loserSums.size()),
              loserSums);
    const int32_t quitTick = NumberAfter(quit[0][0].substr(quit[0][0].find("at time ")), "at time ");
    EXPECT_GE(NumberAfter(loserSums.back(), "LOG Checksum at tick ") + 128, quitTick) << all;
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Has(out[i], "LOG Bad Checksum")) << all;
        EXPECT_FALSE(Has(out[i], "LOG Dumping player")) << all;
        EXPECT_FALSE(Has(out[i], "LOG Failed dead guy")) << all;
    }
}
