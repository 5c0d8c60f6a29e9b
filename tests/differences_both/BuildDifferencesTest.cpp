// The two programs from one source: each row is a difference between Halvoren and Pyxen, observed the
// same way in both. This file is built once for each program; a row's expectation is the one of the
// program it runs in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include "../../tools/datagen/PackWriter.h"
#include "frame/DebugPrint.h"
#include "frame/ErrorLog.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frame/SaveStream.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelFileLists.h"
#include "mission/LevelSettings.h"
#include "mission/SavedGame.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptTestBase.h"
#include "platform/fs/GameFs.h"
#include "sides/BankFixture.h"
#include "sides/HumanPlayer.h"
#include "sides/InstalledPort.h"
#include "sides/Pieces.h"
#include "sides/UnitStats.h"
#include "world/ObjectKinds.h"
#include "world/StatTables.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr bool kPyxen = PYXEN_BUILD;

std::string Yes(bool b) {
    return b ? "yes" : "no";
}

std::string Title(const char* title) {
    return title && title[0] ? title : "(none)";
}

// Figures of stat records, one word each.
template <typename Record>
std::string Figures(const Record* records, std::initializer_list<int32_t> levels, int32_t index) {
    std::string out;
    for (int32_t level : levels)
        out += (out.empty() ? "" : " ") + std::to_string(records[level].m_base[index]);
    return out;
}

HumanPlayer& Human(int32_t side) {
    return *static_cast<HumanPlayer*>(gPlayerTable[side]);
}

// A side's quit as this machine hears it: the lines and the centred box it shows.
struct HeardScreen final : TestLocalScreen {
    void LocalText(const char* text) override { heard += std::string("line: ") + text; }
    void ShowCenterText(int32_t, const char* text) override { heard += std::string("box: ") + text; }
    std::string heard;
};

MissionFileResult ReadLevel(const std::string& body) {
    const std::string text = "title\n" + body + "END_LFL_FILE\n";
    ResetLflSettings();
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const MissionFileResult result = ReadLflFile(f, "grids\\test.lfl");
    std::fclose(f);
    return result;
}

// A script world in a fresh game folder of its own.
class BuildDifferences : public ScriptTest {
public:
    using ScriptTest::DebugTextsHave;
    using ScriptTest::Parse;

