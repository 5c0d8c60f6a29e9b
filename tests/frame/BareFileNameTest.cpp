#include <gtest/gtest.h>

#include <string>

#include "frame/GameFile.h"

namespace {

// Names read from files become paths only as files of their own folder, or, for the names a level
// file gives, of a folder below it: never at the root, on a drive or above the folder.
TEST(BareFileNameTest, OnlyPlainNamesOfTheFolderOrBelowItBecomePaths) {
    struct Case {
        const char* name;
        bool bare, below;
    } cases[] = {
        {"sahara.lfl", true, true},
        {"tempsky", true, true},
        {"Level 2.lfl", true, true},
        {"grids\\sahara.lfl", false, true},
        {"a/b.lfl", false, true},
        {"deserts\\dunes/night.grd", false, true},
        {"..", false, false},
        {".", false, false},
        {"..\\..\\secret.lfl", false, false},
        {"../secret.lfl", false, false},
        {"maps\\..\\..\\secret.lfl", false, false},
        {"maps\\.\\a.grd", false, false},
        {"level..lfl", false, false},
        {"/etc/passwd", false, false},
        {"\\secret.lfl", false, false},
        {"maps\\", false, false},
        {"maps\\\\a.grd", false, false},
        {"C:secret.lfl", false, false},
        {"C:\\secret.lfl", false, false},
        {"maps\\C:a.grd", false, false},
        {"", false, false},
        {nullptr, false, false},
        {"tab\tname.lfl", false, false},
        {"maps\\line\nname.lfl", false, false},
    };
    for (const Case& c : cases) {
        const char* shown = c.name ? c.name : "(null)";
        EXPECT_EQ(IsBareFileName(c.name), c.bare) << shown;
        EXPECT_EQ(IsSubFolderFileName(c.name), c.below) << shown;
        const std::string expected = std::string("grids\\") + (c.name ? c.name : "") + ".txt";
        EXPECT_EQ(BareNamePath("grids\\", c.name, ".txt"), c.bare ? expected : "") << shown;
        EXPECT_EQ(SubFolderNamePath("grids\\", c.name, ".txt"), c.below ? expected : "") << shown;
    }
}

} // namespace
