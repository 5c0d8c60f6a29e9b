#include <algorithm>

#include "objects/CitadelTurretUpgrade.h"
#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "units/Bomber.h"
#include "world/AttackWarning.h"
#include "world/RandomPoints.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

using namespace strategist;

namespace {

constexpr int32_t kTableSoldiers = 0;
constexpr int32_t kTableAavs = 1;
constexpr int32_t kTableTanks = 2;
constexpr int32_t kTableBombers = 3;
constexpr int32_t kMostOfAKind = 8;
constexpr int32_t kCrowdedSquads = 20;
constexpr int32_t kCrowdedTanks = 5;
constexpr int32_t kHandOverTicks = 1920;
constexpr int32_t kAttackTicks = 3840;
constexpr int32_t kBomberLeaveValue = 320;
constexpr int32_t kSecondRouteTurn = 256;
// How far out the ground force is called in, in grid cells: nearer while the psycho attack runs.
constexpr float kStagingCells = 14.0f;
constexpr float kPsychoStagingCells = 10.5f;
constexpr float kRouteReached = 1.0f;
constexpr float kAavCircle = 15155.2f;
// Sub-phases of the attack run.
enum RunStep : uint8_t {
    kRunStart,
    kRunNextBomber,
    kRunLaunchBomber,
    kRunBomberOrders,
    kRunRoute,
    kRunRouteSearch,
    kRunCallIn,
    kRunHandOver,
    kRunWatch,
};

// The defenders by what they can hit.
struct Defence {
    bool air = false;        // air only, or air and ground
    bool groundOnly = false; // ground only
    void Count(const BasicObject& o) {
        const bool hitsAir = (o.m_flags & kFlagCanHitFlying) != 0;
        const bool hitsGround = (o.m_flags & kFlagCanHitGround) != 0;
        air = air || hitsAir;
        groundOnly = groundOnly || (hitsGround && !hitsAir);
    }
};

Defence SurveyDefence(const Citadel& c) {
    Defence defence;
    float x = 0.0f, z = 0.0f;
    CitadelMiddle(c, &x, &z);
    ListNode** squares = GetSurroundingSquares(x, z);
    for (int32_t s = 0; squares && s < 9; ++s) {
        for (ListNode* node = squares[s] ? squares[s]->m_next : nullptr; node; node = node->m_next) {
            const auto* o = static_cast<BasicObject*>(node);
            if (o->m_kind == kKindTurret || o->m_kind == kKindSamSite) continue;
            const int32_t side = o->Side();
            if (side < kSideCount && gAlliances[kSideImperium][side] != 0) continue;
            defence.Count(*o);
        }
    }
    if (const auto* tower = dynamic_cast<const CitadelTurretUpgrade*>(c.m_slots[0]))
        for (const BasicObject* turret : tower->m_deployed)
            if (turret && turret->m_id != 0) defence.Count(*turret);
    return defence;
}

// The bomber building that launches bomber number n (1 the first): the n-th bomber building on the
// Imperium's own citadels in index order, slots from 1 on; null when there are fewer.
const float* BomberBuildingPosition(Citadel* const* own, int32_t citadels, int32_t n) {
    for (int32_t i = 0; own && i < citadels; ++i) {
        const Citadel* c = own[i];
        for (int32_t s = 1; c && s < SlotCount(*c); ++s)
            if (c->m_slots[s] && c->m_slots[s]->m_type == kUpgradeBomberBuilding && --n == 0)
                return c->m_slotPositions[s];
    }
    return nullptr;
}

// The end of a route as a world point at no height.
void RouteEnd(const Path& path, float* point) {
    point[0] = path.IsEmpty() ? point[0] : path.LastX() * kGridCellSize;
    point[1] = kNoHeightPoint;
    point[2] = path.IsEmpty() ? point[2] : path.LastZ() * kGridCellSize;
}

// Tells the local player that the Imperium attacks one of its citadels, unless it just heard so: the
// map cell of the citadel's own place, held on the map, whoever is near.
void WarnLocalPlayer(const Citadel& c) {
    AttackWarningForm form;
    form.clampCell = true;
    WarnOfAttack(c.m_owner, c.m_index, c.m_slotPositions[0], form);
}

} // namespace

