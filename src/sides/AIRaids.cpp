#include <algorithm>

#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "sides/ImperiumSettings.h"
#include "world/AngleHelpers.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

using namespace strategist;

namespace {

// Steps of the raid, kept in the task's step byte.
enum RaidStep : uint8_t {
    kRaidChooseVictim,
    kRaidStartSearch,
    kRaidSearching,
    kRaidPlan,
    kRaidDrop,
    kRaidWatch,
};
constexpr int32_t kNoVictimRetry = 160;
constexpr int32_t kBusyRetry = 32;
constexpr int32_t kDropEvery = 16;
constexpr int32_t kQuickReturnTicks = 1920;
constexpr int32_t kFreshApproachTicks = 9600;
constexpr float kMovedTooFar = 4096.0f;
constexpr float kApproachRadiusCells = 10.0f;
constexpr int32_t kApproachTurn = 768;
constexpr int32_t kRowSoldiers = 0;
constexpr int32_t kRowTanks = 1;
constexpr int32_t kRowAavs = 2;

bool Moved(const BasicObject& target, const float* recorded) {
    return ApproxDistance2D(target.m_position[0], target.m_position[2], recorded[0], recorded[2]) >
           kMovedTooFar;
}

void Record(const BasicObject& target, float* recorded) {
    std::copy(target.m_position, target.m_position + 3, recorded);
}

} // namespace

// The level's share may be anything: a product past the int's ends is held at them (NaN drops
// none), since the count is an int; the drop's own loop ends when the count is down.
int32_t strategist::RaidForce(int32_t approaches, float share, bool hasBuilding) {
    return hasBuilding ? TruncToInt(static_cast<float>(approaches) * share) : 0;
}

int32_t strategist::PlanRaidDrops(const Path& route, Path* working, float (*points)[3], int32_t* pointCount,
                                  const float* fallback) {
    const int32_t last = gGridPathFinder.m_lastFinished;
    const int32_t second = gGridPathFinder.TakeResult(route, working, kApproachTurn);
    const auto endOf = [fallback](const Path& path, float* point) {
        point[0] = path.IsEmpty() ? fallback[0] : path.LastX() * kGridCellSize;
        point[1] = 0.0f;
        point[2] = path.IsEmpty() ? fallback[2] : path.LastZ() * kGridCellSize;
    };
    if (last == 0) {
        // One approach only: its end is the one drop point.
        *pointCount = 1;
        endOf(*gGridPathFinder.m_finished[0], points[0]);
        return second;
    }
    *pointCount = last;
    for (int32_t p = 0; p < last; ++p) {
        if (!gGridPathFinder.TakeResult(*working, working, kApproachTurn))
            gGridPathFinder.RandomResult(working);
        endOf(*working, points[p]);
    }
    return second;
}

// A raid goes after a human side's Wraith, or one of a side's convoy trucks when the planning chose a
// convoy raid: it finds approaches to the target, drops units at their ends a few at a time, and
// ends when none of them fights or is seen any more. A victim side out of range sends the raid back
// to its choice.
void CommanderAI::RaidRun() {
    AITask& task = m_tasks[m_currentTask];
    const bool gone = !m_raidTarget || m_raidTarget->m_id != m_raidTargetId;
    const int32_t victim = m_raidVictimSide;
    const bool victimValid = victim >= 0 && victim < kHumanSides;
    if (task.m_subPhase > kRaidChooseVictim && task.m_subPhase <= kRaidWatch && !victimValid)
        task.m_subPhase = kRaidChooseVictim;
    while (RaidStep(task, victim, gone) == StepEnd::kGoOn) {
    }
}

StepEnd CommanderAI::RaidStep(AITask& task, int32_t victim, bool gone) {
    switch (task.m_subPhase) {
    case kRaidChooseVictim:
        return RaidChooseVictim(task);
    case kRaidStartSearch:
        return RaidStartSearch(task, victim, gone);
    case kRaidSearching:
        return RaidSearching(task, victim, gone);
    case kRaidPlan:
        return RaidPlan(task, victim);
    case kRaidDrop:
        return RaidDrop(task, victim, gone);
    case kRaidWatch:
        return RaidWatch(task, victim, gone);
    default:
        task.NextPhase();
        return StepEnd::kTurnOver;
    }
}

