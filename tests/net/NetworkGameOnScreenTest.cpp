// Four players start a network game on the sample world as people would: each runs the program in a
// window of its own (each on an X server of its own, so that every window keeps the focus a game
// needs to run), the first as the host and the others joining it through the lobby's setting. Each
// set-up screen shows its Ready and Launch buttons; every joiner clicks Ready, the host picks the
// four-player level and clicks Launch, and the four play 2,000 ticks in step: every machine logs the
// same consistency sums. The clicks come from each program's timeline: the joiners' Ready waits for a
// file the test makes once it has seen every set-up screen (all three have joined), and the host
// clicks the level and Launch again and again (a launch is refused until everyone is ready), so a
// slow machine only takes longer. Skipped where Xvfb, the program or the generated fixtures are missing.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CopyGameData.h"
#include "OnScreenRun.h"

namespace {

using namespace onscreen;

constexpr int32_t kMachines = 4;
constexpr const char* kRoles[kMachines] = {"host", "joiner 1", "joiner 2", "joiner 3"};
constexpr const char* kLevel = "twinholds";

// The set-up screen's places: Launch, each slot's Ready toggle, the host's level list (dropped open
// under the face of its drop-down as the screen first shows) and its rows.
constexpr int32_t kLaunchX = 95, kLaunchY = 386;
constexpr int32_t kReadyX = 199, kFirstSlotY = 263, kSlotStep = 29, kReadyAbove = 2;
constexpr int32_t kLevelListX = 98, kLevelListY = 153, kLevelRowHeight = 18;
constexpr int32_t kIntoButton = 10; // from a control's corner to the point clicked
constexpr int32_t kTopRows = 100;   // of the set-up background: above every control

// The host clicks the level and then Launch every second for five minutes of its clock (the
// timeline stays well inside the longest setting the system takes).
constexpr int64_t kHostClicksFrom = 3000, kHostClickEvery = 1000, kHostClicks = 300;
constexpr int64_t kBetweenReadyClicks = 400;
constexpr milliseconds kBetweenJoiners{1000};
// A joiner clicks Ready once, a moment after the file that says everyone is in comes to its folder.
constexpr const char* kEveryoneIn = "everyone-in.mark";
constexpr int64_t kReadyAfterEveryoneIn = 500;

// The game runs 2,000 ticks; the sums are sent every 128th.
constexpr int32_t kTicks = 2000, kChecksumEvery = 128;
constexpr int32_t kLastSum = (kTicks / kChecksumEvery + 1) * kChecksumEvery;

// The whole run stays inside ctest's ten minutes, however long each step takes of it.
constexpr milliseconds kToTheSetupScreen{120000};
constexpr milliseconds kWholeRun{540000};
constexpr milliseconds kPollStep{100};

using onscreen::ClickAt;

std::string WithoutLastComma(std::string s) {
    if (!s.empty()) s.pop_back();
    return s;
}

// The row of the level among those the host's list shows: the game folder's levels marked for
// network play, in name order; -1 when it is not among them.
int32_t LevelRow(const fs::path& game) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(game / "grids")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".lfl" &&
            ReadFile(entry.path()).find("MULTIPLAYER") != std::string::npos)
            names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    const auto at = std::find(names.begin(), names.end(), kLevel);
    return at == names.end() ? -1 : static_cast<int32_t>(at - names.begin());
}

std::string HostTimeline(int32_t levelRow) {
    const int32_t levelY = kLevelListY + kLevelRowHeight * levelRow + kLevelRowHeight / 2;
    std::string script;
    for (int64_t i = 0; i < kHostClicks; ++i) {
        const int64_t at = kHostClicksFrom + i * kHostClickEvery;
        script += ClickAt(at, kLevelListX + 40, levelY);
        script += ClickAt(at + kHostClickEvery / 2, kLaunchX + kIntoButton, kLaunchY + kIntoButton);
    }
    return WithoutLastComma(script);
}

int32_t ReadyY(int32_t slot) {
    return kFirstSlotY + kSlotStep * slot - kReadyAbove;
}

struct SetupPictures {
    PackPicture background, launch[3], ready[3];
    bool read = false;
};

SetupPictures ReadSetupPictures(const fs::path& pack) {
    SetupPictures p;
    OpenResourcePackAt(pack.c_str());
    uint32_t palette[256];
    const char* const states[3] = {"off", "roll", "on"};
    p.read = ReadPackPalette("media\\palettes\\mpsetuppal.bmp", palette) &&
             ReadPackPicture("media\\dibs\\mp\\setup\\multisetup.bmp", palette, &p.background);
    for (int32_t s = 0; s < 3; ++s) {
        const std::string launch = std::string("media\\dibs\\mp\\setup\\launch") + states[s] + ".bmp";
        const std::string ready = std::string("media\\dibs\\mp\\setup\\ready") + states[s] + ".bmp";
        p.read = p.read && ReadPackPicture(launch.c_str(), palette, &p.launch[s]) &&
                 ReadPackPicture(ready.c_str(), palette, &p.ready[s]);
    }
    OpenResourcePackAt(nullptr);
    return p;
}

