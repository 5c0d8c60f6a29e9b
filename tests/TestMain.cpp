// The main of every test program. It gives each run the same environment whether ctest or a
// person starts it: the fixtures and programs of this build, SDL without a screen or sound, drawing on
// one thread, and the world's parts filled in as the game's start-up fills them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "mission/WorldParts.h"

int main(int argc, char** argv) {
    // The build folder holds the bin/ folder this program runs from; it is found here, not written
    // into the program, so that the program's objects are the same in every clone of the tree.
    std::error_code ignored;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    setenv("HALVOREN_FIXTURES", (bin.parent_path() / "fixtures").c_str(), 0);
    setenv("HALVOREN_BIN", bin.c_str(), 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The test runner runs programs side by side, each of them a core's worth: the card draws on the
    // calling thread alone unless a test asks for more (its frames are the same on any count).
    setenv("HALVOREN_CARD_THREADS", "1", 0);
    InstallWorldParts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
