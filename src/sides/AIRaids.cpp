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
// A raid drops at most this many units of a kind, whatever force share the level asks for.
constexpr int32_t kMostRaidersOfAKind = 64;

bool Moved(const BasicObject& target, const float* recorded) {
    return ApproxDistance2D(target.m_position[0], target.m_position[2], recorded[0], recorded[2]) >
           kMovedTooFar;
}

void Record(const BasicObject& target, float* recorded) {
    std::copy(target.m_position, target.m_position + 3, recorded);
}

} // namespace

int32_t strategist::RaidForce(int32_t approaches, float share, bool hasBuilding) {
    return hasBuilding
               ? std::clamp(TruncToInt(approaches * static_cast<double>(share)), 0, kMostRaidersOfAKind)
               : 0;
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

void CommanderAI::RaidRun() {
    const int32_t t = m_currentTask;
    uint8_t& step = m_taskSubPhase[t];
    ImperiumPlayer* side = ImperiumSide();
    const int32_t tick = gCurrentTick;
    const bool gone = !m_raidTarget || m_raidTarget->m_id != m_raidTargetId;
    const int32_t victim = m_raidVictimSide;
    const bool victimValid = victim >= 0 && victim < kHumanSides;
    if (step > kRaidChooseVictim && step <= kRaidWatch && !victimValid) step = kRaidChooseVictim;

    switch (step) {
    case kRaidChooseVictim: {
        m_raidTarget = nullptr;
        if (tick < m_raidNextTick) return;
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
                return;
            }
            m_raidTarget = ActiveWraith(m_raidVictimSide);
            m_raidTargetId = m_raidTarget->m_id;
        } else {
            HumanPlayer* h = Human(m_raidSide);
            if (!h) {
                EndTask(t);
                return;
            }
            int32_t k = RandomScaled(h->m_convoyCount) + 1;
            BasicObject* truck = nullptr;
            for (BasicObject* o = h->m_units.m_sideNext; o && !truck; o = o->m_sideNext)
                if (o->m_kind == kKindConvoyTruck && --k == 0) truck = o;
            if (!truck) {
                EndTask(t);
                return;
            }
            m_raidVictimSide = m_raidSide;
            m_raidTarget = truck;
            m_raidTargetId = truck->m_id;
        }
        Record(*m_raidTarget, m_raidTargetPos[m_raidVictimSide]);
        step = kRaidStartSearch;
        m_raidNextTick = 0;
        return;
    }
    case kRaidStartSearch: {
        m_raidTargetLost = 0;
        if (gone) {
            CancelPathRequest(&m_taskPathRequest[t]);
            step = kRaidChooseVictim;
            return;
        }
        if (tick < m_raidNextTick) return;
        if (!CanRaidSide(victim)) {
            m_raidNextTick = TickPlus(tick, kBusyRetry);
            return;
        }
        if (m_raidTarget->m_kind == kKindWraith) {
            HumanPlayer* h = Human(victim);
            if (!h || !h->m_active || !h->m_wraith || h->m_wraith->m_hitPoints < 0) {
                m_taskPathRequest[t] = 0;
                step = kRaidChooseVictim;
                return;
            }
        }
        if (Moved(*m_raidTarget, m_raidTargetPos[victim])) {
            Record(*m_raidTarget, m_raidTargetPos[victim]);
            CancelPathRequest(&m_taskPathRequest[t]);
            return;
        }
        if (gGridPathFinder.IsSearching()) {
            m_raidNextTick = TickPlus(tick, kBusyRetry);
            return;
        }
        m_taskPathRequest[t] = gGridPathFinder.StartWander(WorldCell(m_raidTargetPos[victim][0]),
                                                           WorldCell(m_raidTargetPos[victim][2]),
                                                           kApproachRadiusCells, m_taskPathA[t]);
        step = kRaidSearching;
        if (m_taskPathRequest[t] != 0) return;
        [[fallthrough]];
    }
    case kRaidSearching:
        if (step == kRaidSearching) {
            if (gone || m_raidTarget->m_hitPoints < 0) {
                CancelPathRequest(&m_taskPathRequest[t]);
                step = kRaidChooseVictim;
                return;
            }
            if (Moved(*m_raidTarget, m_raidTargetPos[victim])) {
                Record(*m_raidTarget, m_raidTargetPos[victim]);
                CancelPathRequest(&m_taskPathRequest[t]);
                step = kRaidStartSearch;
                m_raidNextTick = 0;
                return;
            }
            m_taskPathRequest[t] = ContinuePathRequest(m_taskPathRequest[t], m_taskPathA[t]);
            if (m_taskPathRequest[t] != 0) return;
            step = kRaidPlan;
        }
        [[fallthrough]];
    case kRaidPlan: {
        const int32_t last = gGridPathFinder.m_lastFinished;
        if (last < 0 || last > kRaidSpawnPoints) {
            if (TickPlus(m_raidEndTick[victim], kFreshApproachTicks) < tick)
                step = kRaidStartSearch;
            else
                EndTask(t);
            return;
        }
        if (!CanRaidSide(victim)) {
            step = kRaidStartSearch;
            m_raidNextTick = TickPlus(tick, kBusyRetry);
            return;
        }
        const int32_t second = PlanRaidDrops(*m_taskPathA[t], m_taskPathB[t], m_raidSpawnPoints,
                                             &m_raidSpawnPointCount, m_raidTargetPos[victim]);
        const ImperiumSettings& s = gImperiumSettings;
        const int32_t approaches = second + 1;
        m_taskSoldierCount[t] = RaidForce(approaches, s.m_attackSoldierForce,
                                          side && side->m_upgradeCounts[kUpgradeInfantryBuilding] > 0);
        m_taskTankCount[t] = RaidForce(approaches, s.m_attackTankForce,
                                       side && side->m_upgradeCounts[kUpgradeTankBuilding] > 0);
        m_taskAavCount[t] =
            RaidForce(approaches, s.m_attackAavForce, side && side->m_upgradeCounts[kUpgradeAavBuilding] > 0);
        m_raidSpawnCursor = 0;
        m_raidNextTick = tick;
        step = kRaidDrop;
        return;
    }
    case kRaidDrop: {
        if (gone || m_raidTarget->m_hitPoints <= 0) {
            m_raidTargetLost = 1;
            step = kRaidWatch;
            return;
        }
        if (tick < m_raidNextTick) return;
        m_raidNextTick = TickPlus(tick, kDropEvery);
        const ImperiumSettings& s = gImperiumSettings;
        struct Drop {
            int32_t kind, row;
            float share;
            int32_t* left;
        };
        const Drop drops[] = {
            {kKindSoldier, kRowSoldiers, s.m_attackSoldierForce, &m_taskSoldierCount[t]},
            {kKindAITank, kRowTanks, s.m_attackTankForce, &m_taskTankCount[t]},
            {kKindAav, kRowAavs, s.m_attackAavForce, &m_taskAavCount[t]},
        };
        const int32_t points = std::clamp(m_raidSpawnPointCount, 1, kRaidSpawnPoints);
        for (const Drop& d : drops) {
            if (!(d.share > 0.0f)) continue;
            for (int32_t attempt = 0; (attempt < d.share) && (*d.left > 0) && (attempt < kMostRaidersOfAKind);
                 ++attempt) {
                const int32_t cursor = std::clamp(m_raidSpawnCursor, 0, points - 1);
                AI* unit = SpawnUnit(d.kind, m_raidSpawnPoints[cursor], 1, -1.0f);
                if (!unit) continue;
                PushChainHead(&m_raiders[d.row][victim], unit, this);
                unit->AttackIfHostile(2, m_raidTarget);
                --*d.left;
                m_raidSpawnCursor = cursor + 1 >= points ? 0 : cursor + 1;
            }
        }
        if (m_taskSoldierCount[t] <= 0 && m_taskTankCount[t] <= 0 && m_taskAavCount[t] <= 0)
            step = kRaidWatch;
        return;
    }
    case kRaidWatch: {
        if (gone || m_raidTarget->m_hitPoints <= 0) m_raidTargetLost = 1;
        for (int32_t row = 0; row < kRaidRows; ++row)
            for (AI* u = m_raiders[row][victim]; u; u = u->m_groupFollower)
                if (IsOrderAttack(u) || IsSeenBySide(victim, u)) return;
        m_raidEndTick[victim] = tick;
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
        step = again ? kRaidStartSearch : kRaidChooseVictim;
        if (!again) ++m_taskPhase[t];
        return;
    }
    default:
        step = kRaidChooseVictim;
        ++m_taskPhase[t];
        return;
    }
}

void CommanderAI::RaidEnd() {
    const int32_t t = m_currentTask;
    m_raidNextTick = 0;
    m_taskSubPhase[t] = 0;
    ++m_taskPhase[t];
}
