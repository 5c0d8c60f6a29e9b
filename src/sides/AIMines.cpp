/*
 * Lays ground mines around citadels and works out several decisions and records for the Imperium's
 * commander. Mine laying is spread over calls: MarkForMines sets a bit in m_mineQueue, and
 * LayMines works through one queued citadel at a time, keeping its number and next row in
 * m_miningCitadel and m_miningRow. The two upgrade pickers choose a type and leave the buying to
 * their caller. The health, visit and turret records sit in arrays indexed by citadel number.
 */
#include "objects/Citadel.h"
#include "objects/GroundMine.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "render/WorldSize.h"
#include "sides/AI.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/SquareMap.h"
#include "units/BaseAreaMaps.h"
#include "world/AngleHelpers.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

// Tested after a whole map row, so a call can lay more: 8 mines in one row and 7 in the next make
// 15 before it stops.
constexpr int32_t kMostMinesPerCall = 10;
constexpr int32_t kMineJitter = 212;
// Equals 40 squares of 512 units, so column 40 and row 40 of a pattern fall in the square of the
// citadel's centre.
constexpr float kMapHalfWidth = 20480.0f;
constexpr int32_t kMinePlacer = 10;
constexpr int32_t kMineModelWord = 5;
constexpr int32_t kBoosterPairings = 5;
constexpr int32_t kPairedBuildingsNeeded = 2;
constexpr float kRaidSafeDistance = 18000.0f;
constexpr uint32_t kNativeGuardFlag = 0x80;

// The booster pairings: a building, and the booster (or dish) that two of them call for.
constexpr int32_t kPairedBuilding[kBoosterPairings] = {10, 2, 4, 3, 1};
// Shares its index with kPairedBuilding, and PickBooster compares that index with m_personality,
// so the rows of both tables must stay in step.
constexpr int32_t kPairedBooster[kBoosterPairings] = {5, 7, 9, 8, 6};

ImperiumPlayer* Imperium() {
    return dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
}

// A missing side or an out-of-range type counts as none owned, so the pickers need no check of
// their own.
int32_t CountOf(const ImperiumPlayer* side, int32_t type) {
    return side && type >= 0 && type < kUpgradeTypeCount ? side->m_upgradeCounts[type] : 0;
}

bool HasFreeSlot(const Citadel* citadel) {
    return citadel->m_slotCount > citadel->m_installed;
}

// Whether a ground mine already lies at exactly that point.
bool MineLiesAt(float x, float z) {
    const int32_t sx = static_cast<int32_t>(x) >> kSquareShift, sz = static_cast<int32_t>(z) >> kSquareShift;
    if (sx < 0 || sx >= kSquaresPerSide || sz < 0 || sz >= kSquaresPerSide) return false;
    for (ListNode* node = gWorldGrid.m_ground[sx * kSquaresPerSide + sz].m_next; node; node = node->m_next) {
        const auto* object = static_cast<BasicObject*>(node);
        // The exact comparison relies on LayMines computing the same point for the same cell on
        // every pass.
        if (object->m_kind == kKindGroundMine && object->m_position[0] == x && object->m_position[2] == z)
            return true;
    }
    return false;
}

} // namespace

