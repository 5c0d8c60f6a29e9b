/*
 * Turns a script's value reference, a kind with a parameter, into a number or into an address to
 * write through. Settings, money, lode and variables have addresses; game time, random numbers,
 * health, power shares and sound lengths can only be read. A change takes three steps in order:
 * get the address, write through it, then call ClampScriptValue, which also carries a float
 * setting's whole-number copy back to the real setting. Settings are known by their index in
 * kSettings, and the float and integer address lookups must keep to the same numbering.
 */
#include "mission/ScriptValues.h"

#include <cstring>

#include "audio/SoundManager.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptServices.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumSettings.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

struct LflSetting {
    const char* name;
    int32_t low, high; // the clamp after a change; high below low: no upper bound
};

// Works as "no upper bound" because it lies below a low of 0. In a row with a low of -10 it would
// be a real limit of -1.
constexpr int32_t kNoBound = -1;

// A row's position is the setting's index, used by the address lookups and by saved games, so rows
// cannot be moved alone. The limits of rows 3 to 5 are not consulted, since ClampLflSetting treats
// the float settings itself.
const LflSetting kSettings[kLflSettingCount] = {
    {"2ND_IMP_ATTACK", 0, 100},
    {"ATTACK_PLAYER_RATE", 0, 100},
    {"ATTACK_CONVOY_RATE", 0, 100},
    {"ATTACK_PLAYER_TANK_FORCE", 0, kNoBound},
    {"ATTACK_PLAYER_AAV_FORCE", 0, kNoBound},
    {"ATTACK_PLAYER_SOLDIER_FORCE", 0, kNoBound},
    {"IMPERIUM_EFFECTIVENESS_WEIGHT", -10, 10},
    {"IMPERIUM_UPGRADE_USED_WEIGHT", -10, 10},
    {"IMPERIUM_PLATFORM_HEALTH_WEIGHT", -10, 10},
    {"IMPERIUM_PLATFORM_PROXIMITY_WEIGHT", -10, 10},
    {"IMPERIUM_PLATFORM_LODE_WEIGHT", -10, 10},
    {"IMPERIUM_OWNER_PROXIMITY_WEIGHT", -10, 10},
    {"IMPERIUM_ATTACK_HISTORY_WEIGHT", -10, 10},
    {"IMPERIUM_PSYCHO_INDEX", 0, kNoBound},
    {"IMPERIUM_PSYCHO_WAVES", 0, kNoBound},
    {"IMPERIUM_KSAT_ATTACK_RATE", 0, kNoBound},
    {"IMPERIUM_KSAT_SWEEP_PLATFORM", 0, 1},
    {"IMPERIUM_KSAT_REPEAT", 0, 1},
    {"IMPERIUM_KSAT_ATTACK_TYPE", 0, 2},
    {"SOLDIER_RATE", 0, kNoBound},
    {"TANK_RATE", 0, kNoBound},
    {"AAV_RATE", 0, kNoBound},
    {"BOMBER_RATE", 0, kNoBound},
    {"IMPERIUM_EXPAND_RATE", 0, kNoBound},
    {"IMPERIUM_ATTACK_RATE", 0, kNoBound},
    {"IMPERIUM_ATTACK_WAVES", 0, kNoBound},
    {"IMPERIUM_TOWERLESS_ATTACK_WAVES", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV", 0, kNoBound},
    {"IMPERIUM_REPLACE_TOWER_DELAY", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_SOLDIERS", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_AAVS", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_TANKS", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_AAV_CAP", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_TANK_CAP", 0, kNoBound},
    {"IMPERIUM_DEFENSIVE_SOLDIER_CAP", 0, kNoBound},
    {"BOMBER_BUILDING_DIST", 0, kNoBound},
};

// A float setting is changed through a whole-number copy of its own.
int32_t gFloatScratch[kLflSettingCount];

// A float held in the int range before the conversion.
int32_t TruncateToInt(float value) {
    // Written as a negated test so that NaN, which fails every ordered comparison, lands here too
    // and becomes 0. Converting an out-of-range float to int is undefined, hence the limits on
    // both sides; within them the fraction is dropped, so -3.9 gives -3.
    if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

Player* ValueSide(const ScriptValue& value) {
    return ResolveScriptSide(value.side, kScriptSideAny);
}

int32_t* MoneyOf(Player* side) {
    // Natives have no money here, nor does a side that is not a CitadelPlayer; both give null.
    if (!side || side->m_side == kSideNatives) return nullptr;
    auto* citadelSide = dynamic_cast<CitadelPlayer*>(side);
    return citadelSide ? &citadelSide->m_credits : nullptr;
}

int32_t* LodeOf(int32_t citadel) {
    ScriptServices& services = GetScriptServices();
    if (citadel < 0 || citadel >= services.CitadelCount()) return nullptr;
    return services.CitadelLode(citadel);
}

// A missing variable gives -1, which LodeOf refuses as a citadel number. Reading a variable as a
// value in GetScriptValue gives 0 instead.
int32_t VariableValue(int32_t index) {
    const ScriptIntVariable* variable = IntVariableAt(index);
    return variable ? variable->value : -1;
}

int32_t PowerShareValue(const ScriptValue& value, int32_t share) {
    HumanPlayer* side = HumanSideOf(ValueSide(value));
    if (!side || !side->m_wraith) return 0;
    // Scripts see shares as whole percentages: 0.25 reads as 25.
    return TruncateToInt(GetScriptServices().PowerShare(*side, share) * 100.0f);
}

} // namespace

// Indices 3 to 5 must stay exactly those that are null in LflIntSetting; code that tries one
// lookup and then the other relies on it.
float* LflFloatSetting(int32_t index) {
    ImperiumSettings& s = gImperiumSettings;
    switch (index) {
    case 3:
        return &s.m_attackTankForce;
    case 4:
        return &s.m_attackAavForce;
    case 5:
        return &s.m_attackSoldierForce;
    default:
        return nullptr;
    }
}

int32_t* LflIntSetting(int32_t index) {
    ImperiumSettings& s = gImperiumSettings;
    // Follows the order of kSettings. Entries 19 to 22 are mission switches and 38 belongs to the
    // level; the other addresses lie in gImperiumSettings.
    int32_t* const settings[kLflSettingCount] = {
        &s.m_secondAttackChance,
        &s.m_attackPlayerRate,
        &s.m_attackConvoyRate,
        nullptr,
        nullptr,
        nullptr,
        &s.m_effectivenessWeight,
        &s.m_upgradeUsedWeight,
        &s.m_platformHealthWeight,
        &s.m_platformProximityWeight,
        &s.m_platformLodeWeight,
        &s.m_ownerProximityWeight,
        &s.m_attackHistoryWeight,
        &s.m_psychoIndex,
        &s.m_psychoWaves,
        &s.m_ksatAttackRate,
        &s.m_ksatSweepPlatform,
        &s.m_ksatRepeat,
        &s.m_ksatAttackType,
        &gMissionSwitches[kSwitchSoldierRate],
        &gMissionSwitches[kSwitchTankRate],
        &gMissionSwitches[kSwitchAavRate],
        &gMissionSwitches[kSwitchBomberRate],
        &s.m_expandRate,
        &s.m_attackRate,
        &s.m_attackWaves,
        &s.m_towerlessAttackWaves,
        &s.m_defensiveDelayTurret,
        &s.m_defensiveDelaySoldier,
        &s.m_defensiveDelayTank,
        &s.m_defensiveDelayAav,
        &s.m_replaceTowerDelay,
        &s.m_defensiveSoldiers,
        &s.m_defensiveAavs,
        &s.m_defensiveTanks,
        &s.m_defensiveAavCap,
        &s.m_defensiveTankCap,
        &s.m_defensiveSoldierCap,
        &gLevel.bomberBuildingDistance,
    };
    return index >= 0 && index < kLflSettingCount ? settings[index] : nullptr;
}

const char* LflSettingName(int32_t index) {
    return index >= 0 && index < kLflSettingCount ? kSettings[index].name : nullptr;
}

// The match is exact, including case. The -1 for a null or unknown name is an index that the
// setting lookups answer with null.
int32_t FindLflSettingIndex(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kLflSettingCount; ++i)
        if (std::strcmp(kSettings[i].name, name) == 0) return i;
    return -1;
}

// For a float setting this returns a whole-number copy, refreshed at each call: 2.7 reads as 2. A
// write to it changes nothing until ClampLflSetting runs, and asking for the address again before
// that discards the write.
int32_t* GetLflSettingAddress(int32_t index) {
    if (float* setting = LflFloatSetting(index)) {
        gFloatScratch[index] = TruncateToInt(*setting);
        return &gFloatScratch[index];
    }
    return LflIntSetting(index);
}

namespace {

void ClampIntSetting(int32_t index) {
    int32_t* value = LflIntSetting(index);
    if (!value) return;
    const LflSetting& setting = kSettings[index];
    if (*value < setting.low) *value = setting.low;
    // Skipped when high is below low. IMPERIUM_KSAT_ATTACK_TYPE, limited to 0 to 2, turns 5 into
    // 2.
    if (setting.high >= setting.low && *value > setting.high) *value = setting.high;
}

} // namespace

// For a float setting GetLflSettingAddress must have been called first, or an old copy is written
// over the setting. Adding 1 to 2.7 runs as 2, then 3, then 3.0, so the fraction is lost; a
// negative result becomes 0.
void ClampLflSetting(int32_t index) {
    if (float* setting = LflFloatSetting(index)) {
        const int32_t whole = gFloatScratch[index];
        *setting = whole > 0 ? static_cast<float>(whole) : 0.0f;
        return;
    }
    ClampIntSetting(index);
}

ScriptValue::ScriptValue(int32_t valueKind, int32_t valueParameter)
    : kind(valueKind), parameter(valueParameter) {
    // Kinds that refer to a side get it prepared from the parameter, taken either as a slot or as
    // a variable's index, with -1 for the unused one. For the other kinds side keeps its default.
    switch (kind) {
    case kValueMoneyBySlot:
    case kValueHealthBySlot:
    case kValueSpeedBySlot:
    case kValueWeaponBySlot:
    case kValueShieldBySlot:
        side = MakeScriptSide(parameter, -1, kScriptSideAny);
        break;
    case kValueMoneyByVariable:
    case kValueHealthByVariable:
    case kValueSpeedByVariable:
    case kValueWeaponByVariable:
    case kValueShieldByVariable:
        side = MakeScriptSide(-1, parameter, kScriptSideAny);
        break;
    default:
        break;
    }
}

// Null is accepted and passed on, so this can wrap ResolveScriptSide directly.
HumanPlayer* HumanSideOf(Player* side) {
    return side && side->m_side < kSideImperium ? dynamic_cast<HumanPlayer*>(side) : nullptr;
}

HumanPlayer* LivingHumanSide(Player* side) {
    HumanPlayer* human = HumanSideOf(side);
    return human && human->m_wraith && human->m_wraith->m_hitPoints > 0 ? human : nullptr;
}

// Whatever cannot be reached, such as a missing side, citadel, variable or setting, reads as 0. A
// constant also ends in the default case, so callers that may hold one use
// GetScriptValueOrConstant.
int32_t GetScriptValue(const ScriptValue& value) {
    switch (value.kind) {
    case kValueLevelSetting: {
        const int32_t* setting = GetLflSettingAddress(value.parameter);
        return setting ? *setting : 0;
    }
    case kValueMoneyBySlot:
    case kValueMoneyByVariable: {
        const int32_t* money = MoneyOf(ValueSide(value));
        return money ? *money : 0;
    }
    case kValueLodeByNumber:
    case kValueLodeByVariable: {
        const int32_t citadel =
            value.kind == kValueLodeByNumber ? value.parameter : VariableValue(value.parameter);
        const int32_t* lode = LodeOf(citadel);
        return lode ? *lode : 0;
    }
    case kValueVariable: {
        const ScriptIntVariable* variable = IntVariableAt(value.parameter);
        return variable ? variable->value : 0;
    }
    case kValueGameTime:
        // Counts 32 milliseconds a tick and drops the fraction of a second: tick 100 gives 3200 /
        // 1000 = 3. The 64-bit product matters from tick 67108864 on, where 32 times the tick no
        // longer fits 32 bits.
        return static_cast<int32_t>(static_cast<int64_t>(gCurrentTick) * 32 / 1000);
    case kValueHealthBySlot:
    case kValueHealthByVariable: {
        HumanPlayer* side = HumanSideOf(ValueSide(value));
        return side && side->m_wraith ? side->m_wraith->m_hitPoints : 0;
    }
    case kValueRandom:
        return RandomScaled(value.parameter);
    case kValueSpeedBySlot:
    case kValueSpeedByVariable:
        return PowerShareValue(value, 0);
    case kValueWeaponBySlot:
    case kValueWeaponByVariable:
        return PowerShareValue(value, 1);
    case kValueShieldBySlot:
    case kValueShieldByVariable:
        return PowerShareValue(value, 2);
    case kValueSoundLength:
        if (value.parameter < 0 || value.parameter >= kSoundRows) return 0;
        // The added 1 makes the result greater than the true length: 2.4 and 2.0 both give 3.
        return TruncateToInt(GetSoundLength(value.parameter)) + 1;
    default:
        return 0;
    }
}

int32_t GetScriptValueOrConstant(const ScriptValue& value) {
    return value.kind == kValueConstant ? value.parameter : GetScriptValue(value);
}

// Null means the value cannot be written, either because its kind is read-only or because its
// target is missing, so callers must test it.
int32_t* GetScriptValueAddress(const ScriptValue& value) {
    switch (value.kind) {
    case kValueLevelSetting:
        return GetLflSettingAddress(value.parameter);
    case kValueMoneyBySlot:
    case kValueMoneyByVariable:
        return MoneyOf(ValueSide(value));
    case kValueLodeByNumber:
        return LodeOf(value.parameter);
    case kValueLodeByVariable:
        return LodeOf(VariableValue(value.parameter));
    case kValueVariable: {
        ScriptIntVariable* variable = IntVariableAt(value.parameter);
        return variable ? &variable->value : nullptr;
    }
    default:
        return nullptr;
    }
}

// To be called after a write through GetScriptValueAddress. Money and lode stop at 0, so 50 less
// 80 ends as 0, not -30; variables have no limits and may stay negative.
void ClampScriptValue(const ScriptValue& value) {
    if (value.kind == kValueLevelSetting) {
        ClampLflSetting(value.parameter);
        return;
    }
    if (value.kind == kValueMoneyBySlot || value.kind == kValueMoneyByVariable ||
        value.kind == kValueLodeByNumber || value.kind == kValueLodeByVariable) {
        int32_t* target = GetScriptValueAddress(value);
        if (target && *target < 0) *target = 0;
    }
}
