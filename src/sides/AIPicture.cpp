/*
 * Rebuilds the commander's view of the battlefield and keeps a record of attacks on its citadels.
 * RefreshPicture reclassifies the citadels, compares them with the previous set to spot gains and
 * losses, and refills the totals that the purchase code reads. NoteAttack stamps m_attackedTick
 * between refreshes, and IsCitadelSafe weighs that stamp against the distance of human wraiths.
 * HealthFraction and HumanSideInPlay are small helpers shared with the rest of the side's code.
 */
#include "objects/Citadel.h"
#include "objects/Explosion.h"
#include "objects/Shot.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/HumanPlayer.h"
#include "world/AngleHelpers.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kRecentAttackTicks = 1920;
constexpr int32_t kNewCaptureTurretAllowance = 6;
constexpr int32_t kNewCaptureRounds = 20;
constexpr int32_t kNewCaptureRepairs = 2;
constexpr int32_t kNewCapturePurchaseDelay = 320;
constexpr int32_t kNewCaptureTurretDelay = 160;
constexpr int32_t kUnsafeAttackTicks = 640;
constexpr float kUnsafeWraithDistance = 15000.0f;
constexpr float kFarWraithDistance = 20000.0f;
constexpr uint32_t kShotFlag = 0x4;
constexpr uint32_t kUnitFlag = 0x40;

// Gives the row of m_attacksBy for an attacker's kind; -1 means the attack is not tallied.
int32_t AttackerRow(int32_t kind) {
    switch (kind) {
    case kKindWraith:
        return 0;
    case kKindAITank:
        return 1;
    case kKindAav:
        return 2;
    case kKindBomber:
        return 3;
    case kKindSoldier:
        return 4;
    case kKindKsatStrike:
        return 5;
    default:
        return -1;
    }
}

} // namespace

// Repairs still pending count as done, so 300 points with 200 pending out of 1000 give 0.5.
float HealthFraction(const Upgrade* upgrade) {
    const int32_t most = upgrade->GetMaxHitPoints();
    // A building without hit points to lose counts as whole.
    if (most <= 0) return 1.0f;
    return static_cast<float>(upgrade->GetHitPoints() + upgrade->m_pendingRepair) / static_cast<float>(most);
}

// Returns null for an index out of range, a side not played by a human or one that is inactive, so
// callers can loop over all threat sides and test just the pointer.
HumanPlayer* HumanSideInPlay(int32_t side) {
    if (side < 0 || side >= kThreatSides) return nullptr;
    auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
    return human && human->m_active ? human : nullptr;
}

void CommanderAI::RefreshPicture(int32_t force) {
    const int32_t tick = gCurrentTick;
    if (!force || tick < m_lastRefreshTick) return;
    const int32_t n = m_citadelCount;
    // Must come before Classify: the loop below tells gained and lost citadels by comparing this
    // copy with the new list.
    for (int32_t j = 0; j < n; ++j) m_prevOwnCitadels[static_cast<size_t>(j)] = m_ownCitadels[j];
    m_lastRefreshTick = tick;
    m_assessment.Classify(true);
    m_ownCount = m_assessment.m_ownCount;
    m_neutralCount = m_assessment.m_neutralCount;
    m_enemyCount = m_assessment.m_enemyCount;
    // These totals are built up by increments and flags in the loops below, so each refresh has to
    // start them from zero.
    m_surplusEnergyBuildings = m_citadelsWithRoom = m_emptySlots = m_needTower = m_enemyTowerless = 0;
    m_alertMask = m_mannedTowerSides = 0;
    m_recentlyAttacked = 0;
    for (int32_t& count : m_defenderKinds) count = 0;
    m_weakestHealth = 1.0f;

    for (int32_t s = 0; s < kThreatSides; ++s) {
        const HumanPlayer* human = HumanSideInPlay(s);
        // A human whose current vehicle is not the wraith sets that side's bit.
        if (human && human->m_vehicle != human->m_wraith) m_mannedTowerSides |= 1u << s;
    }

    for (int32_t j = 0; j < n; ++j) {
        const size_t cj = static_cast<size_t>(j);
        m_defenderSlotsUsed[cj] = m_defenderCount[cj] = 0;
        for (int32_t k = 0; k < kDefenderSlotsPerCitadel; ++k) {
            AI*& head = m_defenders[cj * kDefenderSlotsPerCitadel + static_cast<size_t>(k)];
            if (!head) continue;
            // An id of 0 marks an object no longer in use, so the slot is emptied rather than its
            // chain followed.
            if (head->m_id == 0) {
                head = nullptr;
                continue;
            }
            ++m_defenderSlotsUsed[cj];
            // The chain is bounded by the number of objects; a ring can never hold more.
            int32_t walked = 0;
            for (AI* unit = head; unit && walked < 4096; unit = unit->m_groupFollower, ++walked) {
                ++m_defenderCount[cj];
                const int32_t column = DefenderKindColumn(unit->m_kind);
                if (column >= 0) ++m_defenderKinds[cj * kDefenderKindCount + static_cast<size_t>(column)];
            }
        }

        Citadel* citadel = m_ownCitadels[j];
        if (citadel) {
            // Owned now but not at the last refresh: the citadel gets fresh allowances, and the
            // next purchase and first call-in are put off, replacing whatever ticks were set
            // before.
            if (!m_prevOwnCitadels[cj]) {
                m_turretCallInsLeft[cj] = kNewCaptureTurretAllowance;
                m_defenceRoundsLeft[cj] = kNewCaptureRounds;
                m_repairsLeft[cj] = kNewCaptureRepairs;
                m_nextPurchaseTick = TickPlus(tick, kNewCapturePurchaseDelay);
                m_nextCallIn[0] = TickPlus(tick, kNewCaptureTurretDelay);
            }
            if (!citadel->m_slots[0]) m_needTower = 1;
            // Counts citadels where an energy building could go at once; BuyUpgradesStep tests
            // this before it considers selling anything.
            if (citadel->m_slotCount > citadel->m_installed && citadel->m_baseValue > 0) ++m_citadelsWithRoom;
            for (int32_t s = 0; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
                const Upgrade* upgrade = citadel->m_slots[s];
                if (!upgrade) {
                    ++m_emptySlots;
                    continue;
                }
                if (upgrade->m_structure && IsSeenByAnyPlayer(upgrade->m_structure)) {
                    m_alertMask |= CitadelBit(j);
                    m_alertTick[cj] = tick;
                }
                int32_t& weakest = m_weakestSlot[cj];
                // The index survives from the last refresh, which does no harm: an empty or
                // invalid slot is replaced, and otherwise present health decides. On equal health
                // the stored slot stays.
                if (weakest < 0 || weakest >= kCitadelSlots || !citadel->m_slots[weakest])
                    weakest = s;
                else if (HealthFraction(upgrade) < HealthFraction(citadel->m_slots[weakest]))
                    weakest = s;
                if (upgrade->m_type == kUpgradeEnergyBuilding && citadel->m_baseValue <= 0)
                    ++m_surplusEnergyBuildings;
            }
            if (m_attackedTick[cj] > 0 && tick < TickPlus(m_attackedTick[cj], kRecentAttackTicks))
                m_recentlyAttacked = 1;
        } else {
            // The loss is stamped just on the refresh that notices it, while the resets below
            // repeat for as long as the citadel is not owned.
            if (m_prevOwnCitadels[cj]) m_lostTick[cj] = tick;
            m_attackedTick[cj] = -1;
            m_weakestSlot[cj] = -1;
            m_lastAttackOn[cj] = tick;
        }
        if (m_enemyCitadels[j] && !m_enemyCitadels[j]->m_slots[0]) m_enemyTowerless = 1;
        const int32_t weakest = m_weakestSlot[cj];
        if (citadel && weakest >= 0 && weakest < kCitadelSlots && citadel->m_slots[weakest]) {
            const float fraction = HealthFraction(citadel->m_slots[weakest]);
            if (fraction < m_weakestHealth) m_weakestHealth = fraction;
        }
    }
}

