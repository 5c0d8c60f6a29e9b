// The earlier build's saved game, untagged: saved at tick 1000 of the sample level and restored
// through mission start, it resumes at the saved tick and runs on; a save of the later build is
// refused by name before anything of it is read.
#include "mission/MissionRestore.h"

namespace {

using namespace restore;

constexpr int32_t kPyxenSaveAt = 1000;
constexpr int32_t kPyxenRunOn = 1000;

TEST_F(MissionRestoreTest, PyxenSaveAtTick1000ResumesThereAndRunsOn) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string path = (m_scratch / "game.sfl").string();
    WorldAt saved;
    const std::vector<WorldAt> unbroken = PlayAndSave(path, kPyxenSaveAt, kPyxenRunOn, &saved);
    ASSERT_GE(saved.tick, kPyxenSaveAt);
    ASSERT_FALSE(unbroken.empty());
    {
        // No tags: the file starts with the level name's length and the name.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        uint8_t head[15] = {};
        ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
        std::fclose(f);
        EXPECT_EQ(head[0], 11);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 4), 10), "sahara.lfl");
    }

    const Restored here = Restore(path, kPyxenRunOn);
    ASSERT_TRUE(here.ran);
    EXPECT_EQ(here.tick, saved.tick);
    EXPECT_EQ(here.firstFrameTick, saved.tick + 1);
    // What the records leave out starts afresh: the restored game runs on its own way, as long.
    EXPECT_EQ(here.after.size(), unbroken.size()) << Describe(here.after);
}

// A save the later build wrote starts with a tag: refused by name, the mission never starts, and the
// next one starts as usual.
TEST_F(MissionRestoreTest, PyxenRefusesTheLaterBuildsSave) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string path = (m_scratch / "later.sfl").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const uint8_t tagged[] = {0x92, 0xBA, 0xDC, 0xFE, 11, 0, 0, 0, 0xA0, 0xBA, 0xDC, 0xFE};
        std::fwrite(tagged, 1, sizeof tagged, f);
        std::fputs("sahara.lfl", f);
        std::fputc(0, f);
        std::fclose(f);
    }
    h->ClearCaptures();
    const Restored r = Restore(path, 8);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(SawDebugText("Saved game refused: it was saved by Halvoren"));
    EXPECT_EQ(gFrameCallback, nullptr);
    WorldAt next;
    PlayAndSave((m_scratch / "next.sfl").string(), 40, 8, &next);
    EXPECT_GE(next.tick, 40);
}

} // namespace
