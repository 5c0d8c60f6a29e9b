/*
 * Task steps by which the AI side keeps and regains its citadels: paying for repairs of weak
 * upgrades, sending a defender to take back a neutral citadel, putting a tower back on an own one,
 * and selling energy buildings where the base value is used up. Each method works on the task at
 * m_currentTask and either moves it to its next phase, ends it, or returns with the phase
 * unchanged so that the same step runs again. Replacing a tower takes three of them in order,
 * Choose, Send and Finish, which hand the citadel on in task.m_citadel. The per-citadel tables and
 * the defender slots are shared by nearly all of them.
 */
#include <algorithm>

#include "objects/Citadel.h"
#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "sides/ImperiumSettings.h"
#include "world/AngleHelpers.h"
#include "world/TickLoop.h"

using namespace strategist;

namespace {

// The test against this is strict, so an upgrade at exactly half health gets no repair.
constexpr float kRepairBelowHealth = 0.5f;
// A repair pays per hit point this share of the upgrade's price per hit point.
constexpr double kRepairPriceShare = 0.3;
// Each level of the citadel turret lets a fifth of the missing points be repaired.
constexpr double kRepairPerLevel = 0.2;
// Counted from the task's stamp; at exactly 3840 ticks the wait still holds, and at 3841 it is
// over.
constexpr int32_t kRecaptureTicks = 3840;
// These three are the allowances a citadel gets back once its tower stands again.
constexpr int32_t kRetoweredTurretCallIns = 3;
constexpr int32_t kRetoweredDefenceRounds = 10;
constexpr int32_t kFreshRepairs = 2;

// How many of the missing points the credits pay for, and what they cost. A repair that costs
// nothing (price 0) is always affordable, so it takes the whole limit.
void AffordableRepair(int32_t credits, int32_t price, int32_t most, int32_t limit, int32_t* points,
                      int32_t* cost) {
    // The division is done in double, so a price below the hit points does not fall to 0. With
    // price 1000 and 500 hit points a point costs 1000 / 500 * 0.3 = 0.6; 90 credits would pay for
    // 150 points, a limit of 100 holds it there, and the cost is 60.
    const double perPoint = static_cast<double>(price) / most * kRepairPriceShare;
    if (perPoint == 0.0) {
        *points = limit;
        *cost = 0;
        return;
    }
    *points = std::min(RoundToInt(credits / perPoint), limit);
    *cost = RoundToInt(*points * perPoint);
}

// The capture order then the walk there, both to the citadel's middle.
void SendToCitadel(AI* unit, const Citadel& c) {
    // CitadelMiddle fills x and z only, so the height keeps the kNoHeightPoint mark set here.
    float point[3] = {0.0f, kNoHeightPoint, 0.0f};
    CitadelMiddle(c, &point[0], &point[2]);
    unit->SetOrderAt(2, kOrderAttackCitadel, nullptr, point, 0, 0, 0);
    unit->SetOrderAt(2, kOrderMoveTo, nullptr, point, 0, 0, 0);
}

// The box holds low x, low z, high x, high z in that order; its edges count as inside and the
// unit's height plays no part.
bool InsideBounds(const Citadel& c, const BasicObject& unit) {
    const float x = unit.m_position[0], z = unit.m_position[2];
    return x >= c.m_box[0] && x <= c.m_box[2] && z >= c.m_box[1] && z <= c.m_box[3];
}

} // namespace

// Looks at one slot a citadel, the weakest on record, and only where an attack has been noted and
// repairs are left. With turret level 2, 500 hit points at most, 150 now and 50 pending, 300 are
// missing and the limit is 2 * 0.2 * 300 = 120 points.
void CommanderAI::RepairUpgrades() {
    ImperiumPlayer* side = ImperiumSide();
    const int32_t level = side ? side->GetLevel(kKindCitadelTurret) : 0;
    for (int32_t j = 0; side && j < m_citadelCount; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const int32_t slot = m_weakestSlot[jj];
        Citadel* c = m_ownCitadels ? m_ownCitadels[j] : nullptr;
        // The slot may be -1 for none, so its range is tested before it indexes m_slots.
        if (slot < 0 || slot >= kCitadelSlots || !c) continue;
        Upgrade* u = c->m_slots[slot];
        if (!u || m_attackedTick[jj] <= 0 || m_repairsLeft[jj] <= 0) continue;
        if (HealthFraction(*u) >= kRepairBelowHealth) continue;
        // Taken off before the amount is known, so a repair that comes out at 0 points uses up one
        // of the allowance too.
        --m_repairsLeft[jj];
        const int32_t most = u->GetMaxHitPoints();
        // Points already pending are left out, or a second pass would pay for them again.
        const int32_t missing = most - u->GetHitPoints() - u->m_pendingRepair;
        const int32_t limit = TruncToInt(level * kRepairPerLevel * missing);
        int32_t points = 0, cost = 0;
        // The credits are read anew for each citadel, after the Spend of the one before, so
        // lower-numbered citadels are served first.
        AffordableRepair(side->m_credits, u->GetPrice(side), most, limit, &points, &cost);
        u->AddRepair(points);
        side->Spend(cost);
    }
    m_tasks[m_currentTask].NextPhase();
}

