/*
 * Carries out the capture of a neutral or enemy citadel as steps that resume turn after turn, with
 * m_phase and m_subPhase recording where the work stands. A target step, starting from the side's
 * start point or from an own citadel, leaves the citadel, the route in m_pathA and the departure
 * point in m_squadTarget. The purchase step then puts two AAVs in m_units[1], and the run step
 * moves them into the target's defender slots, gives them their orders and waits for the outcome.
 * Repeated failures on one citadel are counted in m_assessment, whose m_busy flag is set while a
 * route search is under way.
 */
#include <algorithm>

#include "objects/GroundMine.h"
#include "sides/AI.h"
#include "sides/AIStart.h"
#include "sides/AITaskSupport.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

using namespace strategist;

// Read as x at 0 and z at 2. SquadChooseTarget copies it into m_squadTarget, which despite its
// name holds the point of departure.
float gImperiumStartPoint[3] = {};

namespace {

// Beyond this squared distance (149630 world units) no own citadel can send a squad.
constexpr double kFarthestSquadPairSq = 22389137408.0;
constexpr int32_t kCaptureTicks = 5760;
constexpr int32_t kPurchasePauseAfterCapture = 160;
constexpr int32_t kMineBlastCode = 10;
constexpr int32_t kMineModelWord = 5;
// Offsets into the target's block of m_defenders; the leader's place also indexes m_defenderState
// for the attempt.
constexpr int32_t kLeaderSlot = 0;
constexpr int32_t kWingmanSlot = 1;

void AppendCell(Path* path, float x, float z) {
    // Storing cells costs precision: x = 5000 becomes cell 4, which ForEachWayPoint gives back as
    // 4096.
    path->AppendPoint(WorldCell(x), WorldCell(z), 0.0f, 0);
}

// A few mines scattered at once over a freshly taken citadel nobody is watching, two times in three.
void LayRandomMines(const Citadel& c) {
    ImperiumPlayer* side = ImperiumSide();
    float cx = 0.0f, cz = 0.0f;
    CitadelMiddle(c, &cx, &cz);
    const int32_t extent = TruncToInt(std::max(c.m_box[2] - c.m_box[0], c.m_box[3] - c.m_box[1]));
    const float middle[3] = {cx, 0.0f, cz};
    if (!side || GetVisibilityAt(middle) != 0) return;
    if (RandomScaled(3) == 2) return;
    const int32_t model = side->GetWeaponStat(kKindGroundMine, kKindWraith, kMineModelWord);
    // One try per 256 units of the longer side and one more: an extent of 4000 gives 15 + 1 = 16.
    // Tries that fail are not made up for.
    const int32_t tries = (extent >> 8) + 1;
    for (int32_t i = 0; i < tries; ++i) {
        const float x = cx + static_cast<float>(RandomScaled(extent) - (extent >> 1));
        const float z = cz + static_cast<float>(RandomScaled(extent) - (extent >> 1));
        // Both offsets are drawn from the longer side, so on an oblong citadel a point can fall
        // outside the shorter one.
        if (x < c.m_box[0] || x > c.m_box[2] || z < c.m_box[1] || z > c.m_box[3]) continue;
        const float point[3] = {x, GetUnitGroundHeight(x, z), z};
        BasicObject* mine = ObjectBank::Take(kKindGroundMine, static_cast<int16_t>(model));
        if (!mine) continue;
        // The space test comes first, so a blocked point uses up no object id. A mine that is not
        // laid must go back to the bank.
        if (!mine->IsSpaceFree(point) ||
            !DeployGroundMine(mine, side->NewObjectId(), point, side->m_mineWeapon, kMineBlastCode)) {
            ObjectBank::Return(mine);
            continue;
        }
        side->AddObject(mine);
    }
}

// The citadels a capture searches among: the neutral ones, or the enemy's when none is neutral. False
// when there are neither; else the assessment is busy with the search.
bool StartCandidateSearch(CitadelAssessment& a) {
    if (a.m_neutralCount != 0)
        a.m_candidates = a.m_neutral;
    else if (a.m_enemyCount != 0)
        a.m_candidates = a.m_enemy;
    else
        return false;
    // Set only when there is something to search. The caller has to clear it once its search
    // returns 0, whether or not a citadel was found.
    a.m_busy = 1;
    return true;
}

} // namespace

