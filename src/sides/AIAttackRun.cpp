#include <algorithm>

#include "audio/SoundManager.h"
#include "objects/CitadelTurretUpgrade.h"
#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "units/Bomber.h"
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
// The spoken warning: "attack at", the map's letter and number, "under way".
constexpr int32_t kSayAttack = 87;
constexpr int32_t kSayAt = 93;
constexpr int32_t kSayClose = 95;
constexpr int32_t kFirstNumberRow = 29;
constexpr int32_t kLastLetterRow = 48;
constexpr int32_t kWarnOtherCitadelTicks = 160;
constexpr int32_t kWarnAgainTicks = 320;
constexpr float kMapCells = 10.0f;
constexpr float kWorldSpan = 131072.0f;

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

// Tells the local player that the Imperium attacks one of its citadels, unless it just heard so.
void WarnLocalPlayer(const Citadel& c) {
    auto* local = LocalHumanSide();
    if (!local || c.m_owner != local) return;
    const int64_t since = TicksSince(gCurrentTick, local->m_attackWarnTick);
    if (!(since > kWarnAgainTicks ||
          (since > kWarnOtherCitadelTicks && local->m_attackWarnCitadel != c.m_index)))
        return;
    const float* at = c.m_slotPositions[0];
    const int32_t letter = std::clamp(kLastLetterRow - TruncToInt(at[0] * kMapCells / kWorldSpan),
                                      kLastLetterRow - 9, kLastLetterRow);
    const int32_t number = std::clamp(TruncToInt(at[2] * kMapCells / kWorldSpan) + kFirstNumberRow,
                                      kFirstNumberRow, kFirstNumberRow + 9);
    gSoundManager.StopSpeech();
    if (!gSoundManager.StartSpeech(kSayAttack, kSayAt, letter, number, kSayClose)) return;
    local->m_lastSpeech = kSayAttack;
    local->m_attackWarnTick = gCurrentTick;
    local->m_attackWarnCitadel = c.m_index;
}

} // namespace

