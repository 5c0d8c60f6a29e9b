#include <fstream>
#include <sstream>

#include "frame/ErrorLog.h"
#include "frontend/Hints.h"
#include "startup/StartUpFixture.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The earlier build opens its log before anything else, emptied each start, and the start-up's
// texts land in it.
TEST_F(StartUpFixture, PyxenLogsAnUnknownCommandInItsErrorFile) {
    std::ofstream(root / "ERRORFILE.TXT") << "the last run's texts\n";
    QuitAtStart();
    EXPECT_EQ(Run({"-bogus"}), 0);
    CloseErrorLog();
    const std::string log = ReadFile(root / "ERRORFILE.TXT");
    EXPECT_EQ(log.find("the last run's texts"), std::string::npos);
    EXPECT_NE(log.find("unknown command: \"-bogus\"\n"), std::string::npos) << log;
}

// Entering the shell's start-up state loads the hints of "media\hints.txt" (and only that file's);
// no screen gives one out.
TEST_F(StartUpFixture, PyxenLoadsItsHintsAtStartUp) {
    std::filesystem::create_directories(root / "media");
    std::filesystem::create_directories(root / "fonts");
    std::ofstream(root / "media" / "hints.txt") << "first hint\n\n second\nthird hint\n";
    std::ofstream(root / "fonts" / "hints.txt") << "not this one\n";
    int32_t count = -1, index = -2;
    QuitAtStart([&] {
        count = HintCount();
        index = gSettings ? gSettings->m_hintIndex : -2;
    });
    EXPECT_EQ(Run({}), 0);
    CloseErrorLog();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(index, 0);
}

} // namespace
