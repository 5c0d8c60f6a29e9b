#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../EndedProcess.h"
#include "ProcessGroup.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Settings.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartTexts.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionStart.h"
#include "mission/SessionSetupLink.h"
#include "net/Lobby.h"
#include "net/NetCaps.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/sdl/EnetTransport.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

// Four processes on 127.0.0.1, each started by a lobby: the host admits the three others to slots 1
// to 3 and chooses the level; once all are ready it raises the funds and turns a map option, and the
// first joiner buys two tanks after its READY. Each joiner says on its message line when it has seen
// every change; the host launches once all have. Every machine ends in the network mission's state
// with the same level, settings and records, and its mission starts with the option and the tanks.
namespace {

namespace fs = std::filesystem;

struct StateCatcher : ScreenObject {
    StateCatcher() : ScreenObject(69) {}
    int32_t Go(int32_t state) {
        last = state;
        return 1;
    }
    int32_t last = -1;
};

// Bounds on a loaded machine's slowness, well inside the test's own limit: each machine's start and
// join, and the set-up from the last join to the launch.
constexpr std::chrono::seconds kJoinLimit{60};
constexpr std::chrono::seconds kSetUpLimit{240};

int32_t Players() {
    int32_t n = 0;
    for (int32_t side = 0; side < 4; ++side) n += static_cast<HumanPlayer*>(gPlayerTable[side])->m_present;
    return n;
}

// The funds the host adds, and the joiner's purchase at a network game's price.
constexpr int32_t kRaise = 30;
constexpr int32_t kTanksBought = 2;
constexpr int32_t kNetworkTankPrice = 12;

int32_t SideNamed(const char* name) {
    for (int32_t side = 0; side < 4; ++side) {
        auto* h = static_cast<HumanPlayer*>(gPlayerTable[side]);
        if (h->m_present && std::string(h->m_name) == name) return side;
    }
    return -1;
}

bool EveryJoinerSays(const char* line) {
    for (int32_t side = 1; side < 4; ++side)
        if (std::string(gMessageLines[side]) != line) return false;
    return true;
}

// The lines that name the players of each side.
std::string Table(const std::string& out) {
    std::string table;
    for (size_t at = out.find("SIDE "); at != std::string::npos; at = out.find("SIDE ", at + 1))
        table += out.substr(at, out.find('\n', at) - at) + "\n";
    return table;
}

} // namespace

