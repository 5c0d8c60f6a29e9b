/*
 * Seeds keys into a RegistryView and checks that lookups ignore case and a closing backslash, that
 * a seeded key's parents exist too, and that what was not seeded reads as absent.
 */
#include <gtest/gtest.h>

#include "platform/registry/Registry.h"

using namespace plat;

TEST(Registry, EmptyByDefaultAndReadsWhatWasSeeded) {
    RegistryView view;
    EXPECT_FALSE(view.KeyExists("Software\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_FALSE(view.Query("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"));
    EXPECT_TRUE(view.EnumKeys("Software").empty());

    view.Seed("Software\\Vendor\\Game", "Path", "C:\\Game");
    view.Seed("software\\vendor\\game\\", "PATH", "D:\\Game"); // same key and value, any case
    view.Seed("Software\\Vendor\\Other", "x", "1");
    view.Seed("Software\\Vendor\\Game\\Sub", "y", "2");
    EXPECT_TRUE(view.KeyExists("SOFTWARE\\vendor"));
    EXPECT_EQ(view.Query("Software\\Vendor\\Game", "path"), std::optional<std::string>("D:\\Game"));
    // Only direct children are listed, in small letters: Sub lies a level deeper and stays out.
    EXPECT_EQ(view.EnumKeys("Software\\Vendor"), (std::vector<std::string>{"game", "other"}));
    ASSERT_EQ(view.EnumValues("Software\\Vendor\\Game").size(), 1u);
    EXPECT_FALSE(view.Query("Software\\Vendor\\Game", "missing"));
}
