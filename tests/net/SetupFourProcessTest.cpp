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
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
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
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !fs::exists(fs::path(fixtures) / "grids" / "sahara.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    // The sample level with four human start slots (the fixtures' has one).
    const fs::path root = fs::temp_directory_path() / ("setup4-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::copy(fixtures, root, fs::copy_options::recursive);
    {
        const fs::path grid = root / "grids" / "sahara.grd";
        std::FILE* f = std::fopen(grid.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string text;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
        const size_t at = text.find("slots 2\n200 96 0\n52 52 45\n");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 7, "slots 5");
        text.insert(text.find("52 52 45\n", at) + 9, "60 52 0\n52 60 0\n60 60 0\n");
        f = std::fopen(grid.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const int port = 21000 + static_cast<int>(getpid() % 20000);
    struct Child {
        std::FILE* pipe;
        std::string output;
        bool ended = false;
    };
    std::vector<Child> children;
    const char* roles[] = {"host", "J1", "J2", "J3"};
    for (const char* role : roles) {
        const bool host = std::string(role) == "host";
        const std::string lobby = host ? "create:Four" : "join:127.0.0.1:" + std::to_string(port);
        const std::string command = std::string("HALVOREN_SETUP_ROLE=") + role +
                                    " HALVOREN_SETUP_ROOT=" + root.string() + " HALVOREN_LOBBY=" + lobby +
                                    " HALVOREN_NET_PORT=" + (host ? std::to_string(port) : "0") +
                                    " HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port) + " " + self +
                                    " --gtest_filter=SetupFourProcessTest.ChildRun 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        fcntl(fileno(pipe), F_SETFL, fcntl(fileno(pipe), F_GETFL) | O_NONBLOCK);
        children.push_back({pipe, "", false});
        // The host first, and each joiner after the one before has had its turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(host ? 500 : 300));
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (bool all = false; !all && std::chrono::steady_clock::now() < limit;) {
        all = true;
        for (Child& c : children) {
            if (c.ended) continue;
            all = false;
            char chunk[512];
            ssize_t n = read(fileno(c.pipe), chunk, sizeof chunk);
            if (n > 0) c.output.append(chunk, static_cast<size_t>(n));
            if (n == 0) c.ended = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (Child& c : children) pclose(c.pipe);
    fs::remove_all(root);
    auto has = [](const std::string& out, const std::string& line) {
        return out.find(line + "\n") != std::string::npos;
    };
    EXPECT_TRUE(has(children[0].output, "JOINED host=1 side=0")) << children[0].output;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string& out = children[i].output;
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
        EXPECT_EQ(Table(out), Table(children[0].output));
        for (int32_t side = 1; side <= 3; ++side)
            EXPECT_TRUE(has(out, "READY " + std::to_string(side) + " 1 ")) << out;
    }
}