// The victim is drawn among the sides whose Wraith is out and that may be raided now, or is the
// convoy side with one of its trucks drawn; the target's place is noted for the approach search.
StepEnd CommanderAI::RaidChooseVictim(AITask& task) {
    const int32_t tick = gCurrentTick;
    m_raidTarget = nullptr;
    if (tick < m_raidNextTick) return StepEnd::kTurnOver;
    m_raidVictimSide = -1;
    if (m_raidSide == -1) {
        for (int32_t i = 0; i < kHumanSides; ++i) {
            BasicObject* wraith = ActiveWraith(i);
            if (!wraith || wraith->m_hitPoints <= 0) continue;
            m_raidTarget = wraith;
            m_raidTargetId = wraith->m_id;
            if (!CanRaidSide(i)) continue;
            if (m_raidVictimSide < 0 || RandomScaled(2) == 1) m_raidVictimSide = i;
        }
        if (m_raidVictimSide < 0) {
            m_raidTarget = nullptr;
            m_raidNextTick = TickPlus(tick, kNoVictimRetry);
            return StepEnd::kTurnOver;
        }
        m_raidTarget = ActiveWraith(m_raidVictimSide);
        m_raidTargetId = m_raidTarget->m_id;
    } else {
        HumanPlayer* h = Human(m_raidSide);
        if (!h) {
            EndTask(m_currentTask);
            return StepEnd::kTurnOver;
        }
        int32_t k = RandomScaled(h->m_convoyCount) + 1;
        BasicObject* truck = nullptr;
        for (BasicObject* o = h->m_units.m_sideNext; o && !truck; o = o->m_sideNext)
            if (o->m_kind == kKindConvoyTruck && --k == 0) truck = o;
        if (!truck) {
            EndTask(m_currentTask);
            return StepEnd::kTurnOver;
        }
        m_raidVictimSide = m_raidSide;
        m_raidTarget = truck;
        m_raidTargetId = truck->m_id;
    }
    Record(*m_raidTarget, m_raidTargetPos[m_raidVictimSide]);
    task.m_subPhase = kRaidStartSearch;
    m_raidNextTick = 0;
    return StepEnd::kTurnOver;
}

// The search for approaches starts round the target's noted place once the side may be raided, the
// target stands still and the path finder is free; a Wraith whose player left ends the choice.
StepEnd CommanderAI::RaidStartSearch(AITask& task, int32_t victim, bool gone) {
    const int32_t tick = gCurrentTick;
    m_raidTargetLost = 0;
    if (gone) {
        CancelPathRequest(&task.m_pathRequest);
        task.m_subPhase = kRaidChooseVictim;
        return StepEnd::kTurnOver;
    }
    if (tick < m_raidNextTick) return StepEnd::kTurnOver;
    if (!CanRaidSide(victim)) {
        m_raidNextTick = TickPlus(tick, kBusyRetry);
        return StepEnd::kTurnOver;
    }
    if (m_raidTarget->m_kind == kKindWraith) {
        HumanPlayer* h = Human(victim);
        if (!h || !h->m_active || !h->m_wraith || h->m_wraith->m_hitPoints < 0) {
            task.m_pathRequest = 0;
            task.m_subPhase = kRaidChooseVictim;
            return StepEnd::kTurnOver;
        }
    }
    if (Moved(*m_raidTarget, m_raidTargetPos[victim])) {
        Record(*m_raidTarget, m_raidTargetPos[victim]);
        CancelPathRequest(&task.m_pathRequest);
        return StepEnd::kTurnOver;
    }
    if (gGridPathFinder.IsSearching()) {
        m_raidNextTick = TickPlus(tick, kBusyRetry);
        return StepEnd::kTurnOver;
    }
    task.m_pathRequest = gGridPathFinder.StartWander(WorldCell(m_raidTargetPos[victim][0]),
                                                     WorldCell(m_raidTargetPos[victim][2]),
                                                     kApproachRadiusCells, task.m_pathA);
    task.m_subPhase = kRaidSearching;
    return task.m_pathRequest != 0 ? StepEnd::kTurnOver : StepEnd::kGoOn;
}

// The search runs a slice a turn; a target that dies or moves off starts the raid over.
StepEnd CommanderAI::RaidSearching(AITask& task, int32_t victim, bool gone) {
    if (gone || m_raidTarget->m_hitPoints < 0) {
        CancelPathRequest(&task.m_pathRequest);
        task.m_subPhase = kRaidChooseVictim;
        return StepEnd::kTurnOver;
    }
    if (Moved(*m_raidTarget, m_raidTargetPos[victim])) {
        Record(*m_raidTarget, m_raidTargetPos[victim]);
        CancelPathRequest(&task.m_pathRequest);
        task.m_subPhase = kRaidStartSearch;
        m_raidNextTick = 0;
        return StepEnd::kTurnOver;
    }
    task.m_pathRequest = ContinuePathRequest(task.m_pathRequest, task.m_pathA);
    if (task.m_pathRequest != 0) return StepEnd::kTurnOver;
    task.m_subPhase = kRaidPlan;
    return StepEnd::kGoOn;
}

