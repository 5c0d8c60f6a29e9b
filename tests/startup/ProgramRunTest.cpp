// Runs the real programs as a player would start them, and ends them as a player (or the system) would.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "CopyGameData.h"
#include "frame/ExitCodes.h"
#include "mission/MissionFileResult.h"
#include "platform/lockdev/Device.h"

namespace {

struct RunResult {
    int status = -1;
    std::string err;
};

std::string BinFolder() {
    const char* env = std::getenv("HALVOREN_BIN");
    return env ? env : plat::ProgramFolder();
}

// Starts `program` in `folder` with extra environment ("NAME=value", or "NAME" alone to take a variable
// away) and the game's arguments; sends SIGTERM `termAfterMs` after its start-up when that is > 0.
// A program still running after `patienceSeconds` is taken for hung and killed.
RunResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                     const std::vector<std::string>& env, int termAfterMs,
                     const std::vector<std::string>& args = {"-dontshowintro"}, int patienceSeconds = 20) {
    std::filesystem::path errFile = folder / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos)
                unsetenv(e.c_str());
            else
                putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    RunResult r;
    if (termAfterMs > 0) {
        // Signal only once the program is past its set-up (its second folder exists), however slow
        // the machine; before that the signal would meet no handler.
        for (int i = 0; i < 2000 && !std::filesystem::exists(folder / "scrshts"); ++i) usleep(10000);
        usleep(termAfterMs * 1000);
        kill(pid, SIGTERM);
    }
    // A hung program must not hang the test.
    const int looks = patienceSeconds * 100;
    for (int i = 0; i < looks; ++i) {
        if (waitpid(pid, &r.status, WNOHANG) == pid) break;
        usleep(10000);
        if (i == looks - 1) {
            kill(pid, SIGKILL);
            waitpid(pid, &r.status, 0);
        }
    }
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

// True when the text's last line is `line`.
bool EndsWithLine(const std::string& text, const std::string& line) {
    const std::string end = "\n" + line + "\n";
    return ("\n" + text).size() >= end.size() &&
           ("\n" + text).compare(text.size() + 1 - end.size(), end.size(), end) == 0;
}

struct ProgramRun : ::testing::TestWithParam<const char*> {
    std::filesystem::path folder;
    std::string program;
    void SetUp() override {
        program = BinFolder() + "/" + GetParam();
        if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " not built";
        folder =
            std::filesystem::temp_directory_path() / ("run_" + std::to_string(getpid()) + "_" + GetParam());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Lays the test game data into the folder, without the folders the program makes as it starts.
    bool UseGameData() {
        const char* fixtures = std::getenv("HALVOREN_FIXTURES");
        if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "grids" / "sahara.lfl"))
            return false;
        CopyGameData(fixtures, folder);
        std::filesystem::remove_all(folder / "saves");
        std::filesystem::remove_all(folder / "scrshts");
        return true;
    }
};

} // namespace