void CommanderAI::LayMines() {
    const int32_t n = m_citadelCount;
    if (m_startCursor >= 0 && ++m_startCursor >= n) m_startCursor = -1;
    if (m_mineQueue == 0) return;
    if (m_miningCitadel < 0) {
        // The queue is nonzero here, so the scan is sure to meet a set bit and end.
        int32_t lowest = 0;
        while (!((m_mineQueue >> lowest) & 1u)) ++lowest;
        m_miningCitadel = lowest;
        m_miningRow = 0;
    }
    Citadel* citadel = CitadelByNumber(m_miningCitadel);
    ImperiumPlayer* side = Imperium();
    // A citadel without a mine pattern, or a strategist without its mine weapon, has nothing to lay.
    if (!citadel || !side || !m_mineLayer || m_miningCitadel >= gBaseAreaMaps.Count()) {
        // The bit must go too, or the next call would pick this citadel again and hold up the rest
        // of the queue.
        m_mineQueue &= ~CitadelBit(m_miningCitadel);
        m_miningCitadel = -1;
        return;
    }
    // Rounds the centre down to its 512-unit square: 20000 gives square 39, which starts at 19968.
    const int32_t cx = ((static_cast<int32_t>((citadel->m_box[0] + citadel->m_box[2]) * 0.5f) >> 9) & 255)
                       << 9;
    const int32_t cz = ((static_cast<int32_t>((citadel->m_box[1] + citadel->m_box[3]) * 0.5f) >> 9) & 255)
                       << 9;
    const BaseAreaMap& map = gBaseAreaMaps.Map(m_miningCitadel);
    int32_t laid = 0;
    for (int32_t r = m_miningRow; r < kBaseMapCells; ++r) {
        for (int32_t b = 0; b < kBaseMapRowBytes; ++b) {
            const uint8_t byte = map.rows[r][b];
            if (!byte) continue;
            for (int32_t bit = 7; bit >= 0; --bit) {
                if (!((byte >> bit) & 1)) continue;
                const int32_t k = (b << 3) + bit;
                // The offset comes from row and column alone, so it repeats on a later pass, and
                // the mask keeps it within one square. For r = 40 and k = 40 it is 212 * 1601 &
                // 511 = 468; with cx = 19968 the mine lands at x = 20436.
                const int32_t j = (kMineJitter * (r * k + 1)) & 511;
                const float x = static_cast<float>((k << 9) + cx + j) - kMapHalfWidth;
                const float z = static_cast<float>((r << 9) + cz + j) - kMapHalfWidth;
                if (!(x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize)) continue;
                float point[3] = {x, 0.0f, z};
                // A visible or already mined cell is passed over for this pass; it gets another
                // chance once the citadel is queued again.
                if (GetVisibilityAt(point) || MineLiesAt(x, z)) continue;
                if (TestSquareBit(static_cast<int32_t>(x) >> 9, static_cast<int32_t>(z) >> 9)) continue;
                point[1] = GetUnitGroundHeight(x, z);
                const int32_t model = side->GetWeaponStat(kKindGroundMine, kKindWraith, kMineModelWord);
                BasicObject* mine = ObjectBank::Take(kKindGroundMine, static_cast<int16_t>(model));
                if (!mine) continue;
                if (!DeployGroundMine(mine, side->NewObjectId(), point, m_mineLayer->m_spec, kMinePlacer)) {
                    // Nothing else holds the mine yet, since AddObject follows a successful
                    // deployment, so it has to go back to the bank here.
                    ObjectBank::Return(mine);
                    continue;
                }
                side->AddObject(mine);
                ++laid;
            }
        }
        if (laid > kMostMinesPerCall) {
            // If this was the last row, the next call finds no rows left and just clears the
            // citadel's bit.
            m_miningRow = r + 1;
            return;
        }
    }
    m_mineQueue &= ~CitadelBit(m_miningCitadel);
    m_miningCitadel = -1;
}

void CommanderAI::MarkForMines(int32_t index) {
    if (m_mineLayer) m_mineQueue |= CitadelBit(index);
}

// Takes the first type in m_buyOrder of which the side owns none, or 0 when there is no such type
// to buy. The energy building also needs a citadel with a tower and a nonzero base value;
// otherwise the search moves on.
int32_t CommanderAI::PickUpgradeToBuy() {
    const ImperiumPlayer* side = Imperium();
    for (int32_t type : m_buyOrder) {
        if (type <= 0 || CountOf(side, type) >= 1) continue;
        if (type != kUpgradeEnergyBuilding) return type;
        for (int32_t i = 0; i < m_citadelCount; ++i) {
            const Citadel* citadel = m_ownCitadels[i];
            if (!citadel || !citadel->m_slots[0] || citadel->m_baseValue == 0) continue;
            // With no empty slot at all the type is still returned, because BuyUpgradesStep then
            // sells something to make room.
            if (m_emptySlots == 0 || HasFreeSlot(citadel)) return type;
        }
    }
    return 0;
}