// Attacks count only against citadels in the own list and from unallied sides numbered below the
// Imperium.
void CommanderAI::NoteAttack(Citadel* citadel, BasicObject* attacker) {
    if (!citadel || !attacker || citadel->m_index < 0 || citadel->m_index >= m_citadelCount) return;
    if (m_ownCitadels[citadel->m_index] != citadel) return;
    // The attacker's side is read from its id, so no owner pointer is needed.
    const int32_t side = attacker->m_id & kIdSideMask;
    if (side >= kSideImperium || AreAllied(side, kSideImperium)) return;
    const int32_t tick = gCurrentTick;
    // Without a tower the attack does not start the unsafe period, though the attacker's side and
    // kind are still recorded.
    if (citadel->m_slots[0]) {
        m_attackedTick[static_cast<size_t>(citadel->m_index)] = tick;
        m_lastAttackTick = tick;
    }
    m_lastAttackerSide = side;

    // What hit counts as the kind of what sent it: a shot as its firer, an explosion as its cause.
    const auto* explosion = dynamic_cast<const Explosion*>(attacker);
    int32_t kind = -1;
    if (attacker->m_kind == kKindWreckPiece || (explosion && explosion->m_sourceKind == kKindWreckPiece)) {
        kind = -1;
    } else if (attacker->m_flags & kShotFlag) {
        const auto* shot = dynamic_cast<const Shot*>(attacker);
        // The id check guards against a firer whose object now stands for something else; such a
        // shot is left out of the tally.
        kind = shot && shot->m_owner && shot->m_owner->m_id == shot->m_ownerId ? shot->m_owner->m_kind : -1;
    } else if ((attacker->m_flags & kUnitFlag) || attacker->m_kind == kKindKsatStrike) {
        kind = attacker->m_kind;
    } else if (explosion) {
        kind = explosion->m_sourceKind;
    }
    const int32_t row = AttackerRow(kind);
    if (row >= 0) ++m_attacksBy[row][side];
}

// Returns 0 only if the citadel was attacked within the last 640 ticks and a living human wraith
// is nearer than 15000 to its tower position. An attack at tick 1000 stops counting at 1640. An
// invalid index or a missing citadel gives 1.
int32_t CommanderAI::IsCitadelSafe(int32_t index) {
    if (index < 0 || index >= m_citadelCount) return 1;
    const int32_t attacked = m_attackedTick[static_cast<size_t>(index)];
    if (attacked <= 0 || gCurrentTick >= TickPlus(attacked, kUnsafeAttackTicks)) return 1;
    const Citadel* citadel = CitadelByNumber(index);
    if (!citadel) return 1;
    // Starts beyond the unsafe distance, so the citadel counts as safe when no wraith is found.
    float nearest = kFarWraithDistance;
    for (int32_t s = 0; s < kThreatSides; ++s) {
        const HumanPlayer* human = HumanSideInPlay(s);
        if (!human || !human->m_wraith || human->m_wraith->m_hitPoints <= 0) continue;
        const float* tower = citadel->m_slotPositions[0];
        const float d = ApproxDistance2D(human->m_wraith->m_position[0], human->m_wraith->m_position[2],
                                         tower[0], tower[2]);
        if (d < nearest) nearest = d;
    }
    return nearest < kUnsafeWraithDistance ? 0 : 1;
}
