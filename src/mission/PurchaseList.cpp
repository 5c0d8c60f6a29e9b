/*
 * Turns the local player's funds into tech levels and extra units, written straight into that
 * side's set-up record. One ordered table drives it: a row's target is either a tech index, whose
 * stored level is set, or a unit kind, whose count grows towards a cap. BuyStoredUnits walks the
 * whole table once, while the other calls price, test or buy a single row by its number. Funds
 * travel by reference, so each purchase lowers what the following rows can spend.
 */
#include "mission/PurchaseList.h"

#include <cstddef>

#include "frame/DebugPrint.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "world/StatTables.h"

namespace {

constexpr int32_t L = kPurchaseLife;
constexpr int32_t S = kPurchaseSoldiers;
constexpr int32_t T = kPurchaseTanks;
constexpr int32_t A = kPurchaseAavs;
constexpr int32_t B = kPurchaseBombers;

// Cheap basics first, then alternating upgrades, then whatever units and lives are left.
constexpr PurchaseRow kRows[] = {
    {1, 0},  {2, 0},  {5, 0},  {12, 0}, {9, 0},  {13, 0}, {0, 0},  {17, 0}, {18, 0}, {L, 2},  {22, 0},
    {26, 0}, {0, 1},  {23, 0}, {1, 1},  {2, 1},  {5, 1},  {20, 0}, {12, 1}, {9, 1},  {16, 0}, {13, 1},
    {17, 1}, {19, 0}, {0, 2},  {24, 0}, {1, 2},  {18, 1}, {2, 2},  {24, 1}, {5, 2},  {12, 2}, {26, 1},
    {9, 2},  {13, 2}, {19, 1}, {20, 1}, {22, 1}, {16, 1}, {19, 2}, {15, 0}, {0, 3},  {1, 3},  {2, 3},
    {5, 3},  {13, 3}, {15, 1}, {18, 2}, {17, 2}, {28, 0}, {16, 2}, {24, 2}, {20, 2}, {13, 4}, {0, 4},
    {15, 2}, {1, 4},  {5, 4},  {2, 4},  {22, 2}, {26, 2}, {20, 3}, {15, 3}, {S, 2},  {T, 2},  {A, 2},
    {B, 2},  {L, 2},  {25, 0}, {25, 1}, {25, 2}, {L, 2},  {S, 1},  {T, 1},  {A, 1},  {B, 1},  {27, 0},
    {27, 1}, {L, 2},  {S, 1},  {T, 1},  {A, 1},  {B, 1},  {S, -1},
};
// Callers name a row by its position, and the automatic purchase spends in this order, so moving a
// row changes both.
static_assert(std::size(kRows) == 84);

// The bound comes from the table's own size; a level below 0 or past its end costs 0 instead of
// reading outside it.
template <size_t N> int32_t UnitPrice(const UnitStatRecord (&table)[N], int32_t level) {
    return level >= 0 && level < static_cast<int32_t>(N) ? table[level].m_base[kStatLevelPrice] : 0;
}

template <size_t N> int32_t WeaponPrice(const WeaponStatRecord (&table)[N], int32_t level) {
    return level >= 0 && level < static_cast<int32_t>(N) ? table[level].m_base[kWeaponLevelPrice] : 0;
}

// The human side's table that prices each tech level; 0 for an index with no table.
int32_t TechPrice(int32_t index, int32_t level) {
    switch (index) {
    case 0:
        return UnitPrice(gHumanSoldierStats, level);
    case 1:
        return UnitPrice(gHumanTankStats, level);
    case 2:
        return UnitPrice(gHumanAavStats, level);
    case 5:
        return UnitPrice(gHumanBomberStats, level);
    case 9:
        return UnitPrice(gHumanTurretStats, level);
    case 12:
        return UnitPrice(gHumanSamSiteStats, level);
    case 13:
        return UnitPrice(gHumanCitadelTurretStats, level);
    case 15:
        return UnitPrice(gHumanPowerBuildingStats, level);
    case 16:
        return WeaponPrice(gHumanWraithMineStats, level);
    case 17:
        return UnitPrice(gHumanWraithChassisStats, level);
    case 18:
        return WeaponPrice(gHumanGatlingLaserStats, level);
    case 19:
        return WeaponPrice(gHumanHsmStats, level);
    case 20:
        return WeaponPrice(gHumanRemoteRepairStats, level);
    case 22:
        return WeaponPrice(gHumanCupidStats, level);
    case 23:
        return WeaponPrice(gHumanHelixStats, level);
    case 24:
        return WeaponPrice(gHumanMortarStats, level);
    case 25:
        return WeaponPrice(gHumanMoleTorpedoStats, level);
    case 26:
        return WeaponPrice(gHumanFlameGunStats, level);
    case 27:
        return WeaponPrice(gHumanMineLayerStats, level);
    case 28:
        return WeaponPrice(gHumanAntimatterDiskStats, level);
    default:
        return 0;
    }
}

// Hands out the record itself, not a copy, so the buying functions change it in place. Null
// without a local player or when the side has no record, and every caller tests for that.
int32_t* LocalRecord() {
    if (!gLocalPlayer || gLocalPlayer->m_side >= kSetupRecordCount) return nullptr;
    return gLocalSetupRecords[gLocalPlayer->m_side];
}

// Separates the two kinds of row: a target in this range indexes the set-up record directly,
// others go through UnitRule.
bool IsTechTarget(int32_t target) {
    return target >= 0 && target < kHumanLevelCount;
}

struct UnitRowRule {
    const char* m_name;
    int32_t m_field;                 // of the set-up record
    int32_t LevelSettings::*m_level; // the level file's count, for a field not set
    int32_t m_prices[3];             // in states 9 and 11, in states 15 and 22, in the others
};

const UnitRowRule* UnitRule(int32_t target) {
    static constexpr UnitRowRule kRules[] = {
        {"Life", kSetupLives, &LevelSettings::initLives, {16, 16, 8}},
        {"Soldier", kSetupFreeSoldiers, &LevelSettings::freeSoldiers, {4, 6, 2}},
        {"Tank", kSetupFreeTanks, &LevelSettings::freeTanks, {8, 12, 4}},
        {"AAV", kSetupFreeAavs, &LevelSettings::freeAavs, {6, 9, 3}},
        {"bomber", kSetupFreeBombers, &LevelSettings::freeBombers, {16, 24, 8}},
    };
    // Unit targets count down from kPurchaseLife, so the order of kRules matters: kPurchaseLife
    // gives 0 (Life), a target one lower gives 1 (Soldier). Anything outside the five gets null.
    const int32_t i = kPurchaseLife - target;
    return i >= 0 && i < static_cast<int32_t>(std::size(kRules)) ? &kRules[i] : nullptr;
}

// The campaign's states (9, 11) and the multiplayer set-ups (15, 22) price units differently.
int32_t StatePriceColumn(int32_t shellState) {
    if (shellState == 9 || shellState == 11) return 0;
    if (shellState == 15 || shellState == 22) return 1;
    return 2;
}

int32_t UnitCap(int32_t target, int32_t shellState) {
    return UnitPurchaseCap(target, shellState);
}

void BuyUnits(const PurchaseRow& row, int32_t* record, int32_t& funds, int32_t shellState) {
    const UnitRowRule* rule = UnitRule(row.m_target);
    if (!rule) return;
    const int32_t price = rule->m_prices[StatePriceColumn(shellState)];
    // A count not set yet stands for the level file's own; buying onto the marker itself would
    // leave a count of -68 behind.
    if (record[rule->m_field] == kNotSet) record[rule->m_field] = gLevel.*rule->m_level;
    // Room can be negative when the record already exceeds the cap; count then becomes negative
    // too and the loop buys nothing.
    const int32_t room = UnitCap(row.m_target, shellState) - record[rule->m_field];
    int32_t count = row.m_level;
    if (count == kBuyAllThereIsRoomFor || count > room) count = room;
    // Funds are tested before each unit, so a row may be filled in part. In state 9 with 17
    // soldiers, the cap of 19 leaves room for 2; with funds of 7 at price 4, one is bought and 3
    // remain.
    for (int32_t i = 0; i < count && funds >= price; ++i) {
        ++record[rule->m_field];
        funds -= price;
        DebugPrint("Bought %s for %03d.  %03d funds remain\n", rule->m_name, price, funds);
    }
}

} // namespace

