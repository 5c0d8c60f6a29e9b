#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/ListBox.h"
#include "frontend/MultiplayerScreens.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// The host's level list over a game folder of its own. Run under the address sanitizer, the list's
// rows must take their labels with them when the list refills and when it goes.
class SetupLevelListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("setuplevels-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "grids");
        for (const char* name : {"zeta.lfl", "arena.lfl"})
            std::ofstream(m_root / "grids" / name) << "# MULTIPLAYER\n";
        std::ofstream(m_root / "grids" / "camp.lfl") << "# CAMPAIGN\n";
        ASSERT_TRUE(
            plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, m_root.string()}));
    }
    void TearDown() override {
        plat::StopPlatform();
        fs::remove_all(m_root);
    }
    static int32_t Rows(const ListBox& list) {
        int32_t n = 0;
        for (Control* c = list.m_first; c; c = c->m_nextItem) ++n;
        return n;
    }
    fs::path m_root;
};

TEST_F(SetupLevelListTest, RefillsWithTheNetworkLevelsAndFreesTheRowsItDrops) {
    auto* list = new ListBox(522, 0, FillLevels, nullptr);
    FillLevels(list, 0, 0);
    EXPECT_EQ(Rows(*list), 2);
    FillLevels(list, 0, 0);
    EXPECT_EQ(Rows(*list), 2);
    list->Clear();
    EXPECT_EQ(Rows(*list), 0);
    FillLevels(list, 0, 0);
    delete list;
}

} // namespace
