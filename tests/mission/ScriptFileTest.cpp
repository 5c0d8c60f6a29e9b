/*
 * Runs the script reader on real files: each test writes a script into a temporary grids folder,
 * names it in the level and lets ParseScriptFile find and read it. A refused script ends the
 * program, which shows up here as an exception whose code Read hands back, while debug texts and
 * message boxes are captured for checking. The last test fills the grid globals first, so that its
 * script can be collected and run against named objects, gates, paths and citadels.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScriptTestBase.h"
#include "frame/ExitCodes.h"
#include "mission/GridFile.h"
#include "mission/GridServices.h"
#include "mission/ScriptFile.h"
#include "mission/ScriptServices.h"
#include "objects/Upgrade.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

namespace {

class ScriptFileTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder, which TearDown deletes whole.
        m_root = fs::temp_directory_path() / ("scriptfile-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "grids");
        plat::Fs().SetRoot(m_root.string());
    }
    void TearDown() override {
        plat::Fs().SetRoot("");
        fs::remove_all(m_root);
        ScriptTest::TearDown();
    }
    // The level names the script; 0 when the program would end, with its code.
    int32_t Read(const char* name, int32_t* code) {
        // Without this switch ParseScriptFile returns 1 and reads nothing, even with a name set;
        // the first test relies on that.
        gMissionSwitches[kSwitchScript] = 1;
        std::snprintf(gLevel.scriptFile, sizeof gLevel.scriptFile, "%s", name);
        try {
            return ParseScriptFile();
        } catch (const plat::ProcessExit& e) {
            *code = e.code;
            return 0;
        }
    }
    fs::path m_root;
};

TEST_F(ScriptFileTest, TheLevelsScriptIsReadFromTheGridsFolder) {
    // The file is Level1.SCR but is asked for as level1.scr, so the lookup must ignore case. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // read.
    std::ofstream(m_root / "grids" / "Level1.SCR") << "START_SCRIPT_FILE\nGOTO_PTRI 0\nEND_SCRIPT_FILE\n";
    int32_t code = -1;
    EXPECT_EQ(Read("level1.scr", &code), 1);
    EXPECT_NE(dynamic_cast<GotoAction*>(gScriptRules), nullptr);

    // A fresh engine drops the GotoAction, so a null rule list below means that the second call
    // read nothing.
    ScriptEngineShutdown();
    ScriptEngineInit();
    gMissionSwitches[kSwitchScript] = 0;
    EXPECT_EQ(ParseScriptFile(), 1);
    EXPECT_EQ(gScriptRules, nullptr);
}

TEST_F(ScriptFileTest, AMissingOrBadScriptEndsTheProgram) {
    int32_t code = -1;
    EXPECT_EQ(Read("absent.scr", &code), 0);
    EXPECT_EQ(code, kExitBadScript);
    EXPECT_TRUE(DebugTextsHave("absent.scr"));
    std::ofstream(m_root / "grids" / "bad.scr") << "START_SCRIPT_FILE\n\nGOTO_PTRI 9\nEND_SCRIPT_FILE\n";
    // Set back to -1, or the code left by the first refusal would satisfy the check.
    code = -1;
    EXPECT_EQ(Read("bad.scr", &code), 0);
    EXPECT_EQ(code, kExitBadScript);
    EXPECT_TRUE(DebugTextsHave("line number 3"));
    EXPECT_EQ(gScriptRules, nullptr);
}

// The box of a refused script names the line, as written, and what is wrong with it; bytes a damaged
// file holds are shown as printable text.
TEST_F(ScriptFileTest, ARefusedScriptsBoxGivesTheLineAndTheReason) {
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"START_SCRIPT_FILE\n\n# a comment\nGOTO_PTRI 9\nEND_SCRIPT_FILE\n",
         "Script file \"bad.scr\" is refused: line 4 \"GOTO_PTRI 9\": "
         "Expected integer or int constant for slot number, found \"9\"."},
        {"START_SCRIPT_FILE\nIF ( \x01\xfe ) THEN ( END_MISSION 1 )\nEND_SCRIPT_FILE\n",
         "Script file \"bad.scr\" is refused: line 2 \"IF ( \\x01\\xfe ) THEN ( END_MISSION 1 )\": "
         "Expected token indicating start of Condition, found token \"\\x01\\xfe\""},
        {"START_SCRIPT_FILE\nVDECL VINT n 0\n",
         "Script file \"bad.scr\" is refused: line 2: Hit end of file while looking for a token"},
    };
    for (const auto& c : cases) {
        ScriptEngineShutdown();
        ScriptEngineInit();
        // Opening truncates the file, so each case replaces the one before; binary mode keeps the
        // raw bytes as they are.
        std::ofstream(m_root / "grids" / "bad.scr", std::ios::binary) << c.text;
        plat::Headless()->m_boxes.clear();
        int32_t code = -1;
        EXPECT_EQ(Read("bad.scr", &code), 0);
        EXPECT_EQ(code, kExitBadScript);
        ASSERT_EQ(plat::Headless()->m_boxes.size(), 1u) << c.text;
        const std::string& box = plat::Headless()->m_boxes[0].text;
        EXPECT_EQ(box, c.box);
    }
}

TEST_F(ScriptFileTest, TheGridFilesNamesGatesPathsAndCitadelsReachTheRules) {
    // What a grid file leaves behind: a named object, a path, a gate and two citadels.
    Thing depot(33, kFlagMoves | kFlagUnit, 1000.0f, 1000.0f);
    // The id is set before the name is registered, because a binding holds only while the object
    // keeps the id it was registered with.
    depot.m_id = gPlayerTable[4]->NewObjectId();
    RegisterGridName("depot", &depot);
    float* points = new float[3]{1.0f, 2.0f, 3.0f};
    gMovementPaths = new MovementPath*[1];
    gMovementPaths[0] = new MovementPath{points, 1, 0, new char[8]{'P', 'a', 't', 'r', 'o', 'l', 0, 0}};
    gMovementPathCount = 1;
    gGates = new GateLine*[2];
    // Both gates share a name, which shows that FindGate gives the later one, index 1. Gate names
    // must match in case; path names may differ in case but not in length.
    gGates[0] = MakeGate("gate1", nullptr, 0);
    gGates[1] = MakeGate("gate1", nullptr, 0);
    gGateCount = 2;
    CitadelLayout layouts[2] = {};
    layouts[0].lode = 300;
    layouts[1].lode = 400;
    // Built from those lines, each citadel starts with its lode; the script reads what is left of it.
    Citadel citadels[2];
    citadels[0].m_baseValue = 300;
    citadels[1].m_baseValue = 400;
    Citadel* table[2] = {&citadels[0], &citadels[1]};
    // The table and the layouts are locals of this test, so these globals must be cleared before
    // it returns.
    gCitadelTable = table;
    gCitadelLayouts = layouts;
    gCitadelCount = 2;
    CaptureCitadel(&citadels[0], gPlayerTable[0]);

    ScriptServices& services = GetScriptServices();
    EXPECT_EQ(services.FindGate("gate1"), 1);
    EXPECT_EQ(services.FindGate("GATE1"), -1);
    EXPECT_EQ(services.FindMovementPath("PATROL"), gMovementPaths[0]);
    EXPECT_EQ(services.FindMovementPath("patrols"), nullptr);
    EXPECT_EQ(services.OwnedCitadel(*gPlayerTable[0], 0), 0);
    EXPECT_EQ(*services.CitadelLode(1), 400);
    EXPECT_EQ(services.CitadelLode(2), nullptr);

    // The names the grid file registered stay bound while the script is read.
    gMissionSwitches[kSwitchScript] = 1;
    // The depot lives and player 0 holds citadel 0, so the IF copies the lode of citadel 1, 400,
    // into n. The grab then gives citadel 1 to player 4.
    std::ofstream(m_root / "grids" / "s.scr")
        << "START_SCRIPT_FILE\nVDECL VINT n 0\nSET_MOVEMENT_PATH depot patrol\n"
           "IF ( AND ( IS_ALIVE depot CITADEL_OWNED 0 ANY ) ) THEN ( CHANGE_VBL n SET CITADEL_LODE 1 )\n"
           "IMP_GRAB_CITADEL 1\nEND_SCRIPT_FILE\n";
    std::snprintf(gLevel.scriptFile, sizeof gLevel.scriptFile, "s.scr");
    ASSERT_EQ(ParseScriptFile(), 1);
    ScriptEngineCollectRules();
    ScriptEngineRun();
    EXPECT_EQ(gIntVariables[FindIntVariable("n")]->value, 400);
    EXPECT_EQ(citadels[1].m_owner, gPlayerTable[4]);

    // Bare records own nothing: the towers the captures put up go with the test.
    for (Citadel& c : citadels) {
        // The owner has to forget the citadel while it still exists, since the citadels end with
        // this scope. The cast gives null for no owner or one of another class, and then there is
        // no list to leave.
        if (auto* owner = dynamic_cast<CitadelPlayer*>(c.m_owner)) owner->RemoveOwnedCitadel(&c);
        for (Upgrade*& upgrade : c.m_slots) {
            if (!upgrade) continue;
            upgrade->Remove(0);
            delete upgrade;
            upgrade = nullptr;
        }
    }
    gCitadelTable = nullptr;
    gCitadelLayouts = nullptr;
    gCitadelCount = 0;
    FreeMovementPaths();
}

} // namespace