const PurchaseRow* GetPurchaseRow(int32_t row) {
    return row >= 0 && row < GetPurchaseItemCount() && row < static_cast<int32_t>(std::size(kRows))
               ? &kRows[row]
               : nullptr;
}

// A higher stored level covers the lower ones: with level 2 stored, the rows for levels 0, 1 and 2
// all count as owned. Unit rows never do.
int32_t IsPurchaseOwned(int32_t row) {
    const PurchaseRow* r = GetPurchaseRow(row);
    const int32_t* record = LocalRecord();
    if (!r || !record || !IsTechTarget(r->m_target)) return 0;
    return record[r->m_target] >= r->m_level ? 1 : 0;
}

int32_t PurchasePrice(int32_t row) {
    const PurchaseRow* r = GetPurchaseRow(row);
    return r && IsTechTarget(r->m_target) ? TechPrice(r->m_target, r->m_level) : 0;
}

// Unit rows price at 0 here, so this answers only for tech rows; UnitPurchasePrice gives the cost
// of a unit.
int32_t CanAffordPurchase(int32_t row, int32_t funds) {
    return GetPurchaseRow(row) && funds >= PurchasePrice(row) ? 1 : 0;
}

// Tests neither funds nor ownership, so call IsPurchaseOwned and CanAffordPurchase first, as
// BuyStoredUnits does. A refused row returns 0 and leaves funds untouched.
int32_t BuyPurchase(int32_t row, int32_t& funds) {
    const PurchaseRow* r = GetPurchaseRow(row);
    int32_t* record = LocalRecord();
    if (!r || !record || !IsTechTarget(r->m_target)) return 0;
    funds -= PurchasePrice(row);
    record[r->m_target] = r->m_level;
    return 1;
}

