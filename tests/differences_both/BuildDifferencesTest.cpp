// The two programs from one source: each row is a difference between Halvoren and Pyxen, observed the
// same way in both. This file is built once for each program; a row's expectation is the one of the
// program it runs in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include "../../tools/datagen/PackWriter.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frame/SaveStream.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TextListBox.h"
#include "frontend/CampaignPaths.h"
#include "frontend/PauseForms.h"
#include "frontend/PauseScreens.h"
#include "frontend/PauseSettingsScreens.h"
#include "frontend/Shell.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelFileLists.h"
#include "mission/MissionStart.h"
#include "mission/SavedGame.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptTestBase.h"
#include "platform/fs/GameFs.h"
#include "sides/UnitStats.h"
#include "tank/HudMode.h"
#include "world/StatTables.h"

namespace {

namespace fs = std::filesystem;

constexpr bool kPyxen = PYXEN_BUILD;

std::string Yes(bool b) {
    return b ? "yes" : "no";
}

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

    // The pause menu's graphics strip as the game fills it: its items' captions.
    std::string StripCaptions() {
        Settings settings;
        gSettings = &settings;
        TextListBox strip(530, 0, nullptr);
        FillPauseGraphicsList(&strip, -1, 640);
        std::string captions;
        for (Control* c = strip.m_first; c; c = c->m_nextItem)
            captions += (captions.empty() ? "" : ", ") + std::string(static_cast<TechButton*>(c)->m_label);
        gSettings = nullptr;
        return captions;
    }
    // The HUD type item stepped up twice from 1: its value and the HUD mode after each step.
    std::string HudTypeSteps() {
        Settings settings;
        gSettings = &settings;
        const int32_t keptMode = gHudMode;
        gHudMode = 1;
        TextListBox strip(530, 0, nullptr);
        FillPauseGraphicsList(&strip, -1, 640);
        TechButton* hud = nullptr;
        for (Control* c = strip.m_first; c; c = c->m_nextItem)
            if (std::strcmp(static_cast<TechButton*>(c)->m_label, "HUD TYPE") == 0)
                hud = static_cast<TechButton*>(c);
        std::string seen;
        for (int32_t step = 0; step < 2 && hud; ++step) {
            hud->Step(1);
            seen +=
                (seen.empty() ? "" : " ") + std::to_string(*hud->m_value) + " " + std::to_string(gHudMode);
        }
        gHudMode = keptMode;
        gSettings = nullptr;
        return seen;
    }
    // With the shadows and smoke changed, the reset (where the screen has one): the sky, smoke and
    // shadows options after it.
    std::string ResetDisplayOptions() {
        if (!PauseGraphicsHasReset()) return "no";
        Settings settings;
        gSettings = &settings;
        settings.m_shadows = 1;
        settings.m_smokePuffs = 0;
        SetGameOption(kOptionShadows, 1);
        SetGameOption(kOptionSmokePuffs, 0);
        OnPauseGraphicsReset(nullptr, 0, 0);
        const std::string seen = "yes " + std::to_string(settings.m_skyLayer) + " " +
                                 std::to_string(settings.m_smokePuffs) + " " +
                                 std::to_string(settings.m_shadows);
        ResetGameOptions();
        gSettings = nullptr;
        return seen;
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
    {"the pause menu's help begins with its heading, and the level's name in the later program",
     [](BuildDifferences&) {
         std::strcpy(gLevelFileName, "sahara.lfl");
         std::strcpy(gMissionObjectives, "Hold.");
         char text[8192];
         PauseHelpText(text, sizeof text, false);
         gLevelFileName[0] = gMissionObjectives[0] = 0;
         const std::string seen = text;
         return seen.substr(0, seen.find("Hold.") + 6); // up to the objectives' end
     },
     "MISSION OBJECTIVES: sahara\nHold.\n", "MISSION OBJECTIVES:\nHold.\n"},
    {"the help's overview in the large layout",
     [](BuildDifferences&) {
         char large[8192], small[8192];
         PauseHelpText(large, sizeof large, false);
         PauseHelpText(small, sizeof small, true);
         return Yes(std::strstr(large, "OVERVIEW:") != nullptr) + " " + Yes(std::strstr(small, "OVERVIEW:"));
     },
     "no yes", "yes yes"},
    {"an empty slot's row on the allies and messages screens",
     [](BuildDifferences&) { return std::string(PauseEmptyRowName()); }, "EMPTY", "Empty"},
    {"the rows' check boxes",
     [](BuildDifferences&) {
         char up[128], down[128];
         PauseCheckPictures("media\\dibs\\pause\\allies\\bmp640\\", up, down, sizeof up);
         return std::string(up) + " " + down;
     },
     "media\\dibs\\pause\\allies\\bmp640\\checkoff.bmp media\\dibs\\pause\\allies\\bmp640\\check.bmp",
     "media\\dibs\\c_readya.bmp media\\dibs\\c_readyb.bmp"},
    {"the pause menu's graphics strip", [](BuildDifferences& t) { return t.StripCaptions(); },
     "SCREEN SIZE, SKY, SHADOWS, HUD TYPE, SMOKE LEVEL, DEBRIS ON",
     "SCREEN SIZE, HIGH RES, SKY, DYNAMIC LIGHTS, SHADOWS, LASER GLOW, HUD TYPE, SMOKE LEVEL, DEBRIS ON"},
    {"the HUD type steps past 1, and the HUD takes 2 and 3 as 1",
     [](BuildDifferences& t) { return t.HudTypeSteps(); }, "1 1 1 1", "2 1 3 1"},
    {"the graphics screen's reset puts the display options back",
     [](BuildDifferences& t) { return t.ResetDisplayOptions(); }, "no", "yes 1 1 0"},
    {"the campaign's configuration", [](BuildDifferences&) { return std::string(CampaignConfigPath()); },
     "fonts\\campaign.cfg", "media\\campaign.cfg"},
};

class BuildDifferenceRows : public BuildDifferences, public ::testing::WithParamInterface<Row> {};

TEST_P(BuildDifferenceRows, EachProgramHasItsOwnForm) {
    const Row& row = GetParam();
    EXPECT_EQ(row.observe(*this), kPyxen ? row.pyxen : row.halvoren) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildDifferenceRows, ::testing::ValuesIn(kRows));

} // namespace
