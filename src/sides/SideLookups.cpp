/*
 * Answers the sides' questions about stats, weapon words, levels and prices. Each side class picks
 * its own map, and the shared helpers combine the row found there with the side's level block into
 * a record or a number. Reading a record clamps the level to the table, while LevelAt returns it
 * as stored, so a caller that has to know whether the side owns a thing asks for the level first.
 * Below these come the citadel sides' upgrade prices and production credit and the human sides'
 * counters.
 */
#include "sides/SideLookups.h"

#include "objects/Upgrade.h"
#include "sides/Player.h"
#include "world/ObjectKinds.h"

namespace {

// An entry outside the block counts as level 0; entry 14 with the natives' 13 levels is one. The
// clamp is needed even for stored levels, since -1 is a valid one and some tables do not take part
// in the level ranges.
int32_t LevelIndex(int32_t entry, const int32_t* levels, int32_t levelCount, int32_t tableLevels) {
    const int32_t level = entry >= 0 && entry < levelCount ? levels[entry] : 0;
    return ClampLevel(level, tableLevels);
}

} // namespace

// Never null: a kind without a row gets the shared fallback record, so callers may read from the
// result at once.
UnitStatRecord* RecordAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount) {
    if (!row.m_records || row.m_levels <= 0) return &gFallbackStatRecord;
    return &row.m_records[LevelIndex(row.m_entry, levels, levelCount, row.m_levels)];
}

// Here a shot without a row gives null, which WordAt turns into 0.
WeaponStatRecord* RecordAt(const WeaponLookup& row, const int32_t* levels, int32_t levelCount) {
    if (!row.m_records || row.m_levels <= 0) return nullptr;
    return &row.m_records[LevelIndex(row.m_entry, levels, levelCount, row.m_levels)];
}

int32_t StatAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount, int32_t stat,
               int32_t boosted) {
    if (stat < 0 || stat >= kUnitStatCount) return 0;
    const UnitStatRecord* record = RecordAt(row, levels, levelCount);
    // A base-only row wins over a boosted request.
    return boosted && !row.m_baseOnly ? record->m_boosted[stat] : record->m_base[stat];
}

int32_t WordAt(const WeaponLookup& row, const int32_t* levels, int32_t levelCount, int32_t word) {
    const WeaponStatRecord* record = RecordAt(row, levels, levelCount);
    if (!record || word < 0 || word >= 2 * kWeaponStatCount) return 0;
    // One number covers both halves: words below kWeaponStatCount are base, and kWeaponStatCount +
    // 2 is word 2 of the boosted half.
    return word < kWeaponStatCount ? record->m_base[word] : record->m_boosted[word - kWeaponStatCount];
}

int32_t LevelAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount) {
    if (!row.m_records || row.m_entry < 0 || row.m_entry >= levelCount) return 0;
    // Not clamped, so the -1 of a thing the side lacks reaches the caller. GetUpgradePrice depends
    // on that.
    return levels[row.m_entry];
}

// The natives.

int32_t NativePlayer::GetStat(int32_t kind, int32_t stat, int32_t boosted) {
    // The array decays to a pointer, so its length goes along and has to be the count of the same
    // class.
    return StatAt(NativeUnitLookup(kind), m_levels, kNativeLevelCount, stat, boosted);
}

int32_t NativePlayer::GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) {
    return WordAt(NativeWeaponLookup(shotKind, ownerKind), m_levels, kNativeLevelCount, word);
}

UnitStatRecord* NativePlayer::GetStatRecord(int32_t kind) {
    return RecordAt(NativeUnitLookup(kind), m_levels, kNativeLevelCount);
}

int32_t NativePlayer::GetLevel(int32_t kind) {
    return LevelAt(NativeUnitLookup(kind), m_levels, kNativeLevelCount);
}

// The pointer leads into the shared table, not to a copy: a change made through it is seen by
// every reader of that row.
WeaponStatRecord* NativePlayer::GetWeaponRecord(int32_t shotKind, int32_t ownerKind) {
    return RecordAt(NativeWeaponLookup(shotKind, ownerKind), m_levels, kNativeLevelCount);
}

// The Imperium.

int32_t ImperiumPlayer::GetUnitPrice(int32_t kind) {
    // Its satellite strikes cost it nothing.
    if ((kind & 0xff) == kKindKsatStrike) return 0;
    return GetStat(kind, kStatPrice, 0);
}

int32_t ImperiumPlayer::GetStat(int32_t kind, int32_t stat, int32_t boosted) {
    return StatAt(ImperiumUnitLookup(kind), m_levels, kImperiumLevelCount, stat, boosted);
}

int32_t ImperiumPlayer::GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) {
    return WordAt(ImperiumWeaponLookup(shotKind, ownerKind), m_levels, kImperiumLevelCount, word);
}

UnitStatRecord* ImperiumPlayer::GetStatRecord(int32_t kind) {
    return RecordAt(ImperiumUnitLookup(kind), m_levels, kImperiumLevelCount);
}

int32_t ImperiumPlayer::GetLevel(int32_t kind) {
    return LevelAt(ImperiumUnitLookup(kind), m_levels, kImperiumLevelCount);
}

WeaponStatRecord* ImperiumPlayer::GetWeaponRecord(int32_t shotKind, int32_t ownerKind) {
    return RecordAt(ImperiumWeaponLookup(shotKind, ownerKind), m_levels, kImperiumLevelCount);
}

