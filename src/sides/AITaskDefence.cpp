/*
 * Keeps the own citadels defended by alternating between two steps, a survey that sets m_phase to
 * 1 and a call-in that sets it back to 0. The survey sells unneeded units and turrets at quiet
 * citadels, repairs their hard points, refills their defence allowances and leaves one alerted
 * citadel in m_citadel. The call-in spends those allowances on turrets and units for that citadel,
 * then waits in its second stage until the new units can join the defender chains. The timers in
 * m_nextCallIn space out the call-ins: 0 for turrets, 1 to 3 for soldiers, AAVs and tanks.
 */
#include <algorithm>
#include <cfloat>

#include "objects/CitadelTurretUpgrade.h"
#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "sides/ImperiumSettings.h"
#include "world/AngleHelpers.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

using namespace strategist;

namespace {

constexpr int32_t kQuietTicks = 1920;
constexpr int32_t kFreshTurretCallIns = 6;
constexpr int32_t kFreshDefenceRounds = 20;
constexpr int32_t kFreshRepairs = 2;
constexpr double kRepairPriceShare = 0.3;
// Watchers farther than this get three turrets at once around a quiet-looking tower.
constexpr float kInstantTurretDistance = 12288.0f;
constexpr int16_t kTurretSector = 682;
// A Wraith this near the tower draws the defenders to itself.
constexpr float kThreatDistance = 10000.0f;
constexpr float kDefenderRadius = 3500.0f;

// A stamp of 0 means no attack here, while SeenLately accepts 0 and takes negative stamps as none.
// For a stamp of 1000 this turns false at tick 2920, one tick before SeenLately does.
bool AttackedLately(int32_t attackedTick) {
    return attackedTick > 0 && TickPlus(attackedTick, kQuietTicks) > gCurrentTick;
}

bool SeenLately(int32_t alertTick) {
    return alertTick >= 0 && TickPlus(alertTick, kQuietTicks) >= gCurrentTick;
}

// Null also when slot 0 holds some other kind of upgrade, so HasTower being true does not make the
// result usable untested.
CitadelTurretUpgrade* TowerOf(const Citadel& c) {
    return dynamic_cast<CitadelTurretUpgrade*>(c.m_slots[0]);
}

// Queues the repair of every damaged hard point as far as the credits go. A hard point that costs
// nothing is repaired in full; one with more repair queued than missing gives the surplus back.
void RepairHardPoints(ImperiumPlayer* side, Citadel& c) {
    for (int32_t s = 0; s < SlotCount(c); ++s) {
        Upgrade* u = c.m_slots[s];
        const int32_t most = u ? u->GetMaxHitPoints() : 0;
        if (most <= 0) continue;
        const int32_t missing = most - u->GetHitPoints() - u->m_pendingRepair;
        if (missing == 0) continue;
        // At a price of 1000 and 500 points at most, a point costs 0.6. With 200 missing, 60
        // credits queue 100 points; the hard points after it find the credits already spent.
        const double perPoint = kRepairPriceShare * u->GetPrice(side) / most;
        const int32_t points =
            perPoint == 0.0 ? missing : std::min(RoundToInt(side->m_credits / perPoint), missing);
        u->AddRepair(points);
        side->Spend(RoundToInt(points * perPoint));
    }
}

// The nearest Wraith that sees one of the citadel's hard points. A side that sees it without a
// Wraith watches from nobody knows where, so it counts as close by.
float NearestWatcher(const Citadel& c) {
    // Stays at FLT_MAX when no active side sees a hard point, which DefendSurvey treats as beyond
    // its turret distance.
    float nearest = FLT_MAX;
    for (int32_t s = 0; s < SlotCount(c); ++s) {
        if (!c.m_slots[s]) continue;
        const float* p = c.m_slotPositions[s];
        for (int32_t side = 0; side < kHumanSides; ++side) {
            HumanPlayer* h = Human(side);
            if (!h || !h->m_active || !IsPointSeenBySide(side, p)) continue;
            const float d = h->m_wraith ? ApproxDistance2D(p[0], p[2], h->m_wraith->m_position[0],
                                                           h->m_wraith->m_position[2])
                                        : 0.0f;
            nearest = std::min(nearest, d);
        }
    }
    return nearest;
}

} // namespace