// Whether the frame shows the set-up screen with Launch and every slot's Ready toggle, in any of
// their states (the pointer may rest on one).
bool ShowsSetupScreen(const Frame& f, const SetupPictures& p) {
    auto anyOf = [&](const PackPicture(&states)[3], int32_t x, int32_t y) {
        return Shows(f, states[0], x, y) || Shows(f, states[1], x, y) || Shows(f, states[2], x, y);
    };
    if (!ShowsTopRows(f, p.background, kTopRows) || !anyOf(p.launch, kLaunchX, kLaunchY)) return false;
    for (int32_t slot = 0; slot < kMachines; ++slot)
        if (!anyOf(p.ready, kReadyX, ReadyY(slot))) return false;
    return true;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find(part) != std::string::npos) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The sums a machine logged, up to and including the tick `last`.
std::vector<std::string> SumsUpTo(const std::string& log, int32_t last) {
    std::vector<std::string> sums;
    for (const std::string& line : LinesWith(log, "Checksum at tick ")) {
        if (line.rfind("Checksum at tick ", 0) != 0) continue; // a mismatch's line is not a sum
        if (std::atoi(line.c_str() + 17) <= last) sums.push_back(line);
    }
    return sums;
}

struct Machine {
    std::optional<XServer> server;
    std::string display;
    Child program;
    fs::path game, dump, log;
    bool started = false, ended = false;
    int status = 0;
};

class NetworkGameOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("netscreen_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        for (Machine& m : machines)
            if (m.started) m.program.Stop(SIGTERM, milliseconds(4000));
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string Missing() {
        xvfb = FindXvfb();
        if (xvfb.empty()) return "no Xvfb installed";
        const char* bin = std::getenv("HALVOREN_BIN");
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        program = std::string(bin ? bin : "") + "/Halvoren";
        if (!bin || access(program.c_str(), X_OK) != 0) return program + " not built";
        if (!folder || !fs::exists(fs::path(folder) / "grids" / (std::string(kLevel) + ".lfl")))
            return "no generated fixtures (datagen --profile fixtures)";
        fixtures = folder;
        return {};
    }

    // The four displays, before any program loads the machine. A server that gave no display (on a
    // busy machine several may race for the same number) is asked once more.
    bool StartServers() {
        for (int32_t i = 0; i < kMachines; ++i) {
            Machine& m = machines[i];
            std::string why;
            for (int32_t attempt = 0; attempt < 2 && m.display.empty(); ++attempt) {
                m.server.reset(); // a server that gave no display ends here
                m.display = m.server.emplace().Start(xvfb, root, &why);
            }
            if (m.display.empty()) {
                ADD_FAILURE() << why;
                return false;
            }
        }
        return true;
    }

    // Starts machine `i` in a game folder of its own on a display of its own; false with a failure.
    bool Start(int32_t i, const std::string& lobby, const std::string& script) {
        Machine& m = machines[i];
        const std::string name = "machine" + std::to_string(i);
        m.game = root / name;
        m.dump = root / (name + ".bmp");
        m.log = root / (name + ".log");
        CopyGameData(fixtures, m.game);
        std::vector<std::string> env = {"DISPLAY=" + m.display,
                                        "SDL_VIDEODRIVER=x11",
                                        "SDL_RENDER_DRIVER=software",
                                        "SDL_AUDIODRIVER=dummy",
                                        "HALVOREN_BACKEND=sdl",
                                        "HALVOREN_FRAME_DUMP=" + m.dump.string(),
                                        "HALVOREN_MESSAGE_BOXES=stderr",
                                        "HALVOREN_DEBUG_LOG=1",
                                        "HALVOREN_LOBBY=" + lobby,
                                        "HALVOREN_NET_PORT=" + std::to_string(i == 0 ? port : 0),
                                        "HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port),
                                        "HALVOREN_SCRIPT=" + script};
#ifdef __SANITIZE_ADDRESS__
        env.push_back("LSAN_OPTIONS=detect_leaks=0");
#endif
        if (!m.program.Start({program}, env, m.game, m.log)) {
            ADD_FAILURE() << kRoles[i] << " did not start";
            return false;
        }
        m.started = true;
        return true;
    }

    // Waits until every started machine is past `done`, or one ends, or the time is up.
    bool WaitFor(milliseconds limit, const std::function<bool()>& done) {
        const Clock::time_point until = std::min(Clock::now() + limit, runEnd);
        while (Clock::now() < until) {
            for (Machine& m : machines)
                if (m.started && !m.ended && m.program.Ended(&m.status)) m.ended = true;
            if (done()) return true;
            for (int32_t i = 0; i < kMachines; ++i)
                if (machines[i].ended) {
                    ADD_FAILURE() << kRoles[i] << " " << DescribeStatus(machines[i].status) << ":\n"
                                  << ReadFile(machines[i].log);
                    return false;
                }
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }

    // Waits until machine `i` shows its set-up screen with Launch and the slots' Ready toggles.
    bool SeeSetupScreen(int32_t i, const SetupPictures& pictures, std::string* last) {
        return WaitFor(kToTheSetupScreen, [&] {
            std::string why;
            const std::optional<Frame> f = ReadBmp(ReadFile(machines[i].dump), &why);
            *last = f ? "a frame without the set-up screen's buttons" : why;
            return f && ShowsSetupScreen(*f, pictures);
        });
    }

    std::string Logs() {
        std::string all;
        for (int32_t i = 0; i < kMachines; ++i)
            all += std::string("--- ") + kRoles[i] + "\n" + ReadFile(machines[i].log);
        return all;
    }

    fs::path root, fixtures;
    std::string xvfb, program;
    int port = 26000 + static_cast<int>(getpid() % 20000);
    Machine machines[kMachines];
    Clock::time_point runEnd = Clock::now() + kWholeRun;
};

} // namespace