void CommanderAI::AttackSizeForce() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    Citadel* c = task.m_citadel;
    ImperiumPlayer* side = ImperiumSide();
    task.m_subPhase = kRunStart;
    task.m_phase = 2;
    if (!c || !side) return;
    const size_t i = static_cast<size_t>(c->m_index);
    if (m_defenderCount[i] > kCrowdedSquads || m_defenderKinds[i * kDefenderKindCount + 2] > kCrowdedTanks) {
        // Nothing is launched: rows of an earlier wave must not pass for this one's bombers.
        task.ForgetUnits();
        task.m_subPhase = kRunWatch;
        return;
    }
    const Defence defence = SurveyDefence(*c);
    int32_t soldiers = 4, tanks = 0, aavs = 0, bombers = 0;
    const int32_t bomberBuildings = side->m_upgradeCounts[kUpgradeBomberBuilding];
    if (!HasTower(*c)) {
        soldiers += 4;
        bombers = bomberBuildings > 0 ? 1 : 0;
    } else {
        aavs += 2;
        // Beside a second series the bombers are shared out, the larger half to the first.
        const int32_t half = bomberBuildings >> 1;
        bombers += !IsTaskActive(kTaskSecondWave) ? bomberBuildings
                   : t == kTaskSecondWave         ? half
                                                  : bomberBuildings - half;
    }
    if (defence.air) {
        tanks += 2;
        soldiers += 4;
    }
    if (defence.groundOnly) aavs += 2;
    if (tanks == 0 && task.m_targetObject && IsSeenByAnyPlayer(task.m_targetObject)) tanks += 2;
    if (m_psychoState == 1) {
        tanks = 3;
        soldiers = TruncToInt(soldiers * 1.5);
    }
    if (task.m_repeat % 2 != 0) bombers = 0;
    task.m_soldierCount = std::min(soldiers, kMostOfAKind);
    task.m_tankCount = std::min(tanks, kMostOfAKind);
    task.m_aavCount = std::min(aavs, kMostOfAKind);
    task.m_bomberCount = std::clamp(bombers, 0, kMostOfAKind);
}

// The run goes from state to state within one turn until a state ends the turn. It ends the task
// at once when its target is gone (sold, or another building in its place).
void CommanderAI::AttackRun() {
    AITask& task = m_tasks[m_currentTask];
    Citadel* c = task.m_citadel;
    ImperiumPlayer* side = ImperiumSide();
    if (!c || !side) {
        task.NextPhase();
        return;
    }
    BasicObject* target = task.m_targetObject;
    if (!target || (target->m_flags & kFlagQuietHardPoint) || target->m_id != task.m_targetId) {
        CancelPathRequest(&task.m_pathRequest);
        EndTask(m_currentTask);
        return;
    }
    while (AttackRunStep(task, *c, *target, *side) == StepEnd::kGoOn) {
    }
}

StepEnd CommanderAI::AttackRunStep(AITask& task, const Citadel& c, BasicObject& target,
                                   const ImperiumPlayer& side) {
    switch (task.m_subPhase) {
    case kRunStart:
        return AttackRunStart(task, c);
    case kRunNextBomber:
        return AttackRunNextBomber(task, side);
    case kRunLaunchBomber:
        return AttackRunLaunchBomber(task);
    case kRunBomberOrders:
        return AttackRunBomberOrders(task, target);
    case kRunRoute:
        return AttackRunRoute(task, c, target, side);
    case kRunRouteSearch:
        return AttackRunRouteSearch(task, c, target);
    case kRunCallIn:
        return AttackRunCallIn(task, target, side);
    case kRunHandOver:
        return AttackRunHandOver(task, c, target);
    default:
        return AttackRunWatch(task, c, side);
    }
}