// A citadel with a tower and no recent attack or sighting is stood down and cannot be chosen, even
// if its alert bit is set. Among the rest the last alerted one wins: with 1 and 3 alerted, the
// call-in serves 3.
void CommanderAI::DefendSurvey() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    ImperiumPlayer* side = ImperiumSide();
    if (m_ownCount == 0 || !side) {
        EndTask(t);
        return;
    }
    Citadel* chosen = nullptr;
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* c = m_ownCitadels[i];
        if (!c) continue;
        const size_t ii = static_cast<size_t>(i);
        const bool attacked = AttackedLately(m_attackedTick[ii]);
        if (HasTower(*c) && !attacked && !SeenLately(m_alertTick[ii])) {
            for (int32_t k = 0; k < kDefenderSlotsPerCitadel; ++k) {
                AI* unit = m_defenders[ii * kDefenderSlotsPerCitadel + static_cast<size_t>(k)];
                while (unit) {
                    // Read before the unit may be removed, as its link cannot be relied on
                    // afterwards.
                    AI* next = unit->m_groupFollower;
                    // Units that are attacking or in a player's sight stay, so none vanishes
                    // before a player's eyes.
                    if (unit->m_id != 0 && !IsOrderAttack(unit) && !IsSeenByAnyPlayer(unit))
                        RefundAndRemove(side, unit);
                    unit = next;
                }
            }
            int32_t sold = 0;
            if (CitadelTurretUpgrade* tower = TowerOf(*c)) {
                BasicObject* turrets[CitadelTurretUpgrade::kMaxTurrets];
                // Works on a copy, so the loop does not depend on the tower's own list while
                // turrets are being removed.
                std::copy(tower->m_deployed, tower->m_deployed + CitadelTurretUpgrade::kMaxTurrets, turrets);
                for (BasicObject* turret : turrets) {
                    if (!turret || turret->m_id == 0) continue;
                    RefundAndRemove(side, turret);
                    ++sold;
                }
            }
            if (sold > 0) MarkForMines(i);
            RepairHardPoints(side, *c);
            m_turretCallInsLeft[ii] = kFreshTurretCallIns;
            m_defenceRoundsLeft[ii] = kFreshDefenceRounds;
            m_repairsLeft[ii] = kFreshRepairs;
            continue;
        }
        if (!(m_alertMask & CitadelBit(i))) continue;
        chosen = c;
        // Set before the turrets are placed, because PlaceDefensiveTurret is not passed a citadel.
        task.m_citadel = c;
        const CitadelTurretUpgrade* tower = TowerOf(*c);
        if (NearestWatcher(*c) > kInstantTurretDistance && tower &&
            tower->m_turretsAvailable == CitadelTurretUpgrade::kMaxTurrets && !attacked) {
            PlaceDefensiveTurret(0, kTurretSector, 0);
            PlaceDefensiveTurret(kTurretSector, kTurretSector, 0);
            PlaceDefensiveTurret(2 * kTurretSector, kTurretSector, 0);
        }
    }
    task.m_citadel = chosen;
    task.m_subPhase = 0;
    task.m_phase = 1;
}

