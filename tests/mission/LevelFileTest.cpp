#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/ExitCodes.h"
#include "mission/DataLine.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/Process.h"
#include "render/TerrainLoad.h"
#include "sides/ImperiumSettings.h"
#include "sides/Player.h"
#include "sides/SideLevels.h"

namespace {

// Reads a level file held as text over the defaults.
MissionFileResult Read(const std::string& text) {
    ResetLflSettings();
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    EXPECT_NE(f, nullptr);
    const MissionFileResult result = ReadLflFile(f, "grids\\test.lfl");
    std::fclose(f);
    return result;
}

// A level file with a title, the given body and the end mark.
std::string Level(const std::string& body) {
    return "title line\n" + body + "END_LFL_FILE\n";
}

// One line read alone in a level: the setting it leaves, and a text its warning holds (no warning when
// null).
struct NumberCase {
    const char* line;
    const int32_t* setting;
    int32_t value;
    const char* warning;
};

void ExpectNumberCases(const std::vector<NumberCase>& cases, std::vector<std::string>& said) {
    for (const NumberCase& c : cases) {
        said.clear();
        ASSERT_FALSE(Read(Level(c.line)).fatal) << c.line;
        EXPECT_EQ(*c.setting, c.value) << c.line;
        std::string all;
        for (const std::string& text : said) all += text;
        if (c.warning)
            EXPECT_NE(all.find(c.warning), std::string::npos) << c.line << all;
        else
            EXPECT_EQ(all, "") << c.line;
    }
}

std::string Item(const std::string& text, const char* key, size_t size = 64) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    char dest[64] = "unset";
    const int32_t found = ReadLflItem(f, key, dest, size);
    std::fclose(f);
    return found ? std::string(dest) : std::string("<none>");
}

TEST(DataLineTest, SkipsCommentsAndBlankLinesAndCountsEveryLine) {
    std::string text = "# comment\n\n   \n  # indented comment\n  data # not a comment\nlast";
    FILE* f = fmemopen(text.data(), text.size(), "r");
    char line[kDataLineBytes];
    int32_t count = 0;
    ASSERT_TRUE(ReadDataLine(line, sizeof line, f, &count));
    EXPECT_STREQ(line, "  data # not a comment\n");
    EXPECT_EQ(count, 5);
    ASSERT_TRUE(ReadDataLine(line, sizeof line, f, &count));
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(ReadDataLine(line, sizeof line, f, &count)); // the end is a result, not a stale line
    EXPECT_EQ(count, 6);
    std::fclose(f);
}

TEST(LevelFileTest, DefaultsBeforeTheFileIsRead) {
    gMissionSwitches[kSwitchNoGridHoldings] = 7;
    gMissionSwitches[kSwitchRandomSlots] = 8;
    ResetLflSettings();
    EXPECT_EQ(gMissionSwitches[kSwitchNatives], 1);
    EXPECT_EQ(gMissionSwitches[kSwitchImperium], 0);
    EXPECT_EQ(gMissionSwitches[kSwitchBomberRate], 1160);
    EXPECT_EQ(gMissionSwitches[kSwitchNoGridHoldings], 7); // not the level file's
    EXPECT_EQ(gMissionSwitches[kSwitchRandomSlots], 8);
    EXPECT_EQ(gLevel.powerUpInterval[0], 3125);
    EXPECT_EQ(gLevel.powerUpInterval[1], 6250);
    EXPECT_EQ(gLevel.powerUpLifespan, 3750);
    EXPECT_EQ(gImperiumSettings.m_minePercentChance, 66);
    EXPECT_EQ(gLevel.tankAmmo[13], 3);
    EXPECT_EQ(gLevel.powerUps[kPowerUpMoney].amount, 1000);
    EXPECT_EQ(gLevel.fogColour, -1);
    EXPECT_FLOAT_EQ(gImperiumSettings.m_attackTankForce, 2.5f);
    gMissionSwitches[kSwitchNoGridHoldings] = gMissionSwitches[kSwitchRandomSlots] = 0;
}

