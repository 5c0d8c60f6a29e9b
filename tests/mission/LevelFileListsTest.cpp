/*
 * Runs the level lister against real files: the fixture builds a scratch folder tree for each test
 * and makes it the game file system's root. Tests write small files there, list them through one
 * helper and compare the bare names that come back. The last test calls the extension cutter
 * directly and needs no files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mission/LevelFileLists.h"
#include "platform/Platform.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"

namespace fs = std::filesystem;

namespace {

class LevelFileListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        // A call that ends the game throws instead, so it fails one test and does not stop the
        // whole runner.
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        m_root = fs::temp_directory_path() / ("levellists-" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart; leftovers under a reused id would add names to
        // the exact lists compared below.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Grids");
        fs::create_directories(m_root / "SAVES");
        m_oldRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_root.string());
    }
    void TearDown() override {
        plat::Fs().SetRoot(m_oldRoot);
        fs::remove_all(m_root);
        plat::StopPlatform();
    }
    void Write(const fs::path& path, const std::string& text) { std::ofstream(m_root / path) << text; }
    std::vector<std::string> List(const char* pattern, const char* extension,
                                  std::vector<const char*> markers = {}) {
        char* pointers[kLevelListSlots] = {};
        // Filled with 'x', not zeros, so a name stored without its end would run on and fail the
        // comparison.
        m_buffer.assign(kLevelListSlots * kLevelNameSlotBytes, 'x');
        const int32_t n =
            ListLevelFiles(pattern, extension, pointers, m_buffer.data(),
                           markers.empty() ? nullptr : markers.data(), static_cast<int32_t>(markers.size()));
        return std::vector<std::string>(pointers, pointers + n);
    }

    fs::path m_root;
    std::string m_oldRoot;
    std::vector<char> m_buffer;
};

TEST_F(LevelFileListsTest, NamesAreBareUpperCasedAndInByteOrder) {
    for (const char* name :
         {"Sahara.lfl", "_first.lfl", "2fort.LFL", "zeta.lfl", "alpha.beta.lfl", "notes.txt"})
        Write(fs::path("Grids") / name, "x");
    fs::create_directories(m_root / "Grids" / "folder.lfl");
    // Upper-casing comes before ordering: '_' (0x5F) sorts after 'Z' (0x5A) but would sort before
    // 'z' (0x7A). The pattern's "grids" also has to find the folder "Grids".
    EXPECT_EQ(List("grids\\*.lfl", ".lfl"), (std::vector<std::string>{"2FORT", "SAHARA", "ZETA", "_FIRST"}));
}

TEST_F(LevelFileListsTest, MarkerWordsChooseTheLevels) {
    Write("Grids/net.lfl", "# MULTIPLAYER\nSCRIPT_FILE: a.scr\n");
    Write("Grids/lower.lfl", "multiplayer\n");
    Write("Grids/camp.lfl", "KEY: CAMPAIGN\n");
    Write("Grids/quick.lfl", "QUICKSTART");
    Write("Grids/empty.lfl", "");
    EXPECT_EQ(List("grids\\*.lfl", ".lfl", {"MULTIPLAYER"}), (std::vector<std::string>{"NET"}));
    // One marker of those given is enough: each of these files holds just one of the two.
    EXPECT_EQ(List("grids\\*.lfl", ".lfl", {"CAMPAIGN", "QUICKSTART"}),
              (std::vector<std::string>{"CAMP", "QUICK"}));
    // Without markers nothing is filtered by content, so even the empty file counts.
    EXPECT_EQ(List("grids\\*.lfl", ".lfl").size(), 5u);
    EXPECT_TRUE(List("grids\\*.sav", ".lfl").empty());
    EXPECT_TRUE(List("nowhere\\*.lfl", ".lfl").empty());
}

TEST_F(LevelFileListsTest, SavesWithAFurtherDotAreLeftOutAndTheListStopsAtAHundred) {
    Write("SAVES/game1.sav", "s");
    Write("SAVES/game.old.sav", "s");
    EXPECT_EQ(List("saves\\*.sav", ".sav"), (std::vector<std::string>{"GAME1"}));
    for (int i = 0; i < 150; ++i) Write("SAVES/g" + std::to_string(1000 + i) + ".sav", "s");
    // Drops earlier debug texts, so the exact comparison below sees only what the full list says.
    plat::Headless()->ClearCaptures();
    EXPECT_EQ(List("saves\\*.sav", ".sav").size(), 100u);
    EXPECT_EQ(plat::Headless()->m_debugTexts, (std::vector<std::string>{"Maximum level files reached"}));
}

TEST_F(LevelFileListsTest, ANameTooLongForItsSlotIsLeftOutNotCut) {
    // A slot holds 127 bytes and the end: a cut name would name no file.
    const std::string fits(123, 'a'), tooLong(124, 'b'), farTooLong(200, 'c');
    // The extension counts towards the slot: 123 + 4 bytes fill its 127, while 124 + 4 leave no
    // room for the end.
    for (const std::string& name : {fits, tooLong, farTooLong})
        Write(fs::path("Grids") / (name + ".lfl"), "x");
    Write("Grids/short.lfl", "x");
    std::string upper(123, 'A');
    EXPECT_EQ(List("grids\\*.lfl", ".lfl"), (std::vector<std::string>{upper, "SHORT"}));
}

TEST_F(LevelFileListsTest, StripExtensionCutsOnlyAtTheFirstDot) {
    char a[] = "Level.LFL", b[] = "a.b.lfl", c[] = "plain";
    EXPECT_EQ(StripExtension(a, ".lfl"), 1);
    EXPECT_STREQ(a, "Level");
    // The first dot here starts ".b.lfl", which is not the extension, so nothing is cut.
    EXPECT_EQ(StripExtension(b, ".lfl"), 0);
    EXPECT_EQ(StripExtension(c, ".lfl"), 0);
}

} // namespace
