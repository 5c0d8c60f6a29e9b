/*
 * Chooses the enemy citadel, and the hard point on it, that an attack task goes for.
 * AttackChooseTarget is called again and again, and the task's m_subPhase remembers how far it has
 * got: the first three steps fill one score array per criterion, indexed like m_enemyCitadels, and
 * the last adds them up with the weights from gImperiumSettings and takes the highest. The steps
 * must run in that order, since the sum reads what earlier calls left in the arrays. Few enemies,
 * a repeated wave, the second wave and towerless enemies take shorter ways. A choice is handed on
 * by setting m_phase to 1 and m_subPhase to 0.
 */
#include <algorithm>

#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "sides/ImperiumSettings.h"
#include "world/AngleHelpers.h"
#include "world/RandomTable.h"

using namespace strategist;

namespace {

constexpr int32_t kTopValue = 9;
constexpr int32_t kNeverAttackedValue = 5;
constexpr int32_t kHistoryScale = 10;
constexpr int32_t kProximityScale = 10;
// The farthest distance the ratings tell apart (world units).
constexpr int32_t kFarthest = 149630;
// 1/33, 9/149630 and 1/75 as the 32-bit floats the ratings multiply by.
constexpr float kOneThirtyThird = 0.030303031f;
constexpr float kOwnerProximityFactor = 0.000060148366f;
constexpr float kOneSeventyFifth = 0.013333334f;

// The threat an upgrade type stands for: soldiers, AAVs, tanks, bombers, KSAT strikes.
enum Threat : int32_t { kThreatSoldier, kThreatAav, kThreatTank, kThreatBomber, kThreatKsat };
// Indexed by upgrade type. Entry 0 is -1 and would index outside the threat tables, so loops and
// checks that use this table must start at type 1.
constexpr int32_t kThreatOfType[kUpgradeTypeCount] = {
    -1,          kThreatSoldier, kThreatTank,   kThreatAav,  kThreatBomber, kThreatKsat, kThreatSoldier,
    kThreatTank, kThreatAav,     kThreatBomber, kThreatKsat,
};
// Rows of the attack record by attacker (Wraith, tank, AAV, bomber, soldier, KSAT strike) that feed
// each threat, and the weight of one attack in halves (a tank attack weighs half a point), so that
// the table stays whole numbers and the percentages come out as with the halves.
constexpr int32_t kAttackRowOfThreat[kThreatKinds] = {4, 2, 1, 3, 5};
// Three soldier attacks give 3 * 20 = 60 halves, three tank attacks only 3 * 1 = 3.
constexpr int32_t kHalvesPerAttack[kThreatKinds] = {20, 2, 1, 20, 2};

} // namespace

// Makes the hard point in the slot the task's target object.
static void TakeTargetObject(CommanderAI& ai, int32_t task, const Citadel& c, int32_t slot) {
    // A negative or empty slot clears the target: null object and id 0.
    BasicObject* structure = slot >= 0 && c.m_slots[slot] ? c.m_slots[slot]->GetStructure() : nullptr;
    ai.m_tasks[task].m_targetObject = structure;
    // The id is kept beside the pointer because AttackRun compares it with the object's current
    // m_id and ends the task when they differ.
    ai.m_tasks[task].m_targetId = structure ? structure->m_id : 0;
}

// The chosen citadel and its first occupied hard point become the target; false when it has none.
static bool TakeTarget(CommanderAI& ai, int32_t task, Citadel* c, int32_t firstSlot) {
    // The citadel is stored before the slot is looked up, so after a false result the task names
    // the new citadel but still holds its former target object. Callers end the task in that case.
    ai.m_tasks[task].m_citadel = c;
    const int32_t slot = NthOccupiedSlot(*c, 0, firstSlot);
    if (slot < 0) return false;
    TakeTargetObject(ai, task, *c, slot);
    return true;
}

