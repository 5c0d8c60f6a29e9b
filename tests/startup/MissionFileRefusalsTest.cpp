/*
 * Starts the game on one damaged mission after another and checks how each run ends. The parent
 * test copies the generated sample game, spoils its level, grid or script file, and runs this same
 * test binary with a filter that picks ChildRun. ChildRun takes the game folder from
 * HALVOREN_REFUSAL_ROOT, starts the level, and prints the debug texts as TEXT lines and the end
 * code as a RESULT line. The parent reads those lines through a pipe, compares them with the case
 * and puts the files back. A separate test checks the exit codes themselves for clashes.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CopyGameData.h"
#include "EndedProcess.h"
#include "StartUpFixture.h"
#include "frame/ExitCodes.h"
#include "mission/MissionFileResult.h"
#include "mission/MissionStart.h"
#include "render/CollisionFile.h"
#include "render/SdfParser.h"
#include "render/Sequence.h"
#include "world/ObjectBank.h"

namespace {

namespace fs = std::filesystem;

// Every refusal of the level, grid and script readers, met as a player meets it: the sample game with
// one of its mission files damaged, started with the level on the command line. The program ends with
// the refusal's own code - never the quit's 0 - and a debug text that says what is wrong. Each case
// runs in a process of its own, as the program would.
struct MissionFileRefusals : StartUpFixture {};

// In a plain run of all tests the variable is unset and this skips. A refusal can either return
// its code or throw ProcessExit, and both end up in the same RESULT line.
TEST_F(MissionFileRefusals, ChildRun) {
    const char* folder = std::getenv("HALVOREN_REFUSAL_ROOT");
    if (!folder) GTEST_SKIP() << "runs only as a child of the refusal test";
    StartWith(folder);
    h->m_idleStepMs = 32;
    // Should the game accept the damaged file, this quit ends its loop with 0, which no case
    // expects; without it the child could run on while the parent waits on the pipe.
    h->At(3000, [] { plat::GameWindow().PostQuit(0); });
    int32_t code = 0;
    bool exited = false;
    try {
        code = Run({"sahara.lfl"});
    } catch (const plat::ProcessExit& e) {
        code = e.code;
        exited = true;
    }
    for (std::string text : h->m_debugTexts) {
        // The parent keeps just the lines that begin with TEXT, so a line break inside a text
        // would lose what follows it.
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::printf("TEXT %s\n", text.c_str());
    }
    std::printf("RESULT %d\n", code);
    if (exited) EndLikeTheProgram();
}

// A file that can't be opened gives an empty string. The bytes are read unchanged, which matters
// for the grid, whose header holds a byte offset.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The sample level with one line more before its end mark.
std::string LevelWith(const std::string& level, const std::string& line) {
    // The new line comes after the sample's own, so the level up to it reads as before. A level
    // without the end mark makes substr throw.
    const size_t end = level.rfind("END_LFL_FILE");
    return level.substr(0, end) + line + "\n" + level.substr(end);
}

// The sample grid file with its text sections (from the start slots on) replaced.
std::string GridWith(const std::string& grid, const std::string& sections) {
    // The header's slots line holds the byte offset of the text sections in ten digits, and 7 is
    // the length of the search text before them. In the short grid written out among the cases,
    // the three header lines take 10 + 19 + 17 = 46 bytes, and its line says 0000000046.
    const size_t slots = std::stoul(grid.substr(grid.find("\nslots ") + 7, 10));
    return grid.substr(0, slots) + sections;
}

// The sample level without the line of a key.
std::string LevelWithout(const std::string& level, const std::string& key) {
    // The line break in front keeps the key from matching in the middle of a line. That break
    // stays, and the cut runs through the one that ends the line.
    const size_t at = level.find("\n" + key);
    if (at == std::string::npos) return level;
    return level.substr(0, at + 1) + level.substr(level.find('\n', at + 1) + 1);
}

// A line of bytes that are no text (none a line end or a zero).
std::string Binary(size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
        // Values run from 1 to 250 and start over, so 0 never occurs; 10, the line feed, is
        // swapped for 11 to keep it all one line.
        const char c = static_cast<char>(1 + i % 250);
        bytes.push_back(c == '\n' ? '\x0b' : c);
    }
    return bytes;
}

// Short valid sections, in the order they stand in the file. A case that spoils one puts valid
// ones before it, as an earlier refusal would otherwise end the run first.
constexpr const char* kSlots = "slots 2\n20 20 0\n64 64 0\n";
constexpr const char* kNoCitadels = "num_citadels 0\n";
constexpr const char* kNoObjects = "objects 0\n";
constexpr const char* kNoPaths = "movement_paths 0\n";

TEST_F(MissionFileRefusals, EachEndsTheProgramWithItsCodeAndSaysWhy) {
    const char* env = std::getenv("HALVOREN_FIXTURES");
    if (!env || !fs::exists(fs::path(env) / "grids" / "sahara.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const fs::path game = root / "game";
    CopyGameData(env, game);
    const fs::path grids = game / "grids";
    const std::string level = ReadFile(grids / "sahara.lfl");
    const std::string grid = ReadFile(grids / "sahara.grd");
    const std::string script = ReadFile(grids / "sahara.scr");
    const std::string sections = std::string(kSlots) + kNoCitadels + kNoObjects + kNoPaths;

    const struct {
        const char* file;     // the file replaced; "" for none
        std::string contents; // its new bytes; empty: the file is taken away
        // Many cases share a code: a bad start slot and a missing grid both give
        // kExitBadMissionFile, while bad citadels and bad objects both give kExitNoGridFile. The
        // text is what shows that the intended check fired.
        const char* says;     // a piece of the debug text
        int32_t code;
    } cases[] = {
        {"sahara.lfl", "", "Could not open lfl file grids\\sahara.lfl", kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "ENVIRONMENT_TYPE: GRASS"), "\"GRASS\" is invalid environment type",
         kExitBadEnvironment},
        {"sahara.lfl", LevelWith(level, "POWERUP_RADIUS_RANGE: 5"),
         "Expected 2 ints after keyword POWERUP_RADIUS_RANGE", kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_FREQ_RANGE: 20 10"), "first number should be smaller",
         kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_TANK_AMMO: HT_WEAPON_ANVIL"),
         "Expected a string and 1 int after keyword POWERUP_TANK_AMMO", kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_TANK_AMMO: HT_WEAPON_BOW 5"),
         "expected weapon name, found \"HT_WEAPON_BOW\"", kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_SETTING: PU_MONEY 1"),
         "Expected a string and 2 ints after keyword POWERUP_SETTING", kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_SETTING: PU_LIVES 1 -1"), "Expected 2 positive ints",
         kExitBadMissionFile},
        {"sahara.lfl", LevelWith(level, "POWERUP_SETTING: PU_ELSE 1 1"),
         "expected powerup name, found \"PU_ELSE\"", kExitBadMissionFile},
        {"sahara.lfl", LevelWithout(level, "SLK_FILE:"),
         "Level file sahara.lfl names no grid file: its SLK_FILE line is missing or refused",
         kExitNoGridFile},
        {"sahara.lfl", LevelWith(level, "IMP_TANK_TL: three"), "after keyword IMP_TANK_TL to give tech level",
         kExitBadMissionFile},

        {"sahara.grd", "", "Could not open grid file grids\\sahara.grd", kExitBadMissionFile},
        {"sahara.grd", "RORIR x\n", "Bad slk file grids\\sahara.grd: its header lines do not read",
         kExitBadMissionFile},
        {"sahara.grd", GridWith(grid, "slots 6\n1 1 0\n"), "this has 6", kExitBadMissionFile},
        {"sahara.grd", GridWith(grid, "slots 2\n20 20 0\n300 1 0\n"), "where a start loc was expected",
         kExitBadMissionFile},
        // Bytes that are no text are quoted as printable text, and only the start of a long line.
        {"sahara.grd", GridWith(grid, "slots 2\n" + Binary(300) + "\n"),
         "Bad slk file grids\\sahara.grd: line \"\\x01\\x02\\x03", kExitBadMissionFile},
        {"sahara.grd", GridWith(grid, "slots 2\n" + Binary(300) + "\n"),
         "...\" where a start loc was expected", kExitBadMissionFile},
        {"sahara.grd", "RORIR 1.0\nterrain 0000099999\nslots 0000000046\nslots 2\n1 1 0\n2 2 0\n",
         "its terrain tiles do not read", kExitNoGridFile},
        {"sahara.grd", GridWith(grid, std::string(kSlots) + "num_citadels -1\n"), "its citadels do not read",
         kExitNoGridFile},
        {"sahara.grd", GridWith(grid, std::string(kSlots) + kNoCitadels + "objects 2\n"),
         "its objects do not read", kExitNoGridFile},
        {"sahara.grd",
         GridWith(grid, std::string(kSlots) + kNoCitadels + kNoObjects + "movement_paths 1\np 0 0\n"),
         "its movement paths do not read (the last line read: \"p 0 0\")", kExitNoGridFile},
        {"sahara.grd", GridWith(grid, sections + "teleporters 1\nport 90 10\n"),
         "its teleporters do not read", kExitNoGridFile},
        // A tank on the blocked ring round the map's edge.
        {"sahara.grd",
         GridWith(grid, std::string(kSlots) + kNoCitadels +
                            "objects 1\n33 4 0.5 20 0 0 NULL NULL NULL 0 0 0\n" + kNoPaths),
         "AI object type 33, team 4 added to world at a non-walkable location (256.000000, ",
         kExitUnitOnBlockedCell},

        {"sahara.scr", "", "Could not open script file \"sahara.scr\"", kExitBadScript},
        {"sahara.scr", "START_SCRIPT_FILE\n\nGOTO_PTRI 9\nEND_SCRIPT_FILE\n",
         "Script file \"sahara.scr\" is refused: line 3 \"GOTO_PTRI 9\": ", kExitBadScript},
    };

    char self[4096] = {};
    // readlink adds no terminator; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    for (const auto& c : cases) {
        const fs::path target = grids / c.file;
        if (c.contents.empty())
            fs::remove(target);
        else
            WriteFile(target, c.contents);
        // The variable is set for this one command. Without the filter the child would run this
        // test too and start children of its own. Standard error is dropped, as the marked lines
        // come through standard output.
        const std::string command = "HALVOREN_REFUSAL_ROOT=" + game.string() + " " + self +
                                    " --gtest_filter=MissionFileRefusals.ChildRun 2>/dev/null";
        std::FILE* child = popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string texts, result;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, child)) {
            const std::string line = buffer;
            if (line.rfind("TEXT ", 0) == 0) texts += line.substr(5);
            if (line.rfind("RESULT ", 0) == 0) result = line.substr(7);
        }
        // pclose waits for the child and gives its status, which has to be 0 even for a refusal:
        // the game's code travels in the RESULT line, since an exit status keeps just one byte.
        EXPECT_EQ(pclose(child), 0) << c.says;
        ASSERT_FALSE(result.empty()) << c.says;
        EXPECT_EQ(std::stoi(result), c.code) << c.says << "\n" << texts;
        EXPECT_NE(texts.find(c.says), std::string::npos) << c.says << "\n" << texts;
        // File bytes quoted in a text must come out escaped. Where char is signed, bytes from 0x80
        // up are negative and fail the lower bound.
        for (const char byte : texts)
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f))
                << "not printable: " << int(byte) << texts;
        // All three are rewritten, whichever was damaged, so a removed file comes back and the
        // next case starts from the sample game.
        WriteFile(grids / "sahara.lfl", level);
        WriteFile(grids / "sahara.grd", grid);
        WriteFile(grids / "sahara.scr", script);
    }
}

// The failure codes a script reads from the shell: never the quit's 0, and told apart by the low byte
// the shell keeps.
TEST(ExitCodes, FailuresAreNonZeroAndDistinctInTheShellsByte) {
    // A new exit code is checked only once it is added here.
    const int32_t failures[] = {
        kExitInitFailed,
        kExitNoReciprocalTable,
        kExitNoRenderPools,
        kExitOutsideWorld,
        kExitAltF4,
        kExitNoDisplay,
        kExitNoSavesFolder,
        kExitNoMouse,
        kExitBadScript,
        kExitNoScreenshotFolder,
        kExitStickSilent,
        kExitBadMissionFile,
        kExitBadEnvironment,
        kExitNoMissionPalette,
        kExitNoShadowTexture,
        kExitTooManyPlayers,
        kExitNoGridFile,
        kExitPrototypeInPlay,
        kExitMissingModelFile,
        kExitNoRoomForObject,
        kExitNoTextureName,
        kExitOpenOutline,
        kExitSequenceFrameMissing,
        kExitUnitOnBlockedCell,
        kExitPortNotInstalled,
        kExitNoSoftwarePalette,
        kExitNoFogTable,
        kExitNoFlashTables,
        kExitNoTranslucencyTable,
        kExitNoGameData,
        kExitNoShellPalette,
        kExitNoCampaignConfig,
    };
    std::vector<int32_t> seen;
    for (int32_t code : failures) {
        // A code of 0x100 would reach the shell as 0 and look like success; 0x101 and 0x001 would
        // look the same.
        const int32_t shell = code & 0xff;
        EXPECT_NE(shell, kExitNormal) << code;
        for (int32_t other : seen) EXPECT_NE(shell, other) << code;
        seen.push_back(shell);
    }
}

} // namespace