TEST(LevelFileTest, ReadsEachKindOfSetting) {
    ASSERT_FALSE(Read(Level("SLK_FILE: sahara.grd\n"
                            "SCRIPT_FILE: sahara.scr\n"
                            "ENVIRONMENT_TYPE: LAVA_ENVIRONMENT\n"
                            "MAP_TEXT: sahara.txt more words\n"
                            "SKY_SPEED: 2.5\n"
                            "PALETTE: sand.bmp\n"
                            "SOLDIER_RATE:620\n"
                            "MAP_MAKERS_RULE: 70\n"
                            "USE_CLAN_AI: 1\n"
                            "ATTACK_PLAYER_AAV_FORCE: 1.25\n"
                            "IMPERIUM_BOOSTER_TYPE: SOMETHING\n"
                            "LIGHTING_ON: 0\n"
                            "INIT_LIVES: 3\n"
                            "INIT_LIVES: 4\n"
                            "FREE_AAVS: 2\n"
                            "USE_RANDOM_POWERUPS: 0\n"
                            "POWERUP_FREQ_RANGE: 10 10\n"
                            "POWERUP_LIFESPAN: 7\n"
                            "POWERUP_TANK_AMMO: HT_WEAPON_ANVIL 4\n"
                            "POWERUP_SETTING: PU_TANKS 0 3\n"
                            "IMP_TANK_TL: 3\n"
                            "IMP_CONVOY_TL: 1\n"
                            "PLR_CONVOY_TL: 7\n"
                            "FOG_O_WAR: 1\n"))
                     .fatal);
    EXPECT_STREQ(gGridFileName, "sahara.grd");
    EXPECT_STREQ(gLevel.scriptFile, "sahara.scr");
    EXPECT_EQ(gMissionSwitches[kSwitchScript], 1);
    EXPECT_EQ(gLevel.environment, kEnvironmentLava);
    EXPECT_STREQ(gLevel.mapText, "sahara.txt");
    EXPECT_FLOAT_EQ(gLevel.skySpeed, 2.5f);
    EXPECT_STREQ(gLevel.palettePath, "grids\\palettes\\sand.bmp");
    EXPECT_EQ(gMissionSwitches[kSwitchSoldierRate], 620);
    EXPECT_EQ(gLevel.mapMakersRule, 70);
    EXPECT_EQ(gMissionSwitches[kSwitchImperium], 1);
    EXPECT_FLOAT_EQ(gImperiumSettings.m_attackAavForce, 1.25f);
    EXPECT_EQ(gLightingOn, 0);
    EXPECT_EQ(gLevel.initLives, 4); // the later line wins
    EXPECT_EQ(gLevel.freeAavs, 2);
    EXPECT_EQ(gMissionSwitches[kSwitchRandomPowerUps], 0);
    EXPECT_EQ(gUseRandomPowerUps, 0);
    EXPECT_EQ(gLevel.powerUpInterval[0], 312);
    EXPECT_EQ(gLevel.powerUpInterval[1], 312);
    EXPECT_EQ(gLevel.powerUpLifespan, 218);
    EXPECT_EQ(gLevel.tankAmmo[14], 4);
    EXPECT_EQ(gLevel.powerUps[kPowerUpTanks].weight, 0);
    EXPECT_EQ(gLevel.powerUps[kPowerUpTanks].amount, 3);
    EXPECT_EQ(gLevel.playerConvoyLevel, 7); // held to the convoy's levels where a side takes it
    EXPECT_EQ(gLevel.fogOfWar, 1);
    ResetLflSettings();
    EXPECT_EQ(gGridFileName[0], 0);
    EXPECT_EQ(gLightingOn, 1);
}

