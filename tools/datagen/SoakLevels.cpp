#include "SoakLevels.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Level.h"
#include "PictureWriter.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "mission/StartSlots.h"
#include "objects/Citadel.h"
#include "render/AngleTables.h"
#include "render/ModelBitmapCache.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/WorldSize.h"
#include "sides/ImperiumSettings.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "world/MovementPath.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/StatRecords.h"

namespace fs = std::filesystem;

namespace {

// Start slots of the grid file: the Imperium's slot and the natives' slot as the file writes them.
constexpr int32_t kHuman = 0;
constexpr int32_t kImperium = 4;
constexpr int32_t kNeutral = -1;
constexpr int32_t kNatives = 8;
constexpr int32_t kFullLode = 5000;

// Object kinds as the grid file writes them.
constexpr int32_t kTank = 33;
constexpr int32_t kTurret = 34;
constexpr int32_t kConvoyTruck = 41;
constexpr int32_t kSoldier = 64;
constexpr int32_t kInfantryPad = 96;

// Upgrade types of a hard point (0: the slot stays free).
enum : int32_t { kFree = 0, kInfantry = 1, kTanks = 2, kAavs = 3, kBombers = 4, kDish = 5, kEnergy = 10 };

// Citadel sites on the sample terrain, in cells: flat enough, clear of the rock, the valley's water,
// the ridge and the wall round the Imperium's home, and each claim clear of the others.
struct Site {
    int32_t x, z;
};
constexpr Site kSites[] = {
    {64, 64},   // 0: the base square, by the player's start
    {40, 112},  // 1
    {100, 28},  // 2
    {88, 104},  // 3
    {204, 92},  // 4: inside the Imperium's wall, by its start
    {168, 36},  // 5
    {236, 36},  // 6
    {170, 130}, // 7
    {60, 224},  // 8: beyond the valley
    {150, 224}, // 9
    {224, 224}, // 10
};
constexpr int32_t kAreaHalf = 8;   // the citadel's platform, cells from its centre
constexpr int32_t kClaimHalf = 16; // its claim
// The three hard points round the tower, in cells from the centre, with their headings.
constexpr int32_t kHardPointAt[3][3] = {{-4, -4, 0}, {4, -4, 90}, {0, 4, 180}};

struct SoakCitadel {
    int32_t slot; // kHuman, kImperium or kNeutral
    int32_t site;
    int32_t lode;
    int32_t types[3]; // the hard points: an upgrade type, or kFree
};

struct SoakObject {
    int32_t kind, slot, x, z, heading;
    const char* name;
    const char* leader;
};

struct SoakLevel {
    const char* title;
    const char* keys; // the level's own keys, one a line, each ending in a line end
    std::vector<SoakCitadel> citadels;
    std::vector<SoakObject> objects;
    const char* paths;  // the grid file's movement paths after their count line; "" for none
    int32_t pathCount;  // how many
    const char* script; // the rules between the script's start and end; nullptr for none
};

// Keys every soak level shares: the Imperium plays, the player starts with lives and energy enough
// to outlast twenty minutes of it.
const char* const kCommonKeys = "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n"
                                "USE_CLAN_AI: 1\n"
                                "INIT_ENERGY: 5000\n"
                                "INIT_LIVES: 9\n"
                                "SOLDIER_RATE: 96\n"
                                "TANK_RATE: 160\n"
                                "AAV_RATE: 320\n";

// KSAT strikes of the player's side on a cell from a game time (in seconds) on, one each pass of the
// rules (about a second apart) while `count` stays below `strikes`. The script's x runs opposite to
// the grid's.
std::string StrikeRule(const char* count, int32_t seconds, int32_t strikes, Site at) {
    char rule[512];
    std::snprintf(rule, sizeof rule,
                  "IF ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL %d VBL_TEST %s LESS_THAN %d ) )\n"
                  "THEN ( KILLER_SAT 0 LOC(%d, %d, 0) CHANGE_VBL %s ADD 1 )\n",
                  seconds, count, strikes, 256 - at.x, at.z, count);
    return rule;
}

const std::vector<SoakLevel>& Levels() {
    static const std::vector<SoakLevel> levels = {
        // 1: the Imperium lands a squad beside its two holdings, then expands, attacks in waves with a
        // second series beside each, and raids the player.
        {"Soak 1: open valley",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 1\n"
         "INIT_IMPERIUM_MONEY: 12000\n"
         "IMPERIUM_EXPAND_RATE: 640\n"
         "IMPERIUM_ATTACK_RATE: 480\n"
         "IMPERIUM_ATTACK_WAVES: 2\n"
         "2ND_IMPERIAL_ATTACK: 100\n"
         "ATTACK_PLAYER_RATE: 100\n"
         "IMPERIUM_PSYCHO_INDEX: 1\n"
         "IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER: 96\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kFree}},
          {kHuman, 1, 4000, {kAavs, kFree, kFree}},
          {kImperium, 4, kFullLode, {kTanks, kFree, kFree}},
          {kImperium, 5, 4000, {kFree, kFree, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, 3000, {kFree, kFree, kFree}},
          {kNeutral, 7, kFullLode, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 212, 92, 180, "guard1", "NULL"},
          {kTank, kImperium, 212, 96, 180, "NULL", "guard1"},
          {kSoldier, kImperium, 196, 100, 90, "post", "NULL"},
          {kSoldier, kImperium, 196, 101, 90, "NULL", "post"},
          {kTurret, kImperium, 176, 36, 270, "NULL", "NULL"},
          {kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         nullptr},
        // 2: three holdings with every building the Imperium wants but the dish, room on the third
        // and credits enough: it buys a KSAT dish and strikes soon after.
        {"Soak 2: the dish is bought",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 30000\n"
         "IMPERIUM_KSAT_ATTACK_RATE: 320\n"
         "IMPERIUM_KSAT_SWEEP_PLATFORM: 1\n"
         "IMPERIUM_KSAT_REPEAT: 1\n"
         "IMPERIUM_KSAT_ATTACK_TYPE: 2\n"
         "IMP_KSAT_TL: 1\n"
         "IMPERIUM_ATTACK_RATE: 960\n"
         "IMPERIUM_ATTACK_WAVES: 1\n"
         "2ND_IMPERIAL_ATTACK: 100\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kAavs}},
          {kHuman, 1, kFullLode, {kTanks, kFree, kFree}},
          {kImperium, 4, kFullLode, {kTanks, kEnergy, kBombers}},
          {kImperium, 5, kFullLode, {kInfantry, kAavs, kEnergy}},
          {kImperium, 6, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, 2000, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 236, 44, 0, "NULL", "NULL"}, {kSoldier, kImperium, 168, 44, 0, "NULL", "NULL"}},
         "",
         0,
         nullptr},
        // 3: played without the natives (the Imperium's preset), an energy building on a spent lode
        // that the Imperium sells, and ground mines round its holdings.
        {"Soak 3: spent lode and mine fields",
         "USE_RABBLE: 0\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 6000\n"
         "IMP_MINE_TL: 1\n"
         "IMPERIUM_MINE_PERCENT_CHANCE: 40\n"
         "IMPERIUM_ATTACK_RATE: 2000\n"
         "IMPERIUM_PSYCHO_WAVES: 4\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kFree}},
          {kHuman, 8, kFullLode, {kAavs, kFree, kFree}},
          {kImperium, 4, 0, {kEnergy, kTanks, kFree}},
          {kImperium, 6, 3000, {kInfantry, kFree, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 5, 2500, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 196, 84, 45, "NULL", "NULL"}, {kSoldier, kImperium, 228, 44, 0, "NULL", "NULL"}},
         "",
         0,
         nullptr},
        // 4: the Imperium holds nothing and lands its first squad on a neutral citadel.
        {"Soak 4: the landing",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 1\n"
         "INIT_IMPERIUM_MONEY: 15000\n"
         "IMPERIUM_EXPAND_RATE: 320\n"
         "IMPERIUM_REINIT_SQUAD_COUNT: 3\n"
         "ATTACK_PLAYER_RATE: 30\n",
         {{kHuman, 0, kFullLode, {kInfantry, kFree, kFree}},
          {kHuman, 1, kFullLode, {kTanks, kFree, kFree}},
          {kNeutral, 3, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 4, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 5, 3000, {kFree, kFree, kFree}},
          {kNeutral, 7, kFullLode, {kFree, kFree, kFree}}},
         {{kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         nullptr},
        // 5: no holding, no squad and too few credits for an AAV and a tower: the Imperium gives up.
        {"Soak 5: nothing left to send",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 100\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kFree}},
          {kHuman, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 4, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 5, 3000, {kFree, kFree, kFree}},
          {kNeutral, 9, kFullLode, {kFree, kFree, kFree}}},
         {{kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         nullptr},
        // 6: the player's tanks, left inside the Imperium's wall, shoot its energy building below half
        // its strength: the Imperium repairs it. It never expands here.
        {"Soak 6: strike on the works",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 9000\n"
         "IMPERIUM_EXPAND_RATE: 999999999\n"
         "IMPERIUM_ATTACK_WAVES: 0\n"
         "IMPERIUM_TOWERLESS_ATTACK_WAVES: 2\n"
         "IMPERIUM_PLATFORM_HEALTH_WEIGHT: -3\n"
         "IMPERIUM_EFFECTIVENESS_WEIGHT: 7\n"
         "ATTACK_PLAYER_RATE: 60\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kAavs}},
          {kHuman, 1, kFullLode, {kInfantry, kFree, kFree}},
          {kImperium, 4, kFullLode, {kEnergy, kTanks, kInfantry}},
          {kImperium, 6, 3000, {kAavs, kFree, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 7, 2000, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 214, 90, 270, "NULL", "NULL"},
          {kTank, kHuman, 194, 84, 45, "NULL", "NULL"},
          {kTank, kHuman, 194, 80, 45, "NULL", "NULL"},
          {kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         "VDECL VINT struck 0\n"},
        // 7: an outpost of the Imperium that holds only its tower loses it to the player's satellite
        // while the Imperium's defenders stand by: it falls neutral and they retake it.
        {"Soak 7: the outpost falls",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 9000\n"
         "IMPERIUM_REPLACE_TOWER_DELAY: 64\n"
         "IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET: 64\n"
         "IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER: 64\n"
         "IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK: 64\n"
         "IMPERIUM_DEFENSIVE_SOLDIERS: 3\n"
         "IMPERIUM_DEFENSIVE_TANKS: 2\n"
         "IMPERIUM_ATTACK_RATE: 1280\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kFree}},
          {kHuman, 1, kFullLode, {kAavs, kFree, kFree}},
          {kImperium, 4, kFullLode, {kTanks, kEnergy, kFree}},
          {kImperium, 5, 3000, {kFree, kFree, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 7, kFullLode, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 176, 30, 90, "warden", "NULL"},
          {kSoldier, kImperium, 160, 30, 90, "NULL", "NULL"},
          {kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         "VDECL VINT struck 0\n"},
        // 8: the player's convoy drives its road and the Imperium raids it; the player's satellite
        // takes the tower of an Imperial holding that keeps its buildings, and the Imperium sends a
        // new one.
        {"Soak 8: convoy road",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 9000\n"
         "ATTACK_CONVOY_RATE: 100\n"
         "ATTACK_PLAYER_RATE: 0\n"
         "PLR_CONVOY_TL: 1\n"
         "IMPERIUM_REPLACE_TOWER_DELAY: 96\n"
         "IMPERIUM_ATTACK_RATE: 1600\n"
         "IMPERIUM_OWNER_PROXIMITY_WEIGHT: 5\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kFree}},
          {kHuman, 1, kFullLode, {kAavs, kFree, kFree}},
          {kHuman, 8, kFullLode, {kTanks, kFree, kFree}},
          {kImperium, 4, kFullLode, {kTanks, kInfantry, kFree}},
          {kImperium, 6, 4000, {kEnergy, kAavs, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 5, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 9, kFullLode, {kFree, kFree, kFree}}},
         {{kConvoyTruck, kHuman, 84, 64, 90, "hauler", "NULL"},
          {kTank, kImperium, 228, 44, 0, "NULL", "NULL"},
          {kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "road 4 3\n"
         "84 64 0\n"
         "84 88 0\n"
         "60 96 0\n"
         "30 90 0\n",
         1,
         "VDECL VINT struck 0\n"
         "VDECL VINT driving 0\n"
         "IF ( VBL_TEST driving EQUAL 0 ) THEN ( SET_MOVEMENT_PATH hauler road CHANGE_VBL driving SET 1 )\n"},
        // 9: the Imperium holds one citadel with a KSAT dish against six of the player's: it has all
        // but lost and attacks without pause.
        {"Soak 9: last stand",
         "USE_RABBLE: 1\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 20000\n"
         "IMPERIUM_PSYCHO_INDEX: 2\n"
         "IMPERIUM_PSYCHO_WAVES: 3\n"
         "IMPERIUM_KSAT_ATTACK_TYPE: 1\n"
         "IMPERIUM_KSAT_REPEAT: 0\n"
         "IMPERIUM_ATTACK_HISTORY_WEIGHT: -4\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kAavs}},
          {kHuman, 1, kFullLode, {kTanks, kFree, kFree}},
          {kHuman, 2, kFullLode, {kInfantry, kFree, kFree}},
          {kHuman, 3, kFullLode, {kAavs, kFree, kFree}},
          {kHuman, 5, 3000, {kFree, kFree, kFree}},
          {kHuman, 7, kFullLode, {kInfantry, kFree, kFree}},
          {kImperium, 4, kFullLode, {kDish, kEnergy, kEnergy}},
          {kNeutral, 6, kFullLode, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 212, 88, 180, "NULL", "NULL"},
          {kTank, kImperium, 212, 100, 180, "NULL", "NULL"},
          {kSoldier, kImperium, 196, 96, 90, "NULL", "NULL"},
          {kInfantryPad, kNatives, 100, 210, 0, "rabble", "NULL"}},
         "",
         0,
         nullptr},
        // 10: a wide front without the natives: three Imperial holdings, mines, a strike type out of
        // range (clamped) and unusual weights.
        {"Soak 10: the frontier",
         "USE_RABBLE: 0\n"
         "MAKE_INITIAL_SQUAD: 0\n"
         "INIT_IMPERIUM_MONEY: 16000\n"
         "IMP_MINE_TL: 1\n"
         "IMPERIUM_KSAT_ATTACK_TYPE: 7\n"
         "IMPERIUM_UPGRADE_USED_WEIGHT: -2\n"
         "IMPERIUM_PLATFORM_LODE_WEIGHT: 6\n"
         "IMPERIUM_PLATFORM_PROXIMITY_WEIGHT: 9\n"
         "ATTACK_PLAYER_TANK_FORCE: 4.0\n"
         "ATTACK_PLAYER_SOLDIER_FORCE: 3.5\n",
         {{kHuman, 0, kFullLode, {kInfantry, kTanks, kAavs}},
          {kHuman, 8, kFullLode, {kInfantry, kFree, kFree}},
          {kImperium, 4, kFullLode, {kTanks, kBombers, kFree}},
          {kImperium, 5, 3000, {kInfantry, kFree, kFree}},
          {kImperium, 6, kFullLode, {kAavs, kEnergy, kFree}},
          {kNeutral, 2, kFullLode, {kFree, kFree, kFree}},
          {kNeutral, 3, 1500, {kFree, kFree, kFree}},
          {kNeutral, 9, kFullLode, {kFree, kFree, kFree}}},
         {{kTank, kImperium, 212, 92, 180, "NULL", "NULL"},
          {kSoldier, kImperium, 176, 44, 0, "NULL", "NULL"},
          {kSoldier, kImperium, 228, 44, 0, "NULL", "NULL"}},
         "",
         0,
         nullptr},
    };
    return levels;
}

// The rules a level's script adds to what Levels() holds: the strikes that set up its situation.
std::string ExtraRules(size_t level) {
    switch (level) {
    case 5: // beside the tank building of the Imperium's home, once
        return StrikeRule("struck", 45, 1, {209, 88});
    case 6: // on the outpost's tower until it falls, before the Imperium has bought anything to put there
        return StrikeRule("struck", 3, 6, {168, 36});
    case 7: // on the tower of the Imperium's eastern holding
        return StrikeRule("struck", 45, 6, {236, 36});
    default:
        return {};
    }
}

std::string Name(size_t i, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "soak%02zu.%s", i + 1, extension);
    return name;
}

std::string LevelText(size_t i, const SoakLevel& level) {
    std::string text = std::string(level.title) + "\n";
    text += "SLK_FILE: " + Name(i, "grd") + "\n";
    if (level.script) text += "SCRIPT_FILE: " + Name(i, "scr") + "\n";
    text += kCommonKeys;
    text += level.keys;
    text += "END_LFL_FILE\n";
    return text;
}

std::string ScriptText(size_t i, const SoakLevel& level) {
    return "# " + std::string(level.title) + "\nSTART_SCRIPT_FILE\n" + level.script + ExtraRules(i) +
           "END_SCRIPT_FILE\n";
}

std::string CitadelText(const SoakCitadel& c) {
    const Site s = kSites[c.site];
    char text[512];
    int n = std::snprintf(text, sizeof text,
                          "citadel %d 1 3 %d\n%d %d %d %d\nclaim\n%d %d %d %d\nbase %d %d 0\nupgrades\n",
                          c.slot, c.lode, s.x - kAreaHalf, s.z - kAreaHalf, s.x + kAreaHalf, s.z + kAreaHalf,
                          s.x - kClaimHalf, s.z - kClaimHalf, s.x + kClaimHalf, s.z + kClaimHalf, s.x, s.z);
    for (int32_t k = 0; k < 3; ++k)
        n +=
            std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%d %d %d %d\n",
                          s.x + kHardPointAt[k][0], s.z + kHardPointAt[k][1], kHardPointAt[k][2], c.types[k]);
    return text;
}

std::string GridText(const SoakLevel& level) {
    std::string text = "# start slots: the Imperium, then the player\nslots 2\n200 96 0\n52 52 45\n";
    text += "num_citadels " + std::to_string(level.citadels.size()) + "\n";
    for (const SoakCitadel& c : level.citadels) text += CitadelText(c);
    text += "objects " + std::to_string(level.objects.size()) + "\n";
    for (const SoakObject& o : level.objects) {
        char line[160];
        std::snprintf(line, sizeof line, "%d %d %d %d 0 %d %s NULL %s 0 0 0\n", o.kind, o.slot, o.x, o.z,
                      o.heading, o.name, o.leader);
        text += line;
    }
    text += "movement_paths " + std::to_string(level.pathCount) + "\n" + level.paths;
    return text;
}

bool VerifyLevelFile(const fs::path& out, size_t i, const SoakLevel& level) {
    ResetLflSettings();
    FILE* f = std::fopen((out / "grids" / Name(i, "lfl")).c_str(), "r");
    const bool read = f && !ReadLflFile(f, ("grids\\" + Name(i, "lfl")).c_str()).fatal;
    if (f) std::fclose(f);
    const bool rabble = std::strstr(level.keys, "USE_RABBLE: 1") != nullptr;
    const bool squad = std::strstr(level.keys, "MAKE_INITIAL_SQUAD: 1") != nullptr;
    return read && Name(i, "grd") == gGridFileName &&
           (level.script ? Name(i, "scr") == gLevel.scriptFile : gLevel.scriptFile[0] == 0) &&
           gMissionSwitches[kSwitchImperium] == 1 && gMissionSwitches[kSwitchNatives] == (rabble ? 1 : 0) &&
           gImperiumSettings.m_makeInitialSquad == (squad ? 1 : 0);
}

// Every citadel as the level gives it: its owner, its lode and its three hard points.
bool CitadelsAsWritten(const SoakLevel& level) {
    if (gCitadelCount != static_cast<int32_t>(level.citadels.size())) return false;
    for (size_t c = 0; c < level.citadels.size(); ++c) {
        const SoakCitadel& want = level.citadels[c];
        const Citadel* got = gCitadelTable[c];
        Player* owner = want.slot == kNeutral ? nullptr : gPlayerTable[want.slot];
        if (got->m_owner != owner || got->m_baseValue != want.lode || got->m_slotCount != 4 ||
            (owner && !got->m_slots[0])) {
            std::fprintf(stderr, "datagen: citadel %zu is not as written\n", c);
            return false;
        }
    }
    return true;
}

// The grid file as the game reads it, with the sides of a single-player game and plain prototypes
// standing in for the models: its citadels, their owners and lodes, and the units on free ground.
bool VerifyGridFile(const fs::path& out, size_t i, const SoakLevel& level) {
    if (level.citadels.size() < 6 || level.citadels.size() > 8) return false;
    const int32_t keptModel = BeginGridCheck();
    AddPlainPrototypesForSides(kKindConvoyTruck, kFlagUnit, true);

    const bool ok = ReadGridFile(out / "grids" / Name(i, "grd")) == 1 && CitadelsAsWritten(level) &&
                    gMovementPathCount == level.pathCount && UnitsStandFree();

    EndGridCheck(keptModel);
    return ok;
}

bool VerifyScriptFile(const fs::path& out, size_t i, const SoakLevel& level) {
    if (!level.script) return true;
    const std::vector<uint8_t> bytes = ReadAll(out / "grids" / Name(i, "scr"));
    std::string text(bytes.begin(), bytes.end());
    ScriptEngineInit();
    // The rules name the grid file's routes, which the mission loads before its script (and the
    // engine's shutdown frees).
    gMovementPathCount = level.pathCount;
    gMovementPaths = level.pathCount ? new MovementPath*[static_cast<size_t>(level.pathCount)] : nullptr;
    for (int32_t p = 0; p < level.pathCount; ++p) {
        char name[32] = {};
        std::sscanf(level.paths, "%31s", name);
        auto* route = new MovementPath{new float[3]{0.0f, 0.0f, 0.0f}, 1, 0, new char[std::strlen(name) + 1]};
        std::memcpy(route->name, name, std::strlen(name) + 1);
        gMovementPaths[p] = route;
    }
    const bool parsed = ParseScriptText(text.data(), text.size(), 0, &gScriptRules);
    ScriptEngineShutdown();
    return parsed;
}

} // namespace

bool AddSoakLevels(const fs::path& out) {
    const std::vector<uint8_t> terrain = SampleTerrain(out);
    if (terrain.empty()) return false;
    const std::vector<SoakLevel>& levels = Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const SoakLevel& level = levels[i];
        if (!WriteText(out / "grids" / Name(i, "lfl"), LevelText(i, level)) ||
            !WriteText(out / "grids" / Name(i, "grd"), GridFile(terrain, GridText(level))) ||
            (level.script && !WriteText(out / "grids" / Name(i, "scr"), ScriptText(i, level))))
            return false;
    }
    return true;
}

bool VerifySoakLevels(const fs::path& out) {
    const std::vector<SoakLevel>& levels = Levels();
    // The terrain finds its tile pack from the data folder.
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    bool ok = true;
    for (size_t i = 0; i < levels.size(); ++i) {
        const char* fault = !VerifyLevelFile(out, i, levels[i])    ? "level file"
                            : !VerifyGridFile(out, i, levels[i])   ? "grid file"
                            : !VerifyScriptFile(out, i, levels[i]) ? "script"
                                                                   : nullptr;
        if (fault) {
            std::fprintf(stderr, "datagen: the %s of %s does not read back\n", fault, Name(i, "lfl").c_str());
            ok = false;
            break;
        }
    }
    fs::current_path(keep);
    return ok;
}
