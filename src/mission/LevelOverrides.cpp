/*
 * Holds the setup values that are laid over a level's own settings when a mission starts, and
 * rates them. The records and override arrays are shared global state in which kNotSet means that
 * the level's value stands. They are cleared, filled from the running settings or read from a
 * file, then written into the sides and mission switches by ApplyLflOverrides. That last step
 * needs the level file already read and the player table filled, since it takes its fallbacks from
 * gLevel and skips sides that are missing.
 */
#include "mission/LevelOverrides.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/LittleEndian.h"
#include "net/NetSession.h"
#include "sides/Player.h"
#include "world/MissionLink.h"

SetupRecord gLocalSetupRecords[kSetupRecordCount];
SetupRecord gReceivedSetupRecords[kSetupRecordCount];
int32_t gSwitchOverrides[kMissionSwitchCount];
int32_t gImperiumLevelOverrides[kImperiumLevelCount];
int32_t gNativeLevelOverrides[kNativeLevelCount];
// RateLevel adds 20 points for each step above 1, so this default adds nothing; -1 turns the level
// rating off.
int32_t gMissionRanking = 1;

namespace {

constexpr int32_t kConvoyEntry = 7;
constexpr int32_t kRecordBytes = kSetupRecordInts * 4;

// Gives null for an index without a record, an empty table entry or a side that is not a
// HumanPlayer, so callers need just one test.
HumanPlayer* HumanSide(int32_t index) {
    return index >= 0 && index < kSetupRecordCount ? dynamic_cast<HumanPlayer*>(gPlayerTable[index])
                                                   : nullptr;
}

// A network client that is not the host applies the records the host sent.
bool IsNetworkClient() {
    return gNetworkGame && !gIsHost;
}

int32_t Or(int32_t value, int32_t fallback) {
    return value == kNotSet ? fallback : value;
}

// The most free units of one kind a record can hold: the largest purchase cap.
constexpr int32_t kMostFreeUnits = 19;
// The nine power-up weights of a record add up within an int.
constexpr int32_t kMostPowerUpValue = INT32_MAX / kPowerUpKindCount;

// A record from a file is brought into range field by field; "not set" stays not set. A negative
// free-unit count would pass the call-in's "none left" test and never run out.
void HoldRecordInRange(int32_t* r) {
    for (int32_t i = 0; i < kHumanLevelCount; ++i)
        if (r[i] != kNotSet) r[i] = ClampToRange(r[i], HumanLevelRange(i));
    for (int32_t i = kSetupFreeSoldiers; i <= kSetupFreeBombers; ++i)
        if (r[i] != kNotSet) r[i] = std::clamp(r[i], 0, kMostFreeUnits);
    // The pairs count only when the record has power-ups of its own.
    if (r[kSetupPowerUps] == kNotSet) return;
    for (int32_t i = kSetupPowerUps; i < kSetupPowerUps + 2 * kPowerUpKindCount; ++i)
        r[i] = std::clamp(r[i], 0, kMostPowerUpValue);
}

} // namespace

// After this every override falls back to the level, until the arrays are filled again. Of the
// received records only the first kReceivedRecordInts values are reset.
void ClearLflOverrides() {
    for (int32_t r = 0; r < kSetupRecordCount; ++r) {
        std::fill(gLocalSetupRecords[r], gLocalSetupRecords[r] + kSetupRecordInts, kNotSet);
        std::fill(gReceivedSetupRecords[r], gReceivedSetupRecords[r] + kReceivedRecordInts, kNotSet);
    }
    DebugLog("\nCLEARING LFL OVERRIDES\n\n");
    std::fill(std::begin(gSwitchOverrides), std::end(gSwitchOverrides), kNotSet);
    std::fill(std::begin(gImperiumLevelOverrides), std::end(gImperiumLevelOverrides), kNotSet);
    std::fill(std::begin(gNativeLevelOverrides), std::end(gNativeLevelOverrides), kNotSet);
}

