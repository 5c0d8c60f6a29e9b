#include "StartUpFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frontend/Hints.h"
#include "platform/forcekit/ForceKit.h"
#include "render/TerrainSettings.h"
#include "sides/Player.h"

TEST_F(StartUpFixture, CommandLineOptions) {
    struct Case {
        std::vector<std::string> args;
        int32_t showIntro, testScript, useBinary, generateBinary;
        const char* unknown; // the debug text expected, or null
    } cases[] = {
        {{}, 1, 0, 1, 0, nullptr},
        {{"-DontShowIntro"}, 0, 0, 1, 0, nullptr},
        {{"-DONTUSEBINARY"}, 1, 0, 0, 0, nullptr},
        {{"-generatebinary"}, 1, 0, 0, 1, nullptr},
        {{"x-testscript=1"}, 1, 1, 1, 0, nullptr},
        {{"-TESTSCRIPT"}, 1, 0, 1, 0, "unknown command: \"-TESTSCRIPT\"\n"},
        {{"-foo"}, 1, 0, 1, 0, "unknown command: \"-foo\"\n"},
        {{"lfl"}, 1, 0, 1, 0, "unknown command: \"lfl\"\n"},
        {{"%s%n"}, 1, 0, 1, 0, "unknown command: \"%s%n\"\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        QuitAtStart();
        EXPECT_EQ(Run(c.args), 0);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(gShowIntro, c.showIntro);
        EXPECT_EQ(gTestScript, c.testScript);
        EXPECT_EQ(gUseTilePacks, c.useBinary);
        EXPECT_EQ(gWriteTilePacks, c.generateBinary);
        if (c.unknown) {
            EXPECT_TRUE(SawDebugText(c.unknown));
        } else {
            // Other start-up steps (the heap's set-up) report texts of their own.
            for (const std::string& text : h->m_debugTexts)
                EXPECT_EQ(text.rfind("unknown command", 0), std::string::npos);
        }
        TearDown();
    }
}

TEST_F(StartUpFixture, FirstShellStateAndLevelName) {
    // A level name ends in ".lfl" in any case, and is never given a second one; the level-name buffer
    // holds 63 characters, and a longer name is refused with a message, not cut. "gotocampaign" opens
    // the campaign's map with the same player name, and its missions do not end the program.
    const std::string longest = std::string(59, 'a') + ".lfl", tooLong = std::string(60, 'a') + ".lfl";
    struct Case {
        std::vector<std::string> args;
        int32_t state;
        const char* levelFile; // null: no level start
        bool refused;
    } cases[] = {
        {{}, 25, nullptr, false},
        {{"-dontshowintro"}, 2, nullptr, false},
        {{"-dontshowintro", "sahara.lfl"}, 2, nullptr, false},
        {{"sahara"}, 25, nullptr, false},
        {{"sahara.lfl"}, 17, "sahara.lfl", false},
        {{"first.lfl", "second.lfl"}, 17, "second.lfl", false},
        {{"SAHARA.LFL"}, 17, "SAHARA.LFL", false},
        {{"Sahara.Lfl"}, 17, "Sahara.Lfl", false},
        {{"100%done.lfl"}, 17, "100%done.lfl", false},
        {{"gotocampaign.lfl"}, 18, "gotocampaign.lfl", false},
        {{"GOTOCAMPAIGN.LFL"}, 17, "GOTOCAMPAIGN.LFL", false},
        {{longest}, 17, longest.c_str(), false},
        {{tooLong}, 25, nullptr, true},
        {{std::string(70, 'a') + ".lfl"}, 25, nullptr, true},
        {{"sahara.lfl", tooLong}, 17, "sahara.lfl", true},
    };
    for (const Case& c : cases) {
        SetUp();
        // The map needs a campaign to draw (without one the program ends, saying so).
        if (c.state == 18) {
            std::filesystem::create_directories(root / "fonts");
            std::ofstream(root / "fonts" / "campaign.cfg")
                << "LEVELINFOS_BEGIN\nsahara.lfl\nLEVELINFOS_END\n";
        }
        int32_t state = -1, cursorShown = -1;
        bool cursorVisible = false;
        QuitAtStart([&] {
            // The first state is asked for; the shell enters it on its next frame.
            state = gShell ? gShell->m_pendingState : -1;
            cursorShown = gCursorShown;
            cursorVisible = h->m_cursorVisible;
        });
        Run(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(state, c.state);
        // Only the campaign map brings the arrow back after the window's set-up hid it.
        EXPECT_EQ(cursorShown, c.state == 18 ? 1 : 0);
        EXPECT_EQ(cursorVisible, c.state == 18);
        if (c.levelFile) {
            // Only a mission named on the command line ends the program; the campaign's map does not.
            EXPECT_EQ(gStartedWithLevel, c.state == 17 ? 1 : 0);
            EXPECT_STREQ(gPlayerName, "Hacker");
            EXPECT_STREQ(gLevelFileName, c.levelFile);
        } else {
            EXPECT_EQ(gStartedWithLevel, 0);
            EXPECT_STREQ(gLevelFileName, "");
        }
        size_t boxes = 0;
        for (const plat::MessageBoxRecord& box : h->m_boxes)
            if (box.text.find("too long") != std::string::npos) {
                ++boxes;
                EXPECT_NE(box.text.find(c.args.back()), std::string::npos) << box.text;
            }
        EXPECT_EQ(boxes, c.refused ? 1u : 0u);
        TearDown();
    }
}

TEST_F(StartUpFixture, GameIsUpWhileTheShellRunsAndDownAfter) {
    bool sidesMade = false, hudMade = false;
    QuitAtStart([&] {
        sidesMade = true;
        for (int32_t i = 0; i < 6; ++i)
            sidesMade = sidesMade && gPlayerTable[i] && gPlayerTable[i]->m_side == i;
        sidesMade = sidesMade && dynamic_cast<HumanPlayer*>(gPlayerTable[3]) &&
                    dynamic_cast<ImperiumPlayer*>(gPlayerTable[4]) &&
                    dynamic_cast<NativePlayer*>(gPlayerTable[5]);
        hudMade = gHudMessages != nullptr;
    });
    EXPECT_EQ(Run({}), 0);
    EXPECT_TRUE(sidesMade);
    EXPECT_TRUE(hudMade);
    for (Player* p : gPlayerTable) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(gHudMessages, nullptr);
    EXPECT_EQ(gShell, nullptr);
    EXPECT_EQ(gDispatcher, nullptr);
    EXPECT_EQ(gAppWindow, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(root / "saves"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "scrshts"));
    EXPECT_EQ(std::string(gProgramPath), "/opt/game/Halvoren");
}

TEST_F(StartUpFixture, ProgramPathIsCutToItsBuffer) {
    QuitAtStart();
    std::vector<std::string> all{std::string(1000, 'p')};
    std::vector<char*> argv{all[0].data(), nullptr};
    EXPECT_EQ(GameWinMain(1, argv.data()), 0);
    EXPECT_EQ(std::strlen(gProgramPath), kProgramPathSize - 1);
}

TEST_F(StartUpFixture, ForceFeedbackKitMissingLeavesTheGameRunning) {
    plat::SetForceKitFolder("/nonexistent");
    bool shellRan = false;
    QuitAtStart([&] { shellRan = gShell != nullptr; });
    EXPECT_EQ(Run({"-IFORCE"}), 0);
    EXPECT_TRUE(shellRan);
    std::vector<std::string> kitTexts;
    for (const std::string& text : h->m_debugTexts)
        if (text.find("I-FORCE") != std::string::npos || text.find("iforce") != std::string::npos)
            kitTexts.push_back(text);
    EXPECT_EQ(kitTexts,
              (std::vector<std::string>{"checking for I-FORCE joystick...\n", "iforce.dll not found!\n"}));
    EXPECT_EQ(gIForceBound, 0);
    plat::SetForceKitFolder("");
}

// The shipped kit beside the program, on a machine with no joystick: no port answers, and the game
// runs on without the stick.
TEST_F(StartUpFixture, ForceFeedbackKitWithoutAStickLeavesTheGameRunning) {
    const char* bin = std::getenv("HALVOREN_BIN");
    if (!bin || !std::filesystem::exists(std::string(bin) + "/iforce.so")) GTEST_SKIP() << "kit not built";
    plat::SetForceKitFolder(bin);
    bool shellRan = false;
    QuitAtStart([&] { shellRan = gShell != nullptr; });
    EXPECT_EQ(Run({"-iforce"}), 0);
    EXPECT_TRUE(shellRan);
    std::vector<std::string> kitTexts;
    for (const std::string& text : h->m_debugTexts)
        if (text.find("I-FORCE") != std::string::npos || text.find("iforce") != std::string::npos)
            kitTexts.push_back(text);
    EXPECT_EQ(kitTexts, (std::vector<std::string>{"checking for I-FORCE joystick...\n",
                                                  "loaded iforce.dll successfully...\n",
                                                  "I-FORCE joystick was not detected!\n"}));
    EXPECT_EQ(gIForceBound, 0);
    plat::SetForceKitFolder("");
}

// Halvoren keeps no error file: its texts go to the debug output alone.
TEST_F(StartUpFixture, HalvorenWritesNoErrorFile) {
    QuitAtStart();
    EXPECT_EQ(Run({"-bogus"}), 0);
    EXPECT_TRUE(SawDebugText("unknown command: \"-bogus\"\n"));
    EXPECT_FALSE(std::filesystem::exists(root / "ERRORFILE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(root / "errorfile.txt"));
}

// Halvoren loads no hints, wherever a hints file lies.
TEST_F(StartUpFixture, HalvorenLoadsNoHints) {
    for (const char* folder : {"media", "fonts"}) {
        std::filesystem::create_directories(root / folder);
        std::ofstream(root / folder / "hints.txt") << "a hint\n";
    }
    int32_t count = -1;
    QuitAtStart([&] { count = HintCount(); });
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(count, 0);
}