// Looks first for a pairing whose building is owned twice and whose booster is missing, then falls
// back to the least-owned type in the buy order. Returns -1 if neither search finds a type.
int32_t CommanderAI::PickBooster() {
    const ImperiumPlayer* side = Imperium();
    bool room = false;
    for (int32_t i = 0; i < m_citadelCount && !room; ++i) {
        const Citadel* citadel = m_ownCitadels[i];
        room = citadel && HasFreeSlot(citadel) && citadel->m_baseValue > 0;
    }
    int32_t j = TruncToInt(static_cast<double>(NextRandomValue()) * kBoosterPairings);
    for (int32_t turn = 0; turn < kBoosterPairings; ++turn) {
        // Steps before use and wraps, so the five turns meet each row once: a start of 3 visits 4,
        // 0, 1, 2, 3.
        j = j + 1 >= kBoosterPairings ? 0 : j + 1;
        // PickPersonalityUpgrade deals with this row.
        if (j == m_personality) continue;
        if (CountOf(side, kPairedBuilding[j]) >= kPairedBuildingsNeeded &&
            CountOf(side, kPairedBooster[j]) == 0)
            return kPairedBooster[j];
    }
    int32_t k = TruncToInt(static_cast<double>(NextRandomValue()) * kUpgradeOrderLength);
    int32_t best = -1;
    for (int32_t turn = 0; turn < kUpgradeOrderLength; ++turn) {
        k = k + 1 >= kUpgradeOrderLength ? 0 : k + 1;
        const int32_t type = m_buyOrder[k];
        if (type > 0 && (best < 0 || CountOf(side, type) < CountOf(side, best)) &&
            (type != kUpgradeEnergyBuilding || room))
            best = type;
    }
    return best;
}

// A nonzero start opens a measuring window unless one is already open; zero closes it and updates
// the loss rate. -1 in m_healthSince marks a closed window.
void CommanderAI::WatchCitadelHealth(int32_t index, int32_t start) {
    if (index < 0 || index >= m_citadelCount) return;
    const size_t i = static_cast<size_t>(index);
    if (start && m_healthSince[i] >= 0) return;
    const Citadel* citadel = CitadelByNumber(index);
    int64_t current = 0, most = 0;
    if (citadel && citadel->m_owner && !gAlliances[kSideImperium][citadel->m_owner->m_side]) {
        for (int32_t s = 0; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
            const Upgrade* upgrade = citadel->m_slots[s];
            if (!upgrade) continue;
            current += upgrade->GetHitPoints();
            most += upgrade->GetMaxHitPoints();
        }
    } else {
        // Zero of one reads as 0 percent, so a citadel that stops being hostile during the window
        // counts as having lost all its health.
        most = 1;
    }
    if (m_healthSince[i] >= 0) {
        // A window opened on a citadel with nothing standing measured nothing: no loss since.
        const int32_t percent =
            m_healthMax[i] > 0
                ? TruncToInt(static_cast<double>(current) * 100.0 / static_cast<double>(m_healthMax[i]))
                : m_healthPercent[i];
        // The percentage is taken of the maximum stored at opening, so destroyed buildings count
        // as loss: 800 of 1000 falling to 500 is a drop of 30.
        int32_t drop = m_healthPercent[i] - percent;
        if (drop < 0) drop = 0;
        // A larger drop replaces the rate; otherwise the old rate shrinks to a tenth, so 50
        // becomes 5.
        m_healthLossRate[i] = drop > m_healthLossRate[i] ? drop : TruncToInt(m_healthLossRate[i] * 0.1);
    }
    if (start) {
        // A hostile citadel with no building standing is whole as far as the watch can tell.
        m_healthPercent[i] =
            most > 0 ? TruncToInt(static_cast<double>(current) * 100.0 / static_cast<double>(most)) : 100;
        m_healthMax[i] = TruncToInt(static_cast<double>(most));
        m_healthSince[i] = gCurrentTick;
    } else {
        m_healthPercent[i] = m_healthMax[i] = m_healthSince[i] = -1;
    }
}

