/*
 * Runs the built datagen program through the shell with six argument lists and checks how it
 * answers. RunDatagen gives back the exit status and the joined output, and the test wants the
 * usage text each time, with status 0 when help is asked for and 2 otherwise. The cases share one
 * temporary folder that must still be empty after each run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string output; // standard output and standard error together
};

// Runs the data generator with the arguments in a folder of its own.
Outcome RunDatagen(const fs::path& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && '" + std::getenv("HALVOREN_BIN") +
                                "/datagen' " + arguments + " 2>&1";
    // A status of -1 covers both a pipe that cannot be opened and a program ended by a signal, so
    // neither can pass for 0 or 2.
    Outcome outcome{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) outcome.output.append(chunk, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

// An option is never taken as the folder to write the world into.
TEST(Datagen, OptionsAskForTheUsageAndWriteNothing) {
    if (!fs::exists(fs::path(std::getenv("HALVOREN_BIN")) / "datagen")) GTEST_SKIP() << "datagen not built";
    const fs::path folder = fs::temp_directory_path() / ("datagen-" + std::to_string(::getpid()));
    // The folder's name comes from the process id, which can come round again, so leftovers are
    // removed before the emptiness checks.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"--help", 0},       {"-h", 0},       {"--profile world --help", 0},
        {"--frobnicate", 2}, {"-x world", 2}, {"", 2},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunDatagen(folder, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_NE(outcome.output.find("usage: datagen"), std::string::npos)
            << c.arguments << ": " << outcome.output;
        EXPECT_TRUE(fs::is_empty(folder)) << c.arguments;
    }
    fs::remove_all(folder);
}