// Writes fixed starting values that do not depend on the level: 5000 energy, 5 lives and no free
// units. Everything from kSetupPowerUps on is left not set, so ApplyPlayerOverrides takes the
// level's own power-up weights and amounts. Returns 0 for an index without a record.
int32_t InitPlayerSetupRecord(int32_t index) {
    if (index < 0 || index >= kSetupRecordCount) return 0;
    int32_t* r = gLocalSetupRecords[index];
    std::fill(r, r + kHumanLevelCount, 0);
    r[16] = kLevelNotOwned;
    for (int32_t i = 20; i < kHumanLevelCount; ++i) r[i] = kLevelNotOwned;
    r[kSetupEnergy] = 5000;
    r[kSetupLives] = 5;
    for (int32_t i = kSetupFreeSoldiers; i <= kSetupFreeBombers; ++i) r[i] = 0;
    std::fill(r + kSetupPowerUps, r + kSetupRecordInts, kNotSet);
    return 1;
}

// A network game starts every record from the fixed values. Otherwise a record takes the side's
// present levels and the level's settings; where no human side sits at the index, its old level
// entries stay, and the power-up fields are not touched in either case.
void FillLocalSetupRecords() {
    for (int32_t index = 0; index < kSetupRecordCount; ++index) {
        if (gNetworkGame) {
            InitPlayerSetupRecord(index);
            continue;
        }
        int32_t* r = gLocalSetupRecords[index];
        if (HumanPlayer* side = HumanSide(index))
            std::copy(side->m_levels, side->m_levels + kHumanLevelCount, r);
        r[kSetupEnergy] = gLevel.initEnergy;
        r[kSetupLives] = gLevel.initLives;
        r[kSetupFreeSoldiers] = gLevel.freeSoldiers;
        r[kSetupFreeTanks] = gLevel.freeTanks;
        r[kSetupFreeAavs] = gLevel.freeAavs;
        r[kSetupFreeBombers] = gLevel.freeBombers;
    }
}

void AcquireLflOverrides() {
    FillLocalSetupRecords();
    DebugPrint("\nACQUIRING LFL OVERRIDES\n\n");
    std::copy(std::begin(gMissionSwitches), std::end(gMissionSwitches), gSwitchOverrides);
    // In a network game just the switches are captured; the Imperium and native overrides keep
    // what they held before.
    if (gNetworkGame) return;
    if (auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]))
        std::copy(imperium->m_levels, imperium->m_levels + kImperiumLevelCount, gImperiumLevelOverrides);
    if (auto* natives = dynamic_cast<NativePlayer*>(gPlayerTable[kSideNatives]))
        std::copy(natives->m_levels, natives->m_levels + kNativeLevelCount, gNativeLevelOverrides);
}

