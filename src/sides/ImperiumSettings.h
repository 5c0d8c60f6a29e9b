#pragma once
#include <cstdint>

// The Imperium's tuning for the level being played: rates and delays in ticks, percentage chances,
// unit counts and caps, target-choice weights and the three raid force shares. One record for the
// whole program; the level file sets it, scripts may change it, the strategist reads it.
// Whether the Imperium plays at all is a mission switch of the level (USE_CLAN_AI), not kept here.
struct ImperiumSettings {
    int32_t m_initMoney;
    int32_t m_makeInitialSquad;
    int32_t m_reinitSquadCount;
    int32_t m_expandRate;
    int32_t m_attackRate;
    int32_t m_attackWaves;
    int32_t m_towerlessAttackWaves;
    int32_t m_secondAttackChance;
    int32_t m_psychoIndex;
    int32_t m_psychoWaves;
    int32_t m_attackPlayerRate;
    int32_t m_attackConvoyRate;
    float m_attackTankForce;
    float m_attackAavForce;
    float m_attackSoldierForce;
    int32_t m_defensiveDelayTurret;
    int32_t m_defensiveDelaySoldier;
    int32_t m_defensiveDelayTank;
    int32_t m_defensiveDelayAav;
    int32_t m_defensiveSoldiers;
    int32_t m_defensiveAavs;
    int32_t m_defensiveTanks;
    int32_t m_defensiveAavCap;
    int32_t m_defensiveTankCap;
    int32_t m_defensiveSoldierCap;
    int32_t m_replaceTowerDelay;
    int32_t m_ksatAttackRate;
    int32_t m_ksatSweepPlatform;
    int32_t m_ksatRepeat;
    int32_t m_ksatAttackType;
    int32_t m_effectivenessWeight;
    int32_t m_upgradeUsedWeight;
    int32_t m_platformHealthWeight;
    int32_t m_platformProximityWeight;
    int32_t m_platformLodeWeight;
    int32_t m_ownerProximityWeight;
    int32_t m_attackHistoryWeight;
    int32_t m_minePercentChance; // a level setting: its default comes with the others of the level
};

extern ImperiumSettings gImperiumSettings;

// An expansion rate that means the strategist never expands.
constexpr int32_t kNeverExpand = 999999999;
// Indices of the script table that name level settings of no Imperium concern.
constexpr int32_t kScriptSettingCount = 39;

// Every setting but the mine chance back to its default; runs before each level file is read.
void SetImperiumDefaults();
// The fixed values a level without the natives plays with; the strategist applies them when it
// starts. Settings without a preset keep their value.
void ApplyImperiumPreset();

// One of the Imperium's level-file keys and the setting its value goes into: a whole number or a
// force share, neither for a key the level file accepts and that changes nothing.
struct ImperiumLevelKey {
    const char* m_key; // the key with its colon
    int32_t* m_int;
    float* m_float;
};
// Whether a level-file line starts with one of the Imperium's keys; the key is given in *found (when
// not null). The level file reads and checks the value as it does its own keys' values.
bool FindImperiumLevelKey(const char* line, ImperiumLevelKey* found);

// The script table of level settings (names 0 to 38). The Imperium's names read and set through
// here; indices of other level settings and outside the table answer 0 and change nothing.
const char* ScriptSettingName(int32_t index);
int32_t IsImperiumScriptSetting(int32_t index);
// A script reads a force share cut toward zero.
int32_t GetImperiumScriptSetting(int32_t index);
// The value is limited: percentages 0 to 100, weights -10 to 10, the two switches 0 or 1, the
// strike type 0 to 2, every other value (the forces too) 0 or more.
void SetImperiumScriptSetting(int32_t index, int32_t value);