void CommanderAI::AttackChooseTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    // The picture is refreshed on every call, also between the rating steps, and before the enemy
    // count is read.
    RefreshPicture(1);
    if (m_enemyCount == 0) {
        EndTask(t);
        return;
    }
    if (m_enemyCount == 1) {
        Citadel* only = nullptr;
        for (int32_t i = 0; i < m_citadelCount && !only; ++i) only = m_enemyCitadels[i];
        // With a single enemy there is nothing to rate. Just the attack wave may go for it; any
        // other task ends here, as does a wave whose citadel has no occupied hard point. The null
        // test must come before TakeTarget, which dereferences the citadel.
        if (t != kTaskAttackWave || !only || !TakeTarget(*this, t, only, 0)) {
            EndTask(t);
            return;
        }
        RecordVisit();
        task.m_subPhase = 0;
        task.m_phase = 1;
        return;
    }
    // Later rounds of a repeated or psycho attack stay on the citadel chosen before instead of
    // rating again.
    if (task.m_repeat > 1 || (m_psychoState == 1 && m_psychoWaves > 1)) {
        Citadel* kept = task.m_citadel;
        // The index is range-checked before it is used, and the entry must be this same citadel,
        // so one that has left the enemy list is not attacked again.
        const bool stillEnemy = kept && kept->m_index >= 0 && kept->m_index < m_citadelCount &&
                                m_enemyCitadels[kept->m_index] == kept;
        if (stillEnemy && TakeTarget(*this, t, kept, 0)) {
            task.m_subPhase = 0;
            task.m_phase = 1;
        } else {
            EndTask(t);
            // With the count back at 0, this condition alone no longer holds the task to the lost
            // citadel.
            task.m_repeat = 0;
        }
        return;
    }
    switch (task.m_subPhase) {
    case 0:
        if (t == kTaskSecondWave) {
            ChooseSecondAttackTarget();
            return;
        }
        if (m_enemyTowerless) {
            ChooseTowerlessTarget();
            return;
        }
        ScorePlatformHealth();
        ScoreOwnerProximity();
        ScoreLode();
        ScoreEffectiveness();
        ScoreAttackHistory();
        task.m_subPhase = 1;
        return;
    case 1: {
        // The table lives for this call only, so rating the sides and scoring from it have to stay
        // in the same step.
        int32_t threats[kThreatSides][kThreatKinds] = {};
        RateSideThreats(threats);
        ScoreUpgradeUse(threats);
        task.m_subPhase = 2;
        return;
    }
    case 2:
        ScorePlatformProximity();
        task.m_subPhase = 3;
        return;
    default:
        break;
    }
    const ImperiumSettings& s = gImperiumSettings;
    Citadel* best = nullptr;
    int64_t bestScore = 0;
    bool allEqual = true;
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        if (!m_enemyCitadels[i]) continue;
        const size_t c = static_cast<size_t>(i);
        // Each product is widened to 64 bits before the sum, so a large weight cannot overflow 32
        // bits.
        const int64_t score = int64_t{s.m_platformProximityWeight} * m_scorePlatformProximity[c] +
                              int64_t{s.m_attackHistoryWeight} * m_scoreAttackHistory[c] +
                              int64_t{s.m_platformLodeWeight} * m_scoreLode[c] +
                              int64_t{s.m_platformHealthWeight} * m_scorePlatformHealth[c] +
                              int64_t{s.m_ownerProximityWeight} * m_scoreOwnerProximity[c] +
                              int64_t{s.m_effectivenessWeight} * m_scoreEffectiveness[c] +
                              int64_t{s.m_upgradeUsedWeight} * m_scoreUpgradeUse[c];
        // Compared with the running best before that is updated. Scores 12, 20, 20 clear the flag
        // at the second citadel, which then wins, because a later tie does not replace it.
        if (best && score != bestScore) allEqual = false;
        if (!best || score > bestScore) {
            best = m_enemyCitadels[i];
            bestScore = score;
        }
    }
    if (allEqual) {
        // With all scores equal the lowest index would always win, so one is drawn instead. r
        // counts down over the enemy citadels alone: r = 2 takes the second one, however many
        // empty entries lie between.
        int32_t r = RandomScaled(m_enemyCount) + 1;
        best = nullptr;
        for (int32_t i = 0; i < m_citadelCount && !best; ++i)
            if (m_enemyCitadels[i] && --r == 0) best = m_enemyCitadels[i];
    }
    if (!best || !TakeTarget(*this, t, best, 0)) {
        EndTask(t);
        return;
    }
    RecordVisit();
    task.m_subPhase = 0;
    task.m_phase = 1;
}

