#include <gtest/gtest.h>

#include <string>

#include "frame/GameFile.h"

namespace {

// Names read from files become paths only as files of their own folder.
TEST(BareFileNameTest, OnlyPlainNamesOfTheFolderBecomePaths) {
    struct Case {
        const char* name;
        bool bare;
    } cases[] = {
        {"sahara.lfl", true},
        {"tempsky", true},
        {"Level 2.lfl", true},
        {"grids\\sahara.lfl", false},
        {"a/b.lfl", false},
        {"..", false},
        {".", false},
        {"..\\..\\secret.lfl", false},
        {"../secret.lfl", false},
        {"level..lfl", false},
        {"/etc/passwd", false},
        {"\\secret.lfl", false},
        {"C:secret.lfl", false},
        {"C:\\secret.lfl", false},
        {"", false},
        {nullptr, false},
        {"tab\tname.lfl", false},
        {"line\nname.lfl", false},
    };
    for (const Case& c : cases) {
        const char* shown = c.name ? c.name : "(null)";
        EXPECT_EQ(IsBareFileName(c.name), c.bare) << shown;
        const std::string path = BareNamePath("grids\\", c.name, ".txt");
        EXPECT_EQ(path, c.bare ? std::string("grids\\") + c.name + ".txt" : "") << shown;
    }
}

} // namespace
