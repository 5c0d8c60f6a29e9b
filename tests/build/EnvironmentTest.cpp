#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Tests find the fixtures and the programs through the environment the test main gives them.
TEST(Build, EveryTestSeesItsEnvironment) {
    for (const char* name : {"HALVOREN_FIXTURES", "HALVOREN_BIN", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_FALSE(std::string(value).empty()) << name;
    }
}