// The Imperium's keys are read and checked as the file's own: any whole number an int holds is taken
// as it stands (the script's limits are not the file's), one past it or no number at all is refused
// with a warning naming the file and the key, and the setting keeps its default.
TEST(LevelFileTest, TheImperiumsKeysAreReadAndCheckedAsTheFilesOwn) {
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    const ImperiumSettings& s = gImperiumSettings;
    const std::vector<NumberCase> cases = {
        {"IMPERIUM_ATTACK_RATE: 2000\n", &s.m_attackRate, 2000, nullptr},
        {"IMPERIUM_ATTACK_RATE:2000\n", &s.m_attackRate, 2000, nullptr},
        {"IMPERIUM_EXPAND_RATE: 999999999\n", &s.m_expandRate, kNeverExpand, nullptr},
        {"2ND_IMPERIAL_ATTACK: 150\n", &s.m_secondAttackChance, 150, nullptr},
        {"IMPERIUM_PLATFORM_LODE_WEIGHT: -20\n", &s.m_platformLodeWeight, -20, nullptr},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV: -7\n", &s.m_defensiveDelayAav, -7, nullptr},
        {"IMPERIUM_MINE_PERCENT_CHANCE: 40\n", &s.m_minePercentChance, 40, nullptr},
        {"IMPERIUM_ATTACK_RATE: 2147483647\n", &s.m_attackRate, INT32_MAX, nullptr},
        {"IMPERIUM_ATTACK_RATE: 99999999999\n", &s.m_attackRate, 640,
         "Bad lfl line in grids\\test.lfl: IMPERIUM_ATTACK_RATE: 99999999999: IMPERIUM_ATTACK_RATE "
         "99999999999 is past what a whole-number setting holds"},
        {"INIT_IMPERIUM_MONEY: -2147483649\n", &s.m_initMoney, 9000,
         "INIT_IMPERIUM_MONEY -2147483649 is past"},
        // 2^32 + 40: a wrapping read would take it as 40.
        {"IMPERIUM_MINE_PERCENT_CHANCE: 4294967336\n", &s.m_minePercentChance, 66,
         "IMPERIUM_MINE_PERCENT_CHANCE 4294967336 is past"},
        {"IMPERIUM_PSYCHO_WAVES: lots\n", &s.m_psychoWaves, 2,
         "IMPERIUM_PSYCHO_WAVES: lots: no whole number after the key"},
    };
    ExpectNumberCases(cases, said);
    // A force share is a float: one past what a float holds is refused as well.
    said.clear();
    ASSERT_FALSE(Read(Level("ATTACK_PLAYER_TANK_FORCE: 0.75\nATTACK_PLAYER_AAV_FORCE: 1e40\n")).fatal);
    EXPECT_FLOAT_EQ(s.m_attackTankForce, 0.75f);
    EXPECT_FLOAT_EQ(s.m_attackAavForce, 0.5f);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Bad lfl line in grids\\test.lfl: ATTACK_PLAYER_AAV_FORCE: 1e40", 0), 0u)
        << said[0];
    // The keys accepted for nothing change nothing and say nothing.
    said.clear();
    ResetLflSettings();
    const ImperiumSettings defaults = s;
    ASSERT_FALSE(Read(Level("IMPERIUM_PERSONALITY_TYPE: brutal\nIMPERIUM_BOOSTER_TYPE: 3\n"
                            "IMPERIUM_ATTACK_ACCURACY: 9\nIMPERIUM_DEFENSIVENESS: 2\n"))
                     .fatal);
    EXPECT_EQ(std::memcmp(&defaults, &s, sizeof defaults), 0);
    EXPECT_TRUE(said.empty()) << said[0];
    plat::SetDebugOutputSink(nullptr);
    ResetLflSettings();
}

TEST(LevelFileTest, LinesThatDoNotSetWhatTheyNameAreLeftOut) {
    // The first content line is the title whatever it holds; a blank before the key, a misspelt key,
    // a value that does not parse, and the line alone after the end mark.
    ASSERT_FALSE(Read("INIT_ENERGY: 10\n"
                      "  INIT_ENERGY: 20\n"
                      "INIT_ENERGYX: 30\n"
                      "INIT_LIVES: many\n"
                      "IMPERIUM_DEFENSIVE_CALLIN_DELAY: 5\n"
                      "END_LFL_FILE\n"
                      "INIT_LIVES: 9\n")
                     .fatal);
    EXPECT_EQ(gLevel.initEnergy, 2000);
    EXPECT_EQ(gLevel.initLives, 5);
}