    void SetUp() override {
        ScriptTest::SetUp();
        char pattern[] = "/tmp/halvoren-differences-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_oldRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_dir.string());
    }
    void TearDown() override {
        OpenResourcePackAt(nullptr);
        FreeResourcePack();
        CloseErrorLog();
        plat::Fs().SetRoot(m_oldRoot);
        fs::remove_all(m_dir);
        ScriptTest::TearDown();
    }
    void Write(const std::string& path, const std::string& bytes) const {
        const fs::path host = m_dir / path;
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(m_dir / path, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                  : "(none)";
    }

    // The script's rules parse (1) or the parse ends (0), and whether a debug text held `piece`.
    std::string ParseSays(const std::string& rules, const char* piece) {
        plat::Headless()->ClearCaptures();
        const int32_t parsed = ParseRules(rules);
        return std::to_string(parsed) + " " + Yes(DebugTextsHave(piece));
    }
    // The grid file reader's texts over a file's text, the fault's own line first.
    std::string GridSays(const std::string& text, const char* piece, bool countSlots = false) {
        plat::Headless()->ClearCaptures();
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        MissionFileResult fatal;
        const int32_t read = countSlots ? CountSlkSlotsIn(f, &fatal) : ReadSlkFile(f, &fatal);
        std::fclose(f);
        return std::to_string(read) + " " + Yes(DebugTextsHave(piece));
    }
    // What a saved game's first bytes read as: the level name, or the refusal's reason.
    std::string SavedName(const std::string& bytes) {
        plat::Headless()->ClearCaptures();
        FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        char name[kSavedLevelNameBytes];
        const int32_t read = ReadSavedLevelName(f, name, kSavedLevelNameBytes);
        std::fclose(f);
        if (read) return name;
        for (const char* program : {"Pyxen", "Halvoren"})
            if (DebugTextsHave(std::string("it was saved by ") + program))
                return std::string("by ") + program;
        return "refused";
    }

    fs::path m_dir;
    std::string m_oldRoot;
};

struct Row {
    const char* what;
    std::function<std::string(BuildDifferences&)> observe;
    const char* halvoren;
    const char* pyxen;
};

const std::string kUntaggedSave = std::string("\x0b\0\0\0sahara.lfl\0", 15);
const std::string kTaggedSave = std::string("\x92\xba\xdc\xfe\x0b\0\0\0\xa0\xba\xdc\xfesahara.lfl\0", 23);
const char* const kGoodGridHeader = "RORIR 1.0\nterrain 99999\nslots 0\n";

const Row kRows[] = {
    {"pack reads come from the pack, or from the loose file at that path",
     [](BuildDifferences& t) {
         PackWriter pack;
         pack.Add("data\\table.txt", {'p', 'a', 'c', 'k'});
         pack.Add("data\\packonly.txt", {'p'});
         pack.Write((t.m_dir / "halvoren.cln").string());
         t.Write("data/table.txt", "loose");
         OpenResourcePackAt("halvoren.cln");
         uint32_t size = 0;
         char* data = static_cast<char*>(ReadPackEntry("data\\table.txt", &size, nullptr));
         std::string seen = data ? std::string(data, size) : "(none)";
         GameFree(data);
         return seen + " " + Yes(FindPackEntry("data\\packonly.txt") != nullptr);
     },
     "pack yes", "loose no"},
    {"debug texts go to ERRORFILE.TXT",
     [](BuildDifferences& t) {
         StartProgramErrorLog();
         DebugPrint("%s", "a line of the log\n");
         CloseErrorLog();
         return t.Read("ERRORFILE.TXT");
     },
     "(none)", "a line of the log\n"},
    {"a saved value carries its tag",
     [](BuildDifferences& t) {
         FILE* f = std::fopen((t.m_dir / "one.sfl").c_str(), "wb");
         SaveStream stream;
         stream.m_file = f;
         stream.WriteInt(7);
         std::fclose(f);
         return std::to_string(fs::file_size(t.m_dir / "one.sfl"));
     },
     "8", "4"},
    {"the other program's saved game is refused by name, untagged",
     [](BuildDifferences& t) { return t.SavedName(kUntaggedSave); }, "by Pyxen", "sahara.lfl"},
    {"the other program's saved game is refused by name, tagged",
     [](BuildDifferences& t) { return t.SavedName(kTaggedSave); }, "sahara.lfl", "by Halvoren"},
    {"DEBRIS_TYPE: picks the debris where the environment stands",
     [](BuildDifferences&) {
         ReadLevel("DEBRIS_TYPE: 1\n");
         const int32_t snowDebris = DebrisEnvironment();
         ReadLevel("DEBRIS_TYPE: 0\nENVIRONMENT_TYPE: SNOW_ENVIRONMENT\n");
         return std::to_string(snowDebris) + " " + std::to_string(DebrisEnvironment());
     },
     "0 1", "1 0"},
    {"the grid file's reader names the step that failed",
     [](BuildDifferences& t) { return t.GridSays(kGoodGridHeader, "TerrainInit failed\n"); }, "0 no",
     "0 yes"},
    {"the slot count names a header that does not read",
     [](BuildDifferences& t) { return t.GridSays("RORIR\n", "Could not parse slk file header.\n", true); },
     "0 no", "0 yes"},
    {"a script's fault is named in the earlier build's words",
     [](BuildDifferences& t) {
         plat::Headless()->ClearCaptures();
         t.Parse("VDECL VINT n 0\n");
         return Yes(
             t.DebugTextsHave("Fatal Error in ParseScriptFile: Script file \"\" does not start with token "
                              "START_SCRIPT_FILE\n"));
     },
     "no", "yes"},
    {"a check's fault is named after the script and the line",
     [](BuildDifferences& t) {
         return t.ParseSays(
             "VDECL VINT n x\n",
             "Fatal Error in ParseScriptFile: Script file \"\": Line VDECL VINT n x: In int variable "
             "declaration, expected int constant, found \"x\".\n");
     },
     "0 no", "0 yes"},
    {"a citadel number outside the level is named, and reading goes on",
     [](BuildDifferences& t) {
         return t.ParseSays("IF ( CITADEL_OWNED 0 7 ) THEN ( SET_USE_DEFAULT_VICTORY 1 )",
                            "Int constant \"7\" is not in the right range to be a citadel index.");
     },
     "1 no", "1 yes"},
    {"a name too long is named in the words of its keyword",
     [](BuildDifferences& t) {
         return t.ParseSays(
             "IF ( IS_ALIVE abcdefghijklmnopqrstuvwxyz0123456789 ) THEN ( SET_USE_DEFAULT_VICTORY 1 )",
             "Line IF ( IS_ALIVE abcdefghijklmnopqrstuvwxyz0123456789 ) THEN ( SET_USE_DEFAULT_VICTORY "
             "1 ): In is alive conditon, object name \"abcdefghijklmnopqrstuvwxyz0123456789\" should be "
             "less than 32 characters.\n");
     },
     "0 no", "0 yes"},
    {"a message without its brace is named in the words of its action",
     [](BuildDifferences& t) {
         return t.ParseSays(
             "IF ( VBL_TEST n EQUAL 0 ) THEN ( SHOW_BILLBOARD 0 text )",
             "In show billboard action, expected '{' to inidcate start of message, found \"text\".\n");
     },
     "0 no", "0 yes"},
    {"CITADEL_OWNED_W_STRG_TOWER is a condition",
     [](BuildDifferences& t) {
         return t.ParseSays("IF ( CITADEL_OWNED_W_STRG_TOWER 0 ANY ) THEN ( SET_USE_DEFAULT_VICTORY 1 )",
                            "?");
     },
     "1 no", "0 no"},
    {"native buildings can be made by a script",
     [](BuildDifferences& t) {
         // The building's model is not wanted here, only whether the word is known.
         struct NoModels final : ScriptServices {
             void PrepareBuildingPrototype(uint8_t) override {}
         } noModels;
         SetScriptServices(&noModels);
         const std::string says =
             t.ParseSays("CREATE_UNIT u 0 NP_BLDG_NEEDLE LOC(10, 20, 0) YAW(90) NULL NULL",
                         "Unknown object type \"NP_BLDG_NEEDLE\"");
         SetScriptServices(nullptr);
         return says;
     },
     "1 no", "0 yes"},
    {"level lists take marker words",
     [](BuildDifferences& t) {
         t.Write("grids/marked.lfl", "CAMPAIGN\n");
         t.Write("grids/plain.lfl", "nothing\n");
         char buffer[kLevelListSlots * kLevelNameSlotBytes];
         char* names[kLevelListSlots];
         const char* markers[] = {"CAMPAIGN"};
         return std::to_string(ListLevelFiles("grids\\*.lfl", ".lfl", names, buffer, markers, 1));
     },
     "1", "2"},
    {"the stat tables' shapes",
     [](BuildDifferences&) {
         InitUnitStats();
         return std::to_string(gWorldPropCount) + " " + std::to_string(gNativeConvoyTruckLevels);
     },
     "15 4", "14 1"},
    {"the natives' own figures",
     [](BuildDifferences&) {
         InitUnitStats();
         return std::to_string(gNativeSoldierStats[4].m_base[kStatSpeed]) + " " +
                std::to_string(gNativeHeavyTurretStats[0].m_base[kStatHitPoints]);
     },
     "17 2000", "23 1700"},
    {"random power-ups wait for a placement, and a special weapon boost needs no special weapon",
     [](BuildDifferences&) {
         struct NoSpecialWeapon final : TestWraith {
             int32_t WraithHasSpecialWeapon(HumanPlayer&, int32_t) override { return 0; }
         } wraiths;
         bank_fixture::FilePowerUps();
         HumanPlayer& side = Human(0);
         Piece wraith{kKindWraith, kFlagMoves};
         wraith.m_id = side.NewObjectId();
         wraith.m_position[0] = wraith.m_position[2] = 5000.0f;
         side.m_wraith = side.m_vehicle = side.m_viewed = &wraith;
         gUseRandomPowerUps = 1;
         side.m_powerupInterval[0] = side.m_powerupInterval[1] = 100;
         gCurrentTick = 1;
         side.HandleUniverseTick(); // no weights: nothing is chosen
         const int32_t afterNothing = side.m_powerupNextTick;
         side.m_powerupWeights[kPowerUpSpecialWeaponBoost] = {5, 2};
         side.m_powerupWeightTotal = 5;
         side.m_powerupNextTick = 0;
         gCurrentTick = 2;
         side.HandleUniverseTick();
         const size_t drops = bank_fixture::Drops(side).size();
         side.m_wraith = side.m_vehicle = side.m_viewed = nullptr;
         gUseRandomPowerUps = 0;
         return std::to_string(afterNothing) + " " + std::to_string(drops);
     },
     "101 0", "0 1"},
    {"another machine's side ends its mission",
     [](BuildDifferences& t) {
         plat::Headless()->ClearCaptures();
         gEndText[0] = 0;
         HumanPlayer& other = Human(1); // this machine plays side 0
         other.EndMission(1, "Held the pass.", 100, 1);
         return "[" + std::string(gEndText) + "] " + std::to_string(other.m_stats.m_aborted) + " " +
                Yes(t.DebugTextsHave("Player 1 set time to die to 100 at tick 0"));
     },
     "[] 1 no", "[Held the pass.] 0 yes"},
    {"another machine's side quits after winning",
     [](BuildDifferences&) {
         HeardScreen screen;
         Human(0).SetIdentity(3, "here", "");
         HumanPlayer& other = Human(2);
         other.SetIdentity(5, "kit", "");
         other.m_stats.m_succeeded = 1;
         CountPresentHumanSides();
         other.QueueCommand(25);
         other.RunCommands();
         return screen.heard;
     },
     "box: Player \"kit\" accomplished objective", "line: Player \"kit\" was defeated"},
    {"the natives' soldiers at levels 1 to 3, and their name",
     [](BuildDifferences&) {
         InitUnitStats();
         return Figures(gNativeSoldierStats, {1, 2, 3}, kStatHitPoints) + " " +
                Title(gNativeSoldierStats[0].m_title);
     },
     "130 140 160 Chuffs", "160 240 320 (none)"},
    {"the natives' soldiers' mines and missiles",
     [](BuildDifferences&) {
         InitUnitStats();
         return Figures(gNativeSoldierMineStats, {1, 2, 3, 4}, kWeaponBlastDamage) + " " +
                Figures(gNativeSoldierMissileStats, {0, 4}, kWeaponSpeed);
     },
     "550 600 650 700 270 270", "600 700 800 900 300 300"},
    {"the natives' turret is the same",
     [](BuildDifferences&) {
         InitUnitStats();
         return Figures(gNativeTurretStats, {0}, kStatHitPoints) + " " +
                Figures(gNativeTurretStats, {0}, kStatDamageReduction);
     },
     "750 20", "750 20"},
    {"the natives' light turrets, and their name",
     [](BuildDifferences&) {
         InitUnitStats();
         return Figures(gNativeLightTurretStats, {0, 1, 2}, kStatHitPoints) + " " +
                Title(gNativeLightTurretStats[0].m_title);
     },
     "900 1100 1300 BURIN", "900 1100 1300 (none)"},
    {"the natives' heavy turrets, and their name",
     [](BuildDifferences&) {
         InitUnitStats();
         return Figures(gNativeHeavyTurretStats, {0, 1, 2}, kStatHitPoints) + " " +
                Figures(gNativeHeavyTurretStats, {0}, kStatDamageReduction) + " " +
                Title(gNativeHeavyTurretStats[0].m_title);
     },
     "2000 2400 2800 80 FIEND", "1700 2000 2300 70 (none)"},
};

class BuildDifferenceRows : public BuildDifferences, public ::testing::WithParamInterface<Row> {};

TEST_P(BuildDifferenceRows, EachProgramHasItsOwnForm) {
    const Row& row = GetParam();
    EXPECT_EQ(row.observe(*this), kPyxen ? row.pyxen : row.halvoren) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildDifferenceRows, ::testing::ValuesIn(kRows));

} // namespace
