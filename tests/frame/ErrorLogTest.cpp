#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ErrorLog.h"

namespace {

struct ErrorLogTest : ::testing::Test {
    std::filesystem::path folder;
    std::string path;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("errorlog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "ERRORFILE.TXT").string();
    }
    void TearDown() override {
        CloseErrorLog();
        std::filesystem::remove_all(folder);
    }
    std::string OnDisk() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

// Opening empties what an earlier run left; each text is on disk, in order, as its print returns,
// and data reaches it only as data.
TEST_F(ErrorLogTest, EachStartEmptiesTheFileAndEachPrintIsOnDiskAtReturn) {
    std::ofstream(path) << "the last run's texts\n";
    ASSERT_TRUE(OpenErrorLog(path.c_str()));
    EXPECT_TRUE(ErrorLogOn());
    EXPECT_EQ(OnDisk(), "");
    const struct {
        const char* text;
        const char* expected;
    } prints[] = {
        {"-bogus", "unknown command: \"-bogus\"\n"},
        {"%s%n%d", "unknown command: \"%s%n%d\"\n"},
    };
    std::string expected;
    for (const auto& p : prints) {
        DebugPrint("unknown command: \"%s\"\n", p.text);
        expected += p.expected;
        EXPECT_EQ(OnDisk(), expected);
    }
    DebugPrint("Heap memory alloced: %d\n", 12);
    EXPECT_EQ(OnDisk(), expected + "Heap memory alloced: 12\n");
}

// A log whose file cannot be made stays off, and the prints go on without it.
TEST_F(ErrorLogTest, ALogThatCannotOpenStaysOff) {
    const std::string missing = (folder / "no-such-folder" / "ERRORFILE.TXT").string();
    EXPECT_FALSE(OpenErrorLog(missing.c_str()));
    EXPECT_FALSE(ErrorLogOn());
    EXPECT_FALSE(OpenErrorLog(nullptr));
    DebugPrint("Locked bytes   : %d\n", 0);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Closed, the file keeps what it has and takes nothing more.
    ASSERT_TRUE(OpenErrorLog(path.c_str()));
    DebugPrint("kept\n");
    CloseErrorLog();
    DebugPrint("dropped\n");
    EXPECT_EQ(OnDisk(), "kept\n");
}

// Prints from several threads at once leave whole lines, none lost.
TEST_F(ErrorLogTest, PrintsFromManyThreadsLeaveWholeLines) {
    ASSERT_TRUE(OpenErrorLog(path.c_str()));
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) DebugPrint("thread %d line %03d of a longer text\n", t, i);
        });
    for (std::thread& t : threads) t.join();
    std::istringstream lines(OnDisk());
    std::string line;
    int count = 0;
    int next[kThreads] = {};
    while (std::getline(lines, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of a longer text", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++); // each thread's texts in its own order
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

} // namespace