// Stage 0 calls in turrets and then units; stage 1 takes over the units that have arrived.
// Ownership is tested in stage 0 only, so units already on their way are still taken over if the
// citadel falls meanwhile.
void CommanderAI::DefendCallIn() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    ImperiumPlayer* side = ImperiumSide();
    Citadel* c = task.m_citadel;
    if (!c || !side || (task.m_subPhase == 0 && c->m_owner != side)) {
        task.m_subPhase = 0;
        task.m_phase = 0;
        return;
    }
    const int32_t i = c->m_index;
    const size_t ii = static_cast<size_t>(i);
    const size_t first = ii * kDefenderSlotsPerCitadel;
    if (task.m_subPhase != 0) {
        for (int32_t row = 0; row < kTaskUnitPlaces; ++row) {
            AI*& unit = task.m_units[1][row];
            if (unit && unit->m_id == 0) unit = nullptr; // lost on arrival
            if (!unit) continue;
            if (!unit->m_order) return; // still arriving: this row again next turn
            // Emptied rows are skipped on the next turn, so a wait for one late unit does not add
            // the earlier ones twice.
            PushChainHead(&m_defenders[first + static_cast<size_t>(row)], unit, this);
            const int32_t occupied = OccupiedSlots(*c);
            if (occupied > 0) {
                // Picks a random filled hard point: with slots 0, 2 and 5 filled, a draw of 1
                // gives slot 2.
                const int32_t slot = NthOccupiedSlot(*c, RandomScaled(occupied), 0);
                BasicObject* structure = slot >= 0 ? c->m_slots[slot]->GetStructure() : nullptr;
                unit->ResetOrdersOnId(0, structure ? structure->m_id : 0);
            }
            unit = nullptr;
        }
        task.m_subPhase = 0;
        task.m_phase = 0;
        return;
    }

    const ImperiumSettings& s = gImperiumSettings;
    float point[3] = {c->m_slotPositions[0][0], c->m_slotPositions[0][1], c->m_slotPositions[0][2]};
    if (m_turretCallInsLeft[ii] != 0 && HasTower(*c)) {
        if (m_nextCallIn[0] < gCurrentTick) {
            for (int32_t slot = 0; slot < SlotCount(*c); ++slot) {
                auto* tower = dynamic_cast<CitadelTurretUpgrade*>(c->m_slots[slot]);
                if (!tower) continue;
                if (tower->m_turretsAvailable > 0) {
                    if (CallInTurret() == 1) --m_turretCallInsLeft[ii];
                } else {
                    // The delay starts when the tower has run out of turrets, not after each
                    // call-in.
                    m_nextCallIn[0] = NextCallInTick(m_holdingScale, s.m_defensiveDelayTurret);
                }
            }
        }
    } else {
        // Pushed forward while there is no tower or no call-in left, so turrets do not come the
        // moment that changes.
        m_nextCallIn[0] = NextCallInTick(m_holdingScale, s.m_defensiveDelayTurret);
    }

    // Turrets are dealt with above, so this limit holds back units alone. The limit shrinks as
    // rounds are used: with 15 rounds left, 15 defenders already stop further call-ins.
    if (!(m_alertMask & CitadelBit(i)) || m_defenderCount[ii] >= m_defenceRoundsLeft[ii]) {
        task.m_phase = 0;
        return;
    }
    int32_t lineTest = 0;
    for (int32_t h = 0; h < kHumanSides; ++h) {
        BasicObject* wraith = ActiveWraith(h);
        if (!wraith || wraith->m_hitPoints <= 0) continue;
        if (ApproxDistance2D(c->m_slotPositions[0][0], c->m_slotPositions[0][2], wraith->m_position[0],
                             wraith->m_position[2]) < kThreatDistance) {
            // Later sides overwrite earlier ones, so with Wraiths of sides 0 and 2 in range the
            // units go to that of side 2, whichever is nearer.
            std::copy(wraith->m_position, wraith->m_position + 3, point);
            lineTest = 1;
        }
    }
    for (int32_t row = 0; row < kTaskUnitPlaces; ++row) task.m_units[1][row] = nullptr;

    // The timer is an index into m_nextCallIn, where 0 is taken by the turrets.
    struct CallIn {
        int32_t building, timer, wanted, kind, delay;
    };
    const CallIn callIns[] = {
        {kUpgradeInfantryBuilding, 1, s.m_defensiveSoldiers, kKindSoldier, s.m_defensiveDelaySoldier},
        {kUpgradeAavBuilding, 2, s.m_defensiveAavs, kKindAav, s.m_defensiveDelayAav},
        {kUpgradeTankBuilding, 3, s.m_defensiveTanks, kKindAITank, s.m_defensiveDelayTank},
    };
    int32_t made = 0;
    for (const CallIn& call : callIns) {
        if (side->m_upgradeCounts[call.building] <= 0 || m_nextCallIn[call.timer] >= gCurrentTick) continue;
        const int32_t n = CallInDefenders(static_cast<int32_t>(first), call.wanted, call.kind, point,
                                          kDefenderRadius, lineTest);
        // A kind that produced no unit keeps its expired timer and can be tried again on the next
        // call-in.
        if (n != 0) m_nextCallIn[call.timer] = NextCallInTick(m_holdingScale, call.delay);
        made += n;
    }
    if (made == 0) {
        task.m_phase = 0;
        return;
    }
    task.m_subPhase = 1;
    // A round costs one however many kinds answered; a round that made nothing has returned above
    // and costs none.
    --m_defenceRoundsLeft[ii];
}