// The human sides.

int32_t HumanPlayer::GetUnitPrice(int32_t kind) {
    // A satellite strike costs the dish's strike price, when the side has a dish at all.
    constexpr int32_t kStatStrikePrice = 12;
    // The level has to be tested first: GetStat would clamp -1 to the first row and return a price
    // for a dish the side does not have.
    if ((kind & 0xff) == kKindKsatStrike)
        return m_levels[14] < 0 ? 0 : GetStat(kKindKsatDish, kStatStrikePrice, 0);
    return GetStat(kind, kStatPrice, 0);
}

int32_t HumanPlayer::GetStat(int32_t kind, int32_t stat, int32_t boosted) {
    return StatAt(HumanUnitLookup(kind), m_levels, kHumanLevelCount, stat, boosted);
}

int32_t HumanPlayer::GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) {
    return WordAt(HumanWeaponLookup(shotKind, ownerKind), m_levels, kHumanLevelCount, word);
}

UnitStatRecord* HumanPlayer::GetStatRecord(int32_t kind) {
    return RecordAt(HumanUnitLookup(kind), m_levels, kHumanLevelCount);
}

int32_t HumanPlayer::GetLevel(int32_t kind) {
    return LevelAt(HumanUnitLookup(kind), m_levels, kHumanLevelCount);
}

WeaponStatRecord* HumanPlayer::GetWeaponRecord(int32_t shotKind, int32_t ownerKind) {
    return RecordAt(HumanWeaponLookup(shotKind, ownerKind), m_levels, kHumanLevelCount);
}

// The sides with citadels.

int32_t CitadelPlayer::GetUpgradePrice(int32_t type) {
    // Every type but the citadel turret is priced only when the side has the item: the level of the
    // entry of the kind it installs is not negative.
    const int32_t t = static_cast<int16_t>(type & 0xffff);
    // The type is taken from the low 16 bits with their sign: 0xFFFF becomes -1 and is refused,
    // 0x10003 becomes 3. An unknown type gives -1, while 0 means the side lacks the item.
    if (t < 0 || t >= kUpgradeTypeCount) return -1;
    if (t != kUpgradeCitadelTurret && GetLevel(kUpgradeTypeKinds[t]) < 0) return 0;
    return GetStat(kUpgradeTypeKinds[t], kStatPrice, 0);
}

// Offers the fraction to the items that produce this kind, citadel by citadel and slot by slot.
// What Boost returns is passed on to the next match, so earlier slots are served first, and
// whatever remains after the last one is dropped.
void CitadelPlayer::CreditProductionTime(int32_t kind, float fraction) {
    const int32_t wanted = kind & 0xff;
    for (Citadel* citadel : m_citadels) {
        for (Upgrade* item : citadel->m_slots) {
            if (!item || item->GetProducedKind() != wanted) continue;
            fraction = item->Boost(fraction);
            // An exact comparison: the walk stops early only when Boost returns precisely zero.
            if (fraction == 0.0f) return;
        }
    }
}

int32_t HumanPlayer::HasForcesLeft() {
    // A present human player counts as a force even with all the lists empty; otherwise the
    // citadel sides' test decides.
    if (m_present) return 1;
    return CitadelPlayer::HasForcesLeft();
}

namespace {

// Ready counts 1 to 7: soldiers, tanks, AAVs, bombers, turrets, SAM sites, satellite strikes.
int32_t ReadyIndex(int32_t kind) {
    switch (kind & 0xff) {
    case kKindSoldier:
        return 1;
    case kKindAITank:
        return 2;
    case kKindAav:
        return 3;
    case kKindBomber:
        return 4;
    case kKindTurret:
        return 5;
    case kKindSamSite:
        return 6;
    case kKindKsatStrike:
        return 7;
    default:
        // Slot 0 stands for kinds that are not counted, light and heavy turrets among them; the
        // two functions below leave it untouched.
        return 0;
    }
}

} // namespace

// Returns the count after the increase: from 2 it gives 3. A kind that is not counted gives 0 and
// changes nothing.
int32_t HumanPlayer::IncreaseReady(int32_t kind) {
    const int32_t i = ReadyIndex(kind);
    return i ? ++m_callInCounts[i] : 0;
}

int32_t HumanPlayer::DecreaseReady(int32_t kind) {
    const int32_t i = ReadyIndex(kind);
    // Returns the count after the decrease. A 0 can mean the last one is gone or that the kind is
    // not counted, so the result alone does not tell them apart.
    return i ? --m_callInCounts[i] : 0;
}

// Adds to one of three running totals. Bombers, turrets and all other kinds are passed over.
void HumanPlayer::CountLiveUnit(int32_t kind) {
    switch (kind & 0xff) {
    case kKindSoldier:
        ++m_liveSoldiers;
        break;
    case kKindAITank:
        ++m_liveTanks;
        break;
    case kKindAav:
        ++m_liveAavs;
        break;
    default:
        break;
    }
}

// Sorts kinds the same way as CountLiveUnit but into separate totals, so a side's own units and
// the enemies it has seen do not mix.
void HumanPlayer::CountSeenEnemyUnit(int32_t kind) {
    switch (kind & 0xff) {
    case kKindSoldier:
        ++m_seenEnemySoldiers;
        break;
    case kKindAITank:
        ++m_seenEnemyTanks;
        break;
    case kKindAav:
        ++m_seenEnemyAavs;
        break;
    default:
        break;
    }
}