// A name may name a folder below "grids" (or below its palettes); one that does not fit its setting,
// or would lead out of the game's folder, is refused whole.
TEST(LevelFileTest, NamesThatDoNotFitOrLeadOutOfTheGameFolderAreRefused) {
    const std::string long63(63, 'a'), long64(64, 'b'), palette48(48, 'p'), palette49(49, 'q');
    ASSERT_FALSE(Read(Level("MAP_TEXT: " + long63 + "\nSKY1: " + long64 + "\nPALETTE: " + palette48 +
                            "\nSCRIPT_FILE: ../../etc/passwd\nSLK_FILE: deserts\\dunes.grd\n"
                            "SKY2: night/stars\n"))
                     .fatal);
    EXPECT_EQ(std::string(gLevel.mapText), long63);
    EXPECT_EQ(gLevel.sky1[0], 0);
    EXPECT_EQ(std::string(gLevel.palettePath), "grids\\palettes\\" + palette48);
    EXPECT_EQ(gLevel.scriptFile[0], 0);
    EXPECT_EQ(gMissionSwitches[kSwitchScript], 0);
    EXPECT_STREQ(gGridFileName, "deserts\\dunes.grd");
    EXPECT_STREQ(gLevel.sky2, "night/stars");
    ASSERT_FALSE(Read(Level("PALETTE: " + palette49 + "\n")).fatal);
    EXPECT_EQ(gLevel.palettePath[0], 0);
    for (const char* name :
         {"/etc/passwd", "\\grids\\a.scr", "C:\\a.scr", "maps\\..\\..\\a.scr", "maps\\\\a.scr", "maps\\"}) {
        ASSERT_FALSE(Read(Level(std::string("SCRIPT_FILE: ") + name + "\n")).fatal) << name;
        EXPECT_EQ(gLevel.scriptFile[0], 0) << name;
    }
    ASSERT_FALSE(Read(Level("SCRIPT_FILE: missions/one.scr\nPALETTE: warm\\sand.bmp\n")).fatal);
    EXPECT_STREQ(gLevel.scriptFile, "missions/one.scr");
    EXPECT_EQ(gMissionSwitches[kSwitchScript], 1);
    EXPECT_STREQ(gLevel.palettePath, "grids\\palettes\\warm\\sand.bmp");
}

TEST(LevelFileTest, FaultsThatEndTheGameComeBackWithTheirExitCode) {
    const struct {
        const char* line;
        int32_t code;
    } cases[] = {
        {"ENVIRONMENT_TYPE: GRASS\n", kExitBadEnvironment},
        {"POWERUP_RADIUS_RANGE: 5\n", kExitBadMissionFile},
        {"POWERUP_FREQ_RANGE: 20 10\n", kExitBadMissionFile},
        {"POWERUP_TANK_AMMO: HT_WEAPON_LASER\n", kExitBadMissionFile},
        {"POWERUP_TANK_AMMO: HT_WEAPON_BOW 5\n", kExitBadMissionFile},
        {"POWERUP_SETTING: PU_LIVES 1 -1\n", kExitBadMissionFile},
        {"POWERUP_SETTING: PU_ELSE 1 1\n", kExitBadMissionFile},
        {"IMP_TANK_TL: three\n", kExitBadMissionFile},
    };
    for (const auto& c : cases) {
        const MissionFileResult result = Read(Level(c.line));
        EXPECT_TRUE(result.fatal) << c.line;
        EXPECT_EQ(result.exitCode, c.code) << c.line;
    }
}