TEST(SetupFourProcessTest, ChildRun) {
    const char* role = std::getenv("HALVOREN_SETUP_ROLE");
    if (!role) GTEST_SKIP() << "runs only as one of the four processes";
    plat::PlatformConfig config;
    config.terminateThrows = true;
    ASSERT_TRUE(plat::StartPlatform(config));
    plat::SetClock(nullptr); // real time: the four machines share it
    ASSERT_TRUE(plat::StartSdlNet());
    plat::Fs().SetRoot(std::getenv("HALVOREN_SETUP_ROOT"));
    CreateSides();
    InstallSessionSetupLink();
    StateCatcher shell;
    gDispatcher = new EventDispatcher;
    gDispatcher->AddHandler(&shell, 1000, static_cast<MessageMethod>(&StateCatcher::Go));
    const bool host = std::string(role) == "host";
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", host ? "HOST" : role);
    SetGameOption(kOptionViewDistance, host ? 16000 : 9000 + 1000 * (role[1] - '0'));
    SetGameOption(kOptionSmokePuffs, 2);
    SetGameOption(kOptionDebris, 1);
    if (!StartFromLobby() || !NetGetCaps(1)) {
        std::printf("JOIN FAILED\n");
        EndLikeTheProgram();
    }
    std::printf("JOINED host=%d side=%d\n", gIsHost, PlayerIndexFromDpid(gLocalDpid));
    std::fflush(stdout);
    const auto limit = std::chrono::steady_clock::now() + kSetUpLimit;
    const bool buyer = std::string(role) == "J1";
    bool levelChosen = false, ready = false, changed = false, bought = false, sawAll = false;
    int32_t levelFunds = -1; // the chosen level's own funds, as this machine read them
    while (shell.last != kNetworkMissionState && std::chrono::steady_clock::now() < limit) {
        SetupPump();
        if (host && !levelChosen && Players() == 4) {
            ChooseSetupLevel("sahara.lfl");
            levelChosen = true;
        }
        if (levelFunds < 0 && SetupLink().LevelName()[0]) levelFunds = SetupLink().StartingFunds();
        if (!host && !ready && SetupLink().LevelName()[0]) {
            SetLocalReady(1);
            ready = true;
        }
        const bool optionTurned =
            gSwitchOverrides[kSwitchRandomPowerUps] == 1 - gMissionSwitches[kSwitchRandomPowerUps];
        const bool fundsRaised = levelFunds >= 0 && SetupLink().StartingFunds() == levelFunds + kRaise;
        // The host's changes, made on its screen once every joiner is ready: three steps up of its funds
        // arrows and the random power-ups' map option turned.
        if (host && levelChosen && !changed && gSetup.launchAllowed) {
            for (int32_t step = 0; step < kRaise / 10; ++step) AdjustStartingFunds(nullptr, 0, 1);
            gSwitchOverrides[kSwitchRandomPowerUps] = 1 - gMissionSwitches[kSwitchRandomPowerUps];
            RefreshRatingAfterBuy(nullptr, 0, nullptr);
            changed = true;
        }
        // The first joiner buys two tanks after its READY has gone out, with the funds the host gave.
        if (buyer && ready && !bought && fundsRaised && !gSetup.playerSetupChanged) {
            gLocalSetupRecords[PlayerIndexFromDpid(gLocalDpid)][kSetupFreeTanks] = kTanksBought;
            gFunds -= kTanksBought * kNetworkTankPrice;
            RefreshFundsAndRating(nullptr, 0, nullptr);
            bought = true;
        }
        const int32_t buyerSide = SideNamed("J1");
        const bool purchaseSeen =
            buyerSide > 0 && gLocalSetupRecords[buyerSide][kSetupFreeTanks] == kTanksBought;
        if (!host && !sawAll && fundsRaised && optionTurned && purchaseSeen) {
            SetLocalMessageLine("SAW ALL");
            sawAll = true;
        }
        if (host && changed && purchaseSeen && EveryJoinerSays("SAW ALL") && gSetup.launchAllowed)
            LaunchSetup();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("STATE %d\n", shell.last);
    std::printf("LEVEL %s\n", SetupLink().LevelName());
    std::printf("FUNDS %d from %d\n", SetupLink().StartingFunds(), levelFunds);
    // The mission's start reads the level and applies what the set-up agreed.
    const int32_t buyerSide = SideNamed("J1");
    LoadMissionDescription();
    const int32_t levelOption = gMissionSwitches[kSwitchRandomPowerUps];
    ApplyLflOverrides();
    std::printf("MISSION option %d (level %d) tanks %d\n", gMissionSwitches[kSwitchRandomPowerUps],
                levelOption,
                buyerSide > 0 ? static_cast<HumanPlayer*>(gPlayerTable[buyerSide])->m_freeTanks : -1);
    std::printf("OPTIONS %d %d %d\n", GetGameOption(kOptionViewDistance), GetGameOption(kOptionSmokePuffs),
                GetGameOption(kOptionDebris));
    for (int32_t side = 0; side < 4; ++side) {
        auto* h = static_cast<HumanPlayer*>(gPlayerTable[side]);
        std::printf("SIDE %d %d %s lives=%d\n", side, h->m_present, h->m_name,
                    gLocalSetupRecords[side][kSetupLives]);
        std::printf("READY %d %d %s\n", side, h->m_setupFlag, gMessageLines[side]);
    }
    std::fflush(stdout);
    EndLikeTheProgram();
}

TEST(SetupFourProcessTest, FourMachinesSetUpAndStartTogether) {
    // The sample level with four human start slots (the fixtures' has two).
    const fs::path root = nettest::FourSlotSampleData("setup4");
    if (root.empty()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const int port = 21000 + static_cast<int>(getpid() % 20000);
    const char* roles[] = {"host", "J1", "J2", "J3"};
    const auto settings = [&](int32_t i) {
        const bool host = i == 0;
        const std::string lobby = host ? "create:Four" : "join:127.0.0.1:" + std::to_string(port);
        return std::vector<std::string>{std::string("HALVOREN_SETUP_ROLE=") + roles[i],
                                        "HALVOREN_SETUP_ROOT=" + root.string(), "HALVOREN_LOBBY=" + lobby,
                                        "HALVOREN_NET_PORT=" + (host ? std::to_string(port) : "0"),
                                        "HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port)};
    };
    constexpr const char* kChild = "SetupFourProcessTest.ChildRun";
    nettest::ProcessGroup group;
    // The host first; each joiner once the one before is in. A joiner the host did not answer in time
    // (a loaded machine) tries again.
    const auto joined = [&](size_t i) { return group[i].output.find("JOINED ") != std::string::npos; };
    for (int32_t i = 0; i < 4; ++i) {
        group.Start(settings(i), kChild);
        const auto end = std::chrono::steady_clock::now() + kJoinLimit;
        while (!joined(i) && std::chrono::steady_clock::now() < end) {
            group.Watch(std::chrono::seconds(1), [&] { return joined(i) || group[i].ended; });
            if (i > 0 && !joined(i) && group[i].ended)
                group.Restart(static_cast<size_t>(i), settings(i), kChild);
        }
    }
    group.Watch(kSetUpLimit);
    std::vector<std::string> outputs;
    for (int32_t i = 0; i < 4; ++i) outputs.push_back(group[i].output);
    fs::remove_all(root);
    auto has = [](const std::string& out, const std::string& line) {
        return out.find(line + "\n") != std::string::npos;
    };
    EXPECT_TRUE(has(outputs[0], "JOINED host=1 side=0")) << outputs[0];
    for (int32_t i = 0; i < 4; ++i) {
        const std::string& out = outputs[i];
        SCOPED_TRACE(roles[i]);
        if (i > 0) {
            // The joiners take slots 1 to 3 in the order the host heard them; each knows its own.
            const size_t at = out.find("JOINED host=0 side=");
            ASSERT_NE(at, std::string::npos) << out;
            const char side = out[at + 19];
            EXPECT_TRUE(side >= '1' && side <= '3') << out;
            EXPECT_TRUE(has(out, std::string("SIDE ") + side + " 1 " + roles[i] + " lives=5")) << out;
        }
        EXPECT_TRUE(has(out, "STATE 16")) << out;
        EXPECT_TRUE(has(out, "LEVEL sahara.lfl")) << out;
        // The host's raised funds on every machine, and its map option and the joiner's tanks in every
        // machine's mission.
        const std::vector<std::string> funds = nettest::LinesWith(out, "FUNDS ");
        ASSERT_EQ(funds.size(), 1u) << out;
        int32_t starting = -1, level = -1;
        ASSERT_EQ(std::sscanf(funds[0].c_str(), "FUNDS %d from %d", &starting, &level), 2) << funds[0];
        EXPECT_EQ(starting, level + kRaise) << out;
        EXPECT_EQ(funds, nettest::LinesWith(outputs[0], "FUNDS ")) << out;
        const std::vector<std::string> mission = nettest::LinesWith(out, "MISSION ");
        ASSERT_EQ(mission.size(), 1u) << out;
        int32_t option = -1, levelOption = -1, tanks = -1;
        ASSERT_EQ(std::sscanf(mission[0].c_str(), "MISSION option %d (level %d) tanks %d", &option,
                              &levelOption, &tanks),
                  3)
            << mission[0];
        EXPECT_EQ(option, 1 - levelOption) << out;
        EXPECT_EQ(tanks, kTanksBought) << out;
        // The host took the lowest horizon (the first joiner's 10000), smoke 2 and debris on from all.
        EXPECT_TRUE(has(out, "OPTIONS 10000 2 1")) << out;
        EXPECT_TRUE(has(out, "SIDE 0 1 HOST lives=5")) << out;
        // Every machine holds the host's table of players, each ready.
        EXPECT_EQ(Table(out), Table(outputs[0]));
        // Each joiner ready, and each saw every change before the launch.
        for (int32_t side = 1; side <= 3; ++side)
            EXPECT_TRUE(has(out, "READY " + std::to_string(side) + " 1 SAW ALL")) << out;
    }
}