// A quiet run says nothing but how it ended; the developer's log (the heap's sizes) only when asked.
TEST_P(ProgramRun, HeadlessCloseRequestEndsInOrder) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    RunResult r = RunProgram(program, folder,
                             {"HALVOREN_BACKEND=headless", "HALVOREN_SCRIPT=focus-gained@10,close@200"}, 0);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
    EXPECT_EQ(r.err, "exit code 0x00000000\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "saves"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "scrshts"));

    r = RunProgram(
        program, folder,
        {"HALVOREN_BACKEND=headless", "HALVOREN_SCRIPT=focus-gained@10,close@200", "HALVOREN_DEBUG_LOG=1"},
        0);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
    EXPECT_NE(r.err.find("Minimized size : "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Locked bytes   : "), std::string::npos) << r.err;
}

TEST_P(ProgramRun, HeadlessTerminateSignalIsACloseRequest) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    RunResult r = RunProgram(program, folder, {"HALVOREN_BACKEND=headless"}, 300);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
}

TEST_P(ProgramRun, WindowOnDummyVideoEndsOnTerminateSignal) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    RunResult r = RunProgram(program, folder, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 500);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
    EXPECT_NE(r.err.find("exit code 0x00000000"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Minimized size"), std::string::npos) << r.err;
}

// A mission played to its end in the window tells the player nothing of the program's own
// housekeeping (the pictures freed, the computer's credits left): those lines are the developer's
// log's alone. The sample level's time-out is cut to a few seconds so that the mission ends by itself.
TEST_P(ProgramRun, AMissionsEndWritesHousekeepingToTheDevelopersLogOnly) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::filesystem::path script = folder / "grids" / "sahara.scr";
    std::ifstream in(script, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string rule = "GAME_TIME GREATER_THAN 600";
    const size_t at = text.find(rule);
    ASSERT_NE(at, std::string::npos) << "the sample level's time-out is not where it was";
    text.replace(at, rule.size(), "GAME_TIME GREATER_THAN 3");
    std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    const char* housekeeping[] = {"bitmap manager: deleted", "Imperium left game with $"};
    // A loaded machine, or a sanitized build, loads and plays the mission slowly: only a hang is cut.
    constexpr int kMissionPatienceSeconds = 300;
    const std::vector<std::string> window = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                             "HALVOREN_FRAME_STEP=32", "HALVOREN_FRAME_PACE=0"};
    for (const bool log : {false, true}) {
        std::vector<std::string> env = window;
        env.push_back(log ? "HALVOREN_DEBUG_LOG=1" : "HALVOREN_DEBUG_LOG");
        RunResult r = RunProgram(program, folder, env, 0, {"sahara.lfl"}, kMissionPatienceSeconds);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
        for (const char* line : housekeeping)
            EXPECT_EQ(r.err.find(line) != std::string::npos, log)
                << (log ? "with" : "without") << " the developer's log:\n"
                << r.err;
    }
}

TEST_P(ProgramRun, BadHeadlessSettingsAreRefusedClearly) {
    const struct {
        const char* setting;
        const char* says;
    } cases[] = {{"HALVOREN_SCRIPT=close@soon", "bad timeline"},
                 {"HALVOREN_DRAW_EVERY=often", "not a number of frames"},
                 {"HALVOREN_DRAW_EVERY=-3", "not a number of frames"},
                 {"HALVOREN_FRAME_STEP=", "not a step of 1 to 1000 ms"},
                 {"HALVOREN_FRAME_STEP=0", "not a step of 1 to 1000 ms"},
                 {"HALVOREN_FRAME_STEP=32ms", "not a step of 1 to 1000 ms"},
                 {"HALVOREN_FRAME_STEP=-32", "not a step of 1 to 1000 ms"},
                 {"HALVOREN_FRAME_STEP=1001", "not a step of 1 to 1000 ms"},
                 {"HALVOREN_FRAME_PACE=2", "neither 0 (unpaced) nor 1 (real time)"},
                 {"HALVOREN_SEED=dawn", "not a seed of 0 to 4294967295"},
                 {"HALVOREN_SEED=4294967296", "not a seed of 0 to 4294967295"},
                 {"HALVOREN_FRAME_PACE=off", "neither 0 (unpaced) nor 1 (real time)"},
                 {"HALVOREN_MESSAGE_BOXES=none", "is no choice"},
                 {"HALVOREN_LOBBY=host:Arena", "\"host:Arena\" is no lobby request"},
                 {"HALVOREN_LOBBY=create:", "\"create:\" is no lobby request"},
                 {"HALVOREN_LOBBY=join", "\"join\" is no lobby request"}};
    for (const auto& c : cases) {
        RunResult r = RunProgram(program, folder, {"HALVOREN_BACKEND=headless", c.setting}, 0);
        ASSERT_TRUE(WIFEXITED(r.status)) << c.setting;
        EXPECT_EQ(WEXITSTATUS(r.status), kExitBadHeadlessSetting) << c.setting;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The last line is the full exit code, as at every other end.
        EXPECT_TRUE(EndsWithLine(r.err, "exit code 0x00000002")) << r.err;
    }
}

// A failure says why in every backend: the reason on stderr, once, before the exit code; the window
// shows it in a box as well (written on stderr here, where no one would click it away).
TEST_P(ProgramRun, AFatalErrorSaysWhyInEveryBackend) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string reason = "Could not open lfl file grids\\missing.lfl in ParseLflFile";
    const std::string box = std::string("message box \"") + GetParam() + " - Fatal error\": " + reason;
    const struct {
        std::vector<std::string> env;
        bool box;
    } cases[] = {
        {{"HALVOREN_BACKEND=headless"}, false},
        {{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HALVOREN_MESSAGE_BOXES=stderr"}, true},
    };
    for (const auto& c : cases) {
        RunResult r = RunProgram(program, folder, c.env, 0, {"missing.lfl"});
        ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), kExitBadMissionFile & 0xff) << r.err;
        // The reason as a line of its own, once.
        const std::string line = "\n" + reason + "\n";
        const std::string err = "\n" + r.err;
        const size_t said = err.find(line);
        ASSERT_NE(said, std::string::npos) << r.err;
        EXPECT_EQ(err.find(line, said + 1), std::string::npos) << "said twice:\n" << r.err;
        const size_t boxed = err.find("\n" + box + "\n");
        EXPECT_EQ(boxed != std::string::npos, c.box) << r.err;
        const size_t ended = err.find("exit code 0x0000001a");
        ASSERT_NE(ended, std::string::npos) << r.err;
        EXPECT_LT(said, ended);
        if (c.box) {
            EXPECT_LT(boxed, ended);
        }
    }
}