void ApplyPlayerOverrides() {
    for (int32_t index = 0; index < kSetupRecordCount; ++index) {
        HumanPlayer* side = HumanSide(index);
        if (!side) continue;
        const int32_t* local = gLocalSetupRecords[index];
        // A client takes levels, energy, lives and free units from the host's record, but the
        // power-up part below still reads the local one.
        const int32_t* r = IsNetworkClient() ? gReceivedSetupRecords[index] : local;
        // Every level goes through the side's own clamp.
        for (int32_t i = 0; i < kHumanLevelCount; ++i)
            if (r[i] != kNotSet) side->SetLevel(i, r[i]);
        // Set after the loop, so the level file's convoy level replaces whatever the record held
        // in this entry.
        side->SetLevel(kConvoyEntry, std::clamp(gLevel.playerConvoyLevel, 0, kHighestPlayerConvoyLevel));
        side->SetMoney(Or(r[kSetupEnergy], gLevel.initEnergy));
        // One less than the configured number is stored: a setting of 5 gives m_lives 4.
        side->m_lives = Or(r[kSetupLives], gLevel.initLives) - 1;
        side->m_freeSoldiers = Or(r[kSetupFreeSoldiers], gLevel.freeSoldiers);
        side->m_freeTanks = Or(r[kSetupFreeTanks], gLevel.freeTanks);
        side->m_freeAavs = Or(r[kSetupFreeAavs], gLevel.freeAavs);
        side->m_freeBombers = Or(r[kSetupFreeBombers], gLevel.freeBombers);
        // The power-ups always come from the local record.
        side->m_powerupWeightTotal = 0;
        // The first weight decides for the whole table: if it is not set, all weights and amounts
        // come from the level, never a mix of both sources.
        const bool levelPowerUps = local[kSetupPowerUps] == kNotSet;
        for (int32_t k = 0; k < kPowerUpKindCount; ++k) {
            const int32_t weight = levelPowerUps ? gLevel.powerUps[k].weight : local[kSetupPowerUps + 2 * k];
            const int32_t amount =
                levelPowerUps ? gLevel.powerUps[k].amount : local[kSetupPowerUps + 2 * k + 1];
            side->m_powerupWeights[k] = HumanPlayer::PowerUpWeight{weight, amount};
            // The total is rebuilt along with the weights so that the two always agree, even when
            // this runs again on the same side.
            side->m_powerupWeightTotal += weight;
        }
        const bool levelRadius = local[kSetupPowerUpRadius] == kNotSet;
        const bool levelInterval = local[kSetupPowerUpInterval] == kNotSet;
        for (int32_t i = 0; i < 2; ++i) {
            side->m_powerupRadius[i] = levelRadius ? gLevel.powerUpRadius[i] : local[kSetupPowerUpRadius + i];
            side->m_powerupInterval[i] =
                levelInterval ? gLevel.powerUpInterval[i] : local[kSetupPowerUpInterval + i];
        }
    }
}

void ApplyGlobalOverrides() {
    for (int32_t i = 0; i < kMissionSwitchCount; ++i)
        if (gSwitchOverrides[i] != kNotSet) gMissionSwitches[i] = gSwitchOverrides[i];
    // Copied after the loop, so that the flag follows an overridden switch and not the level's
    // earlier value.
    gUseRandomPowerUps = gMissionSwitches[kSwitchRandomPowerUps];
    if (auto* natives = dynamic_cast<NativePlayer*>(gPlayerTable[kSideNatives]))
        for (int32_t i = 0; i < kNativeLevelCount; ++i)
            if (gNativeLevelOverrides[i] != kNotSet) natives->SetLevel(i, gNativeLevelOverrides[i]);
    if (auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]))
        for (int32_t i = 0; i < kImperiumLevelCount; ++i)
            if (gImperiumLevelOverrides[i] != kNotSet) imperium->SetLevel(i, gImperiumLevelOverrides[i]);
}

void ApplyLflOverrides() {
    ApplyPlayerOverrides();
    ApplyGlobalOverrides();
}

// Raises the local player's record, not the side itself, so the levels take effect when
// ApplyPlayerOverrides next reads that record. Entries not listed, such as 3 and 7, keep their
// values.
void GrantHiddenSetup() {
    if (!gLocalPlayer || gLocalPlayer->m_side >= kSetupRecordCount) return;
    int32_t* r = gLocalSetupRecords[gLocalPlayer->m_side];
    for (int32_t i : {0, 1, 2, 5, 13}) r[i] = 4;
    for (int32_t i : {15, 20}) r[i] = 3;
    for (int32_t i : {9, 12, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 28}) r[i] = 2;
    r[27] = 1;
    r[29] = r[30] = 0;
}

int32_t WriteSetupRecords(FILE* file) {
    if (!file) return 0;
    // Each value is packed as four bytes through Put32, so the file layout does not depend on how
    // the machine orders an int. ReadSetupRecords expects the same layout.
    uint8_t bytes[kSetupRecordCount * kRecordBytes];
    for (int32_t r = 0; r < kSetupRecordCount; ++r)
        for (int32_t i = 0; i < kSetupRecordInts; ++i)
            Put32(&bytes[r * kRecordBytes + i * 4], static_cast<uint32_t>(gLocalSetupRecords[r][i]));
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes ? 1 : 0;
}