// Picks at random, without ratings, an enemy citadel other than the one the attack wave has, and
// then a random hard point on it.
void CommanderAI::ChooseSecondAttackTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    if (m_enemyCount < 2) {
        task.m_citadel = nullptr;
        task.m_targetObject = nullptr;
        task.m_targetId = 0;
        EndTask(t);
        return;
    }
    // One fewer than the enemy count, as the wave's own citadel is passed over below.
    int32_t r = RandomScaled(m_enemyCount - 1) + 1;
    Citadel* chosen = nullptr;
    for (int32_t i = 0; i < m_citadelCount && !chosen; ++i) {
        Citadel* c = m_enemyCitadels[i];
        // r must drop for eligible citadels only, so the decrement stands last in the condition.
        // With enemies A, B, C, the wave on B and r = 2, A lowers it to 1 and C to 0, so C is
        // chosen.
        if (c && c != m_tasks[kTaskAttackWave].m_citadel && --r == 0) chosen = c;
    }
    task.m_citadel = chosen;
    // The task moves on even without a citadel: AttackSizeForce returns early on a null one, and
    // AttackRun passes to the next phase.
    if (!chosen) {
        task.m_subPhase = 0;
        task.m_phase = 1;
        return;
    }
    const int32_t slot = NthOccupiedSlot(*chosen, RandomScaled(OccupiedSlots(*chosen)), 0);
    if (slot < 0) {
        EndTask(t);
        return;
    }
    TakeTargetObject(*this, t, *chosen, slot);
    RecordVisit();
    task.m_subPhase = 0;
    task.m_phase = 1;
}

// Takes the first enemy citadel in index order that has no tower, without any rating. The search
// for its hard point starts at slot 1, past the tower's slot.
void CommanderAI::ChooseTowerlessTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* c = m_enemyCitadels[i];
        if (!c || HasTower(*c)) continue;
        if (!TakeTarget(*this, t, c, 1)) {
            EndTask(t);
            return;
        }
        RecordVisit();
        task.m_subPhase = 0;
        task.m_phase = 1;
        return;
    }
}

void CommanderAI::ScorePlatformHealth() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        const Citadel* c = m_enemyCitadels[i];
        int32_t& value = m_scorePlatformHealth[static_cast<size_t>(i)];
        value = 0;
        if (!c) continue;
        int64_t health = 0, most = 0;
        for (int32_t s = 0; s < SlotCount(*c); ++s) {
            if (!c->m_slots[s]) continue;
            health += c->m_slots[s]->GetHitPoints();
            most += c->m_slots[s]->GetMaxHitPoints();
        }
        // No hard point, or none with any health to lose, counts as worn down to nothing.
        const int64_t percent = most > 0 ? 100 * health / most : 0;
        // An intact citadel scores 0 and a damaged one 3 to 9, more the worse it is hit: 99% gives
        // 0 + 3 = 3, 50% gives 98 / 33 cut to 2, so 5, and 0% gives 6 + 3 = 9. The percentage is
        // itself cut to a whole number, so slight damage already counts as 99%.
        value = percent == 100 ? 0 : TruncToInt(static_cast<float>((99 - percent) * 2) * kOneThirtyThird) + 3;
    }
}

void CommanderAI::ScoreOwnerProximity() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        const Citadel* c = m_enemyCitadels[i];
        int32_t& value = m_scoreOwnerProximity[static_cast<size_t>(i)];
        value = 0;
        if (!c || !c->m_owner) continue;
        // An owner without a Wraith is nowhere near: no pull either way.
        const BasicObject* wraith = Human(c->m_owner->m_side) ? Human(c->m_owner->m_side)->m_wraith : nullptr;
        if (!wraith) continue;
        const float d = ApproxDistance2D(wraith->m_position[0], wraith->m_position[2],
                                         c->m_slotPositions[0][0], c->m_slotPositions[0][2]);
        // The nearer the owner's Wraith is to its citadel, the higher the value: at a distance of
        // 50000 the product is 3.007, cut to 3, which leaves 6.
        value = kTopValue - TruncToInt(d * kOwnerProximityFactor);
    }
}

