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
#include "mission/LevelOverrides.h"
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
// to 3, chooses the level, and launches once all are ready; every machine ends in the network
// mission's state with the same level, settings and records.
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
    bool levelChosen = false, ready = false;
    while (shell.last != kNetworkMissionState && std::chrono::steady_clock::now() < limit) {
        SetupPump();
        if (host && !levelChosen && Players() == 4) {
            ChooseSetupLevel("sahara.lfl");
            levelChosen = true;
        }
        if (!host && !ready && SetupLink().LevelName()[0]) {
            SetLocalReady(1);
            ready = true;
        }
        if (host && levelChosen && gSetup.launchAllowed) LaunchSetup();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("STATE %d\n", shell.last);
    std::printf("LEVEL %s\n", SetupLink().LevelName());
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
        // The host took the lowest horizon (the first joiner's 10000), smoke 2 and debris on from all.
        EXPECT_TRUE(has(out, "OPTIONS 10000 2 1")) << out;
        EXPECT_TRUE(has(out, "SIDE 0 1 HOST lives=5")) << out;
        // Every machine holds the host's table of players, each ready.
        EXPECT_EQ(Table(out), Table(outputs[0]));
        for (int32_t side = 1; side <= 3; ++side)
            EXPECT_TRUE(has(out, "READY " + std::to_string(side) + " 1 ")) << out;
    }
}