// A fresh run holds no units yet and watches how fast the citadel loses health.
StepEnd CommanderAI::AttackRunStart(AITask& task, const Citadel& c) {
    task.ForgetUnits();
    WatchCitadelHealth(c.m_index, 1);
    task.m_subPhase = kRunNextBomber;
    return StepEnd::kGoOn;
}

// The bombers go first, the last counted first, each from its own bomber building; the ground force
// follows when none is left to launch.
StepEnd CommanderAI::AttackRunNextBomber(AITask& task, const ImperiumPlayer& side) {
    if (task.m_bomberCount > 0 && side.m_upgradeCounts[kUpgradeBomberBuilding] > 0) {
        if (gGridPathFinder.IsSearching()) return StepEnd::kTurnOver;
        task.m_subPhase = BomberBuildingPosition(m_ownCitadels, m_citadelCount, task.m_bomberCount)
                              ? kRunLaunchBomber
                              : kRunRoute;
    } else {
        task.m_subPhase = kRunRoute;
    }
    return StepEnd::kTurnOver;
}

StepEnd CommanderAI::AttackRunLaunchBomber(AITask& task) {
    const int32_t n = task.m_bomberCount;
    const float* from = BomberBuildingPosition(m_ownCitadels, m_citadelCount, n);
    if (n > 0 && n <= kTaskUnitPlaces && from)
        task.m_units[kTableBombers][n - 1] = SpawnUnit(kKindBomber, from, 0, -1.0f);
    task.m_subPhase = kRunBomberOrders;
    return StepEnd::kGoOn;
}

// A bomber in the air is sent at the target, to leave when its bombs are spent; one lost before its
// orders is counted off all the same.
StepEnd CommanderAI::AttackRunBomberOrders(AITask& task, BasicObject& target) {
    const int32_t n = task.m_bomberCount;
    AI* bomber = n > 0 && n <= kTaskUnitPlaces ? task.m_units[kTableBombers][n - 1] : nullptr;
    if (bomber && bomber->m_id == 0) bomber = nullptr;         // lost before its orders
    if (bomber && !bomber->m_order) return StepEnd::kTurnOver; // not in the air yet
    if (bomber) {
        bomber->SetOrderAt(2, kOrderFlee, nullptr, target.m_position, 0, kBomberLeaveValue, 0);
        bomber->SetOrderAt(2, kOrderAttack, &target, target.m_position, 0, 0, 0);
    }
    --task.m_bomberCount;
    task.m_subPhase = kRunNextBomber;
    return StepEnd::kTurnOver;
}

// The ground force's route is a flight from the target away from the citadel's tower (from the
// target itself when there is none), weighed by the threats on the way: the units are called in at
// its far end and walk it back. Without a building for ground units the run is over.
StepEnd CommanderAI::AttackRunRoute(AITask& task, const Citadel& c, const BasicObject& target,
                                    const ImperiumPlayer& side) {
    const int32_t* counts = side.m_upgradeCounts;
    if (counts[kUpgradeInfantryBuilding] <= 0 && counts[kUpgradeTankBuilding] <= 0 &&
        counts[kUpgradeAavBuilding] <= 0) {
        task.NextPhase();
        return StepEnd::kTurnOver;
    }
    if (gGridPathFinder.IsSearching()) return StepEnd::kTurnOver;
    const float* away = HasTower(c) ? c.m_slotPositions[0] : target.m_position;
    const int32_t spared = target.m_kind == kKindCitadelTurret ? c.m_index : -1;
    const float distance = m_psychoState == 1 ? kPsychoStagingCells : kStagingCells;
    task.m_pathRequest = gGridPathFinder.StartThreatFlee(
        WorldCell(target.m_position[0]), WorldCell(target.m_position[2]), WorldCell(away[0]),
        WorldCell(away[2]), distance, task.m_pathA, kSideImperium, spared, -1.0f, -1);
    task.m_subPhase = kRunRouteSearch;
    return task.m_pathRequest != 0 ? StepEnd::kTurnOver : StepEnd::kGoOn;
}