TEST_F(NetworkGameOnScreen, FourPlayersSetUpClickReadyAndLaunchAndPlayInStep) {
    const std::string missing = Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const SetupPictures pictures = ReadSetupPictures(fixtures / "halvoren.cln");
    ASSERT_TRUE(pictures.read) << "the sample pack lacks the set-up screen's pictures";
    const int32_t levelRow = LevelRow(fixtures);
    ASSERT_GE(levelRow, 0) << kLevel << " is not marked for network play";

    ASSERT_TRUE(StartServers());
    // The host first.
    ASSERT_TRUE(Start(0, "create:Twin holds", HostTimeline(levelRow)));
    std::string last;
    ASSERT_TRUE(SeeSetupScreen(0, pictures, &last)) << "the host's set-up screen never came: " << last;

    // The joiners one after another; each takes the slot the host gives it, waits until everyone is
    // in, and clicks every slot's Ready toggle: only its own takes the click.
    std::string ready = "wait-file:" + std::string(kEveryoneIn) + "@0,";
    for (int32_t slot = 1; slot < kMachines; ++slot)
        ready += ClickAt(kReadyAfterEveryoneIn + slot * kBetweenReadyClicks, kReadyX + kIntoButton,
                         ReadyY(slot) + kIntoButton);
    ready = WithoutLastComma(ready);
    for (int32_t i = 1; i < kMachines; ++i) {
        ASSERT_TRUE(Start(i, "join:127.0.0.1:" + std::to_string(port), ready));
        std::this_thread::sleep_for(kBetweenJoiners);
    }
    for (int32_t i = 1; i < kMachines; ++i)
        ASSERT_TRUE(SeeSetupScreen(i, pictures, &last))
            << kRoles[i] << "'s set-up screen never came: " << last;
    // Every joiner is in before the first of them is ready, so the host's launch takes all four.
    for (int32_t i = 1; i < kMachines; ++i) std::ofstream(machines[i].game / kEveryoneIn).put('\n');

    // Everyone ready, the host launches, and the four play on until each has logged its last sum.
    const bool played = WaitFor(kWholeRun, [&] {
        for (const Machine& m : machines)
            if (SumsUpTo(ReadFile(m.log), kLastSum).size() < static_cast<size_t>(kLastSum / kChecksumEvery))
                return false;
        return true;
    });
    const std::string logs = Logs();
    ASSERT_TRUE(played) << "the game did not reach tick " << kLastSum << " on every machine:\n" << logs;
    const std::vector<std::string> hostSums = SumsUpTo(ReadFile(machines[0].log), kLastSum);
    EXPECT_EQ(hostSums.size(), static_cast<size_t>(kLastSum / kChecksumEvery));
    for (int32_t i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(kRoles[i]);
        const std::string log = ReadFile(machines[i].log);
        EXPECT_EQ(SumsUpTo(log, kLastSum), hostSums);
        EXPECT_TRUE(LinesWith(log, "Bad Checksum").empty()) << log;
        EXPECT_TRUE(LinesWith(log, "Dumping player").empty()) << log;
    }
}
