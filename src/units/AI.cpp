/*
 * Carries a unit from placement to removal: its orders, stats, per-tick thinking and group links.
 * Place resets the unit and may give it a first order from its side's locked target; Think then
 * runs the routine of the current order, and HandleUniverseTick moves the unit. The order chain
 * belongs to the unit, so resetting, removing and destroying it each give the chain back and null
 * the pointer. Stats are looked up through the side on demand, with a fallback value when there is
 * none.
 */
#include "units/AI.h"

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "render/Terrain.h"
#include "units/OrderPool.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/PrototypeModels.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kHumanSides = 4;
constexpr int32_t kScanSpread = 16;
constexpr int32_t kOrderPriorityAttackLock = 2;

// The 512-unit cell of a coordinate; values off the int range (never a world point) give cell 0.
int32_t CellIndexOf(float v) {
    // The cast is undefined outside the int range, so the bounds are tested first; a NaN fails
    // both tests and also gives 0.
    const int32_t whole = v > -2147483520.0f && v < 2147483520.0f ? static_cast<int32_t>(v) : 0;
    // The mask wraps the index: 1300 gives 1300 >> 9 = 2, 131072 gives 256 and so 0, and -1 gives
    // 255.
    return (whole >> 9) & 255;
}

// A link whose object was recycled (its id changed), and optionally one that was killed, reads as gone.
void DropStaleLink(BasicObject*& link, int32_t& id, bool alsoDead) {
    if (!link) return;
    // The test for id 0 is needed on its own, since a remembered id of 0 would otherwise match an
    // object that has none.
    if (link->m_id == 0 || link->m_id != id || (alsoDead && link->m_hitPoints == 0)) {
        link = nullptr;
        id = 0;
    }
}

} // namespace

AI::AI() {
    m_flags |= kFlagUnit;
}

AI::AI(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
    : Mover(halfExtents, radius, spheres, sphereCount, art) {
    m_flags |= kFlagUnit;
}

AI::AI(const AI* prototype) : Mover(prototype) {
    m_flags |= kFlagUnit;
}

AI::~AI() {
    FreeOrderChain(m_order);
    m_order = nullptr;
}

void AI::ResetAI() {
    // A unit placed again without leaving play first gives its old chain back here.
    FreeOrderChain(m_order);
    m_order = nullptr;
    // A Wraith gets no order here, so Think returns before its dispatch while m_order stays null.
    if (m_kind != kKindWraith) {
        m_order = TakeOrder();
        ResetOrder(m_order);
    }
    m_lastTickInstruction = kStepIdle;
    m_orderTarget = nullptr;
    m_orderTargetId = 0;
    m_target = nullptr;
    m_targetId = 0;
    m_groupLeader = m_groupFollower = nullptr;
    m_evadedObject = nullptr;
    m_ticksSinceHit = 0;
    m_coverPoint[0] = m_coverPoint[2] = 0.0f;
    m_waitUntilTick = 0;
    m_evasionStep = m_evasionTick = 0;
    m_targetCitadel = nullptr;
    m_savedLeaderId = m_savedFollowerId = m_savedEvadedId = 0;
    // Units made on the same tick scan on different ticks.
    m_lastScanTick = -static_cast<int32_t>(NextRandomValue() * static_cast<float>(kScanSpread));
    LoadTuning();
    m_stepX = m_stepZ = 0.0f;
}

void AI::LoadTuning() {
    m_weightA = DefaultWeightA();
    m_retaliateWeight = DefaultRetaliateWeight();
    m_closeAttackPercent = DefaultCloseAttackPercent();
    m_keepOrderWeight = DefaultKeepOrderWeight();
    m_searchRange = DefaultRange();
    // m_speed is a snapshot, whereas StepTowardGoal and HeadToward call GetSpeed afresh and so
    // follow a change of boost at once.
    m_speed = GetSpeed();
}

float AI::GetSpeed() {
    Player* side = SideOfId(m_id);
    return side ? static_cast<float>(side->GetStat(m_kind, kStatSpeed, IsBoosted())) : 0.0f;
}

void EndIfUnitOnBlockedCell(const BasicObject* unit, int32_t id, const float* position) {
    if (unit->m_kind != kKindAITank && unit->m_kind != kKindSoldier) return;
    if (!IsCellBlocked(CellIndexOf(position[0]), CellIndexOf(position[2]))) return;
    FatalError(kExitUnitOnBlockedCell,
               "AI object type %d, team %d added to world at a non-walkable location (%f, %f, %f)\n",
               unit->m_kind, id & kIdSideMask, static_cast<double>(position[0]),
               static_cast<double>(position[1]), static_cast<double>(position[2]));
}

void AI::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    // The base placement must come first: ResetAI looks up the speed by m_id, and the orders below
    // use m_position.
    Mover::Place(id, position, yaw, pitch, roll);
    ResetAI();
    const int32_t sideIndex = id & kIdSideMask;
    if (sideIndex >= kHumanSides) return;
    Player* owner = SideOfId(id);
    HumanSideState* side = owner ? owner->Human() : nullptr;
    if (!side) return;
    // With a lock the unit attacks a hostile target or guards an allied one; if it is neither, the
    // order from ResetAI stands. Without a lock it guards its own position, unless it is a hard
    // point.
    if (side->IsTarget()) {
        BasicObject* locked = side->m_target;
        if (IsHostileTarget(locked, this))
            AttackById(kOrderPriorityAttackLock, locked->m_id);
        else if (AreAllied(sideIndex, locked->Side()))
            ResetOrdersOnId(0, locked->m_id);
    } else if (!(m_flags & kFlagHardPoint)) {
        ResetOrdersAt(0, m_position);
        Announce(3);
    }
}