// The first turn classifies the citadels and goes straight on into the search; later turns resume
// at the search because m_subPhase stays 1. A search without a result still yields a target,
// namely the first candidate with a straight two-point path.
void CommanderAI::SquadChooseTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    CitadelAssessment& a = m_assessment;
    if (task.m_subPhase == 0) {
        a.Classify(true);
        std::copy(gImperiumStartPoint, gImperiumStartPoint + 3, m_squadTarget);
        if (!StartCandidateSearch(a)) {
            EndTask(t);
            return;
        }
        task.m_subPhase = 1;
    }
    if (a.SearchFromPoint(&task.m_citadel, m_squadTarget, task.m_pathA) != 0) return;
    a.m_busy = 0;
    if (task.m_citadel) {
        task.m_pathA->Simplify(0.0f);
    } else {
        Citadel* target = a.m_candidates.empty() ? nullptr : a.m_candidates[0];
        if (!target) {
            EndTask(t);
            return;
        }
        task.m_citadel = target;
        float x = 0.0f, z = 0.0f;
        CitadelMiddle(*target, &x, &z);
        task.m_pathA->Clear();
        // The target goes in first and the departure point last, because RunCaptureSquad leaves
        // out the last way-point.
        AppendCell(task.m_pathA, x, z);
        AppendCell(task.m_pathA, m_squadTarget[0], m_squadTarget[2]);
    }
    task.m_subPhase = 0;
    task.m_phase = 1;
}

// Unlike SquadChooseTarget, this sets out from an own citadel, and its search starts a turn after
// the candidates are picked. The citadels are classified again on each turn of the search, and
// losing the last own one meanwhile resets the assessment.
void CommanderAI::ExpandChooseTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    CitadelAssessment& a = m_assessment;
    if (task.m_subPhase == 0) {
        a.Classify(true);
        if (a.m_ownCount == 0) {
            EndTask(t);
            return;
        }
        if (!StartCandidateSearch(a)) {
            EndTask(t);
            return;
        }
        task.m_subPhase = 1;
        return;
    }
    a.Classify(true);
    if (m_ownCount < 1) {
        a.Reset();
        EndTask(t);
        return;
    }
    if (a.SearchFromOwnCitadels(&task.m_citadel, task.m_pathA) != 0) return;
    a.m_busy = 0;
    if (task.m_citadel) {
        const int32_t source = a.m_bestOwnIndex;
        Citadel* own =
            source >= 0 && source < a.CitadelCount() ? a.m_own[static_cast<size_t>(source)] : nullptr;
        // The index is checked against the current list before use; without a citadel to set out
        // from, the route is worthless and the task ends.
        if (!own) {
            EndTask(t);
            return;
        }
        task.m_value = source;
        CitadelMiddle(*own, &m_squadTarget[0], &m_squadTarget[2]);
        task.m_pathA->Simplify(0.0f);
    } else {
        // No route was found: the nearest candidate to an own citadel with its tower, if in reach.
        Citadel* target = nullptr;
        Citadel* source = nullptr;
        double best = 0.0;
        for (Citadel* candidate : a.m_candidates) {
            if (!candidate) continue;
            float cx = 0.0f, cz = 0.0f;
            CitadelMiddle(*candidate, &cx, &cz);
            for (Citadel* own : a.m_own) {
                if (!own || !HasTower(*own)) continue;
                float ox = 0.0f, oz = 0.0f;
                CitadelMiddle(*own, &ox, &oz);
                const double dx = static_cast<double>(cx) - ox, dz = static_cast<double>(cz) - oz;
                const double d = dx * dx + dz * dz;
                // The first pair is taken through the null target, since best starts at 0. A pair
                // 3000 apart in x and 4000 in z scores 25000000, and a later pair with the same
                // score does not replace it.
                if (!target || d < best) {
                    best = d;
                    target = candidate;
                    source = own;
                }
            }
        }
        if (!target || best > kFarthestSquadPairSq) {
            EndTask(t);
            return;
        }
        task.m_pathA->Clear();
        task.m_value = source->m_index;
        task.m_citadel = target;
        float x = 0.0f, z = 0.0f;
        CitadelMiddle(*target, &x, &z);
        AppendCell(task.m_pathA, x, z);
        CitadelMiddle(*source, &m_squadTarget[0], &m_squadTarget[2]);
        AppendCell(task.m_pathA, m_squadTarget[0], m_squadTarget[2]);
    }
    task.m_subPhase = 0;
    task.m_phase = 1;
}

// Goes on to phase 2 even when the credits fall short; the empty rows then make RunCaptureSquad
// pass over the attempt.
void CommanderAI::BuyCaptureEscort() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    ImperiumPlayer* side = ImperiumSide();
    task.m_subPhase = 0;
    // The rows start empty even when nothing is bought, so no unit of an earlier squad joins this one.
    for (int32_t row = 0; row < kTaskUnitPlaces; ++row) task.m_units[1][row] = nullptr;
    // The tower's price is included, so AAVs at 300 and a tower at 500 need 1100 credits although
    // only the AAVs are ordered here.
    const int64_t cost =
        side ? 2ll * side->GetUnitPrice(kKindAav) + side->GetUpgradePrice(kUpgradeCitadelTurret) : 0;
    if (!side || side->m_credits < cost) {
        task.m_phase = 2;
        return;
    }
    Citadel* target = task.m_citadel;
    // A target that has an owner is pursued only while kTaskSquad is active; otherwise the task
    // ends before any unit is ordered.
    if (target && target->m_owner && !IsTaskActive(kTaskSquad)) {
        EndTask(t);
        return;
    }
    const int32_t source = task.m_value;
    const Citadel* own = source >= 0 && source < m_citadelCount ? m_ownCitadels[source] : nullptr;
    const float* spawn = own ? own->m_slotPositions[0] : m_squadTarget;
    task.m_units[1][0] = SpawnUnit(kKindAav, spawn, 0, -1.0f);
    task.m_units[1][1] = SpawnUnit(kKindAav, spawn, 0, -1.0f);
    task.m_phase = 2;
}

