#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LockStepMachine.h"
#include "ProcessGroup.h"
#include "UdpRelay.h"

// Four machines, each a process of its own, play the sample mission in lock step over ENet on
// 127.0.0.1; every 128th tick each logs its consistency sum, and the logs must be the same.
namespace {

namespace fs = std::filesystem;
using nettest::LinesWith;
using nettest::ProcessGroup;

// The shared clock runs this many times faster than real time: 10,000 ticks take 40 seconds.
constexpr int32_t kSpeed = 8;
constexpr int32_t kLongGameTicks = 10000;
constexpr int32_t kChecksumEvery = 128;
constexpr const char* kRoles[] = {"host", "J1", "J2", "J3"};

// Each player's own hands on the keys, from the first mission frame (ms of the shared clock).
constexpr const char* kKeys[] = {
    "key-down:UP@300,key-up:UP@4000,key-down:LEFT@4200,key-up:LEFT@4700,key-down:UP@5000,key-up:UP@9000",
    "key-down:UP@500,key-down:RIGHT@1500,key-up:RIGHT@1900,key-up:UP@6000,key-down:DOWN@7000,key-up:DOWN@8000",
    "key-down:UP@200,key-up:UP@5000,key-down:LEFT@5200,key-up:LEFT@5600,key-down:DOWN@6000,key-up:DOWN@6500",
    "key-down:UP@100,key-up:UP@2000,key-down:RIGHT@2100,key-up:RIGHT@3100,key-down:UP@3200,key-up:UP@12000",
};

struct Game {
    int32_t lastTick = kLongGameTicks;
    int32_t killTick[4] = {};  // by role
    int32_t pauseTick[4] = {}; // by role
    bool relay = false;
};

struct Machines {
    ProcessGroup group;
    fs::path root;
    std::vector<std::string> out; // by role
    bool finished = false;        // every live machine said DONE in time
};

// The checksum lines a machine logged up to and including `last`.
std::vector<std::string> ChecksumsUpTo(const std::string& output, int32_t last) {
    std::vector<std::string> sums;
    for (const std::string& line : LinesWith(output, "LOG Checksum at tick "))
        if (std::atoi(line.c_str() + 21) <= last) sums.push_back(line);
    return sums;
}

bool Has(const std::string& output, const std::string& prefix) {
    return !LinesWith(output, prefix).empty();
}

void Play(const Game& game, Machines* m) {
    m->root = nettest::FourSlotSampleData("lockstep");
    if (m->root.empty()) return;
    const int port = 23000 + static_cast<int>(getpid() % 20000);
    std::unique_ptr<nettest::UdpRelay> relay;
    int joinPort = port;
    if (game.relay) {
        // The relay stands between every two machines: drops 10 %, doubles 5 %, and delays each
        // datagram by up to 150 ms of the shared clock, which reorders them.
        nettest::UdpRelay::Faults faults;
        faults.seed = 42;
        faults.dropPercent = 10;
        faults.duplicatePercent = 5;
        faults.mostDelayUs = 150 * 1000 / kSpeed;
        relay = std::make_unique<nettest::UdpRelay>(static_cast<uint16_t>(port), faults);
        joinPort = relay->FrontPort();
        ASSERT_NE(joinPort, 0);
    }
    const int64_t epoch = nettest::SteadyMs();
    for (int32_t i = 0; i < 4; ++i) {
        const bool host = i == 0;
        const std::string lobby = host ? "create:Step" : "join:127.0.0.1:" + std::to_string(joinPort);
        m->group.Start({"HALVOREN_LOCKSTEP_ROLE=" + std::string(kRoles[i]),
                        "HALVOREN_LOCKSTEP_ROOT=" + m->root.string(),
                        "HALVOREN_LOCKSTEP_EPOCH=" + std::to_string(epoch),
                        "HALVOREN_LOCKSTEP_SPEED=" + std::to_string(kSpeed),
                        "HALVOREN_LOCKSTEP_TICKS=" + std::to_string(game.lastTick),
                        "HALVOREN_LOCKSTEP_KILL=" + std::to_string(game.killTick[i]),
                        "HALVOREN_LOCKSTEP_PAUSE=" + std::to_string(game.pauseTick[i]),
                        "HALVOREN_LOCKSTEP_KEYS=" + std::string(kKeys[i]), "HALVOREN_LOBBY=" + lobby,
                        "HALVOREN_NET_PORT=" + std::to_string(host ? port : 0),
                        "HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(joinPort)},
                       "LockStepMachineRun.ChildRun");
        // The host first, and each joiner after the one before has had its turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(host ? 500 : 300));
    }
    // Every machine that is not killed plays to the last tick; then all stop together.
    const auto liveDone = [&] {
        for (int32_t i = 0; i < 4; ++i)
            if (!game.killTick[i] && !Has(m->group[i].output, "DONE ")) return false;
        return true;
    };
    const int32_t gameSeconds = game.lastTick * 32 / 1000 / kSpeed;
    m->finished = m->group.Watch(std::chrono::seconds(60 + gameSeconds), liveDone) && liveDone();
    std::ofstream(m->root / "stop") << "stop\n";
    m->group.Watch(std::chrono::seconds(20));
    for (size_t i = 0; i < m->group.Size(); ++i) m->out.push_back(m->group[i].output);
    fs::remove_all(m->root);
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

} // namespace

struct LockStepMachineRun : nettest::LockStepMachine {};

TEST_F(LockStepMachineRun, ChildRun) {
    if (!nettest::MachineOrders::Read(&m_orders)) GTEST_SKIP() << "runs only as one of the machines";
    RunMachine();
}

TEST(LockStepProcesses, FourMachinesPlayTenThousandTicksInStep) {
    Machines m;
    Play(Game{}, &m);
    if (m.root.empty()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ASSERT_TRUE(m.finished) << m.out[0] << "\n--\n" << m.out[1];
    ExpectInStep(m, {0, 1, 2, 3}, kLongGameTicks);
    // Every player's commands reached every machine: each Wraith drove off, on every machine.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(LinesWith(m.out[i], "MOVED"), std::vector<std::string>{"MOVED 1 1 1 1"}) << kRoles[i];
        EXPECT_FALSE(Has(m.out[i], "LOG Dumping player")) << m.out[i];
    }
}
