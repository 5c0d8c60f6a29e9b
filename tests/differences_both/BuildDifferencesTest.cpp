// The two programs from one source: each row is a difference between Halvoren and Pyxen, observed the
// same way in both. This file is built once for each program; a row's expectation is the one of the
// program it runs in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include "../../tools/datagen/PackWriter.h"
#include "audio/CdAudio.h"
#include "frame/BitmapButton.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/KeyNavList.h"
#include "frame/Picture.h"
#include "frame/ResourcePack.h"
#include "frame/SaveStream.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignForms.h"
#include "frontend/CampaignPaths.h"
#include "frontend/CustomizeItems.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MainMenus.h"
#include "frontend/ModelView.h"
#include "frontend/OptionPanels.h"
#include "frontend/PauseForms.h"
#include "frontend/PauseScreens.h"
#include "frontend/PauseSettingsScreens.h"
#include "frontend/Planet.h"
#include "frontend/ProbeSpy.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "frontend/ShellStates.h"
#include "frontend/TimedScreens.h"
#include "frontend/TypedMenuWords.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelFileLists.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionStart.h"
#include "mission/SavedGame.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptTestBase.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "sides/BankFixture.h"
#include "sides/HumanPlayer.h"
#include "sides/InstalledPort.h"
#include "sides/Pieces.h"
#include "sides/UnitStats.h"
#include "tank/HudMode.h"
#include "world/ObjectKinds.h"
#include "world/StatTables.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

// PYXEN_BUILD must be defined as a constant value by the build, since it initialises a constexpr.
// It decides which of a row's two expectations counts.
constexpr bool kPyxen = PYXEN_BUILD;

std::string Yes(bool b) {
    return b ? "yes" : "no";
}

// A null title and an empty one read the same, so a row cannot tell a missing name from a blank
// one.
std::string Title(const char* title) {
    return title && title[0] ? title : "(none)";
}

// Figures of stat records, one word each.
template <typename Record>
std::string Figures(const Record* records, std::initializer_list<int32_t> levels, int32_t index) {
    // The levels index the record array directly and nothing checks them against its size. For
    // example, {1, 2, 3} with kStatHitPoints on the natives' soldiers gives "130 140 160" in
    // Halvoren.
    std::string out;
    for (int32_t level : levels)
        out += (out.empty() ? "" : " ") + std::to_string(records[level].m_base[index]);
    return out;
}

// The cast is unchecked: the slot must already hold a HumanPlayer, which the rows count on for
// sides 0, 1 and 2.
HumanPlayer& Human(int32_t side) {
    return *static_cast<HumanPlayer*>(gPlayerTable[side]);
}

// A side's quit as this machine hears it: the lines and the centred box it shows.
struct HeardScreen final : TestLocalScreen {
    // Both kinds of text go into one string with a prefix, so the result shows the way a text was
    // shown as well as its words, and a second text would show too.
    void LocalText(const char* text) override { heard += std::string("line: ") + text; }
    void ShowCenterText(int32_t, const char* text) override { heard += std::string("box: ") + text; }
    std::string heard;
};