// Stage 0 waits for both escorts, stage 1 links them and gives the orders, and stage 2 checks the
// result on later turns. Stage 0 runs into stage 1 within one turn.
void CommanderAI::RunCaptureSquad() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    Citadel* target = task.m_citadel;
    ImperiumPlayer* side = ImperiumSide();
    if (!target || !side) {
        task.NextPhase();
        return;
    }
    const int32_t c = target->m_index;
    const size_t leader = static_cast<size_t>(c * kDefenderSlotsPerCitadel + kLeaderSlot);
    if (task.m_subPhase == 0) {
        AI* escorts[2] = {task.m_units[1][0], task.m_units[1][1]};
        // An escort lost before it joined (its id gone) leaves the squad short as an empty row does.
        if (!escorts[0] || !escorts[1] || escorts[0]->m_id == 0 || escorts[1]->m_id == 0) {
            ++task.m_phase;
            return;
        }
        if (!escorts[0]->m_order || !escorts[1]->m_order) return; // not in the world yet
        for (int32_t k = 0; k < 2; ++k) {
            AI*& slot = m_defenders[leader + static_cast<size_t>(k)];
            if (slot) RefundAndRemove(side, slot);
            slot = escorts[k];
            // The defender slot holds the escort from here on, so the task's row must let go of
            // it.
            task.m_units[1][k] = nullptr;
        }
        task.m_subPhase = 1;
    }
    if (task.m_subPhase == 1) {
        AI* head = m_defenders[leader];
        AI* wingman = m_defenders[leader + kWingmanSlot];
        float middle[3] = {0.0f, kNoHeightPoint, 0.0f};
        CitadelMiddle(*target, &middle[0], &middle[2]);
        if (head && wingman) {
            head->SetGroupLeader(this);
            wingman->SetGroupLeader(head);
            head->SetGroupFollower(wingman);
            wingman->SetGroupFollower(nullptr);
            // The wingman is now reached through the leader's chain. Left in its own slot as well,
            // it would be met twice by a walk over slots and chains such as the one in
            // DefendSurvey.
            m_defenders[leader + kWingmanSlot] = nullptr;
            head->SetOrderAt(2, kOrderAttackCitadel, nullptr, middle, 0, 0, 0);
            ForEachWayPoint(*task.m_pathA, true, [head](const float* point) {
                head->SetOrderAt(2, kOrderMoveTo, nullptr, point, 0, 0, 0);
            });
            wingman->SetOrderAt(0, kOrderAttackCitadel, nullptr, middle, 0, 0, 0);
            wingman->SetOrderAt(0, kOrderMoveTo, nullptr, middle, 0, 0, 0);
            wingman->SetOrderOn(2, kOrderGuardActive, head);
        }
        // Marks the attempt as under way; the wait below lasts only while this is nonzero.
        m_defenderState[leader] = 1;
        task.m_subPhase = 2;
        return;
    }

    // Ownership alone is not enough: the capture counts once the tower's slot is filled too.
    if (target->m_owner == side && HasTower(*target)) {
        m_assessment.m_failedCitadel = -1;
        m_assessment.m_failCount = 0;
        m_nextPurchaseTick = TickPlus(gCurrentTick, kPurchasePauseAfterCapture);
        m_lostTick[static_cast<size_t>(c)] = gCurrentTick;
        m_defenderState[leader] = 0;
        if (AI* head = m_defenders[leader]) {
            // The whole chain drops its attack and move orders before it is told to guard the new
            // tower.
            for (AI* u = head; u; u = u->m_groupFollower) u->ClearOrdersUpTo(2);
            BasicObject* tower = target->m_slots[0]->GetStructure();
            if (tower) head->GiveGroupOrder(0, kOrderGuardActive, tower, m_squadTarget);
        }
        if (m_mineLayer) {
            MarkForMines(c);
            LayRandomMines(*target);
        }
        task.NextPhase();
        return;
    }
    // With m_stamp at 1000 the squad has through tick 6760. A cleared defender state ends the wait
    // at once.
    if (m_defenderState[leader] && TicksSince(gCurrentTick, task.m_stamp) <= kCaptureTicks) return;
    // Counts failures in a row on one citadel: two on citadel 3 give 2, and a following one on
    // citadel 5 starts again at 1.
    if (m_assessment.m_failedCitadel != c) m_assessment.m_failCount = 0;
    ++m_assessment.m_failCount;
    m_assessment.m_failedCitadel = c;
    EndTask(t);
}