// The search runs a slice a turn. The tanks take its route and the soldiers a second one that heads
// off another way (the same when there is none). With no way through, the next hard point of the
// citadel becomes the target; with none left, only the AAVs go.
StepEnd CommanderAI::AttackRunRouteSearch(AITask& task, const Citadel& c, const BasicObject& target) {
    if (task.m_pathRequest != 0) {
        task.m_pathRequest = ContinuePathRequest(task.m_pathRequest, task.m_pathA);
        if (task.m_pathRequest != 0) return StepEnd::kTurnOver;
    }
    Path* a = task.m_pathA;
    Path* b = task.m_pathB;
    if (a->m_heuristic > kRouteReached) {
        int32_t slot = -1;
        for (int32_t s = 0; s < SlotCount(c); ++s)
            if (c.m_slots[s] && c.m_slots[s]->GetStructure() == &target) slot = s;
        const int32_t next = slot < 0 ? -1 : NthOccupiedSlot(c, 0, slot + 1);
        BasicObject* structure = next >= 0 ? c.m_slots[next]->GetStructure() : nullptr;
        if (structure) {
            task.m_targetObject = structure;
            task.m_targetId = structure->m_id;
            task.m_subPhase = kRunRoute;
            return StepEnd::kTurnOver;
        }
        task.m_soldierCount = 0;
        task.m_tankCount = 0;
        a->Clear();
        b->Clear();
    } else if (!gGridPathFinder.TakeResult(*a, b, kSecondRouteTurn)) {
        b->CopyFrom(*a);
    }
    a->Simplify(0.0f);
    b->Simplify(0.0f);
    task.m_subPhase = kRunCallIn;
    return StepEnd::kTurnOver;
}

// The ground force is called in at the ends of the two routes, by turns, or round the target when
// only AAVs go; each kind needs its building.
StepEnd CommanderAI::AttackRunCallIn(AITask& task, const BasicObject& target, const ImperiumPlayer& side) {
    float pointA[3] = {target.m_position[0], kNoHeightPoint, target.m_position[2]};
    float pointB[3] = {pointA[0], pointA[1], pointA[2]};
    if (task.m_soldierCount == 0 && task.m_tankCount == 0) {
        RandomPointOnCircle(target.m_position[0], target.m_position[2], kAavCircle, &pointA[0], &pointA[2]);
        std::copy(pointA, pointA + 3, pointB);
    } else {
        RouteEnd(*task.m_pathA, pointA);
        RouteEnd(*task.m_pathB, pointB);
    }
    struct Wave {
        int32_t building, kind, table;
        int32_t* count;
    };
    const Wave waves[] = {
        {kUpgradeInfantryBuilding, kKindSoldier, kTableSoldiers, &task.m_soldierCount},
        {kUpgradeTankBuilding, kKindAITank, kTableTanks, &task.m_tankCount},
        {kUpgradeAavBuilding, kKindAav, kTableAavs, &task.m_aavCount},
    };
    for (const Wave& w : waves) {
        const int32_t wanted =
            side.m_upgradeCounts[w.building] > 0 ? std::clamp(*w.count, 0, kTaskUnitPlaces) : 0;
        int32_t made = 0;
        for (int32_t n = 0; n < wanted; ++n) {
            AI* unit = SpawnUnit(w.kind, n % 2 == 0 ? pointA : pointB, 1, -1.0f);
            if (unit) task.m_units[w.table][made++] = unit;
        }
        *w.count = made;
    }
    task.m_subPhase = kRunHandOver;
    return StepEnd::kGoOn;
}