void CommanderAI::ScoreLode() {
    int32_t count = 0;
    // Scratch space that only grows; just the first count entries are valid in this call.
    if (m_sortIndex.size() < static_cast<size_t>(m_citadelCount))
        m_sortIndex.resize(static_cast<size_t>(m_citadelCount));
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        m_scoreLode[static_cast<size_t>(i)] = 0;
        if (m_enemyCitadels[i]) m_sortIndex[static_cast<size_t>(count++)] = i;
    }
    const auto richer = [this](int32_t a, int32_t b) {
        const int32_t la = m_enemyCitadels[a]->m_baseValue, lb = m_enemyCitadels[b]->m_baseValue;
        // The index breaks ties, so the order is the same on every run. Equal citadels still end
        // up with equal scores, as drops does not rise between them.
        return la != lb ? la > lb : a < b;
    };
    std::sort(m_sortIndex.begin(), m_sortIndex.begin() + count, richer);
    // The scale is the number of all citadels, not of the enemy ones. It cannot be a zero divisor,
    // because the loop below runs only when at least one citadel was found.
    const int64_t n = m_citadelCount;
    int64_t drops = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = m_sortIndex[static_cast<size_t>(k)];
        if (k > 0 && m_enemyCitadels[i]->m_baseValue <
                         m_enemyCitadels[m_sortIndex[static_cast<size_t>(k - 1)]]->m_baseValue)
            ++drops;
        // Each step down to a smaller base value costs one n-th of the top value. With 6 citadels
        // and enemy values 500, 500, 300 the scores are 9, 9 and 5 * 9 / 6 = 7.
        m_scoreLode[static_cast<size_t>(i)] = static_cast<int32_t>((n - drops) * kTopValue / n);
    }
}

void CommanderAI::ScoreEffectiveness() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        int32_t& value = m_scoreEffectiveness[static_cast<size_t>(i)];
        value = 0;
        if (!m_enemyCitadels[i]) continue;
        const int32_t v = m_healthLossRate[static_cast<size_t>(i)];
        // Three bands: a rate of 9 gives 4, 10 gives 5, 30 gives 60 * 0.025 = 1.5, cut to 1, so 6,
        // and from 50 on the top value is given.
        if (v < 10)
            value = TruncToInt(v * 0.5);
        else if (v < 50)
            value = TruncToInt(static_cast<float>(3 * v - 30) * 0.025f) + 5;
        else
            value = kTopValue;
    }
}