// Every number is taken as the file gives it, whatever its size or sign: a switch other than 0 is on,
// rates, lives, energy, free units, power-up ranges and amounts are what the level plays with. A
// number an int cannot hold is left out with a warning naming the level file and the key, and the
// setting keeps its default; a power-up range left out keeps both of its numbers.
TEST(LevelFileTest, NumbersAreTakenAsTheFileGivesThemWhileAnIntHoldsThem) {
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    const std::vector<NumberCase> cases = {
        {"USE_CLAN_AI: 2\n", &gMissionSwitches[kSwitchImperium], 2, nullptr},
        {"USE_RABBLE: -1\n", &gMissionSwitches[kSwitchNatives], -1, nullptr},
        {"USE_RANDOM_POWERUPS: 7\n", &gUseRandomPowerUps, 7, nullptr},
        {"FOG_O_WAR: 2\n", &gLevel.fogOfWar, 2, nullptr},
        {"LIGHTING_ON: 3\n", &gLightingOn, 3, nullptr},
        {"SOLDIER_RATE: -1\n", &gMissionSwitches[kSwitchSoldierRate], -1, nullptr},
        {"BOMBER_RATE: 999999999\n", &gMissionSwitches[kSwitchBomberRate], 999999999, nullptr},
        {"INIT_LIVES: 300\n", &gLevel.initLives, 300, nullptr},
        {"INIT_LIVES: -5\n", &gLevel.initLives, -5, nullptr},
        {"INIT_ENERGY: -1\n", &gLevel.initEnergy, -1, nullptr},
        {"FREE_TANKS: 70000\n", &gLevel.freeTanks, 70000, nullptr},
        {"FREE_SOLDIERS: -2\n", &gLevel.freeSoldiers, -2, nullptr},
        {"SLDR_BLDG_DEFENSE_SQUADS: -1\n", &gLevel.soldierBuilding.defenseSquads, -1, nullptr},
        {"BOMBER_BUILDING_DIST: -3\n", &gLevel.bomberBuildingDistance, -3, nullptr},
        {"POWERUP_LIFESPAN: -10\n", &gLevel.powerUpLifespan, -313, nullptr}, // -10000 >> 5, rounded down
        {"POWERUP_LIFESPAN: 100000000\n", &gLevel.powerUpLifespan, INT32_MAX, nullptr}, // longer than an int
        {"POWERUP_FREQ_RANGE: -5 10\n", &gLevel.powerUpInterval[0], -157, nullptr},
        {"POWERUP_RADIUS_RANGE: 10 200000\n", &gLevel.powerUpRadius[1], 200000, nullptr},
        {"POWERUP_RADIUS_RANGE: -100 -50\n", &gLevel.powerUpRadius[0], -100, nullptr},
        {"POWERUP_TANK_AMMO: HT_WEAPON_ANVIL -4\n", &gLevel.tankAmmo[14], -4, nullptr},
        {"POWERUP_SETTING: PU_MONEY 1 70000\n", &gLevel.powerUps[kPowerUpMoney].amount, 70000, nullptr},
        {"FOG_COLOR: -7\n", &gLevel.fogColour, -7, nullptr},
        {"INIT_LIVES: 2147483647\n", &gLevel.initLives, INT32_MAX, nullptr},
        {"INIT_LIVES: 2147483648\n", &gLevel.initLives, 5,
         "Bad lfl line in grids\\test.lfl: INIT_LIVES: 2147483648: INIT_LIVES 2147483648 is past what a "
         "whole-number setting holds"},
        {"INIT_ENERGY: -2147483649\n", &gLevel.initEnergy, 2000, "INIT_ENERGY -2147483649 is past"},
        {"POWERUP_FREQ_RANGE: -5 9999999999\n", &gLevel.powerUpInterval[0], 3125,
         "POWERUP_FREQ_RANGE 9999999999 is past"},
        {"POWERUP_SETTING: PU_MONEY 1 4294967297\n", &gLevel.powerUps[kPowerUpMoney].amount, 1000,
         "POWERUP_SETTING 4294967297 is past"},
        {"INIT_LIVES: many\n", &gLevel.initLives, 5, "INIT_LIVES: many: no whole number after the key"},
    };
    ExpectNumberCases(cases, said);
    // A float past what a float holds is refused as well.
    said.clear();
    ASSERT_FALSE(Read(Level("SKY_SPEED: 1e40\n")).fatal);
    EXPECT_FLOAT_EQ(gLevel.skySpeed, 1.0f);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Bad lfl line in grids\\test.lfl: SKY_SPEED: 1e40", 0), 0u) << said[0];
    // A key the reader does not know: the warning names the file and quotes the line printably.
    said.clear();
    ASSERT_FALSE(Read(Level("SCR\xff\n")).fatal);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Bad lfl line in grids\\test.lfl: SCR\\xff\n");
    plat::SetDebugOutputSink(nullptr);
    ResetLflSettings();
}