void CommanderAI::RecordVisit() {
    if (m_currentTask < 0 || m_currentTask >= kTaskCount) return;
    const Citadel* citadel = m_tasks[m_currentTask].m_citadel;
    if (!citadel || citadel->m_index < 0 || citadel->m_index >= m_citadelCount) return;
    const size_t i = static_cast<size_t>(citadel->m_index);
    const int64_t tick = gCurrentTick;
    // Averages the newest gap with the running one: last attack at 1000, gap 400 and tick 1600
    // give (600 + 400) / 2 = 500. The first visit has no earlier gap and starts from half the
    // current tick.
    if (m_attackGap[i] >= 0)
        m_attackGap[i] = static_cast<int32_t>((tick - m_lastAttackOn[i] + m_attackGap[i]) / 2);
    else
        m_attackGap[i] = static_cast<int32_t>(tick / 2);
    m_lastAttackOn[i] = static_cast<int32_t>(tick);
}

// Returns 1 if the raid target is alive, lightly escorted and far from both the Imperium's
// buildings and the flagged native objects.
int32_t CommanderAI::CanRaidSide(int32_t sideIndex) {
    const HumanPlayer* victim = HumanSideInPlay(sideIndex);
    if (m_raidTarget) {
        // The stored id tells whether the pointer still refers to the object that was chosen.
        if (m_raidTarget->m_id != m_raidTargetId || m_raidTarget->m_hitPoints <= 0 || !victim ||
            !victim->m_wraith)
            return 0;
    }
    if (!victim || !m_raidTarget) return 0;
    // Two soldiers and one tank weigh exactly 1.0 and still pass; a third soldier makes 1.25 and
    // rules the raid out.
    const double escort = 0.25 * victim->m_liveSoldiers + 0.5 * victim->m_liveTanks +
                          0.5 * victim->m_liveAavs + 0.25 * victim->m_seenEnemySoldiers +
                          victim->m_seenEnemyTanks + victim->m_seenEnemyAavs;
    if (escort > 1.0) return 0;
    const float x = m_raidTarget->m_position[0], z = m_raidTarget->m_position[2];
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* citadel = m_ownCitadels[i];
        if (!citadel) continue;
        for (int32_t s = 0; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
            if (!citadel->m_slots[s]) continue;
            const float* at = citadel->m_slotPositions[s];
            if (ApproxDistance2D(x, z, at[0], at[2]) < kRaidSafeDistance) return 0;
        }
    }
    if (const Player* natives = gPlayerTable[kSideNatives]) {
        for (const BasicObject* object = natives->m_statics.m_sideNext; object; object = object->m_sideNext) {
            if (!(object->m_flags & kNativeGuardFlag) || object->m_kind == kKindBomberGenerator) continue;
            if (ApproxDistance2D(x, z, object->m_position[0], object->m_position[2]) < kRaidSafeDistance)
                return 0;
        }
    }
    return 1;
}

// Matches by the structure in slot 0, so the tower must still be in its slot when this is called.
void CommanderAI::NoteTurretLost(int32_t id) {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        const Citadel* citadel = CitadelByNumber(i);
        if (!citadel || !citadel->m_owner || citadel->m_owner->m_side != kSideImperium) continue;
        const Upgrade* tower = citadel->m_slots[0];
        if (tower && tower->m_structure && tower->m_structure->m_id == id) {
            m_lostTick[static_cast<size_t>(i)] = gCurrentTick;
            return;
        }
    }
}