// The approaches found give the drop points and the force: a share of the level's force settings
// for each approach, of each kind the side has a building for.
StepEnd CommanderAI::RaidPlan(AITask& task, int32_t victim) {
    const int32_t tick = gCurrentTick;
    const int32_t last = gGridPathFinder.m_lastFinished;
    if (last < 0 || last > kRaidSpawnPoints) {
        if (TickPlus(m_raidEndTick[victim], kFreshApproachTicks) < tick)
            task.m_subPhase = kRaidStartSearch;
        else
            EndTask(m_currentTask);
        return StepEnd::kTurnOver;
    }
    if (!CanRaidSide(victim)) {
        task.m_subPhase = kRaidStartSearch;
        m_raidNextTick = TickPlus(tick, kBusyRetry);
        return StepEnd::kTurnOver;
    }
    const int32_t second = PlanRaidDrops(*task.m_pathA, task.m_pathB, m_raidSpawnPoints,
                                         &m_raidSpawnPointCount, m_raidTargetPos[victim]);
    const ImperiumSettings& s = gImperiumSettings;
    const int32_t approaches = second + 1;
    const ImperiumPlayer* side = ImperiumSide();
    const auto has = [side](int32_t building) { return side && side->m_upgradeCounts[building] > 0; };
    task.m_soldierCount = RaidForce(approaches, s.m_attackSoldierForce, has(kUpgradeInfantryBuilding));
    task.m_tankCount = RaidForce(approaches, s.m_attackTankForce, has(kUpgradeTankBuilding));
    task.m_aavCount = RaidForce(approaches, s.m_attackAavForce, has(kUpgradeAavBuilding));
    m_raidSpawnCursor = 0;
    m_raidNextTick = tick;
    task.m_subPhase = kRaidDrop;
    return StepEnd::kTurnOver;
}

// Every 16 ticks each kind drops up to its share of units, going round the drop points, each sent
// at the target; the drop ends when the force is down or the target is lost.
StepEnd CommanderAI::RaidDrop(AITask& task, int32_t victim, bool gone) {
    const int32_t tick = gCurrentTick;
    if (gone || m_raidTarget->m_hitPoints <= 0) {
        m_raidTargetLost = 1;
        task.m_subPhase = kRaidWatch;
        return StepEnd::kTurnOver;
    }
    if (tick < m_raidNextTick) return StepEnd::kTurnOver;
    m_raidNextTick = TickPlus(tick, kDropEvery);
    const ImperiumSettings& s = gImperiumSettings;
    struct Drop {
        int32_t kind, row;
        float share;
        int32_t* left;
    };
    const Drop drops[] = {
        {kKindSoldier, kRowSoldiers, s.m_attackSoldierForce, &task.m_soldierCount},
        {kKindAITank, kRowTanks, s.m_attackTankForce, &task.m_tankCount},
        {kKindAav, kRowAavs, s.m_attackAavForce, &task.m_aavCount},
    };
    const int32_t points = std::clamp(m_raidSpawnPointCount, 1, kRaidSpawnPoints);
    for (const Drop& d : drops) {
        if (!(d.share > 0.0f)) continue;
        // The attempts are counted in an int: a share past its end (or infinite) allows as many as an
        // int counts, so that the counter never wraps.
        for (int32_t attempt = 0; attempt < INT32_MAX; ++attempt) {
            if (!(static_cast<float>(attempt) < d.share) || *d.left <= 0) break;
            const int32_t cursor = std::clamp(m_raidSpawnCursor, 0, points - 1);
            AI* unit = SpawnUnit(d.kind, m_raidSpawnPoints[cursor], 1, -1.0f);
            if (!unit) continue;
            PushChainHead(&m_raiders[d.row][victim], unit, this);
            unit->AttackIfHostile(2, m_raidTarget);
            --*d.left;
            m_raidSpawnCursor = cursor + 1 >= points ? 0 : cursor + 1;
        }
    }
    if (task.m_soldierCount <= 0 && task.m_tankCount <= 0 && task.m_aavCount <= 0)
        task.m_subPhase = kRaidWatch;
    return StepEnd::kTurnOver;
}

// While a raider attacks or the victim sees one, the raid goes on. Then every raider is taken back
// for what its health is worth, and a raid on a Wraith that went well and quickly goes again at
// once; any other ends the run.
StepEnd CommanderAI::RaidWatch(AITask& task, int32_t victim, bool gone) {
    const int32_t tick = gCurrentTick;
    if (gone || m_raidTarget->m_hitPoints <= 0) m_raidTargetLost = 1;
    for (int32_t row = 0; row < kRaidRows; ++row)
        for (AI* u = m_raiders[row][victim]; u; u = u->m_groupFollower)
            if (IsOrderAttack(u) || IsSeenBySide(victim, u)) return StepEnd::kTurnOver;
    m_raidEndTick[victim] = tick;
    ImperiumPlayer* side = ImperiumSide();
    int32_t recycled = 0;
    for (int32_t row = 0; row < kRaidRows; ++row) {
        AI* u = m_raiders[row][victim];
        while (u) {
            AI* next = u->m_groupFollower;
            RefundAndRemove(side, u);
            ++recycled;
            u = next;
        }
        m_raiders[row][victim] = nullptr;
    }
    const bool again = recycled > 0 && m_raidNextTick > 0 &&
                       tick < TickPlus(m_raidNextTick, kQuickReturnTicks) && !gone &&
                       m_raidTarget->m_kind == kKindWraith && m_raidTargetLost == 0;
    if (again)
        task.m_subPhase = kRaidStartSearch;
    else
        task.NextPhase();
    return StepEnd::kTurnOver;
}

void CommanderAI::RaidEnd() {
    m_raidNextTick = 0;
    m_tasks[m_currentTask].NextPhase();
}