// Sub-phase 0 picks a neutral citadel and the defender to send; sub-phase 1 is called again and
// again until the citadel has an owner, the defender's slot is empty or the time is up.
void CommanderAI::RecaptureCitadel() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    ImperiumPlayer* side = ImperiumSide();
    if (task.m_subPhase == 0) {
        RefreshPicture(1);
        m_recaptureSlot = -1;
        if (m_neutralCount == 0) {
            EndTask(t);
            return;
        }
        int32_t target = -1;
        for (int32_t j = 0; j < m_citadelCount && target < 0; ++j)
            if (m_neutralCitadels[j] && m_defenderCount[static_cast<size_t>(j)] != 0) target = j;
        // Neutral citadels exist but none has defenders on record: the task moves on with no
        // citadel instead of ending.
        if (target < 0) {
            task.m_citadel = nullptr;
            task.NextPhase();
            return;
        }
        Citadel* c = m_neutralCitadels[target];
        task.m_citadel = c;
        float cx = 0.0f, cz = 0.0f;
        CitadelMiddle(*c, &cx, &cz);
        const int32_t first = target * kDefenderSlotsPerCitadel;
        double best = 0.0;
        // Only the unit at the head of each slot is compared, and only if it has an order and its
        // state is 0. Squared distances are enough to find the nearest; on a tie the higher slot
        // wins, as it is met first.
        for (int32_t s = first + kDefenderSlotsPerCitadel - 1; s >= first; --s) {
            AI* unit = m_defenders[static_cast<size_t>(s)];
            if (!unit || !unit->m_order || m_defenderState[static_cast<size_t>(s)] != 0) continue;
            const double dx = unit->m_position[0] - cx, dz = unit->m_position[2] - cz;
            const double d = dx * dx + dz * dz;
            if (m_recaptureSlot < 0 || d < best) {
                best = d;
                m_recaptureSlot = s;
            }
        }
        if (m_recaptureSlot < 0) {
            EndTask(t);
            return;
        }
        AI* unit = m_defenders[static_cast<size_t>(m_recaptureSlot)];
        float point[3] = {cx, kNoHeightPoint, cz};
        unit->SetOrderOn(2, kOrderAttackCitadel, nullptr);
        unit->SetOrderAt(2, kOrderMoveTo, nullptr, point, 0, 0, 0);
        // State 1 marks the slot as sent out, so the scan above passes it over next time.
        m_defenderState[static_cast<size_t>(m_recaptureSlot)] = 1;
        task.m_subPhase = 1;
        return;
    }
    Citadel* c = task.m_citadel;
    // The tick noted here is the one ReplaceTowerChoose adds its delay to, so a citadel just
    // retaken waits before a tower is sent.
    if (c && side && c->m_owner == side) {
        m_lostTick[static_cast<size_t>(c->m_index)] = gCurrentTick;
        MarkForMines(c->m_index);
    }
    // An owner of either side ends the wait. The slot is tested for -1 before it is used as an
    // index.
    const bool waiting = c && TicksSince(gCurrentTick, task.m_stamp) <= kRecaptureTicks &&
                         m_recaptureSlot >= 0 && m_defenders[static_cast<size_t>(m_recaptureSlot)] &&
                         !c->m_owner;
    if (waiting) return;
    task.NextPhase();
}

// Takes the lowest-numbered own citadel without a tower whose delay is over. Lost at tick 5000
// with a delay of 600, it is still passed over at 5600 and taken at 5601.
void CommanderAI::ReplaceTowerChoose() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    const int32_t delay = gImperiumSettings.m_replaceTowerDelay;
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* c = m_ownCitadels[i];
        if (!c || HasTower(*c) || TickPlus(m_lostTick[static_cast<size_t>(i)], delay) >= gCurrentTick)
            continue;
        task.m_citadel = c;
        task.NextPhase();
        return;
    }
    task.m_citadel = nullptr;
    EndTask(t);
}

