#include "frame/ErrorLog.h"
#include "startup/SampleLevelRun.h"

namespace {

// The earlier build reads no pack: the sample level starts from the loose files beside it (the mission
// palette "data\bg.bmp" among them) and plays until the quit.
TEST_F(SampleLevelRun, PyxenPlaysTheSampleLevelFromLooseFiles) {
    if (!UseSampleData()) GTEST_SKIP() << "no sample data (datagen --profile fixtures)";
    Play play;
    play.mostMs = 5000; // past the first checksum, at tick 128
    EXPECT_EQ(RunMission(play), 0);
    // The run's log went into the shared sample folder: it is not left there for other tests.
    CloseErrorLog();
    std::filesystem::remove(std::filesystem::path(std::getenv("HALVOREN_FIXTURES")) / "ERRORFILE.TXT");
    EXPECT_TRUE(scripted) << "the mission never started";
    EXPECT_FALSE(sums.empty());
}

} // namespace
