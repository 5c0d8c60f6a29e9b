// Each program in the sample world written for it (datagen --program), started on each of the sample
// missions a player starts from the menus or the command line: the mission starts, and neither the
// program's developer log nor the earlier build's error file has a warning about the data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    if (in) all << in.rdbuf();
    return all.str();
}

// Runs the command in the folder, its standard output and error into `log`; the exit status.
int RunIn(const fs::path& folder, const std::string& command, const fs::path& log) {
    const std::string line = "cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a warning about the game's data starts with, in either program's words.
constexpr const char* kWarnings[] = {"Bad lfl line", "Error loading", "Could not", "invalid", "Expected"};

struct SampleMissionsQuiet : ::testing::TestWithParam<const char*> {
    fs::path root;
    std::string bin;
    void SetUp() override {
        const char* env = std::getenv("HALVOREN_BIN");
        bin = env ? env : "";
        if (bin.empty() || access((bin + "/datagen").c_str(), X_OK) != 0 ||
            access((bin + "/" + GetParam()).c_str(), X_OK) != 0)
            GTEST_SKIP() << "datagen or " << GetParam() << " not built";
        root = fs::temp_directory_path() / ("quiet_" + std::to_string(getpid()) + "_" + GetParam());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

TEST_P(SampleMissionsQuiet, EachSampleMissionStartsWithoutAWarningInItsProgramsOwnWorld) {
    const std::string program = GetParam();
    const fs::path world = root / "world";
    ASSERT_EQ(RunIn(root, "'" + bin + "/datagen' --profile fixtures --program " + program + " world",
                    root / "datagen.log"),
              0)
        << ReadAll(root / "datagen.log");
    for (const char* mission : {"sahara.lfl", "Training1.lfl", "Training2.lfl", "Training3.lfl"}) {
        SCOPED_TRACE(program + " " + mission);
        // A second or so into the mission the window is closed, as a player would.
        const fs::path log = root / "run.log";
        RunIn(world,
              "HALVOREN_BACKEND=headless HALVOREN_DEBUG_LOG=1 HALVOREN_MESSAGE_BOXES=stderr "
              "HALVOREN_SCRIPT=close@3000 '" +
                  bin + "/" + program + "' " + mission,
              log);
        const std::string said = ReadAll(log) + ReadAll(world / "ERRORFILE.TXT");
        EXPECT_NE(said.find("Mission started at "), std::string::npos) << said;
        for (const char* warning : kWarnings) EXPECT_EQ(said.find(warning), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SampleMissionsQuiet, ::testing::Values("Halvoren", "Pyxen"));

} // namespace