void AI::Remove() {
    // The neighbours splice this unit out by reading its own links, so those must still be intact
    // here.
    NotifyGroupOfRemoval();
    FreeOrderChain(m_order);
    m_order = nullptr;
    m_status = 0;
    Mover::Remove();
}

void AI::HandleUniverseTick() {
    // Death is not tested here: a target killed since the last Think keeps its link through this
    // move, and the next Think drops it.
    DropStaleLink(m_target, m_targetId, false);
    DropStaleLink(m_orderTarget, m_orderTargetId, false);
    Move();
}

const UnitStatRecord* AI::StatRecord() {
    Player* side = SideOfId(m_id);
    return side ? side->GetStatRecord(m_kind) : nullptr;
}

int32_t AI::StatOf(int32_t stat, int32_t none) {
    const UnitStatRecord* record = StatRecord();
    if (!record) return none;
    return IsBoosted() ? record->m_boosted[stat] : record->m_base[stat];
}

int32_t AI::GetMaxHitPoints() {
    // A unit whose side or stat record is not found counts as having 25 hit points at most.
    return StatOf(kStatHitPoints, 25);
}

int32_t AI::GetDamageReduction() {
    return StatOf(kStatDamageReduction, 0);
}

int32_t AI::GetArmourLevel() {
    // The cheat strips the armour level from units of every side but the current player's.
    if (gArmourCheat && SideOfId(m_id) != gCurrentPlayer) return 0;
    return StatOf(kStatArmourLevel, 0);
}

void AI::Think() {
    Player* side = SideOfId(m_id);
    if (side && (m_kind == kKindAITank || m_kind == kKindAav || m_kind == kKindSoldier)) {
        if (IsPointSeenBySide(side->m_side, m_position)) side->CountLiveUnit(m_kind);
        // Bit s is set when side s sees the point. For a unit of side 0 and a mask of 5 (bits 0
        // and 2), side 0 is skipped as the owner and side 2 counts it, whether allied or not.
        const int32_t seenBy = GetVisibilityAt(m_position);
        for (int32_t s = 0; s < kHumanSides; ++s)
            if (s != side->m_side && (seenBy & (1 << s)) && gPlayerTable[s])
                gPlayerTable[s]->CountSeenEnemyUnit(m_kind);
    } else if (side && m_kind == kKindConvoyTruck) {
        side->m_convoyCount += 1;
    }
    m_ticksSinceHit += 1;
    // Killed targets are dropped before the dispatch, so the think routine starts with links that
    // are live or null.
    DropStaleLink(m_orderTarget, m_orderTargetId, true);
    DropStaleLink(m_target, m_targetId, true);
    if (!m_order) return;
    // Each case returns straight away, so a routine may finish or replace m_order without a second
    // order being run in the same Think.
    switch (m_order->m_code) {
    case kOrderMoveTo:
        return ThinkMoveTo();
    case kOrderMoveAt:
        return ThinkMoveAt();
    case kOrderFlee:
        return ThinkFlee();
    case kOrderGuardActive:
        return ThinkGuardActive();
    case kOrderGuardLeash:
        return ThinkGuardLeash();
    case kOrderAttack:
        return think_attack();
    case kOrderAttackRange:
        return think_attack_range();
    case kOrderAttackRockHop:
        return ThinkAttackRockHop();
    case kOrderReturnToBase:
        return ThinkReturnToBase();
    case kOrderWait:
        return ThinkWait();
    case kOrderInRoute:
        return ThinkInRoute();
    case kOrderEmerge:
        return ThinkOrder11();
    case kOrderEvade:
        return ThinkOrder12();
    case kOrderHide:
        return ThinkHide();
    case kOrderAttackCitadel:
        return ThinkOrder14();
    default:
        return; // an unknown code thinks nothing; the unit keeps moving by its state
    }
}

