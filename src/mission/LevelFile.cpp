#include "mission/LevelFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/PrintableText.h"
#include "frame/TextCopy.h"
#include "mission/DataLine.h"
#include "mission/LevelSettings.h"
#include "objects/PowerUp.h"
#include "platform/fs/GameFs.h"
#include "render/TerrainLoad.h"
#include "sides/ImperiumSettings.h"
#include "sides/Player.h"
#include "sides/SideLevels.h"
#include "world/TickLoop.h"

namespace {

constexpr const char* kEndMark = "END_LFL_FILE";
// Pyxen keeps the palette's bare name and reads a ground debris type where Halvoren has the environment.
constexpr bool kEarlierBuild = PYXEN_BUILD;
constexpr const char* kPalettePrefix = kEarlierBuild ? "" : "grids\\palettes\\";
constexpr int32_t kLastDebrisType = 1;
constexpr int32_t kWordBytes = kDataLineBytes; // a word can never be longer than its line

enum class Value : uint8_t {
    kInt,
    kFloat,
    kName,        // one bare file or sky name
    kScript,      // a name that also switches the mission script on
    kEnvironment, // one of the five environment names
    kDebrisType,  // the earlier build's ground debris type, 0 or 1
    kPalette,     // a palette name, held as its path
    kRadiusRange,
    kIntervalRange,
    kLifespan,
    kTankAmmo,
    kPowerUp,
    kTechLevel, // exactly one int into a side's level table
    kAccepted,  // any value: the line changes nothing
    kImperium,  // one of the Imperium's keys (sides/ImperiumSettings), read as a whole number or float
};

// Which table a tech-level key stores into.
enum TechTable : int32_t {
    kTechPlayerConvoy = -1,
    kTechImperium = kSideImperium,
    kTechNatives = kSideNatives
};

struct Key {
    const char* key; // the key with its colon
    int32_t compare; // characters compared with the line's start; 0 = the key's length
    Value value;
    void* target;  // int, float or name buffer
    int32_t index; // tech table entry, or the name buffer's size
    int32_t table; // tech table
};

// Name settings: 64 bytes each; the grid file's name is held by the terrain loader.
constexpr int32_t kName = kLevelNameBytes;

int32_t* Switch(MissionSwitch s) {
    return &gMissionSwitches[s];
}

// The keys in the order they are tried: the mission's files and looks, the Imperium's strategist,
// buildings, display and the players' start, then the tech levels and the fog of war. No key of
// one group starts another group's key, so the Imperium's keys are tried as one.
const Key* Keys() {
    LevelSettings& l = gLevel;
    static Key keys[] = {
        {"SLK_FILE:", 0, Value::kName, gGridFileName, kName, 0},
        {"SCRIPT_FILE:", 0, Value::kScript, l.scriptFile, kName, 0},
        kEarlierBuild ? Key{"DEBRIS_TYPE:", 0, Value::kDebrisType, &l.debrisType, 0, 0}
                      : Key{"ENVIRONMENT_TYPE:", 12, Value::kEnvironment, &l.environment, 0, 0},
        {"MAP_TEXT:", 0, Value::kName, l.mapText, kName, 0},
        {"SKY1:", 0, Value::kName, l.sky1, kName, 0},
        {"SKY2:", 0, Value::kName, l.sky2, kName, 0},
        {"POLY_SKY:", 0, Value::kName, l.polySky, kName, 0},
        {"SKY_SPEED:", 0, Value::kFloat, &l.skySpeed, 0, 0},
        {"PALETTE:", 0, Value::kPalette, l.palettePath, kName, 0},
        {"FOG_COLOR:", 0, Value::kInt, &l.fogColour, 0, 0},
        {"USE_RABBLE:", 0, Value::kInt, Switch(kSwitchNatives), 0, 0},
        {"BOMBER_RATE:", 0, Value::kInt, Switch(kSwitchBomberRate), 0, 0},
        {"AAV_RATE:", 0, Value::kInt, Switch(kSwitchAavRate), 0, 0},
        {"TANK_RATE:", 0, Value::kInt, Switch(kSwitchTankRate), 0, 0},
        {"SOLDIER_RATE:", 0, Value::kInt, Switch(kSwitchSoldierRate), 0, 0},
        {"MAP_MAKERS_RULE:", 11, Value::kInt, &l.mapMakersRule, 0, 0},

        {"USE_CLAN_AI:", 0, Value::kInt, Switch(kSwitchImperium), 0, 0},
        // The Imperium's own keys, matched by its table and read here as the others are.
        {"IMPERIUM", 0, Value::kImperium, nullptr, 0, 0},

        {"RABBLE_BUILDING_DIST:", 0, Value::kInt, &l.rabbleBuildingDistance, 0, 0},
        {"BOMBER_BUILDING_DIST:", 0, Value::kInt, &l.bomberBuildingDistance, 0, 0},
        {"SLDR_BLDG_DEFENSE_SQUADS:", 0, Value::kInt, &l.soldierBuilding.defenseSquads, 0, 0},
        {"SLDR_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Value::kInt, &l.soldierBuilding.defensePerSquad, 0, 0},
        {"SLDR_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Value::kInt, &l.soldierBuilding.attackPerSquad, 0, 0},
        {"SLDR_BLDG_TOTAL_GUYS:", 0, Value::kInt, &l.soldierBuilding.totalKept, 0, 0},
        {"TANK_BLDG_DEFENSE_SQUADS:", 0, Value::kInt, &l.tankBuilding.defenseSquads, 0, 0},
        {"TANK_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Value::kInt, &l.tankBuilding.defensePerSquad, 0, 0},
        {"TANK_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Value::kInt, &l.tankBuilding.attackPerSquad, 0, 0},
        {"TANK_BLDG_TOTAL_GUYS:", 0, Value::kInt, &l.tankBuilding.totalKept, 0, 0},
        {"AAV_BLDG_DEFENSE_SQUADS:", 0, Value::kInt, &l.aavBuilding.defenseSquads, 0, 0},
        {"AAV_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Value::kInt, &l.aavBuilding.defensePerSquad, 0, 0},
        {"AAV_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Value::kInt, &l.aavBuilding.attackPerSquad, 0, 0},
        {"AAV_BLDG_TOTAL_GUYS:", 0, Value::kInt, &l.aavBuilding.totalKept, 0, 0},
        {"DITHER_ON:", 0, Value::kInt, &l.ditherOn, 0, 0},
        {"LIGHTING_ON:", 0, Value::kInt, &gLightingOn, 0, 0},
        {"RANDDC_ON:", 0, Value::kInt, &l.randomDetailColouring, 0, 0},
        {"INIT_ENERGY:", 0, Value::kInt, &l.initEnergy, 0, 0},
        {"INIT_LIVES:", 0, Value::kInt, &l.initLives, 0, 0},
        {"FREE_SOLDIERS:", 0, Value::kInt, &l.freeSoldiers, 0, 0},
        {"FREE_TANKS:", 0, Value::kInt, &l.freeTanks, 0, 0},
        {"FREE_BOMBERS:", 0, Value::kInt, &l.freeBombers, 0, 0},
        {"FREE_AAVS:", 0, Value::kInt, &l.freeAavs, 0, 0},
        {"LOAD_TRAINING_SOUNDS:", 0, Value::kInt, &l.loadTrainingSounds, 0, 0},
        {"USE_RANDOM_POWERUPS:", 0, Value::kInt, Switch(kSwitchRandomPowerUps), 0, 0},
        {"POWERUP_RADIUS_RANGE:", 0, Value::kRadiusRange, l.powerUpRadius, 0, 0},
        {"POWERUP_FREQ_RANGE:", 0, Value::kIntervalRange, l.powerUpInterval, 0, 0},
        {"POWERUP_LIFESPAN:", 0, Value::kLifespan, &l.powerUpLifespan, 0, 0},
        {"POWERUP_TANK_AMMO:", 0, Value::kTankAmmo, l.tankAmmo, 0, 0},
        {"POWERUP_SETTING:", 0, Value::kPowerUp, l.powerUps, 0, 0},

        {"PLR_CONVOY_TL:", 0, Value::kTechLevel, &l.playerConvoyLevel, 0, kTechPlayerConvoy},
        {"RBL_SOLDIER_TL:", 0, Value::kTechLevel, nullptr, 0, kTechNatives},
        {"RBL_TANK_TL:", 0, Value::kTechLevel, nullptr, 1, kTechNatives},
        {"RBL_AAV_TL:", 0, Value::kTechLevel, nullptr, 2, kTechNatives},
        {"RBL_BOMBER_TL:", 0, Value::kTechLevel, nullptr, 5, kTechNatives},
        {"RBL_TRRT_TL:", 0, Value::kTechLevel, nullptr, 9, kTechNatives},
        {"RBL_LTRRT_TL:", 0, Value::kTechLevel, nullptr, 10, kTechNatives},
        {"RBL_CONVOY_TL:", 0, Value::kTechLevel, nullptr, 7, kTechNatives},
        {"RBL_HTRRT_TL:", 0, Value::kTechLevel, nullptr, 11, kTechNatives},
        {"RBL_SAM_TL:", 0, Value::kTechLevel, nullptr, 12, kTechNatives},
        {"IMP_SOLDIER_TL:", 0, Value::kTechLevel, nullptr, 0, kTechImperium},
        {"IMP_TANK_TL:", 0, Value::kTechLevel, nullptr, 1, kTechImperium},
        {"IMP_AAV_TL:", 0, Value::kTechLevel, nullptr, 2, kTechImperium},
        {"IMP_BOMBER_TL:", 0, Value::kTechLevel, nullptr, 5, kTechImperium},
        {"IMP_TRRT_TL:", 0, Value::kTechLevel, nullptr, 9, kTechImperium},
        {"IMP_LTRRT_TL:", 0, Value::kTechLevel, nullptr, 10, kTechImperium},
        {"IMP_HTRRT_TL:", 0, Value::kTechLevel, nullptr, 11, kTechImperium},
        {"IMP_SAM_TL:", 0, Value::kTechLevel, nullptr, 12, kTechImperium},
        {"IMP_CTRRT_TL:", 0, Value::kTechLevel, nullptr, 13, kTechImperium},
        {"IMP_KSAT_TL:", 0, Value::kTechLevel, nullptr, 14, kTechImperium},
        {"IMP_MINE_TL:", 0, Value::kTechLevel, nullptr, 16, kTechImperium},
        {"IMP_CONVOY_TL:", 12, Value::kTechLevel, nullptr, 7, kTechImperium},
        {"FOG_O_WAR:", 0, Value::kInt, &l.fogOfWar, 0, 0},
        {nullptr, 0, Value::kAccepted, nullptr, 0, 0},
    };
    return keys;
}

constexpr const char* kEnvironmentNames[kEnvironmentCount] = {
    "GRASS_ENVIRONMENT", "SNOW_ENVIRONMENT", "DIRT_ENVIRONMENT", "TECH_ENVIRONMENT", "LAVA_ENVIRONMENT"};
constexpr const char* kWeaponNames[kTankAmmoWeaponCount] = {"HT_WEAPON_LASER",
                                                            "HT_WEAPON_MISSILE",
                                                            "HT_WEAPON_REMOTE_HEALTH",
                                                            "HT_WEAPON_SPLINE",
                                                            "HT_WEAPON_HELIX",
                                                            "HT_WEAPON_CUPID",
                                                            "HT_WEAPON_SHRAPNEL_GRENADE",
                                                            "HT_WEAPON_MINE",
                                                            "HT_WEAPON_MOLEMINE",
                                                            "HT_WEAPON_FLAME",
                                                            "HT_WEAPON_MINE_LAYER",
                                                            "HT_WEAPON_DISC",
                                                            "HT_WEAPON_HIVE",
                                                            "HT_WEAPON_TOMAHAWK",
                                                            "HT_WEAPON_ANVIL"};
constexpr const char* kPowerUpNames[kPowerUpKindCount] = {
    "PU_LIVES",    "PU_HEALTH", "PU_MONEY", "PU_WEPN_BOOST", "PU_SPECIAL_WEAPON_BOOST",
    "PU_SOLDIERS", "PU_TANKS",  "PU_AAVS",  "PU_BOMBERS"};

int32_t IndexOf(const char* const* names, int32_t count, const char* word) {
    for (int32_t i = 0; i < count; ++i)
        if (!std::strcmp(names[i], word)) return i;
    return -1;
}

// The key's scanf format with the value conversions after it ("KEY: %d").
int32_t Scan(const char* line, const Key& k, const char* conversions, void* a, void* b = nullptr,
             void* c = nullptr) {
    char format[96];
    std::snprintf(format, sizeof format, "%s%s", k.key, conversions);
    return std::sscanf(line, format, a, b, c);
}

// One word after the key; false when there is none.
bool ScanWord(const char* line, const Key& k, char* word) {
    return Scan(line, k, " %511s", word) == 1;
}

// A line the reader leaves out: the warning names the level file and quotes the line.
void BadLine(const char* line, const char* path, const char* why = nullptr) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    DebugPrint("Bad lfl line in %s: %s%s%s\n", path, PrintableText(line, length).c_str(), why ? ": " : "",
               why ? why : "");
}

// The key's name for a message: the key without its colon.
std::string KeyName(const Key& k) {
    const size_t n = std::strlen(k.key);
    return std::string(k.key, n > 0 && k.key[n - 1] == ':' ? n - 1 : n);
}

// Whole numbers are read as "%lld" and stored as the file gives them, whatever their size or sign. One
// that an int cannot hold is left out with a warning naming the file and the key: stored, it would
// wrap into some other number.
bool FitsAnInt(const char* line, const Key& k, const char* path, std::initializer_list<long long> values) {
    for (const long long v : values) {
        if (v >= INT32_MIN && v <= INT32_MAX) continue;
        char why[160];
        std::snprintf(why, sizeof why, "%s %lld is past what a whole-number setting holds",
                      KeyName(k).c_str(), v);
        BadLine(line, path, why);
        return false;
    }
    return true;
}

// The key's name for the tech-level message: the key without its colon.
void TechMessage(const Key& k, const char* line) {
    const size_t n = std::strlen(k.key) - 1;
    DebugPrint("Expected 1 numerical values after keyword %.*s to give tech level.  Got the line '%s'.  "
               "Check lflfrmt.doc for proper formatting.\n",
               static_cast<int>(n), k.key, line);
}

// A computer side's tech level indexes its side's stat tables: one past its table is pulled into the
// table's range, with a warning that names the key. The players' convoy level is stored as read; it
// is held to its levels where it is given to each human side.
void StoreTechLevel(const char* line, const Key& k, long long read, const char* path) {
    if (k.table == kTechPlayerConvoy) {
        if (FitsAnInt(line, k, path, {read})) *static_cast<int32_t*>(k.target) = static_cast<int32_t>(read);
        return;
    }
    const LevelRange range =
        k.table == kTechImperium ? ImperiumLevelRange(k.index) : NativeLevelRange(k.index);
    const int32_t level = static_cast<int32_t>(
        read < range.m_lowest ? range.m_lowest : (read > range.m_highest ? range.m_highest : read));
    if (level != read)
        DebugPrint("Level file %s: %s %lld is outside its table's %d to %d: taken as %d\n", path,
                   KeyName(k).c_str(), read, range.m_lowest, range.m_highest, level);
    Player* side = gPlayerTable[k.table];
    if (k.table == kTechImperium) {
        if (auto* imperium = dynamic_cast<ImperiumPlayer*>(side)) imperium->SetLevel(k.index, level);
    } else if (auto* natives = dynamic_cast<NativePlayer*>(side)) {
        natives->SetLevel(k.index, level);
    }
}

MissionFileResult ReadRange(const char* line, const Key& k, bool ticks, const char* path) {
    long long low = 0, high = 0;
    if (Scan(line, k, " %lld %lld", &low, &high) != 2) {
        DebugPrint(ticks ? "Expected 2 ints after keyword POWERUP_FREQ_RANGE.  Got %s\n"
                         : "Expected 2 ints after keyword POWERUP_RADIUS_RANGE.  Got %s\n",
                   line);
        return MissionFileResult::Fatal(kExitBadMissionFile);
    }
    if (low > high) {
        DebugPrint("In line %s, first number should be smaller than second\n", line);
        return MissionFileResult::Fatal(kExitBadMissionFile);
    }
    if (!FitsAnInt(line, k, path, {low, high})) return MissionFileResult::Ok();
    auto* range = static_cast<int32_t*>(k.target);
    range[0] = ticks ? SecondsToTicks(static_cast<int32_t>(low)) : static_cast<int32_t>(low);
    range[1] = ticks ? SecondsToTicks(static_cast<int32_t>(high)) : static_cast<int32_t>(high);
    return MissionFileResult::Ok();
}

// Reads one setting line with its key; a fatal fault comes back as the result.
MissionFileResult ReadSetting(const char* line, const Key& k, const char* path) {
    char word[kWordBytes];
    long long a = 0, b = 0;
    switch (k.value) {
    case Value::kInt:
        if (Scan(line, k, " %lld", &a) != 1) {
            BadLine(line, path, "no whole number after the key");
            break;
        }
        if (FitsAnInt(line, k, path, {a})) *static_cast<int32_t*>(k.target) = static_cast<int32_t>(a);
        break;
    case Value::kFloat: {
        float f = 0;
        if (Scan(line, k, " %f", &f) != 1) break;
        if (!std::isfinite(f)) {
            BadLine(line, path, "the number is past what a float holds");
            break;
        }
        *static_cast<float*>(k.target) = f;
        break;
    }
    case Value::kName:
    case Value::kScript:
    case Value::kPalette: {
        if (!ScanWord(line, k, word)) break;
        char name[kWordBytes + 32];
        std::snprintf(name, sizeof name, "%s%s", k.value == Value::kPalette ? kPalettePrefix : "", word);
        // A name that does not fit its setting, or would lead out of the game's folder, is refused whole;
        // one that names a folder below the one it is read from is taken.
        if (!IsSubFolderFileName(word) || std::strlen(name) >= static_cast<size_t>(k.index)) {
            BadLine(line, path);
            break;
        }
        CopyTextInto(static_cast<char*>(k.target), static_cast<size_t>(k.index), name);
        if (k.value == Value::kScript) gMissionSwitches[kSwitchScript] = 1;
        break;
    }
    case Value::kEnvironment: {
        if (!ScanWord(line, k, word)) break;
        const int32_t environment = IndexOf(kEnvironmentNames, kEnvironmentCount, word);
        if (environment < 0) {
            DebugPrint("\"%s\" is invalid environment type in level file %s.\n", word, path);
            return MissionFileResult::Fatal(kExitBadEnvironment);
        }
        gLevel.environment = environment;
        break;
    }
    case Value::kDebrisType:
        if (Scan(line, k, " %lld", &a) != 1) break;
        if (a < 0 || a > kLastDebrisType) {
            DebugPrint(
                "%lld is invalid ground debris type in level file %s:  type number should be from 0 to %d.\n",
                a, path, kLastDebrisType);
            return MissionFileResult::Fatal(kExitBadEnvironment);
        }
        gLevel.debrisType = static_cast<int32_t>(a);
        break;
    case Value::kRadiusRange:
        return ReadRange(line, k, false, path);
    case Value::kIntervalRange:
        return ReadRange(line, k, true, path);
    case Value::kLifespan:
        if (Scan(line, k, " %lld", &a) == 1 && FitsAnInt(line, k, path, {a}))
            gPowerUpLifespan = gLevel.powerUpLifespan = SecondsToTicks(static_cast<int32_t>(a));
        break;
    case Value::kTankAmmo: {
        if (Scan(line, k, " %511s %lld", word, &a) != 2) {
            DebugPrint("Expected a string and 1 int after keyword POWERUP_TANK_AMMO.  Got %s\n", line);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        const int32_t weapon = IndexOf(kWeaponNames, kTankAmmoWeaponCount, word);
        if (weapon < 0) {
            DebugPrint("Error in lfl file - expected weapon name, found \"%s\"\n", word);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        if (FitsAnInt(line, k, path, {a})) gLevel.tankAmmo[weapon] = static_cast<int32_t>(a);
        break;
    }
    case Value::kPowerUp: {
        if (Scan(line, k, " %511s %lld %lld", word, &a, &b) != 3) {
            DebugPrint("Expected a string and 2 ints after keyword POWERUP_SETTING.  Got %s\n", line);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        if (a < 0 || b < 0) {
            DebugPrint("Expected 2 positive ints after keyword POWERUP_SETTING in line %s\n", line);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        const int32_t kind = IndexOf(kPowerUpNames, kPowerUpKindCount, word);
        if (kind < 0) {
            DebugPrint("Error in lfl file - expected powerup name, found \"%s\"\n", word);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        if (FitsAnInt(line, k, path, {a, b}))
            gLevel.powerUps[kind] = PowerUpSetting{static_cast<int32_t>(a), static_cast<int32_t>(b)};
        break;
    }
    case Value::kTechLevel:
        if (Scan(line, k, " %lld", &a) != 1) {
            TechMessage(k, line);
            return MissionFileResult::Fatal(kExitBadMissionFile);
        }
        StoreTechLevel(line, k, a, path);
        break;
    case Value::kAccepted:
        break;
    case Value::kImperium: {
        // The Imperium's table names the key and its setting; the value is read as the file's own.
        ImperiumLevelKey imperium{};
        if (!FindImperiumLevelKey(line, &imperium)) break;
        const Value value = imperium.m_int     ? Value::kInt
                            : imperium.m_float ? Value::kFloat
                                               : Value::kAccepted;
        void* target =
            imperium.m_int ? static_cast<void*>(imperium.m_int) : static_cast<void*>(imperium.m_float);
        return ReadSetting(line, Key{imperium.m_key, 0, value, target, 0, 0}, path);
    }
    }
    return MissionFileResult::Ok();
}

bool Matches(const char* line, const Key& k) {
    if (k.value == Value::kImperium) return FindImperiumLevelKey(line, nullptr);
    const size_t n = k.compare ? static_cast<size_t>(k.compare) : std::strlen(k.key);
    return std::strncmp(line, k.key, n) == 0;
}

// The open failure of both entry points: a debug text, then the end of the program.
[[noreturn]] void CannotOpen(const char* routine, const char* path) {
    FatalError(kExitBadMissionFile, "Could not open lfl file %s in %s\n", path, routine);
}

} // namespace

MissionFileResult ReadLflFile(FILE* file, const char* path) {
    char line[kDataLineBytes];
    // The title line is dropped unread.
    if (!ReadDataLine(line, sizeof line, file, nullptr)) return MissionFileResult::Ok();
    // A file without its end mark stops at its end; what was read stands.
    while (ReadDataLine(line, sizeof line, file, nullptr)) {
        if (!std::strncmp(line, kEndMark, std::strlen(kEndMark))) break;
        const Key* k = Keys();
        while (k->key && !Matches(line, *k)) ++k;
        if (!k->key) {
            BadLine(line, path);
            continue;
        }
        const MissionFileResult result = ReadSetting(line, *k, path);
        if (result.fatal) return result;
    }
    gUseRandomPowerUps = gMissionSwitches[kSwitchRandomPowerUps];
    return MissionFileResult::Ok();
}

void ParseLflFile(const char* path) {
    FILE* file = plat::Fs().Open(path ? path : "", "r");
    if (!file) CannotOpen("ParseLflFile", path ? path : "");
    const MissionFileResult result = ReadLflFile(file, path);
    std::fclose(file);
    if (result.fatal) FatalExit(result.exitCode);
}

std::string LevelFilePath(const char* levelName) {
    return BareNamePath("grids\\", levelName);
}

void LoadLevelFile(const char* levelName) {
    ResetLflSettings();
    const std::string path = LevelFilePath(levelName);
    if (path.empty()) CannotOpen("ParseLflFile", levelName ? levelName : "");
    ParseLflFile(path.c_str());
}

bool LevelFileExists(const char* levelName) {
    const std::string path = LevelFilePath(levelName);
    return !path.empty() && plat::Fs().Exists(path);
}

int32_t ReadLflItem(FILE* file, const char* key, char* dest, size_t destSize) {
    if (!file || !key || !dest || destSize == 0) return 0;
    const size_t keyLength = std::strlen(key);
    char line[kDataLineBytes];
    if (!ReadDataLine(line, sizeof line, file, nullptr)) return 0;
    while (ReadDataLine(line, sizeof line, file, nullptr)) {
        if (!std::strncmp(line, kEndMark, std::strlen(kEndMark))) return 0;
        if (std::strncmp(line, key, keyLength) != 0) continue;
        if (!std::strcmp(key, "MAP_TEXT")) {
            // The rest of the line after "MAP_TEXT: ", line end included.
            constexpr size_t kMapTextStart = 10;
            const size_t length = std::strlen(line);
            CopyTextInto(dest, destSize, length > kMapTextStart ? line + kMapTextStart : "");
            return 1;
        }
        // A key with a '%' of its own would be a conversion; such a key matches nothing.
        if (std::strchr(key, '%')) return 0;
        char format[kDataLineBytes + 16];
        std::snprintf(format, sizeof format, "%s: %%511s", key);
        char word[kWordBytes];
        if (std::sscanf(line, format, word) == 1) CopyTextInto(dest, destSize, word);
        return 1;
    }
    return 0;
}

int32_t GetLflItem(const char* path, const char* key, char* dest, size_t destSize) {
    FILE* file = plat::Fs().Open(path ? path : "", "r");
    if (!file) CannotOpen("GetLflItem", path ? path : "");
    const int32_t found = ReadLflItem(file, key, dest, destSize);
    std::fclose(file);
    return found;
}

int32_t DebrisEnvironment() {
    if (!kEarlierBuild) return gLevel.environment;
    return gLevel.debrisType == 1 ? kEnvironmentSnow : kEnvironmentGrass;
}