// The body gets a title line before it and the end token after it, so rows pass just the keywords
// they are about. The settings are reset before each reading, because a row may read two levels in
// turn and compare them.
MissionFileResult ReadLevel(const std::string& body) {
    const std::string text = "title\n" + body + "END_LFL_FILE\n";
    ResetLflSettings();
    // The stream reads straight from `text`, which therefore has to live until fclose. The
    // const_cast is there for fmemopen's signature; mode "r" does not write to the buffer.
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

    // The base class sets up first, then the game's file root is moved to a new folder. Rows can
    // therefore write files under the game's own names without meeting the fixtures or one
    // another.
    void SetUp() override {
        ScriptTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/halvoren-differences-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_oldRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_dir.string());
    }
    void TearDown() override {
        // The pack and the error log are closed while their folder still exists. The root goes
        // back next, then the folder is deleted, and the base class comes last, the reverse of
        // SetUp.
        OpenResourcePackAt(nullptr);
        FreeResourcePack();
        CloseErrorLog();
        plat::Fs().SetRoot(m_oldRoot);
        fs::remove_all(m_dir);
        ScriptTest::TearDown();
    }
    // Takes a host path with forward slashes, relative to the row's folder, and makes the folders
    // above it. The game's own calls in the rows name the same files with backslashes.
    void Write(const std::string& path, const std::string& bytes) const {
        const fs::path host = m_dir / path;
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) const {
        // A file that cannot be opened gives "(none)" and an empty one gives "", so a log that was
        // never made differs from one without lines.
        std::ifstream in(m_dir / path, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                  : "(none)";
    }

    // The script's rules parse (1) or the parse ends (0), and whether a debug text held `piece`.
    std::string ParseSays(const std::string& rules, const char* piece) {
        // The captured texts are cleared first; otherwise a text from an earlier parse in the same
        // row could answer "yes" for this one.
        plat::Headless()->ClearCaptures();
        const int32_t parsed = ParseRules(rules);
        return std::to_string(parsed) + " " + Yes(DebugTextsHave(piece));
    }
    // The grid file reader's texts over a file's text, the fault's own line first.
    std::string GridSays(const std::string& text, const char* piece, bool countSlots = false) {
        // The answer is the reader's return value and whether the text was seen, as in "0 yes".
        // The fatal result is taken because the readers want somewhere to put it, but it does not
        // show in the answer.
        plat::Headless()->ClearCaptures();
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        MissionFileResult fatal;
        // Two readers share this helper: one counts the slots, the other reads the whole file.
        // Both get the same stream and file name, so a row chooses by the flag alone.
        const int32_t read = countSlots ? CountSlkSlotsIn(f, "grids\\test.grd", &fatal)
                                        : ReadSlkFile(f, "grids\\test.grd", &fatal);
        std::fclose(f);
        return std::to_string(read) + " " + Yes(DebugTextsHave(piece));
    }
    // What a saved game's first bytes read as: the level name, or the refusal's reason.
    std::string SavedName(const std::string& bytes) {
        // Old captures are dropped because a refusal is recognised by its debug text, not by the
        // return value alone.
        plat::Headless()->ClearCaptures();
        FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        char name[kSavedLevelNameBytes];
        const int32_t read = ReadSavedLevelName(f, name, kSavedLevelNameBytes);
        std::fclose(f);
        if (read) return name;
        // Both names are tried in either build, so a program that refused a save under its own
        // name would show up as a wrong answer. "refused" is left for a refusal that names
        // neither.
        for (const char* program : {"Pyxen", "Halvoren"})
            if (DebugTextsHave(std::string("it was saved by ") + program))
                return std::string("by ") + program;
        return "refused";
    }

    // The pause menu's graphics strip as the game fills it: its items' captions.
    std::string StripCaptions() {
        // The global points at a local Settings for the length of the call, so it must be null
        // again before the function returns. The same pattern comes back in the next two helpers.
        Settings settings;
        gSettings = &settings;
        TextListBox strip(530, 0, nullptr);
        FillPauseGraphicsList(&strip, -1, 640);
        std::string captions;
        // The cast is unchecked, so this counts on the strip holding nothing but TechButtons.
        // Captions, further down, uses dynamic_cast because its lists may hold other controls.
        for (Control* c = strip.m_first; c; c = c->m_nextItem)
            captions += (captions.empty() ? "" : ", ") + std::string(static_cast<TechButton*>(c)->m_label);
        gSettings = nullptr;
        return captions;
    }
    // The HUD type item stepped up twice from 1: its value and the HUD mode after each step.
    std::string HudTypeSteps() {
        Settings settings;
        gSettings = &settings;
        // The HUD mode is a global outside the settings, so it is kept and put back by hand;
        // otherwise the steps would leak into later tests.
        const int32_t keptMode = gHudMode;
        gHudMode = 1;
        TextListBox strip(530, 0, nullptr);
        FillPauseGraphicsList(&strip, -1, 640);
        TechButton* hud = nullptr;
        for (Control* c = strip.m_first; c; c = c->m_nextItem)
            if (std::strcmp(static_cast<TechButton*>(c)->m_label, "HUD TYPE") == 0)
                hud = static_cast<TechButton*>(c);
        std::string seen;
        // If no item is labelled HUD TYPE the loop does not run and the result is empty, which
        // matches neither program's expectation.
        for (int32_t step = 0; step < 2 && hud; ++step) {
            hud->Step(1);
            // Each step adds the item's value and then the HUD mode. "2 1 3 1" means the value
            // went to 2 and 3 while the mode stayed 1; "1 1 1 1" means neither moved.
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
        // A program without the reset answers "no" before any global is touched, so there is
        // nothing to put back on this path.
        if (!PauseGraphicsHasReset()) return "no";
        Settings settings;
        gSettings = &settings;
        // Shadows and smoke are moved away from the values the reset should give, in the settings
        // and in the game options alike. With "yes 1 1 0" expected, smoke has to come back from 0
        // to 1 and shadows from 1 to 0; an idle reset would leave 0 and 1.
        settings.m_shadows = 1;
        settings.m_smokePuffs = 0;
        SetGameOption(kOptionShadows, 1);
        SetGameOption(kOptionSmokePuffs, 0);
        OnPauseGraphicsReset(nullptr, 0, 0);
        const std::string seen = "yes " + std::to_string(settings.m_skyLayer) + " " +
                                 std::to_string(settings.m_smokePuffs) + " " +
                                 std::to_string(settings.m_shadows);
        // The game options live outside the local Settings, so they are reset separately for the
        // tests that follow.
        ResetGameOptions();
        gSettings = nullptr;
        return seen;
    }

    fs::path m_dir;
    // The file root in force before SetUp, which TearDown restores.
    std::string m_oldRoot;
};

// The front end's dispatcher, and a receiver in the shell's place that notes the states asked of it.
class FrontEndParts {
public:
    // Puts a dispatcher and settings into the globals that front end code reads. A row that needs
    // them declares this object first, so that it outlives the lists and buttons made after it.
    FrontEndParts() {
        gDispatcher = new EventDispatcher();
        gDispatcher->AddHandler(&m_shell, Shell::kGoToState, static_cast<MessageMethod>(&StandIn::Note));
        gSettings = new Settings();
    }
    // The dispatcher is deleted in the destructor's body, while m_shell, the receiver it was
    // given, is still alive; members are destroyed after the body. Both globals end as null.
    ~FrontEndParts() {
        delete gSettings;
        gSettings = nullptr;
        delete gDispatcher;
        gDispatcher = nullptr;
    }
    int32_t Asked() const { return m_shell.asked; }
    void Forget() { m_shell.asked = -1; }

private:
    // Built with the shell's own receiver id, so a message addressed to the shell lands here and
    // the state is noted instead of entered.
    struct StandIn : ScreenObject {
        StandIn() : ScreenObject(Shell::kReceiverId) {}
        int32_t Note(int32_t state) {
            asked = state;
            return 1;
        }
        // -1 stands for "nothing asked"; Forget puts it back between two observations in one row.
        int32_t asked = -1;
    };
    StandIn m_shell;
};

// The captions of a list's items, in order, between bars.
std::string Captions(const ListBox& list) {
    // A bar follows each caption, the last one too, so an expectation ends in "|". Controls that
    // are not TechButtons are passed over, and line breaks inside a caption are kept.
    std::string out;
    for (Control* c = list.m_first; c; c = c->m_nextItem)
        if (auto* item = dynamic_cast<TechButton*>(c)) out += std::string(item->m_label) + "|";
    return out;
}

std::string Number(int32_t n) {
    return std::to_string(n);
}

// One difference: what it is, how to observe it, and the text each program should give. The
// observer turns what it sees into a single string, so any mix of numbers, names and yes or no
// answers is compared in one step, and a failure prints both strings whole.
struct Row {
    const char* what;
    std::function<std::string(BuildDifferences&)> observe;
    const char* halvoren;
    const char* pyxen;
};

// The length is given because the text holds zero bytes that would end it early. It is a four-byte
// length of 11, low byte first, then the ten letters of the name and its closing zero: 4 + 11 =
// 15.
const std::string kUntaggedSave = std::string("\x0b\0\0\0sahara.lfl\0", 15);
// The same content with a four-byte tag before the length and another before the name: 4 + 4 + 4 +
// 11 = 23.
const std::string kTaggedSave = std::string("\x92\xba\xdc\xfe\x0b\0\0\0\xa0\xba\xdc\xfesahara.lfl\0", 23);
// The header lines themselves read well. It is the terrain number that cannot be set up, so the
// failure comes at the terrain step and not while the header is parsed.
const char* const kGoodGridHeader = "RORIR 1.0\nterrain 99999\nslots 0\n";

// Each row runs as a test of its own with a fresh fixture, so the order carries no meaning. The
// observers capture nothing and must put back any global they change. The Halvoren text comes
// before the Pyxen text in every row, and swapping them would still compile.
const Row kRows[] = {
    {"pack reads come from the pack, or from the loose file at that path",
     [](BuildDifferences& t) {
         // The same path gets different words in the pack and in the loose file, so the text read
         // tells where it came from. The second entry has no loose file, and finding it tells
         // whether the pack was opened at all.
         PackWriter pack;
         pack.Add("data\\table.txt", {'p', 'a', 'c', 'k'});
         pack.Add("data\\packonly.txt", {'p'});
         pack.Write((t.m_dir / "halvoren.cln").string());
         t.Write("data/table.txt", "loose");
         OpenResourcePackAt("halvoren.cln");
         uint32_t size = 0;
         char* data = static_cast<char*>(ReadPackEntry("data\\table.txt", &size, nullptr));
         // The string is built with the size handed back, so it does not count on a closing zero
         // after the entry's bytes.
         std::string seen = data ? std::string(data, size) : "(none)";
         GameFree(data);
         return seen + " " + Yes(FindPackEntry("data\\packonly.txt") != nullptr);
     },
     "pack yes", "loose no"},
    {"debug texts go to ERRORFILE.TXT",
     [](BuildDifferences& t) {
         StartProgramErrorLog();
         DebugPrint("%s", "a line of the log\n");
         // Closing the log first makes sure that the line has left the stream's buffer before the
         // file is read back.
         CloseErrorLog();
         return t.Read("ERRORFILE.TXT");
     },
     "(none)", "a line of the log\n"},
    {"a saved value carries its tag",
     [](BuildDifferences& t) {
         FILE* f = std::fopen((t.m_dir / "one.sfl").c_str(), "wb");
         SaveStream stream;
         stream.m_file = f;
         // The value takes four bytes. With a tag before it the file is eight bytes long, which
         // makes the size enough to tell the two forms apart.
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
         // The two levels pull in opposite directions: the first sets just the debris, the second
         // a snow environment with debris 0. "1 0" means the debris keyword decides, while "0 1"
         // means the environment does.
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
         // Parse is used instead of ParseSays so that the text goes in bare, without the start
         // token whose absence is the fault under test.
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
    {"an IF without its bracket is named in the earlier build's words, bracket and all",
     [](BuildDifferences& t) {
         return t.ParseSays("IF VBL_TEST n EQUAL 0 ) THEN ( SET_USE_DEFAULT_VICTORY 1 )",
                            "Line IF VBL_TEST n EQUAL 0 ) THEN ( SET_USE_DEFAULT_VICTORY 1 ): Token after "
                            "'IF' is \"VBL_TEST\".  Should be ')'.\n");
     },
     "0 no", "0 yes"},
    {"a citadel number outside the level is named, and reading goes on",
     [](BuildDifferences& t) {
         // The parse gives 1 in both programs, since a number out of range does not stop the
         // reading. The only difference is whether it is mentioned.
         return t.ParseSays("IF ( CITADEL_OWNED 0 7 ) THEN ( SET_USE_DEFAULT_VICTORY 1 )",
                            "Int constant \"7\" is not in the right range to be a citadel index.");
     },
     "1 no", "1 yes"},
    {"a name too long is named in the words of its keyword",
     [](BuildDifferences& t) {
         // The name has 26 letters and 10 digits, 36 characters against a limit of 32. The
         // expected text is matched letter for letter, so its spelling has to stay as the program
         // writes it.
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
    {"the checks of UPDATE_NP, AND, OR and the location literals are named in their own words",
     [](BuildDifferences& t) {
         // These pieces keep each case down to the one token that is wrong. A rule for AND, for
         // example, is the opening, two good tests, a stray "x" where ')' belongs, and the shared
         // ending.
         const std::string tooLong = "abcdefghijklmnopqrstuvwxyz0123456789";
         const std::string rule = " ) THEN ( SET_USE_DEFAULT_VICTORY 1 )";
         const std::string test = "VBL_TEST n EQUAL 0 ";
         const struct {
             // The script to parse, and the end of the message it should bring. The messages begin
             // at the colon after the echoed script line, so that line need not be repeated here.
             std::string rules, line;
         } cases[] = {
             {"UPDATE_NP " + tooLong + " n",
              ": In attach np action, object1 name \"" + tooLong + "\" should be less than 32 characters.\n"},
             {"IF ( AND x" + rule, ": In and condition, expected '(' after keyword AND, found \"x\".\n"},
             {"IF ( AND ( " + test + test + "x" + rule,
              ": In and condition, expected ')' at end of conditions, found \"x\".\n"},
             {"IF ( OR x" + rule, ": In or condition, expected '(' after keyword OR, found \"x\".\n"},
             {"IF ( OR ( " + test + test + "x" + rule,
              ": In or condition, expected ')' at end of conditions, found \"x\".\n"},
             {"CREATE_UNIT u 0 AI_TANK LOC 1 YAW(0) NULL NULL",
              ": In create unit action, after keyword LOC, expected '(', found \"1\".\n"},
             {"CREATE_UNIT u 0 AI_TANK VEC 1 YAW(0) NULL NULL",
              ": In create unit action, after keyword LOC, expected '(', found \"1\".\n"},
             {"VDECL VLOC spot x", ": In create unit action, expected keyword \"VEC\", found \"x\".\n"},
         };
         // The answers are joined in the order of the cases, so the place of a wrong one in the
         // string tells which case failed.
         std::string said;
         for (const auto& c : cases) said += t.ParseSays(c.rules, c.line.c_str()) + ";";
         return said;
     },
     "0 no;0 no;0 no;0 no;0 no;0 no;0 no;0 no;", "0 yes;0 yes;0 yes;0 yes;0 yes;0 yes;0 yes;0 yes;"},
    {"CITADEL_OWNED_W_STRG_TOWER is a condition",
     [](BuildDifferences& t) {
         // The number carries the difference: 1 where the word is a known condition, 0 where the
         // parse ends at it. The text looked for is expected in neither program.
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
         // The services are a local object, so the pointer has to be cleared again before the row
         // returns.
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
         // One level carries the marker word on its first line and the other does not. A count of
         // 1 means that the markers filter the list; 2 means that both files were taken.
         t.Write("grids/marked.lfl", "CAMPAIGN\n");
         t.Write("grids/plain.lfl", "nothing\n");
         char buffer[kLevelListSlots * kLevelNameSlotBytes];
         char* names[kLevelListSlots];
         const char* markers[] = {"CAMPAIGN"};
         return std::to_string(ListLevelFiles("grids\\*.lfl", ".lfl", names, buffer, markers, 1));
     },
     "1", "2"},
    {"a level's map text holds a probe report beside the spy reports",
     [](BuildDifferences& t) {
         const std::string config = "LEVELINFOS_BEGIN\nscouted.lfl\nplain.lfl\nLEVELINFOS_END\n";
         // The two programs read the configuration from different folders, as the last row of the
         // table shows, so the same text is written to both and the row need not know which build
         // it is in.
         t.Write("fonts/campaign.cfg", config);
         t.Write("media/campaign.cfg", config);
         t.Write("grids/scouted.lfl", "title\nMAP_TEXT: scouted.txt\nEND_LFL_FILE\n");
         t.Write("grids/scouted.txt", "PROBEINFO_BEGIN\nTanks at the ford\nPROBEINFO_END\n");
         t.Write("grids/plain.lfl", "title\nEND_LFL_FILE\n");
         std::string seen;
         // If the configuration does not load, the result stays empty and fails in both builds,
         // while the freeing below still runs.
         if (LoadCampaignConfig(2, 1)) {
             for (int32_t i = 0; i < 2; ++i) {
                 const LevelInfo* level = CampaignLevelInfo(i);
                 // The report is printed after each level's file name. "scouted.lfl" has a map
                 // text with a probe block and "plain.lfl" has none, so the second one shows what
                 // stands in for a missing report.
                 seen += std::string(level ? level->fileName : "?") + "=" +
                         (level ? level->probeReport : "?") + ";";
             }
         }
         FreeCampaignConfig();
         return seen;
     },
     "scouted.lfl=;plain.lfl=;", "scouted.lfl=Tanks at the ford\n;plain.lfl=Default Probe Info;"},
    {"the mission panel lists the probe's results and the spy's report once bought",
     [](BuildDifferences&) {
         const float at[3] = {0, 0, 0};
         Planet planet("Kiln", at, 0.0f, 0, 0.0f, 0, 1.0f, 1.0f);
         planet.probeReport = "Tanks\n";
         std::strcpy(planet.spy.text, "Mines\n");
         // The panel is read once while both reports are there but not bought, which must give
         // nothing, and again after both are marked. That shows the texts alone are not enough to
         // list them.
         const std::string none = PanelReports(planet);
         planet.probeActive = 1;
         planet.spy.sent = 1;
         return "[" + none + "][" + PanelReports(planet) + "]";
     },
     "[][]", "[][PROBE RESULTS:\nTanks\nSPY SHIP REPORT:\nMines\n]"},
    {"a campaign file's second report block carries the planet's probe report",
     [](BuildDifferences&) {
         const float at[3] = {0, 0, 0};
         auto* campaign = new Campaign;
         auto system = std::make_unique<StarSystem>();
         // The sun takes index 0, so the planet under test is planets[1] when the campaign is read
         // back. The counts set by hand below have to agree with the lists' sizes.
         system->planets.push_back(std::make_unique<Planet>("Sun", at, 0.0f, 0, 0.0f, 0, 1.0f, 1.0f));
         auto planet = std::make_unique<Planet>("Kiln", at, 0.0f, 0, 0.0f, 0, 1.0f, 1.0f);
         planet->hasLevel = 1;
         std::strcpy(planet->spy.text, "Mines\n");
         planet->probeReport = "Tanks\n";
         system->planets.push_back(std::move(planet));
         system->planetCount = 2;
         campaign->systems.push_back(std::move(system));
         campaign->systemCount = 1;
         // The row hands the campaign over here and does not delete it. It is reached through
         // gCampaign from now on and released by FreeCampaign at the end.
         ReplaceCampaign(campaign);
         SetupRecord kept[kSetupRecordCount];
         // Resetting the campaign's player setup works on global records, so they are copied here
         // and put back after the campaign has been read.
         std::memcpy(kept, gLocalSetupRecords, sizeof kept);
         ResetCampaignPlayerSetup();
         const std::vector<uint8_t> bytes = EncodeCampaign();
         const std::string spy = "Mines\n";
         // The first report is found by its text, which avoids writing an offset into the test. If
         // the text is missing, search gives the end, spyAt equals the size, the check below fails
         // and "?" stays in the result.
         const size_t spyAt = static_cast<size_t>(
             std::search(bytes.begin(), bytes.end(), spy.begin(), spy.end()) - bytes.begin());
         std::string seen = "?";
         // Moving on by one whole SpyReport reaches the same text field in the block that follows.
         // The check asks for room for two blocks so that this read stays inside the bytes.
         if (spyAt + 2 * sizeof(SpyReport) <= bytes.size())
             seen = reinterpret_cast<const char*>(bytes.data() + spyAt + sizeof(SpyReport));
         // Decoding the same bytes shows whether the probe report survives the round trip.
         // "Mines\nread:" means that the second block repeats the spy's text and the planet comes
         // back without a probe report.
         seen += DecodeCampaign(bytes.data(), bytes.size())
                     ? "read:" + gCampaign->systems[0]->planets[1]->probeReport
                     : "refused";
         FreeCampaign();
         std::memcpy(gLocalSetupRecords, kept, sizeof kept);
         return seen;
     },
     "Mines\nread:", "Tanks\nread:Tanks\n"},
    {"the probe's name in the buy window", [](BuildDifferences&) { return std::string(ProbeTitle()); },
     "TECHNOLOGY PROBE", "PROBE"},
    {"the campaign screens have load, save and main-menu buttons in place of the options",
     [](BuildDifferences&) { return Yes(CampaignScreensHaveFileButtons()); }, "no", "yes"},
    {"the menus keep the typed words",
     [](BuildDifferences&) {
         CreateKeyNavList();
         for (const char* word : {"kwe", "kwe", "zindo"})
             for (const char* c = word; *c; ++c) CheckTypedMenuWords(*c, 0, 0);
         // The step is read before "kwe" is typed once more, so that last typing has no part in
         // the answer.
         const int32_t step = JokeCreditsStep();
         for (const char* c = "kwe"; *c; ++c) CheckTypedMenuWords(*c, 0, 0);
         DestroyKeyNavList();
         return std::to_string(step);
     },
     "1", "0"},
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
    {"the campaign's system buttons are drawn from their pictures",
     [](BuildDifferences&) {
         // Three names come back for system 3. In Halvoren the third also carries the system's
         // number, while Pyxen gives a picture name without one.
         char names[3][64];
         SystemButtonPictureNames(3, names);
         return std::string(names[0]) + " " + names[1] + " " + names[2];
     },
     "media\\dibs\\campaign\\ss3.bmp media\\dibs\\campaign\\ss3.bmp media\\dibs\\campaign\\ssb3.bmp",
     "media\\dibs\\campaign\\sys3.bmp media\\dibs\\campaign\\sys3.bmp media\\dibs\\campaign\\supersys.bmp"},
    {"the technology screen has a model view",
     [](BuildDifferences&) {
         ModelView* view = CreateModelView(226, 164);
         const bool made = view != nullptr;
         // Deleting a null view does nothing, so both outcomes take the same path.
         delete view;
         return Yes(made);
     },
     "yes", "no"},
    {"the shell's states stop at the technology screen",
     [](BuildDifferences&) {
         // The answers are the last state, the technology screen, the campaign's introduction, and
         // whether state 30 exists. Numbers 29 and 32 change places between the programs, so code
         // shared by both should ask these functions and not write the numbers. The introduction's
         // state must be found in either build, because its pointer is used unchecked.
         return Number(LastShellState()) + " " + Number(TechnologyScreenState()) + " " +
                Number(FindShellState(kShellCampaignIntro)->state) + " " + Yes(FindShellState(30) != nullptr);
     },
     "32 32 29 yes", "29 29 32 no"},
    {"the training menu's help button",
     [](BuildDifferences&) {
         const MenuButtonPlace help = MenuButtonAt(kShellTrainingMenu, 5);
         return Number(help.x) + " " + Number(help.y);
     },
     "-1 -1", "129 407"},
    {"the credits end at the top of their window, or of the screen",
     [](BuildDifferences&) {
         FrontEndParts parts;
         std::string seen;
         // Both possible ends are tried: 100 for the top of the window and 0 for the top of the
         // screen. Halvoren asks for state 2 at either; Pyxen asks for nothing at 100, which shows
         // as -1.
         for (int32_t bottom : {100, 0}) {
             parts.Forget();
             gCreditsText = new Picture(400, 15, 1);
             const int32_t height = gCreditsText->m_rect.bottom - gCreditsText->m_rect.top;
             // The top is set so that the lower edge comes to bottom + 1. With a height of 15 and
             // a bottom of 100, the top is 86 and the lower edge 101, and one tick brings it to
             // 100.
             gCreditsText->MoveTo(116, bottom + 1 - height, 5); // one step short of `bottom`
             // The last step is dated 100 ms back so that the tick finds a step due at once,
             // without the test having to wait.
             gCreditsLastStep = plat::NowMs() - 100;
             CreditsScrollTick(nullptr, 0, 0);
             seen += Number(gCreditsText->m_rect.bottom) + ":" + Number(parts.Asked()) + " ";
             delete gCreditsText;
             gCreditsText = nullptr;
         }
         return seen;
     },
     "100:2 0:2 ", "100:-1 0:2 "},
    {"Down and Enter move through a menu's buttons in both programs",
     [](BuildDifferences&) {
         FrontEndParts parts;
         CreateKeyNavList();
         auto* first = new BitmapButton(1, "a.bmp", "a.bmp", "a.bmp", nullptr, Shell::kReceiverId,
                                        Shell::kGoToState, kShellOptions, kNoMessage, 0);
         first->Activate();
         // 40 is the key code of Down and 13 that of Enter. Down makes the button the current one,
         // and Enter then presses it.
         CheckTypedMenuWords(40, 0, 0);
         CheckTypedMenuWords(13, 0, 0);
         const std::string seen = Yes(gKeyNavList->Current() == first) + " " + Number(parts.Asked());
         delete first;
         DestroyKeyNavList();
         return seen;
     },
     "yes 4", "yes 4"},
    {"quick start's single-player levels",
     [](BuildDifferences& t) {
         // The three files cover the quick start word alone, both words together, and the campaign
         // word alone. The row counts the items and does not name them: one in Halvoren, all three
         // in Pyxen.
         t.Write("grids/quick.lfl", "# QUICKSTART\n");
         t.Write("grids/both.lfl", "# QUICKSTART CAMPAIGN\n");
         t.Write("grids/camp.lfl", "# CAMPAIGN\n");
         ListBox list(-1, 0, nullptr, nullptr);
         FillLevelList(&list, kSingleLevels, kShellQuickStart);
         int32_t rows = 0;
         for (Control* c = list.m_first; c; c = c->m_nextItem) ++rows;
         list.Clear();
         return Number(rows);
     },
     "1", "3"},
    {"a purchase item's technology text",
     [](BuildDifferences&) {
         InitUnitStats();
         TextLabel* label = new TextLabel("", 0, 0, 0, 1, 293, 104, 0, 0, 0);
         // The text is written to the shared information label, so one has to be in place before
         // the call. It is taken out again before the label is deleted, so that the shared pointer
         // does not dangle.
         Shared().information = label;
         int32_t level = kValueOff;
         // The button holds the address of `level`, so changing the variable changes what the next
         // call sees. The first call finds the laser not bought, the second finds it at level 0.
         TechButton laser(kFirstItemId, &level, "LASER", 1, -1, 2, 1);
         ShowTechnologyText(&laser, 1, gHumanGatlingLaserStats);
         std::string seen = label->Text();
         level = 0;
         ShowTechnologyText(&laser, 1, gHumanGatlingLaserStats);
         // rfind with position 0 looks at the start of the text only, so this asks whether the
         // text begins with the heading.
         seen += "|" + Yes(std::string(label->Text()).rfind("CURRENT LASER:\n\n", 0) == 0);
         Shared().information = nullptr;
         delete label;
         return seen;
     },
     "TECHNOLOGY NOT PURCHASED\n     (buy first upgrade)|no", "CURRENT LASER:\n\nInactive|yes"},
    {"the Wraith's items, in order",
     [](BuildDifferences&) {
         FrontEndParts parts;
         InitUnitStats();
         // The tab is a global that picks which items the list is filled with. The supports row
         // below uses another tab and sets it back to this one.
         gCustomizeTab = kTabWraith;
         TextListBox list(kCustomizeListId, 0, nullptr);
         FillCustomizeListFor(&list, kShellQuickStart, 1);
         return Captions(list);
     },
     "WRAITH CHASSIS|LASER|HEAT SEEK MISSLE|CUPID\nMISSLE|FLAME\nGUN|LAND\nMINE|REMOTE HEALTH|SPLINE GUN|"
     "MINE LAYER|HELIX\nMISSLE|MOLE\nMINE|GRENADES|HIVE\nMISSILE|bFM9000 MISSILE|ANTI MATTER DISCS|",
     "WRAITH|LASER|HEAT SEEK MISSLE|CUPID\nMISSLE|HELIX\nMISSLE|SPLINE GUN|MOLE\nMINE|FLAME\nGUN|LAND\nMINE|"
     "GRENADES|REMOTE HEALTH|ANTI MATTER DISCS|HIVE\nMISSILE|biG-1 MISSILE|MINE LAYER|"},
    {"the support items",
     [](BuildDifferences&) {
         FrontEndParts parts;
         InitUnitStats();
         gCustomizeTab = kTabSupports;
         TextListBox list(kCustomizeListId, 0, nullptr);
         FillCustomizeListFor(&list, kShellQuickStart, 1);
         gCustomizeTab = kTabWraith;
         return Captions(list);
     },
     "SOLDIER|TANK|AAV|BOMBER|SAM SITE|TURRET|CITADEL TURRET|ENERGY BLDG|KSAT BLDG|",
     "SOLDIER|TANK|BOMBER|SAM SITE|TURRET|CITADEL TURRET|ENERGY BLDG|KSAT BLDG|"},
    {"the item pictures: templates, the energy building's, the natives' option's, the graphics options'",
     [](BuildDifferences&) {
         LoadCustomizePictures();
         // The energy building's picture is the last but one of the supports, so it is reached
         // from the end. This holds in both programs although their support lists differ in
         // length.
         const int32_t supports = CustomizePictureCount(kSupportPictures);
         // The three template sets are added together, as the question is whether a program has
         // them at all: 29 pictures in Halvoren, none in Pyxen.
         const std::string seen = Number(CustomizePictureCount(kWeaponTemplatePictures) +
                                         CustomizePictureCount(kSupportTemplatePictures) +
                                         CustomizePictureCount(kBuyTemplatePictures)) +
                                  " " + CustomizePicture(kSupportPictures, supports - 2)->first->m_name +
                                  " " + CustomizePicture(kMapOptionPictures, 0)->first->m_name + " " +
                                  Number(CustomizePictureCount(kGraphicsOptionPictures));
         FreeCustomizePictures();
         return seen;
     },
     "29 media\\dibs\\customize\\supports\\powerup.bmp media\\dibs\\customize\\maps\\native.bmp 7",
     "0 media\\dibs\\customize\\supports\\energyup.bmp media\\dibs\\customize\\maps\\rabble.bmp 12"},
    {"the graphics options",
     [](BuildDifferences&) {
         FrontEndParts parts;
         TextListBox list(kGraphicsListId, 0, nullptr);
         FillGraphicsOptionsList(&list, 0, 0);
         ApplyDisplayOptionsFromSettings();
         return Captions(list);
     },
     "FIELD OF VIEW|HORIZON DISTANCE|BACKGROUND BITMAP|SHADOWS|SMOKE LEVEL|DEBRIS ON|SCREEN SIZE|",
     "HIGH RESOLUTION|HIGH RES TEXTURE MAP|FIELD OF VIEW|HORIZON DISTANCE|DYNAMIC LIGHTS|BACKGROUND BITMAP|"
     "LASER GLOW|SHADOWS|SMOKE LEVEL|DEBRIS ON|SPHERE EXPLOSIONS|SCREEN SIZE|"},
    {"the CD's in-order and repeat orders",
     [](BuildDifferences&) {
         // A disc whose first track is data: tracks 2, 3 and 5 play.
         CdAudio cd;
         gCdAudio = &cd;
         cd.m_state = kCdStopped;
         // The index is the track number, so the ones stand at 2, 3 and 5. The count on the next
         // line must match the number of ones.
         cd.m_playable = {0, 0, 1, 1, 0, 1};
         cd.m_playableCount = 3;
         std::string seen;
         for (auto mode : {OnCdPlayInOrder, OnCdRepeatTrack}) {
             mode(nullptr, 0, 0);
             // Halvoren's order holds the track numbers, 2 3 5, and Pyxen's holds 1 2 3, a running
             // count of the playable ones. Both modes leave the same order, so the text appears
             // twice.
             for (uint8_t track : cd.m_order) seen += Number(track);
             seen += " ";
         }
         gCdAudio = nullptr;
         return seen;
     },
     "235 235 ", "123 123 "},
    {"the sound panel's sliders keep their volume in the settings",
     [](BuildDifferences&) {
         FrontEndParts parts;
         // The slider's position is passed by address, and 0.0 is its top end.
         float top = 0.0f;
         OnCdVolumeKnob(nullptr, kVerticalVolumeSlider, &top);
         OnEffectsVolumeKnob(nullptr, kVerticalVolumeSlider, &top);
         // Number takes a signed 32-bit value, so a volume with all 32 bits set prints as -1,
         // while one with just the lower 16 set prints as 65535.
         return Number(gSettings->m_cdVolume) + " " + Number(gSettings->m_waveVolume);
     },
     "65535 65535", "-1 -1"},
    {"random power-ups wait for a placement, and a special weapon boost needs no special weapon",
     [](BuildDifferences&) {
         // Answers that the side's Wraith has no special weapon, which is the condition the second
         // half of the row turns on.
         struct NoSpecialWeapon final : TestWraith {
             int32_t WraithHasSpecialWeapon(HumanPlayer&, int32_t) override { return 0; }
         } wraiths;
         bank_fixture::FilePowerUps();
         HumanPlayer& side = Human(0);
         Piece wraith{kKindWraith, kFlagMoves};
         wraith.m_id = side.NewObjectId();
         wraith.m_position[0] = wraith.m_position[2] = 5000.0f;
         // The side points at a local piece, so all three pointers are cleared again before the
         // row ends.
         side.m_wraith = side.m_vehicle = side.m_viewed = &wraith;
         gUseRandomPowerUps = 1;
         // With both ends of the interval at 100 the wait is always 100 ticks, which makes the
         // next tick predictable.
         side.m_powerupInterval[0] = side.m_powerupInterval[1] = 100;
         gCurrentTick = 1;
         side.HandleUniverseTick(); // no weights: nothing is chosen
         // At tick 1 with nothing to choose, Halvoren still sets the next try to 1 + 100 = 101.
         // Pyxen leaves it at 0, so its wait begins with a placement.
         const int32_t afterNothing = side.m_powerupNextTick;
         // The boost is the only power-up with a weight, so if anything is chosen it must be this
         // one. The total has to be kept equal to the sum of the weights by hand.
         side.m_powerupWeights[kPowerUpSpecialWeaponBoost] = {5, 2};
         side.m_powerupWeightTotal = 5;
         // Makes a drop due at tick 2 in both programs, whatever the first half left here.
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
         // The end text is a global and is emptied first, so that whatever stands there afterwards
         // comes from this call.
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
         // The side has already won when it leaves, and that is what makes the programs differ:
         // Halvoren announces the objective in the box, while Pyxen reports a defeat in a line.
         other.m_stats.m_succeeded = 1;
         CountPresentHumanSides();
         other.QueueCommand(25);
         other.RunCommands();
         return screen.heard;
     },
     "box: Player \"kit\" accomplished objective", "line: Player \"kit\" was defeated"},
    {"the natives' soldiers at levels 1 to 3, and their name",
     [](BuildDifferences&) {
         // The tables are filled by this call. The rows on figures each make it themselves, since
         // any one of them may be run alone.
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
         // Both columns are the same on purpose: the row guards against a change meant for the
         // light or heavy turrets reaching this one too.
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
    {"the pause menu's help begins with its heading, and the level's name in the later program",
     [](BuildDifferences&) {
         std::strcpy(gLevelFileName, "sahara.lfl");
         std::strcpy(gMissionObjectives, "Hold.");
         char text[8192];
         PauseHelpText(text, sizeof text, false);
         // Both globals are emptied as soon as the text is made; the comparison works on the copy
         // in `text`.
         gLevelFileName[0] = gMissionObjectives[0] = 0;
         const std::string seen = text;
         // "Hold." has five letters and the sixth character is the line break after it. If the
         // objectives were missing, npos + 6 would wrap round to 5, and the first five characters
         // would come back and fail the comparison.
         return seen.substr(0, seen.find("Hold.") + 6); // up to the objectives' end
     },
     "MISSION OBJECTIVES: sahara\nHold.\n", "MISSION OBJECTIVES:\nHold.\n"},
    {"the help's overview in the large layout",
     [](BuildDifferences&) {
         char large[8192], small[8192];
         PauseHelpText(large, sizeof large, false);
         // The last argument picks the layout: true gives the small one. The overview stands there
         // in both programs, which makes it the control for the large one.
         PauseHelpText(small, sizeof small, true);
         return Yes(std::strstr(large, "OVERVIEW:") != nullptr) + " " + Yes(std::strstr(small, "OVERVIEW:"));
     },
     "no yes", "yes yes"},
    {"an empty slot's row on the allies and messages screens",
     [](BuildDifferences&) { return std::string(PauseEmptyRowName()); }, "EMPTY", "Empty"},
    {"the rows' check boxes",
     [](BuildDifferences&) {
         char up[128], down[128];
         // One size is passed for both names, so the two buffers have to be equally long. Halvoren
         // builds the names from the folder given here, while Pyxen's names do not contain it.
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

// Joins the script world with gtest's parameter, so each row gets its own SetUp and TearDown and
// the observer can be handed the fixture itself.
class BuildDifferenceRows : public BuildDifferences, public ::testing::WithParamInterface<Row> {};

TEST_P(BuildDifferenceRows, EachProgramHasItsOwnForm) {
    const Row& row = GetParam();
    // The observer runs the same code in both builds and the expected column is all that changes.
    // The row's description is printed on failure, as the test's own name does not say which
    // difference it was.
    EXPECT_EQ(row.observe(*this), kPyxen ? row.pyxen : row.halvoren) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildDifferenceRows, ::testing::ValuesIn(kRows));

} // namespace