int32_t ReadSetupRecords(FILE* file) {
    if (!file) return 0;
    uint8_t bytes[kSetupRecordCount * kRecordBytes];
    // A short read returns before any record is changed, so the previous setup survives a
    // truncated file.
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return 0;
    for (int32_t r = 0; r < kSetupRecordCount; ++r)
        for (int32_t i = 0; i < kSetupRecordInts; ++i)
            gLocalSetupRecords[r][i] = static_cast<int32_t>(Le32(&bytes[r * kRecordBytes + i * 4]));
    for (SetupRecord& record : gLocalSetupRecords) HoldRecordInRange(record);
    return 1;
}

// Averages four scores. Each equipment entry counts as its level plus 1 over a divisor: entry 20
// at level 3 adds 4/52, entry 9 at level 2 adds 3/39, both 1/13. The other scores stop at 100: 5
// lives give 50, an initEnergy of 5000 gives 50, and 40 free units reach the cap. Returns 0 when
// the local player has no record.
float RatePlayerSetup() {
    if (!gLocalPlayer || gLocalPlayer->m_side >= kSetupRecordCount) return 0.0f;
    const int32_t* r = gLocalSetupRecords[gLocalPlayer->m_side];
    auto level = [&](int32_t i) { return static_cast<float>(r[i] + 1); };
    float equipment = level(20) / 52.0f;
    for (int32_t i : {26, 9, 16, 18, 19, 25, 12, 21, 17}) equipment += level(i) / 39.0f;
    for (int32_t i : {5, 1, 2, 0}) equipment += level(i) / 65.0f;
    equipment *= 100.0f;
    const float lives = std::min(10.0f * static_cast<float>(r[kSetupLives]), 100.0f);
    const float energy = std::min(static_cast<float>(gLevel.initEnergy) * 0.01f, 100.0f);
    const float units = std::min(2.5f * static_cast<float>(r[kSetupFreeSoldiers] + r[kSetupFreeTanks] +
                                                           r[kSetupFreeAavs] + r[kSetupFreeBombers]),
                                 100.0f);
    return 0.25f * equipment + 0.25f * lives + 0.25f * energy + 0.25f * units;
}

// Works on the override arrays, not the live sides, and does not test for kNotSet, so they must be
// filled first. A switch of 0 removes its side's whole share. With the Imperium switch at 1 and
// its ten levels at 0, the bracket is about 28.6 and adds about 1.4 points; a script switch of 1
// adds 5, and a ranking of 3 adds 40.
float RateLevel() {
    if (gMissionRanking == -1) return -1.0f;
    const int32_t* s = gSwitchOverrides;
    auto imp = [](int32_t i) { return static_cast<float>(gImperiumLevelOverrides[i] + 1); };
    auto nat = [](int32_t i) { return static_cast<float>(gNativeLevelOverrides[i] + 1); };
    const float imperium =
        static_cast<float>(s[kSwitchImperium]) *
        (10.0f / 7.0f * (imp(0) + imp(13) + imp(5) + imp(1) + imp(2)) +
         50.0f / 21.0f * (imp(12) + imp(9) + imp(14)) + 50.0f / 7.0f * (imp(10) + imp(11)));
    const float natives =
        static_cast<float>(s[kSwitchNatives]) *
        (5.0f / 3.0f * (nat(0) + nat(5) + nat(1)) + 25.0f / 18.0f * nat(2) +
         25.0f / 9.0f * (nat(12) + nat(10)) + 25.0f / 12.0f * nat(11) + 25.0f / 3.0f * nat(9));
    return 0.2f * (0.25f * imperium + 25.0f * static_cast<float>(s[kSwitchScript]) + 0.25f * natives +
                   0.23f * static_cast<float>(gLevel.mapMakersRule)) +
           20.0f * static_cast<float>(gMissionRanking - 1);
}
