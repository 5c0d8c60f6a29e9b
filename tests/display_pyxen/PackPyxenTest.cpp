#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "../../tools/datagen/PackWriter.h"
#include "frame/ResourcePack.h"

// The earlier build ships no pack: even with one beside it, every lookup answers null.
TEST(PackPyxenTest, NoPackIsOpened) {
    const auto old = std::filesystem::current_path();
    char pattern[] = "/tmp/halvoren-pyxen-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    PackWriter pack;
    pack.Add("data\\propfile.txt", {'1'});
    ASSERT_TRUE(pack.Write("halvoren.cln"));
    OpenResourcePack();
    EXPECT_EQ(gPackFile, nullptr);
    EXPECT_EQ(FindPackEntry("data\\propfile.txt"), nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