int32_t IsOrderAttack(const AI* unit) {
    const AIOrder* order = unit ? unit->m_order : nullptr;
    // This reads the target kept in the order itself, not m_orderTarget, which Think may already
    // have cleared.
    if (!order || !order->m_target) return 0;
    return order->m_code == kOrderAttack || order->m_code == kOrderAttackRange ||
                   order->m_code == kOrderAttackRockHop
               ? 1
               : 0;
}

namespace {

// Whether a walk along the leader (or follower) links from `from` meets `unit`. The links never
// form a cycle (the setters refuse one), so the walk ends.
bool LeaderChainMeets(const AI* from, const AI* unit) {
    // The walk starts at `from` itself, so linking a unit to itself is refused too.
    for (const AI* u = from; u; u = u->m_groupLeader)
        if (u == unit) return true;
    return false;
}

bool FollowerChainMeets(const AI* from, const AI* unit) {
    for (const AI* u = from; u; u = u->m_groupFollower)
        if (u == unit) return true;
    return false;
}

bool SameSide(const AI* a, const AI* b) {
    // An id of 0 is refused first, because its side bits would otherwise pass for side 0.
    return b->m_id != 0 && (b->m_id & kIdSideMask) == (a->m_id & kIdSideMask);
}

} // namespace

// A link that would close a ring of units is refused as well: a group order and every walk up or
// down a group go round a ring for ever.
void AI::SetGroupLeader(AI* unit) {
    // If B already leads A, making A the leader of B walks from A, meets B and is refused, leaving
    // B's old link in place. Null skips the tests and clears the link. Only this end is set; the
    // caller must set the other unit's follower.
    if (unit && (!SameSide(this, unit) || LeaderChainMeets(unit, this))) return;
    m_groupLeader = unit;
}

void AI::SetGroupFollower(AI* unit) {
    if (unit && (!SameSide(this, unit) || FollowerChainMeets(unit, this))) return;
    m_groupFollower = unit;
}

void AI::UnlinkFromGroup(AI* unit) {
    if (!unit) return;
    // In a chain A, B, C where B leaves, C takes A as its leader and A takes C as its follower,
    // both read from B. A unit that is neither neighbour changes nothing.
    if (unit == m_groupLeader)
        m_groupLeader = unit->m_groupLeader;
    else if (unit == m_groupFollower)
        m_groupFollower = unit->m_groupFollower;
}

void AI::NotifyGroupOfRemoval() {
    if (m_groupFollower) m_groupFollower->UnlinkFromGroup(this);
    if (m_groupLeader) m_groupLeader->UnlinkFromGroup(this);
}

void AI::LeaveGroup() {
    // Clearing the links first would leave the neighbours pointing at this unit, as the
    // notification finds them through those links.
    NotifyGroupOfRemoval();
    m_groupLeader = m_groupFollower = nullptr;
}

void AI::GiveGroupOrder(uint8_t priority, int32_t code, BasicObject* target, const float* position) {
    // The order goes to this unit and then down through its followers; leaders above it are not
    // told. The recursion ends because the setters refuse rings.
    SetOrderAt(priority, code, target, position, 0, 0, 0);
    if (m_groupFollower) m_groupFollower->GiveGroupOrder(priority, code, target, position);
}

float GetUnitGroundHeight(float x, float z) {
    return GetTerrainHeight(x, z);
}

const PointList* MuzzlePair(Player* side, uint8_t kind, float* first, float* second) {
    // The side must not be null. The model number is checked against the kind's capacity before it
    // is used to look up the ports.
    const int32_t model = side->GetStat(kind, kStatModel, 0);
    const ObjectKindEntry* entry = FindObjectKind(kind);
    const PointList* ports = entry && model >= 0 && model < entry->capacity
                                 ? ObjectBank::GunPorts(kind, static_cast<int16_t>(model))
                                 : nullptr;
    for (int i = 0; i < 3; ++i) first[i] = second[i] = 0.0f;
    if (ports && ports->count > 0 && ports->points) {
        // Points lie as flat x, y, z triples, so the second port starts at index 3; with one port,
        // second keeps the copy of the first.
        for (int i = 0; i < 3; ++i) first[i] = second[i] = ports->points[i];
        if (ports->count > 1)
            for (int i = 0; i < 3; ++i) second[i] = ports->points[3 + i];
    }
    // The result may be null, in which case both muzzles are zero.
    return ports;
}