// The chains in the citadel's first three defender slots join the reserve in its last slot, the units
// called in take the three kind by kind, and the soldiers and tanks set off along their routes. A
// run that took too long to get this far is given up.
StepEnd CommanderAI::AttackRunHandOver(AITask& task, const Citadel& c, BasicObject& target) {
    if (TicksSince(gCurrentTick, task.m_stamp) > kHandOverTicks) {
        EndTask(m_currentTask);
        return StepEnd::kTurnOver;
    }
    WarnLocalPlayer(c);
    const size_t first = static_cast<size_t>(c.m_index * kDefenderSlotsPerCitadel);
    const size_t reserve = first + kDefenderSlotsPerCitadel - 1;
    for (size_t s = first; s < first + 3; ++s) {
        AI* head = m_defenders[s];
        if (!head) continue;
        if (AI* last = m_defenders[reserve]) {
            while (last->m_groupFollower) last = last->m_groupFollower;
            head->SetGroupLeader(last);
            last->SetGroupFollower(head);
        } else {
            m_defenders[reserve] = head;
        }
        m_defenders[s] = nullptr;
        m_defenderState[s] = 0;
    }
    task.m_unitsSent = 0;
    const int32_t tables[3] = {kTableSoldiers, kTableTanks, kTableAavs};
    for (int32_t k = 0; k < 3; ++k) {
        for (AI*& unit : task.m_units[tables[k]]) {
            if (!unit) continue;
            ++task.m_unitsSent;
            ++m_defenderCount[static_cast<size_t>(c.m_index)];
            PushChainHead(&m_defenders[first + static_cast<size_t>(k)], unit, this);
            unit = nullptr;
        }
    }
    if (AI* soldiers = m_defenders[first]) {
        soldiers->GiveGroupOrder(0, kOrderAttack, &target, target.m_position);
        ForEachWayPoint(*task.m_pathB, true, [soldiers](const float* point) {
            soldiers->GiveGroupOrder(0, kOrderMoveTo, nullptr, point);
        });
    }
    if (AI* tanks = m_defenders[first + 1]) {
        tanks->GiveGroupOrder(2, kOrderAttack, &target, target.m_position);
        ForEachWayPoint(*task.m_pathA, true, [tanks](const float* point) {
            tanks->GiveGroupOrder(2, kOrderMoveTo, nullptr, point);
        });
    }
    if (AI* aavs = m_defenders[first + 2]) aavs->GiveGroupOrder(0, kOrderAttack, &target, target.m_position);
    task.m_subPhase = kRunWatch;
    return StepEnd::kTurnOver;
}

// Bombers that are gone or spent are let go. The run is over when the citadel is no longer the
// enemy's (the bombers still out turn home unloaded), or when the attack took too long or its force
// is spent.
StepEnd CommanderAI::AttackRunWatch(AITask& task, const Citadel& c, const ImperiumPlayer& side) {
    for (AI*& unit : task.m_units[kTableBombers]) {
        auto* bomber = dynamic_cast<Bomber*>(unit);
        if (bomber && (bomber->m_id == 0 || bomber->m_hitPoints <= 0 || bomber->m_bombsLeft <= 0))
            unit = nullptr;
    }
    const int64_t age = TicksSince(gCurrentTick, task.m_stamp);
    if (c.m_owner && c.m_owner != &side) {
        const size_t ci = static_cast<size_t>(c.m_index);
        const size_t kinds = ci * kDefenderKindCount;
        const bool spent = m_defenderCount[ci] <= 0.2 * task.m_unitsSent && m_defenderKinds[kinds + 2] <= 3 &&
                           m_defenderKinds[kinds + 1] <= 3;
        if (age <= kAttackTicks && !spent) return StepEnd::kTurnOver;
    } else {
        for (AI*& unit : task.m_units[kTableBombers]) {
            auto* bomber = dynamic_cast<Bomber*>(unit);
            if (!bomber) continue;
            bomber->SetOrderAt(2, kOrderFlee, nullptr, bomber->m_position, 0, 0, 0);
            bomber->m_bombsLeft = 0;
            unit = nullptr;
        }
    }
    task.NextPhase();
    return StepEnd::kTurnOver;
}