// A missing resource pack is no failure: every file is read loose from the folders, in either
// backend. Only a file missing both ways is the failure of its own: the menus' palette, with its reason.
TEST_P(ProgramRun, WithoutItsResourcePackTheGameReadsItsLooseFiles) {
    if (std::string(GetParam()) != "Halvoren") GTEST_SKIP() << "the earlier build reads loose files always";
    const std::vector<std::string> backends[] = {
        {"HALVOREN_BACKEND=headless", "HALVOREN_SCRIPT=focus-gained@10,close@200"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HALVOREN_MESSAGE_BOXES=stderr",
         "HALVOREN_SCRIPT=focus-gained@10,close@200"}};
    for (const auto& env : backends) {
        for (const bool palette : {true, false}) {
            SCOPED_TRACE(env[0] + (palette ? " with" : " without") + " the loose palette");
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
            std::filesystem::remove(folder / "halvoren.cln");
            if (!palette) std::filesystem::remove(folder / "media" / "palettes" / "shellpal.bmp");
            RunResult r = RunProgram(program, folder, env, 0);
            ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
            if (palette) {
                EXPECT_EQ(WEXITSTATUS(r.status), kExitNormal) << r.err;
                continue;
            }
            EXPECT_EQ(WEXITSTATUS(r.status), kExitNoShellPalette) << r.err;
            EXPECT_NE(r.err.find("The menus' palette \"media\\palettes\\shellpal.bmp\" is missing"),
                      std::string::npos)
                << r.err;
        }
    }
}

// The menus' palette missing or damaged ends the start, naming the file and what is wrong with it,
// instead of a front end that stays black until the quit ends it with 0.
TEST_P(ProgramRun, AMissingOrDamagedMenuPaletteIsFatal) {
    if (!UseGameData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string name = "media\\palettes\\shellpal.bmp";
    const std::filesystem::path loose = folder / "media" / "palettes" / "shellpal.bmp";
    std::ifstream in(loose, std::ios::binary);
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(good.size(), 1078u);
    auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<long>(at));
        return out;
    };
    std::vector<uint8_t> black = good;
    std::fill(black.begin() + 54, black.begin() + 1078, 0);
    const struct {
        bool present;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {false, {}, "is missing"},
        {true, std::vector<uint8_t>(good.begin(), good.begin() + 600), "is too short to hold a colour table"},
        {true, changed(0, {'X', 'Y'}), "does not start with a bitmap's headers"},
        {true, changed(28, {24, 0}), "has no colour table"},
        {true, black, "holds no colour but black"},
    };
    for (const auto& c : cases) {
        // A pack of the palette alone (or of something else): the pack is there, the palette is not usable.
        PackWriter pack;
        if (c.present)
            pack.Add(name, c.bytes);
        else
            pack.Add("data\\note.txt", {'n'});
        std::filesystem::remove(loose);
        ASSERT_TRUE(pack.Write((folder / "halvoren.cln").string()));
        ASSERT_TRUE(pack.WriteLoose(folder));
        RunResult r = RunProgram(program, folder, {"HALVOREN_BACKEND=headless"}, 0);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), kExitNoShellPalette) << c.says << "\n" << r.err;
        const std::string says = "The menus' palette \"" + name + "\" " + c.says;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        // The earlier build's log holds the start's own failures as well as the game's.
        if (std::string(GetParam()) == "Pyxen") {
            std::ifstream logFile(folder / "ERRORFILE.TXT");
            const std::string log((std::istreambuf_iterator<char>(logFile)), {});
            EXPECT_NE(log.find(says), std::string::npos) << log;
        }
    }
}

// A start that cannot show the game ends at once, with a failure code and a text that names the way
// out, instead of a window that shows nothing and never ends. Outside the game data the window says
// so in a box too; the last line is always the full exit code.
TEST_P(ProgramRun, StartsThatCannotShowTheGameAreRefusedWithTheChoices) {
    const struct {
        bool gameData;
        std::vector<std::string> env;
        int32_t code;
        std::vector<const char*> says;
    } cases[] = {
        {false,
         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HALVOREN_MESSAGE_BOXES=stderr"},
         kExitNoGameData,
         {"no game data", "scripts/play", " - Fatal error\": ", "\nexit code 0x00000022\n"}},
        {true, {"HALVOREN_BACKEND=vulkan"}, kExitNoPlatform, {"\"vulkan\"", "sdl", "headless"}},
        // No display at all: SDL would fall back to drawing nowhere.
        {true,
         {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"},
         kExitNoPlatform,
         {"No display", "DISPLAY", "SDL_VIDEODRIVER=dummy", "HALVOREN_BACKEND=headless"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.gameData && !UseGameData())
            GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
        // A machine with a console display would open the window there.
        if (c.code == kExitNoPlatform && c.env.size() > 1 && std::filesystem::exists("/dev/dri")) continue;
        RunResult r = RunProgram(program, folder, c.env, 0);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), c.code) << r.err;
        for (const char* piece : c.says)
            EXPECT_NE(r.err.find(piece), std::string::npos) << piece << "\n" << r.err;
        char last[32];
        std::snprintf(last, sizeof last, "exit code 0x%08x", static_cast<unsigned>(c.code));
        EXPECT_TRUE(EndsWithLine(r.err, last)) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramRun, ::testing::Values("Halvoren", "Pyxen"));