void BuyStoredUnits(int32_t& funds) {
    // Without a shell, -1 matches no listed state, which selects the third price column and the
    // larger unit cap.
    BuyStoredUnits(funds, gShell ? gShell->CurrentState() : -1);
}

// A single pass: a tech row that is too dear is skipped and not tried again, yet cheaper rows
// after it can still be bought.
void BuyStoredUnits(int32_t& funds, int32_t shellState) {
    int32_t* record = LocalRecord();
    if (!record) return;
    for (int32_t i = 0; i < GetPurchaseItemCount(); ++i) {
        const PurchaseRow* row = GetPurchaseRow(i);
        if (!row) break;
        // Unit rows must branch off first, since the ownership and price checks below only
        // understand tech targets.
        if (!IsTechTarget(row->m_target)) {
            BuyUnits(*row, record, funds, shellState);
        } else if (!IsPurchaseOwned(i) && CanAffordPurchase(i, funds)) {
            BuyPurchase(i, funds);
        }
    }
}

int32_t UnitPurchasePrice(int32_t target, int32_t shellState) {
    const UnitRowRule* rule = UnitRule(target);
    return rule ? rule->m_prices[StatePriceColumn(shellState)] : 0;
}

// The limit applies to the total held in the record, not to one purchase; BuyUnits subtracts what
// is already there.
int32_t UnitPurchaseCap(int32_t target, int32_t shellState) {
    if (target == kPurchaseLife) return 9;
    return shellState == 15 || shellState == 22 ? 9 : 19;
}