TEST(LevelFileTest, TechLevelsGoIntoTheSidesClampedToTheirTables) {
    ImperiumPlayer imperium(kSideImperium);
    NativePlayer natives(kSideNatives);
    Player* const kept[2] = {gPlayerTable[kSideImperium], gPlayerTable[kSideNatives]};
    gPlayerTable[kSideImperium] = &imperium;
    gPlayerTable[kSideNatives] = &natives;
    EXPECT_FALSE(Read(Level("IMP_TANK_TL: 3\nRBL_SAM_TL: 1\nIMP_KSAT_TL: 999\n")).fatal);
    EXPECT_EQ(imperium.m_levels[1], 3);
    EXPECT_EQ(natives.m_levels[12], 1);
    EXPECT_EQ(imperium.m_levels[14], ImperiumLevelRange(14).m_highest);
    // Past its table, or past what an int holds, a level is clamped, with a warning naming the key.
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    EXPECT_FALSE(Read(Level("IMP_TANK_TL: -5\nRBL_SAM_TL: 99999999999\n")).fatal);
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(imperium.m_levels[1], ImperiumLevelRange(1).m_lowest);
    EXPECT_EQ(natives.m_levels[12], NativeLevelRange(12).m_highest);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].rfind("Level file grids\\test.lfl: IMP_TANK_TL -5 is outside its table's", 0), 0u)
        << said[0];
    EXPECT_NE(said[1].find("RBL_SAM_TL 99999999999"), std::string::npos) << said[1];
    gPlayerTable[kSideImperium] = kept[0];
    gPlayerTable[kSideNatives] = kept[1];
}

TEST(LevelFileTest, AFileWithoutItsEndMarkKeepsWhatItRead) {
    EXPECT_FALSE(Read("title\nINIT_ENERGY: 77\n").fatal);
    EXPECT_EQ(gLevel.initEnergy, 77);
    EXPECT_FALSE(Read("").fatal);
}

TEST(LevelFileTest, ItemGivesOneValueWithoutTouchingTheSettings) {
    const std::string text = Level("MAP_TEXT: sahara.txt more words\nSKY1: dusk\n");
    ResetLflSettings();
    EXPECT_EQ(Item(text, "MAP_TEXT"), "sahara.txt more words\n");
    EXPECT_EQ(Item(text, "SKY1"), "dusk");
    EXPECT_EQ(Item(text, "SKY2"), "<none>");
    EXPECT_EQ(Item(text, "MAP_TEXT", 5), "saha"); // cut to the destination
    EXPECT_EQ(gLevel.mapText[0], 0);
}

TEST(LevelFileTest, TheFileEntryPointsEndTheGameOnAMissingFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "halvoren-lfl-test";
    std::filesystem::create_directories(dir / "grids");
    plat::Fs().SetRoot(dir.string());
    if (FILE* f = std::fopen((dir / "grids" / "ok.lfl").c_str(), "w")) {
        std::fputs("title\r\nINIT_LIVES: 2\r\nENVIRONMENT_TYPE: SNOW_ENVIRONMENT\r\nEND_LFL_FILE\r\n", f);
        std::fclose(f);
    }
    plat::SetTerminateThrows(true);
    ResetLflSettings();
    ParseLflFile("grids\\ok.lfl");
    EXPECT_EQ(gLevel.initLives, 2);
    EXPECT_EQ(gLevel.environment, kEnvironmentSnow); // CR LF reads as a line end
    char value[16];
    EXPECT_EQ(GetLflItem("grids\\OK.LFL", "INIT_LIVES", value, sizeof value), 1);
    EXPECT_STREQ(value, "2");
    for (int which = 0; which < 2; ++which) {
        int32_t code = -1;
        try {
            if (which == 0)
                ParseLflFile("grids\\missing.lfl");
            else
                GetLflItem("grids\\missing.lfl", "SKY1", value, sizeof value);
        } catch (const plat::ProcessExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, kExitBadMissionFile);
    }
    plat::SetTerminateThrows(false);
    plat::Fs().SetRoot("");
    std::filesystem::remove_all(dir);
}

} // namespace