void CommanderAI::ScoreAttackHistory() {
    // Starting from 0 keeps negative gaps, which mark citadels never attacked, from counting as
    // the largest. With a largest gap of 8, a gap of 2 scores 10 - 20 / 8 = 8, and the gap of 8
    // itself scores 0.
    int64_t largest = 0;
    for (int32_t i = 0; i < m_citadelCount; ++i)
        if (m_enemyCitadels[i]) largest = std::max<int64_t>(largest, m_attackGap[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        int32_t& value = m_scoreAttackHistory[static_cast<size_t>(i)];
        value = 0;
        if (!m_enemyCitadels[i]) continue;
        const int64_t gap = m_attackGap[static_cast<size_t>(i)];
        // With every gap 0 this citadel was attacked as often as any: the full value, as a gap of 0
        // gets whenever some other gap is longer.
        value = gap < 0        ? kNeverAttackedValue
                : largest == 0 ? kHistoryScale
                               : static_cast<int32_t>(kHistoryScale - kHistoryScale * gap / largest);
    }
}

// Fills one row of threats per side and returns the side with the highest total: the lowest index
// on a tie, -1 when every total is 0. The rows are zeroed here, so the caller need not clear them.
int32_t CommanderAI::RateSideThreats(int32_t (*threats)[kThreatKinds]) {
    int32_t strongest = -1;
    int64_t strongestTotal = 0;
    for (int32_t s = 0; s < kThreatSides; ++s) {
        auto* side = dynamic_cast<CitadelPlayer*>(gPlayerTable[s]);
        int64_t total = 0;
        for (int32_t k = 0; k < kThreatKinds; ++k) threats[s][k] = 0;
        // An entry that is null or not a CitadelPlayer skips the loop and keeps a row of zeros.
        for (int32_t type = 1; side && type < kUpgradeTypeCount; ++type) {
            // Owning a type counts once, however many there are, but two types of the same threat
            // both add: with types 1 and 6, three soldier attacks give 60 + 60 = 120.
            if (side->m_upgradeCounts[type] < 1) continue;
            const int32_t k = kThreatOfType[type];
            const int64_t amount = int64_t{kHalvesPerAttack[k]} * m_attacksBy[kAttackRowOfThreat[k]][s];
            // Added in 64 bits and held at INT32_MAX, so that the stored value cannot wrap round.
            threats[s][k] = static_cast<int32_t>(std::min<int64_t>(threats[s][k] + amount, INT32_MAX));
        }
        for (int32_t k = 0; k < kThreatKinds; ++k) total += threats[s][k];
        if (total > strongestTotal) {
            strongestTotal = total;
            strongest = s;
        }
    }
    return strongest;
}

void CommanderAI::ScoreUpgradeUse(int32_t (*threats)[kThreatKinds]) {
    int32_t percent[kThreatSides][kThreatKinds] = {};
    for (int32_t s = 0; s < kThreatSides; ++s) {
        // Each side is measured against its own strongest threat: 60 and 30 become 100 and 50
        // percent. A side with no threat keeps zeros, which also avoids dividing by 0.
        const int64_t largest = *std::max_element(threats[s], threats[s] + kThreatKinds);
        for (int32_t k = 0; k < kThreatKinds && largest > 0; ++k)
            percent[s][k] = static_cast<int32_t>(100 * int64_t{threats[s][k]} / largest);
    }
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        const Citadel* c = m_enemyCitadels[i];
        int32_t& value = m_scoreUpgradeUse[static_cast<size_t>(i)];
        value = 0;
        // The side indexes percent, so an owner beyond kThreatSides has to be left out. A citadel
        // with fewer than two occupied slots scores 0, while one that is rated gets at least 1.
        if (!c || OccupiedSlots(*c) < 2 || !c->m_owner || c->m_owner->m_side >= kThreatSides) continue;
        const int32_t owner = c->m_owner->m_side;
        int32_t use = 0;
        for (int32_t s = 1; s < SlotCount(*c); ++s) {
            const Upgrade* u = c->m_slots[s];
            if (!u || u->m_type < 1 || u->m_type >= kUpgradeTypeCount) continue;
            const int32_t share = percent[owner][kThreatOfType[u->m_type]];
            // Types up to kUpgradeKsatDish count in full, those after it by half.
            use += u->m_type <= kUpgradeKsatDish ? share : share / 2;
        }
        // Shares of 100 in full and 50 by half make 125; 125 / 75 is cut to 1, so the value is 2.
        value = TruncToInt(static_cast<float>(use) * kOneSeventyFifth) + 1;
    }
}

// Rates each enemy citadel by the distance to the nearest of the Imperium's own, measured between
// their slot 0 positions.
void CommanderAI::ScorePlatformProximity() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        const Citadel* c = m_enemyCitadels[i];
        int32_t& value = m_scorePlatformProximity[static_cast<size_t>(i)];
        value = 0;
        if (!c) continue;
        // Without an own citadel every target is as far: they all get the same 0.
        int64_t nearest = -1;
        for (int32_t j = 0; j < m_citadelCount; ++j) {
            const Citadel* own = m_ownCitadels[j];
            if (!own) continue;
            const int64_t d =
                TruncToInt(ApproxDistance2D(c->m_slotPositions[0][0], c->m_slotPositions[0][2],
                                            own->m_slotPositions[0][0], own->m_slotPositions[0][2]));
            // The -1 stands for no own citadel found yet, so the first distance is taken whatever
            // it is.
            if (nearest < 0 || d < nearest) nearest = d;
        }
        // The nearest own citadel at 30000 gives 10 - 300000 / 149630 = 8; at kFarthest the value
        // reaches 0.
        if (nearest >= 0)
            value = static_cast<int32_t>(kProximityScale - kProximityScale * nearest / kFarthest);
    }
}