// With defenders at the citadel, sub-phase 0 sends one of them and is done. Otherwise it spawns an
// AAV at the nearest own citadel with a tower, sub-phase 1 waits until that unit has an order, and
// the last one files it as a defender and sends it off.
void CommanderAI::ReplaceTowerSend() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    Citadel* c = task.m_citadel;
    if (!c) {
        EndTask(t);
        return;
    }
    const int32_t i = c->m_index;
    const size_t first = static_cast<size_t>(i * kDefenderSlotsPerCitadel);
    // A reference into the task's unit table, so setting aav changes the task itself and the unit
    // is still known on the next call.
    AI*& aav = task.m_units[1][0];
    switch (task.m_subPhase) {
    case 0: {
        RefreshPicture(1);
        if (m_defenderCount[static_cast<size_t>(i)] != 0) {
            // Starts one past the last slot and steps down before each look; k is unsigned, so the
            // k > first test must come before the decrement.
            size_t k = first + kDefenderSlotsPerCitadel;
            bool found = false;
            while (!found && k > first) {
                --k;
                found = m_defenders[k] && m_defenders[k]->m_order;
            }
            if (!found) return; // nobody there has taken an order yet
            AI* head = m_defenders[k];
            // A unit already inside the bounds is preferred, and then the slots stay as they are.
            for (AI* u = head; u; u = u->m_groupFollower) {
                if (InsideBounds(*c, *u)) {
                    SendToCitadel(u, *c);
                    task.NextPhase();
                    return;
                }
            }
            SendToCitadel(head, *c);
            if (k != first) {
                // The head takes the first slot; the chain there moves to the highest free slot below
                // the head's, or to the head's own slot when none is free, so no chain loses its slot.
                size_t to = k;
                // With first 10 and the head in 13, a free 12 takes the chain from 10; if 11 and
                // 12 are both taken, the chain goes to 13 and the two simply change places.
                if (m_defenders[first]) {
                    for (size_t e = k - 1; e > first; --e) {
                        if (!m_defenders[e]) {
                            to = e;
                            break;
                        }
                    }
                }
                const int32_t headState = m_defenderState[k];
                // Slot k is emptied before the chain is moved, because the destination may be k
                // itself; clearing it afterwards would lose that chain.
                m_defenders[k] = nullptr;
                m_defenderState[k] = 0;
                if (m_defenders[first]) {
                    m_defenders[to] = m_defenders[first];
                    m_defenderState[to] = m_defenderState[first];
                }
                m_defenders[first] = head;
                m_defenderState[first] = headState;
            }
            task.NextPhase();
            return;
        }
        int32_t source = -1;
        float nearest = 0.0f, cx = 0.0f, cz = 0.0f;
        CitadelMiddle(*c, &cx, &cz);
        for (int32_t j = 0; j < m_citadelCount; ++j) {
            Citadel* own = m_ownCitadels[j];
            if (!own || !HasTower(*own)) continue;
            float ox = 0.0f, oz = 0.0f;
            CitadelMiddle(*own, &ox, &oz);
            const float d = ApproxDistance2D(ox, oz, cx, cz);
            if (source < 0 || d < nearest) {
                nearest = d;
                source = j;
            }
        }
        if (source < 0) {
            EndTask(t);
            return;
        }
        task.m_value = source;
        float point[3] = {0.0f, 0.0f, 0.0f};
        CitadelMiddle(*m_ownCitadels[source], &point[0], &point[2]);
        aav = SpawnUnit(kKindAav, point, 0, -1.0f);
        task.m_subPhase = 1;
        return;
    }
    case 1:
        // A spawn that gave nothing, or a unit whose id is 0, ends the wait; the pointer is
        // dropped so that nothing uses it later.
        if (!aav || aav->m_id == 0) {
            aav = nullptr;
            task.NextPhase();
        } else if (aav->m_order) {
            task.m_subPhase = 2;
        }
        return;
    default:
        if (aav) {
            PushChainHead(&m_defenders[first], aav, this);
            SendToCitadel(aav, *c);
            m_defenderState[first] = 1;
            // The AAV now hangs in the citadel's slot, which follows it when it leaves.
            aav = nullptr;
        }
        task.NextPhase();
        return;
    }
}

// Stays in this phase while the tower is missing and the citadel still has defenders; it moves on
// when the tower stands or nobody is left to wait for.
void CommanderAI::ReplaceTowerFinish() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    Citadel* c = task.m_citadel;
    if (!c) {
        task.NextPhase();
        return;
    }
    const size_t i = static_cast<size_t>(c->m_index);
    if (HasTower(*c)) {
        m_turretCallInsLeft[i] = kRetoweredTurretCallIns;
        m_defenceRoundsLeft[i] = kRetoweredDefenceRounds;
        m_repairsLeft[i] = kFreshRepairs;
        // Restarts the delay in ReplaceTowerChoose, so a tower lost again soon is not replaced at
        // once.
        m_lostTick[i] = gCurrentTick;
        task.NextPhase();
        return;
    }
    RefreshPicture(1);
    if (m_defenderCount[i] != 0) return;
    task.NextPhase();
}

void CommanderAI::SellSpentEnergy() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* c = m_ownCitadels[i];
        if (!c || c->m_baseValue > 0) continue;
        // Slot 0 is never looked at, and the slot count is asked for again after each sale.
        for (int32_t s = 1; s < SlotCount(*c); ++s)
            if (c->m_slots[s] && c->m_slots[s]->m_type == kUpgradeEnergyBuilding) c->SellUpgrade(s);
    }
    m_tasks[m_currentTask].NextPhase();
}
