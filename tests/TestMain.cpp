// The main of every test program. It gives each run the same environment whether ctest or a
// person starts it: the fixtures and programs of this build, SDL without a screen or sound, drawing on
// one thread, and the world's parts filled in as the game's start-up fills them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mission/WorldParts.h"

int main(int argc, char** argv) {
    setenv("HALVOREN_FIXTURES", HALVOREN_BUILD_DIR "/fixtures", 0);
    setenv("HALVOREN_BIN", HALVOREN_BUILD_DIR "/bin", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The test runner runs programs side by side, each of them a core's worth: the card draws on the
    // calling thread alone unless a test asks for more (its frames are the same on any count).
    setenv("HALVOREN_CARD_THREADS", "1", 0);
    InstallWorldParts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