void CommanderAI::AttackSizeForce() {
    const int32_t t = m_currentTask;
    Citadel* c = m_taskCitadel[t];
    ImperiumPlayer* side = ImperiumSide();
    m_taskSubPhase[t] = kRunStart;
    m_taskPhase[t] = 2;
    if (!c || !side) return;
    const size_t i = static_cast<size_t>(c->m_index);
    if (m_defenderCount[i] > kCrowdedSquads || m_defenderKinds[i * kDefenderKindCount + 2] > kCrowdedTanks) {
        // Nothing is launched: rows of an earlier wave must not pass for this one's bombers.
        for (auto& table : m_taskUnits)
            for (auto& row : table) row[t] = nullptr;
        m_taskSubPhase[t] = kRunWatch;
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
    if (tanks == 0 && m_taskTargetObject[t] && IsSeenByAnyPlayer(m_taskTargetObject[t])) tanks += 2;
    if (m_psychoState == 1) {
        tanks = 3;
        soldiers = TruncToInt(soldiers * 1.5);
    }
    if (m_taskRepeat[t] % 2 != 0) bombers = 0;
    m_taskSoldierCount[t] = std::min(soldiers, kMostOfAKind);
    m_taskTankCount[t] = std::min(tanks, kMostOfAKind);
    m_taskAavCount[t] = std::min(aavs, kMostOfAKind);
    m_taskBomberCount[t] = std::clamp(bombers, 0, kMostOfAKind);
}

void CommanderAI::AttackRun() {
    const int32_t t = m_currentTask;
    Citadel* c = m_taskCitadel[t];
    ImperiumPlayer* side = ImperiumSide();
    if (!c || !side) {
        m_taskSubPhase[t] = 0;
        ++m_taskPhase[t];
        return;
    }
    BasicObject* target = m_taskTargetObject[t];
    if (!target || (target->m_flags & kFlagQuietHardPoint) || target->m_id != m_taskTargetId[t]) {
        CancelPathRequest(&m_taskPathRequest[t]);
        EndTask(t);
        return;
    }
    const int32_t ci = c->m_index;
    const size_t first = static_cast<size_t>(ci * kDefenderSlotsPerCitadel);
    const int32_t* counts = side->m_upgradeCounts;
    int32_t& bomberCount = m_taskBomberCount[t];
    for (;;) {
        switch (m_taskSubPhase[t]) {
        case kRunStart:
            for (auto& table : m_taskUnits)
                for (auto& row : table) row[t] = nullptr;
            WatchCitadelHealth(ci, 1);
            m_taskSubPhase[t] = kRunNextBomber;
            continue;
        case kRunNextBomber:
            if (bomberCount > 0 && counts[kUpgradeBomberBuilding] > 0) {
                if (gGridPathFinder.IsSearching()) return;
                m_taskSubPhase[t] = BomberBuildingPosition(m_ownCitadels, m_citadelCount, bomberCount)
                                        ? kRunLaunchBomber
                                        : kRunRoute;
            } else {
                m_taskSubPhase[t] = kRunRoute;
            }
            return;
        case kRunLaunchBomber: {
            const float* from = BomberBuildingPosition(m_ownCitadels, m_citadelCount, bomberCount);
            if (bomberCount > 0 && bomberCount <= kTaskUnitPlaces && from)
                m_taskUnits[kTableBombers][bomberCount - 1][t] = SpawnUnit(kKindBomber, from, 0, -1.0f);
            m_taskSubPhase[t] = kRunBomberOrders;
            continue;
        }
        case kRunBomberOrders: {
            AI* bomber = bomberCount > 0 && bomberCount <= kTaskUnitPlaces
                             ? m_taskUnits[kTableBombers][bomberCount - 1][t]
                             : nullptr;
            if (bomber && bomber->m_id == 0) bomber = nullptr; // lost before its orders
            if (bomber && !bomber->m_order) return;            // not in the air yet
            if (bomber) {
                bomber->SetOrderAt(2, kOrderFlee, nullptr, target->m_position, 0, kBomberLeaveValue, 0);
                bomber->SetOrderAt(2, kOrderAttack, target, target->m_position, 0, 0, 0);
            }
            --bomberCount;
            m_taskSubPhase[t] = kRunNextBomber;
            return;
        }
        case kRunRoute: {
            if (counts[kUpgradeInfantryBuilding] <= 0 && counts[kUpgradeTankBuilding] <= 0 &&
                counts[kUpgradeAavBuilding] <= 0) {
                m_taskSubPhase[t] = 0;
                ++m_taskPhase[t];
                return;
            }
            if (gGridPathFinder.IsSearching()) return;
            const float* to = HasTower(*c) ? c->m_slotPositions[0] : target->m_position;
            const int32_t spared = target->m_kind == kKindCitadelTurret ? ci : -1;
            // The finder weighs its routes its own way; the psycho attack's lighter weight has no
            // counterpart there.
            m_taskPathRequest[t] = gGridPathFinder.StartThreatRoute(
                WorldCell(target->m_position[0]), WorldCell(target->m_position[2]), WorldCell(to[0]),
                WorldCell(to[2]), m_taskPathA[t], kSideImperium, spared, -1.0f, -1);
            m_taskSubPhase[t] = kRunRouteSearch;
            if (m_taskPathRequest[t] != 0) return;
            continue;
        }
        case kRunRouteSearch: {
            if (m_taskPathRequest[t] != 0) {
                m_taskPathRequest[t] = ContinuePathRequest(m_taskPathRequest[t], m_taskPathA[t]);
                if (m_taskPathRequest[t] != 0) return;
            }
            Path* a = m_taskPathA[t];
            Path* b = m_taskPathB[t];
            if (a->m_heuristic > kRouteReached) {
                // No way through from here: the next hard point of the citadel is tried instead.
                int32_t slot = -1;
                for (int32_t s = 0; s < SlotCount(*c); ++s)
                    if (c->m_slots[s] && c->m_slots[s]->GetStructure() == target) slot = s;
                const int32_t next = slot < 0 ? -1 : NthOccupiedSlot(*c, 0, slot + 1);
                BasicObject* structure = next >= 0 ? c->m_slots[next]->GetStructure() : nullptr;
                if (structure) {
                    m_taskTargetObject[t] = structure;
                    m_taskTargetId[t] = structure->m_id;
                    m_taskSubPhase[t] = kRunRoute;
                    return;
                }
                m_taskSoldierCount[t] = 0;
                m_taskTankCount[t] = 0;
                a->Clear();
                b->Clear();
            } else if (!gGridPathFinder.TakeResult(*a, b, kSecondRouteTurn)) {
                b->CopyFrom(*a);
            }
            a->Simplify(0.0f);
            b->Simplify(0.0f);
            m_taskSubPhase[t] = kRunCallIn;
            return;
        }
        case kRunCallIn: {
            float pointA[3] = {target->m_position[0], kNoHeightPoint, target->m_position[2]};
            float pointB[3] = {pointA[0], pointA[1], pointA[2]};
            if (m_taskSoldierCount[t] == 0 && m_taskTankCount[t] == 0) {
                RandomPointOnCircle(target->m_position[0], target->m_position[2], kAavCircle, &pointA[0],
                                    &pointA[2]);
                std::copy(pointA, pointA + 3, pointB);
            } else {
                RouteEnd(*m_taskPathA[t], pointA);
                RouteEnd(*m_taskPathB[t], pointB);
            }
            struct Wave {
                int32_t building, kind, table;
                int32_t* count;
            };
            const Wave waves[] = {
                {kUpgradeInfantryBuilding, kKindSoldier, kTableSoldiers, &m_taskSoldierCount[t]},
                {kUpgradeTankBuilding, kKindAITank, kTableTanks, &m_taskTankCount[t]},
                {kUpgradeAavBuilding, kKindAav, kTableAavs, &m_taskAavCount[t]},
            };
            for (const Wave& w : waves) {
                const int32_t wanted = counts[w.building] > 0 ? std::clamp(*w.count, 0, kTaskUnitPlaces) : 0;
                int32_t made = 0;
                for (int32_t n = 0; n < wanted; ++n) {
                    AI* unit = SpawnUnit(w.kind, n % 2 == 0 ? pointA : pointB, 1, -1.0f);
                    if (unit) m_taskUnits[w.table][made++][t] = unit;
                }
                *w.count = made;
            }
            m_taskSubPhase[t] = kRunHandOver;
            continue;
        }
        case kRunHandOver: {
            if (TicksSince(gCurrentTick, m_taskStamp[t]) > kHandOverTicks) {
                EndTask(t);
                return;
            }
            WarnLocalPlayer(*c);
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
            m_taskUnitsSent[t] = 0;
            const int32_t tables[3] = {kTableSoldiers, kTableTanks, kTableAavs};
            for (int32_t k = 0; k < 3; ++k) {
                for (auto& row : m_taskUnits[tables[k]]) {
                    if (!row[t]) continue;
                    ++m_taskUnitsSent[t];
                    ++m_defenderCount[static_cast<size_t>(ci)];
                    PushChainHead(&m_defenders[first + static_cast<size_t>(k)], row[t], this);
                    row[t] = nullptr;
                }
            }
            if (AI* soldiers = m_defenders[first]) {
                soldiers->GiveGroupOrder(0, kOrderAttack, target, target->m_position);
                ForEachWayPoint(*m_taskPathB[t], true, [soldiers](const float* point) {
                    soldiers->GiveGroupOrder(0, kOrderMoveTo, nullptr, point);
                });
            }
            if (AI* tanks = m_defenders[first + 1]) {
                tanks->GiveGroupOrder(2, kOrderAttack, target, target->m_position);
                ForEachWayPoint(*m_taskPathA[t], true, [tanks](const float* point) {
                    tanks->GiveGroupOrder(2, kOrderMoveTo, nullptr, point);
                });
            }
            if (AI* aavs = m_defenders[first + 2])
                aavs->GiveGroupOrder(0, kOrderAttack, target, target->m_position);
            m_taskSubPhase[t] = kRunWatch;
            return;
        }
        default: {
            for (auto& row : m_taskUnits[kTableBombers]) {
                auto* bomber = dynamic_cast<Bomber*>(row[t]);
                if (bomber && (bomber->m_id == 0 || bomber->m_hitPoints <= 0 || bomber->m_bombsLeft <= 0))
                    row[t] = nullptr;
            }
            const int64_t age = TicksSince(gCurrentTick, m_taskStamp[t]);
            if (c->m_owner && c->m_owner != side) {
                const size_t kinds = static_cast<size_t>(ci) * kDefenderKindCount;
                const bool spent = m_defenderCount[static_cast<size_t>(ci)] <= 0.2 * m_taskUnitsSent[t] &&
                                   m_defenderKinds[kinds + 2] <= 3 && m_defenderKinds[kinds + 1] <= 3;
                if (age <= kAttackTicks && !spent) return;
            } else {
                for (auto& row : m_taskUnits[kTableBombers]) {
                    auto* bomber = dynamic_cast<Bomber*>(row[t]);
                    if (!bomber) continue;
                    bomber->SetOrderAt(2, kOrderFlee, nullptr, bomber->m_position, 0, 0, 0);
                    bomber->m_bombsLeft = 0;
                    row[t] = nullptr;
                }
            }
            m_taskSubPhase[t] = 0;
            ++m_taskPhase[t];
            return;
        }
        }
    }
}
