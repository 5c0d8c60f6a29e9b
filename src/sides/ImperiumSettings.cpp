/*
 * Keeps the one global settings record and the table that ties each setting to its level-file key,
 * script index, default, preset and limit. The level file finds a setting by key and gets a
 * pointer into the record, while scripts go by index and have their values limited on the way in.
 * Defaults and presets are written by walking the same table, so a new setting mostly needs a new
 * row. Defaults have to go in before the level file's values, as they overwrite whatever is there.
 */
#include "sides/ImperiumSettings.h"

#include <cstdint>
#include <cstring>

ImperiumSettings gImperiumSettings;

namespace {

// The range a script's value is pulled into. Only SetImperiumScriptSetting applies it; defaults,
// presets and level-file values do not pass through it here.
enum class Limit { kNone, kAtLeastZero, kPercent, kWeight, kSwitch, kStrikeType };

constexpr int32_t kNoScriptName = -1;
constexpr int32_t kNoPreset = INT32_MIN;

// One setting: its level-file key, its script index, where it lives, its default and its preset.
struct Setting {
    const char* m_key;
    int32_t m_scriptIndex;
    // A row fills either this or m_float and leaves the other null. The code tests m_int first and
    // takes a null there to mean a float setting.
    int32_t ImperiumSettings::*m_int;
    float ImperiumSettings::*m_float;
    // Whole-number settings hold their default and preset as floats too. A float is exact for
    // whole numbers up to 16777216, well above the largest here, 13440, so the cast back loses
    // nothing.
    float m_default;
    float m_preset; // kNoPreset: kept
    Limit m_limit;
};

using S = ImperiumSettings;
// INT32_MIN is a power of two and converts to float exactly, so comparing a preset with this by ==
// is reliable.
constexpr float kKept = static_cast<float>(kNoPreset);

// Each key ends in its only colon, so none is the beginning of another and the row order does not
// matter. Script indices must stay unique, since the first match wins, and must keep clear of 19
// to 22 and 38, which name other settings. For example, index 25 starts at 0, becomes 2 under the
// preset, and stores 0 when a script sends -3.
const Setting kSettings[] = {
    {"INIT_IMPERIUM_MONEY:", kNoScriptName, &S::m_initMoney, nullptr, 9000, 9000, Limit::kNone},
    {"MAKE_INITIAL_SQUAD:", kNoScriptName, &S::m_makeInitialSquad, nullptr, 1, 1, Limit::kNone},
    {"IMPERIUM_REINIT_SQUAD_COUNT:", kNoScriptName, &S::m_reinitSquadCount, nullptr, 6, kKept, Limit::kNone},
    {"IMPERIUM_EXPAND_RATE:", 23, &S::m_expandRate, nullptr, 1920, 1920, Limit::kAtLeastZero},
    {"IMPERIUM_ATTACK_RATE:", 24, &S::m_attackRate, nullptr, 640, 640, Limit::kAtLeastZero},
    {"IMPERIUM_ATTACK_WAVES:", 25, &S::m_attackWaves, nullptr, 0, 2, Limit::kAtLeastZero},
    {"IMPERIUM_TOWERLESS_ATTACK_WAVES:", 26, &S::m_towerlessAttackWaves, nullptr, 1, 3, Limit::kAtLeastZero},
    {"2ND_IMPERIAL_ATTACK:", 0, &S::m_secondAttackChance, nullptr, 10, 70, Limit::kPercent},
    {"IMPERIUM_PSYCHO_INDEX:", 13, &S::m_psychoIndex, nullptr, 1, 1, Limit::kAtLeastZero},
    {"IMPERIUM_PSYCHO_WAVES:", 14, &S::m_psychoWaves, nullptr, 2, 5, Limit::kAtLeastZero},
    {"ATTACK_PLAYER_RATE:", 1, &S::m_attackPlayerRate, nullptr, 10, 50, Limit::kPercent},
    {"ATTACK_CONVOY_RATE:", 2, &S::m_attackConvoyRate, nullptr, 0, kKept, Limit::kPercent},
    {"ATTACK_PLAYER_TANK_FORCE:", 3, nullptr, &S::m_attackTankForce, 2.5f, 2.5f, Limit::kAtLeastZero},
    {"ATTACK_PLAYER_AAV_FORCE:", 4, nullptr, &S::m_attackAavForce, 0.5f, 0.5f, Limit::kAtLeastZero},
    {"ATTACK_PLAYER_SOLDIER_FORCE:", 5, nullptr, &S::m_attackSoldierForce, 6.0f, 6.0f, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET:", 27, &S::m_defensiveDelayTurret, nullptr, 640, 320,
     Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER:", 28, &S::m_defensiveDelaySoldier, nullptr, 480, 160,
     Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK:", 29, &S::m_defensiveDelayTank, nullptr, 640, 320,
     Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV:", 30, &S::m_defensiveDelayAav, nullptr, 1440, 480,
     Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_SOLDIERS:", 32, &S::m_defensiveSoldiers, nullptr, 2, 2, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_AAVS:", 33, &S::m_defensiveAavs, nullptr, 0, 1, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_TANKS:", 34, &S::m_defensiveTanks, nullptr, 1, 1, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_AAV_CAP:", 35, &S::m_defensiveAavCap, nullptr, 2, 2, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_TANK_CAP:", 36, &S::m_defensiveTankCap, nullptr, 2, 3, Limit::kAtLeastZero},
    {"IMPERIUM_DEFENSIVE_SOLDIER_CAP:", 37, &S::m_defensiveSoldierCap, nullptr, 6, 6, Limit::kAtLeastZero},
    {"IMPERIUM_REPLACE_TOWER_DELAY:", 31, &S::m_replaceTowerDelay, nullptr, 960, kKept, Limit::kAtLeastZero},
    {"IMPERIUM_KSAT_ATTACK_RATE:", 15, &S::m_ksatAttackRate, nullptr, 13440, 3840, Limit::kAtLeastZero},
    {"IMPERIUM_KSAT_SWEEP_PLATFORM:", 16, &S::m_ksatSweepPlatform, nullptr, 0, 1, Limit::kSwitch},
    {"IMPERIUM_KSAT_REPEAT:", 17, &S::m_ksatRepeat, nullptr, 1, 1, Limit::kSwitch},
    {"IMPERIUM_KSAT_ATTACK_TYPE:", 18, &S::m_ksatAttackType, nullptr, 0, kKept, Limit::kStrikeType},
    {"IMPERIUM_EFFECTIVENESS_WEIGHT:", 6, &S::m_effectivenessWeight, nullptr, 4, 4, Limit::kWeight},
    {"IMPERIUM_UPGRADE_USED_WEIGHT:", 7, &S::m_upgradeUsedWeight, nullptr, 3, 3, Limit::kWeight},
    {"IMPERIUM_PLATFORM_HEALTH_WEIGHT:", 8, &S::m_platformHealthWeight, nullptr, 4, 4, Limit::kWeight},
    {"IMPERIUM_PLATFORM_PROXIMITY_WEIGHT:", 9, &S::m_platformProximityWeight, nullptr, 2, 2, Limit::kWeight},
    {"IMPERIUM_PLATFORM_LODE_WEIGHT:", 10, &S::m_platformLodeWeight, nullptr, 1, 1, Limit::kWeight},
    {"IMPERIUM_OWNER_PROXIMITY_WEIGHT:", 11, &S::m_ownerProximityWeight, nullptr, 1, 1, Limit::kWeight},
    {"IMPERIUM_ATTACK_HISTORY_WEIGHT:", 12, &S::m_attackHistoryWeight, nullptr, 1, kKept, Limit::kWeight},
};

// Keys the level file accepts besides the settings above: the mine chance, a level setting whose
// default comes with the others, and five keys that change nothing. One is compared over 36
// characters, so it matches only a line that holds the key alone, without its line end.
struct LevelOnlyKey {
    const char* m_key;
    size_t m_compare; // 0: the key's length
    int32_t ImperiumSettings::*m_int;
};
const LevelOnlyKey kLevelOnlyKeys[] = {
    {"IMPERIUM_MINE_PERCENT_CHANCE:", 0, &S::m_minePercentChance},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY:", 36, nullptr},
    {"IMPERIUM_ATTACK_ACCURACY:", 0, nullptr},
    {"IMPERIUM_BOOSTER_TYPE:", 0, nullptr},
    {"IMPERIUM_DEFENSIVENESS:", 0, nullptr},
    {"IMPERIUM_PERSONALITY_TYPE:", 0, nullptr},
};

// The other level settings that share the script table.
const char* const kOtherScriptNames[] = {"SOLDIER_RATE", "TANK_RATE", "AAV_RATE", "BOMBER_RATE"};
constexpr int32_t kFirstOtherScriptIndex = 19;
constexpr int32_t kBomberBuildingDistIndex = 38;

// A plain key matches as a prefix, leaving the value to follow it. With a compare length beyond
// the key, the terminator is compared as well: the 32-character key compared over 36 fails as soon
// as the line goes on after the colon.
bool StartsWithKey(const char* line, const char* key, size_t compare = 0) {
    return std::strncmp(line, key, compare ? compare : std::strlen(key)) == 0;
}

// Several rows carry -1 for having no script name, so -1 must be turned away or it would find the
// first of them. An index outside the table simply matches no row, which is why callers need no
// range check.
const Setting* ByScriptIndex(int32_t index) {
    for (const Setting& s : kSettings)
        if (s.m_scriptIndex == index && index != kNoScriptName) return &s;
    return nullptr;
}

// Out-of-range values are moved to the nearest end and not refused: a percentage of 130 becomes
// 100, a weight of -25 becomes -10.
int32_t Limited(Limit limit, int32_t value) {
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    switch (limit) {
    case Limit::kPercent:
        return clamp(value, 0, 100);
    case Limit::kWeight:
        return clamp(value, -10, 10);
    case Limit::kSwitch:
        return clamp(value, 0, 1);
    case Limit::kStrikeType:
        return clamp(value, 0, 2);
    case Limit::kAtLeastZero:
        return value < 0 ? 0 : value;
    case Limit::kNone:
        return value;
    }
    return value;
}

} // namespace

void SetImperiumDefaults() {
    for (const Setting& s : kSettings) {
        if (s.m_int)
            gImperiumSettings.*s.m_int = static_cast<int32_t>(s.m_default);
        else
            gImperiumSettings.*s.m_float = s.m_default;
    }
}

// Overwrites what the level file set, except in rows marked kKept, such as the convoy rate. The
// preset for the starting money comes too late to change the side's credits, which StartStrategist
// hands out before it starts the strategist.
void ApplyImperiumPreset() {
    for (const Setting& s : kSettings) {
        if (s.m_preset == kKept) continue;
        if (s.m_int)
            gImperiumSettings.*s.m_int = static_cast<int32_t>(s.m_preset);
        else
            gImperiumSettings.*s.m_float = s.m_preset;
    }
}

bool FindImperiumLevelKey(const char* line, ImperiumLevelKey* found) {
    if (!line) return false;
    for (const Setting& s : kSettings) {
        if (!StartsWithKey(line, s.m_key)) continue;
        // The null test comes before the member pointer is applied, because using a null one on
        // the record is undefined. The caller gets addresses inside the live record, so what it
        // writes there takes effect at once.
        if (found)
            *found = {s.m_key, s.m_int ? &(gImperiumSettings.*s.m_int) : nullptr,
                      s.m_float ? &(gImperiumSettings.*s.m_float) : nullptr};
        return true;
    }
    for (const LevelOnlyKey& k : kLevelOnlyKeys) {
        if (!StartsWithKey(line, k.m_key, k.m_compare)) continue;
        if (found) *found = {k.m_key, k.m_int ? &(gImperiumSettings.*k.m_int) : nullptr, nullptr};
        return true;
    }
    return false;
}

// Names built from keys stay in static buffers, so the returned pointer remains valid. The longest
// key has 40 characters, which leaves 39 and a terminator for the 48 bytes; a much longer key
// would need a larger buffer.
const char* ScriptSettingName(int32_t index) {
    static char names[kScriptSettingCount][48];
    if (index < 0 || index >= kScriptSettingCount) return nullptr;
    if (index >= kFirstOtherScriptIndex && index < kFirstOtherScriptIndex + 4)
        return kOtherScriptNames[index - kFirstOtherScriptIndex];
    if (index == kBomberBuildingDistIndex) return "BOMBER_BUILDING_DIST";
    // This script name is shorter than its level-file key, so it cannot be built by dropping the
    // colon.
    if (index == 0) return "2ND_IMP_ATTACK";
    const Setting* s = ByScriptIndex(index);
    if (!s) return nullptr;
    // The script name is the key without its colon.
    char* name = names[index];
    // Static storage starts zeroed, so an empty first byte means the name has not been built yet.
    if (!name[0]) {
        const size_t n = std::strlen(s->m_key) - 1;
        std::memcpy(name, s->m_key, n);
        name[n] = '\0';
    }
    return name;
}

int32_t IsImperiumScriptSetting(int32_t index) {
    return ByScriptIndex(index) ? 1 : 0;
}

int32_t GetImperiumScriptSetting(int32_t index) {
    const Setting* s = ByScriptIndex(index);
    if (!s) return 0;
    if (s->m_int) return gImperiumSettings.*s->m_int;
    // Cut toward zero; a share the level file made huge (or not a number) is held at the int range.
    const float f = gImperiumSettings.*s->m_float;
    // Written as a negated test so that not-a-number lands here too: it is not below zero and
    // gives 0, while a value at or under the int range gives INT32_MIN.
    if (!(f > -2147483648.0f)) return f < 0 ? INT32_MIN : 0;
    // INT32_MAX has no exact float, so the test is against the next power of two; casting a value
    // that large would be undefined.
    if (f >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(f);
}

// Scripts pass whole numbers only, so a force share of 2.5 that is read as 2 and written back
// becomes 2.0. An index that is not an Imperium setting is ignored.
void SetImperiumScriptSetting(int32_t index, int32_t value) {
    const Setting* s = ByScriptIndex(index);
    if (!s) return;
    const int32_t v = Limited(s->m_limit, value);
    if (s->m_int)
        gImperiumSettings.*s->m_int = v;
    else
        gImperiumSettings.*s->m_float = static_cast<float>(v);
}
