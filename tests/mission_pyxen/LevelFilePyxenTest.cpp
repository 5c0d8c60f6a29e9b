#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/ExitCodes.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"

namespace {

MissionFileResult Read(const std::string& body) {
    const std::string text = "title\n" + body + "END_LFL_FILE\n";
    ResetLflSettings();
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const MissionFileResult result = ReadLflFile(f, "grids\\test.lfl");
    std::fclose(f);
    return result;
}

// The earlier build reads a ground debris type where the environment stands and keeps the palette's
// bare name.
TEST(LevelFilePyxenTest, DebrisTypeAndBarePalette) {
    ASSERT_FALSE(Read("DEBRIS_TYPE: 1\nENVIRONMENT_TYPE: SNOW_ENVIRONMENT\nPALETTE: sand.bmp\n").fatal);
    EXPECT_EQ(gLevel.debrisType, 1);
    EXPECT_EQ(gLevel.environment, kEnvironmentGrass); // a bad line here
    EXPECT_STREQ(gLevel.palettePath, "sand.bmp");
    const MissionFileResult bad = Read("DEBRIS_TYPE: 2\n");
    EXPECT_TRUE(bad.fatal);
    EXPECT_EQ(bad.exitCode, kExitBadEnvironment);
}

} // namespace
