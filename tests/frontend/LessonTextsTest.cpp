// The training lessons of the sample data tell a new player which keys to press: each lesson's
// objective and its billboard name, for every action the lesson needs, the key the game's default key
// map gives that action.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tank/KeyMap.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// How the lessons name the keys: scan code and the name a player knows it by.
struct KeyName {
    int32_t code;
    const char* name;
};
constexpr KeyName kKeyNames[] = {{200, "Up"},         {208, "Down"}, {203, "Left"},     {205, "Right"},
                                 {157, "Right Ctrl"}, {82, "Num 0"}, {29, "left Ctrl"}, {67, "F9"}};

const char* NameOfKeyFor(int32_t action) {
    for (const KeyName& k : kKeyNames)
        if (gKeyMap[k.code] == action) return k.name;
    return nullptr;
}

TEST(LessonTexts, EachLessonNamesTheDefaultKeysOfTheActionsItNeeds) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !fs::exists(fs::path(folder) / "grids" / "Training1.scr"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    SetDefaultKeyMap();
    const struct {
        const char* lesson;
        std::vector<int32_t> actions;
    } lessons[] = {
        {"Training1",
         {kActionForward, kActionBack, kActionTurnLeft, kActionTurnRight, kActionStrafeLeft,
          kActionStrafeRight}},
        {"Training2", {kActionFire2}},
        {"Training3", {kActionCallInCitadel}},
    };
    for (const auto& l : lessons) {
        const fs::path grids = fs::path(folder) / "grids";
        // The objective (the mission text) and the billboard (the script) each tell it.
        for (const char* extension : {".txt", ".scr"}) {
            const std::string text = ReadAll(grids / (std::string(l.lesson) + extension));
            ASSERT_FALSE(text.empty()) << l.lesson << extension;
            for (int32_t action : l.actions) {
                const char* name = NameOfKeyFor(action);
                ASSERT_NE(name, nullptr) << "action " << action << " has no key the lessons name";
                EXPECT_NE(text.find(name), std::string::npos)
                    << l.lesson << extension << " does not name " << name << " (action " << action << ")";
            }
        }
    }
}

} // namespace
