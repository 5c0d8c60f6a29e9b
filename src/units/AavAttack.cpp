// The gunship's thinking: stand-off points and attack runs with its three guns, moving, guarding with
// its group and patrolling, evasion hops, and what it does about obstacles and being shot at.
#include <cmath>
#include <cstring>

#include "frame/DebugPrint.h"
#include "objects/GunMount.h"
#include "objects/RisingBlocker.h"
#include "objects/Upgrade.h"
#include "objects/WreckDebris.h"
#include "render/Terrain.h"
#include "units/Aav.h"
#include "units/MoleMine.h"
#include "world/AngleHelpers.h"
#include "world/CollisionTests.h"
#include "world/ContactRecord.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/LineTests.h"
#include "world/NoFireZones.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kHumanSides = 4;
constexpr float kWorldExtent = 131072.0f;
constexpr int32_t kDirections = 8;
constexpr int32_t kDirectionX[kDirections] = {1, 0, -1, -1, -1, 0, 1, 1};
constexpr int32_t kDirectionZ[kDirections] = {1, 1, 1, 0, -1, -1, -1, 0};
// Eight orders in which the directions are tried; a draw picks the row.
constexpr int32_t kDirectionOrders[kDirections][kDirections] = {
    {1, 2, 3, 4, 5, 6, 7, 0}, {3, 7, 0, 5, 6, 4, 2, 1}, {6, 1, 4, 0, 5, 2, 3, 7}, {0, 4, 5, 1, 7, 2, 3, 6},
    {4, 5, 3, 6, 7, 1, 2, 0}, {2, 4, 1, 5, 7, 0, 6, 3}, {5, 3, 2, 0, 7, 6, 1, 4}, {7, 0, 6, 5, 4, 3, 2, 1}};
constexpr float kDiagonalStretch = 1.3f;
constexpr float kStandoffReach = 2.25f; // squared: 1.5 x the unit's range
constexpr float kClimbAway = 5000.0f;
constexpr int32_t kClimbAwayScatter = 1000;
constexpr float kNearRange = 6000.0f, kWeaponBLeast = 7000.0f, kWeaponBHeight = 5000.0f;
constexpr int32_t kAimedA = 11, kAimedC = 56;
constexpr float kShotAngleScale = 5.688889f;
constexpr float kSoldierLead = 9.0f, kOtherLead = 15.0f, kLeadRange = 15000.0f;
constexpr int32_t kScanInterval = 16, kIdleScanInterval = 64;
constexpr float kCloseEnough = 10000.0f, kAheadTicks = 32.0f;
constexpr float kStationRange = 15000.0f, kLockRange = 15000.0f;
constexpr float kPatrolLeg = 8000.0f;
constexpr float kEvadeTicks = 128.0f, kEvadeRise = 1024.0f;
constexpr int32_t kEvadeSpacing = 96;
constexpr int32_t kObstacleSpacing = 16;
constexpr int32_t kShotReportSpacing = 96;
constexpr float kLeastClearance = 500.0f;
constexpr float kCentreAbove = 4.0f, kCentreAboveIdle = 2.0f;

float DistanceSq(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

bool Valid(const BasicObject* object, int32_t id) {
    return object && object->m_id != 0 && object->m_id == id;
}

// The larger of the squared distances to the target and to its centre.
float RunDistanceSq(const BasicObject* self, const BasicObject* target) {
    const float centre[3] = {target->m_position[0], target->m_position[1] + target->m_halfExtents[1],
                             target->m_position[2]};
    return std::fmax(DistanceSq(self->m_position, target->m_position), DistanceSq(self->m_position, centre));
}

bool ScanDue(int32_t lastScan, int32_t interval) {
    return static_cast<int64_t>(lastScan) + interval < static_cast<int64_t>(gCurrentTick);
}

bool IsDamaging(const BasicObject* other) {
    const uint8_t k = other->m_kind;
    return (other->m_flags & kFlagWeaponShot) || k == kKindExplosion || k == kKindKsatStrike ||
           k == kKindWreckPiece || IsFallingUpgrade(other);
}

} // namespace

void Aav::ChooseRanges() {
    const BasicObject* t = m_orderTarget;
    const float r1 = NextRandomValue();
    const float r2 = NextRandomValue();
    auto scaled = [](float r, int32_t n) { return static_cast<float>(static_cast<int32_t>(r * n)); };
    if (!t) return;
    if (t->m_flags & kFlagFlying) {
        m_closeRange = scaled(r1, 750) + 1000.0f;
        m_standoffRange = scaled(r2, 3000) + 4500.0f;
    } else if (t->m_kind == kKindWraith) {
        m_closeRange = scaled(r1, 2000) + 1750.0f;
        m_standoffRange = scaled(r2, 8000) + 5000.0f;
    } else if (t->m_flags & kFlagTargetable) {
        m_closeRange = scaled(r1, 1000) + t->m_radius + 2000.0f;
        m_standoffRange = scaled(r2, 4000) + t->m_radius + 8000.0f;
    } else {
        m_closeRange = scaled(r1, 1000) + 2000.0f;
        m_standoffRange = scaled(r2, 7000) + 6000.0f;
    }
}

int32_t Aav::PickAttackPoint() {
    m_cruiseY = GetUnitGroundHeight(m_position[0], m_position[2]) + kCruiseHeight;
    ChooseRanges();
    const BasicObject* target = m_orderTarget;
    const float range = static_cast<float>(m_searchRange);
    for (int32_t i = 0; i < kDirections && target; ++i) {
        int32_t dir = kDirectionOrders[RandomScaled(kDirections)][i];
        if (m_lastAttackDir >= 0 && m_lastAttackDir < kDirections && RandomScaled(kDirections) != 0) {
            dir = m_lastAttackDir >= 4 ? m_lastAttackDir - 4 : m_lastAttackDir + 4;
            m_lastAttackDir = -1;
        }
        const float reach = (dir & 1) ? m_standoffRange * kDiagonalStretch : m_standoffRange;
        float c[3] = {m_position[0] + static_cast<float>(kDirectionX[dir]) * reach, m_cruiseY,
                      m_position[2] + static_cast<float>(kDirectionZ[dir]) * reach};
        c[1] = std::fmax(m_cruiseY, GetUnitGroundHeight(c[0], c[2]) + kCruiseHeight);
        if (DistanceSq(c, target->m_position) > kStandoffReach * range * range) continue;
        if (!CanWalkStraightTo(c[0], c[2])) continue;
        if (!HasTerrainLineOfSight(c, target->m_position) || !HasTerrainLineOfSight(m_position, c)) continue;
        m_lastAttackDir = dir;
        SetGoal3D(c[0], c[1], c[2]);
        return 1;
    }
    const int32_t dx = RandomScaled(kClimbAwayScatter) - kClimbAwayScatter / 2;
    const int32_t dz = RandomScaled(kClimbAwayScatter) - kClimbAwayScatter / 2;
    m_lastAttackDir = -1;
    SetGoal3D(m_position[0] + static_cast<float>(dx), m_position[1] + kClimbAway,
              m_position[2] + static_cast<float>(dz));
    return 0;
}

void Aav::think_attack() {
    BasicObject* target = Valid(m_orderTarget, m_orderTargetId) ? m_orderTarget : nullptr;
    if (m_lastTickInstruction == kStepState4 && target) {
        const bool sees = (gCurrentTick & 1) == 0 || HasTerrainLineOfSight(m_position, target->m_position);
        const float d2 = RunDistanceSq(this, target);
        const float above = m_position[1] - GetUnitGroundHeight(m_position[0], m_position[2]);
        if (m_stepY <= 0.0f &&
            (d2 < m_closeRange * m_closeRange || !sees || above < kCentreAbove * m_halfExtents[1])) {
            PickAttackPoint();
            return;
        }
        FireWeapons(target, d2);
        if ((gCurrentTick & 3) != 0 &&
            (target->m_position[0] != m_targetSeenAt[0] || target->m_position[1] != m_targetSeenAt[1] ||
             target->m_position[2] != m_targetSeenAt[2]))
            BeginAttackRun();
        return;
    }
    if (m_lastTickInstruction != kStepIdle) return;
    if (!target) {
        OrderDone();
        return;
    }
    if (ScanDue(m_lastScanTick, kIdleScanInterval)) {
        m_lastScanTick = gCurrentTick;
        BasicObject* found = SearchForTarget(TargetFlagMask(), 1);
        if (found && found != target) {
            SetOrderOn(0, kOrderAttack, found);
            return;
        }
    }
    const float d2 = RunDistanceSq(this, target);
    const float above = m_position[1] - GetUnitGroundHeight(m_position[0], m_position[2]);
    if (d2 >= m_closeRange * m_closeRange && above >= kCentreAboveIdle * m_halfExtents[1])
        BeginAttackRun();
    else
        PickAttackPoint();
}

void Aav::FireWeapons(BasicObject* target, float d2) {
    const int32_t aim = std::abs(m_yaw - m_wantYaw) + std::abs(m_pitch - m_wantPitch);
    const bool aimed = aim < kAimedA;
    const bool seen = IsSeenByAnyPlayer(this, target) != 0;
    const bool soldier = target->m_kind == kKindSoldier;
    const float near2 = kNearRange * kNearRange;
    if (GunMount* a = m_weaponA) {
        const float reach = a->ReloadFraction();
        const bool loaded = a->IsReady();
        if (!loaded && a->m_burstLeft < 1) a->m_burstLeft = a->m_burstSize;
        if (aimed && d2 <= reach * reach && loaded && (!m_weaponC || (!soldier && d2 >= near2))) {
            if (target->m_kind == kKindBomber || seen)
                a->FireAlong(&m_orientation);
            else
                a->FireAt(target, RandomScaled(100) < (d2 > near2 ? 25 : 75) ? 1 : 0);
        }
    }
    if (GunMount* b = m_weaponB) {
        if (aimed && !(target->m_flags & kFlagFlying) &&
            target->m_position[1] - m_position[1] < kWeaponBHeight && d2 > kWeaponBLeast * kWeaponBLeast &&
            b->IsReady() && !InNoFireZone(target->m_position[0], target->m_position[2])) {
            if (seen)
                b->FireAlong(&m_orientation);
            else
                b->FireAt(target, RandomScaled(10) < 8 ? 1 : 0);
        }
    }
    if (GunMount* c = m_weaponC) {
        if (aim < kAimedC && !(target->m_flags & kFlagTargetable) && (soldier || d2 < near2)) {
            int32_t yaw = 0, pitch = 0, roll = 0;
            MatrixToAngles(&m_orientation, &yaw, &pitch, &roll);
            const int32_t offset = RandomScaled(30) - 15;
            yaw += offset;
            const auto s = static_cast<int32_t>((soldier ? kSoldierLead : kOtherLead) * kShotAngleScale);
            pitch += static_cast<int32_t>(d2 * static_cast<float>(s) / (kLeadRange * kLeadRange));
            if (seen)
                c->Fire(yaw, pitch, roll, &m_orientation);
            else
                c->FireAt(target, RandomScaled(10) < (std::abs(offset) < 28 ? 7 : 1) ? 1 : 0);
        }
    }
}

void Aav::ThinkMoveTo() {
    if (ScanDue(m_lastScanTick, kScanInterval)) {
        m_lastScanTick = gCurrentTick;
        if (BasicObject* found = SearchForTarget(TargetFlagMask(), 1)) {
            SetOrderOn(0, kOrderAttack, found);
            return;
        }
    }
    if (m_lastTickInstruction != kStepIdle) return;
    // The step's own reach: a descent that slows the speed member still arrives where the step stops.
    const float tolerance = Tolerance();
    float* d = m_destination;
    if (std::fabs(d[0] - m_position[0]) < tolerance && std::fabs(d[2] - m_position[2]) < tolerance &&
        std::fabs(d[1] - m_position[1]) < tolerance) {
        OrderDone();
        return;
    }
    const float cell = GetTerrainCellValue(d[0], d[2]);
    d[1] = d[1] == kNoHeight ? cell + kCruiseHeight : std::fmax(d[1], cell + kLeastClearance);
    SetGoal3D(d[0], d[1], d[2]);
}

void Aav::ThinkMoveAt() {
    if (ScanDue(m_lastScanTick, kScanInterval)) {
        m_lastScanTick = gCurrentTick;
        if (BasicObject* found = SearchForTarget(TargetFlagMask(), 1)) {
            SetOrderOn(0, kOrderAttack, found);
            return;
        }
    }
    if (m_lastTickInstruction != kStepIdle) return;
    if (!Valid(m_orderTarget, m_orderTargetId)) {
        OrderDone();
        return;
    }
    std::memcpy(m_destination, m_orderTarget->m_position, sizeof m_destination);
    const float dx = m_destination[0] - m_position[0], dz = m_destination[2] - m_position[2];
    if (ApproxDistance2D(m_position[0], m_position[2], m_destination[0], m_destination[2]) < kCloseEnough) {
        OrderDone();
        return;
    }
    const float length = std::sqrt(dx * dx + dz * dz);
    const float ahead = kAheadTicks * m_speed / length;
    SetGoal(m_position[0] + dx * ahead, m_position[2] + dz * ahead);
}

void Aav::ThinkGuardActive() {
    AIOrder* order = m_order;
    if (!order) return;
    const auto priority = static_cast<uint8_t>(order->m_priority);
    if (ScanDue(m_lastScanTick, kScanInterval)) {
        m_lastScanTick = gCurrentTick;
        if (BasicObject* found = SearchForTarget(TargetFlagMask(), 1)) {
            SetOrderOn(0, kOrderAttack, found);
            return;
        }
    }
    // A player's target lock calls the side's gunships in; the group and the station are still seen to.
    if (gCurrentPlayer && gCurrentPlayer->m_side < kHumanSides) {
        const HumanSideState* human = gCurrentPlayer->Human();
        BasicObject* locked = human && human->IsTarget() ? human->m_target : nullptr;
        if (locked && IsHostileTarget(locked, this) &&
            ApproxDistance2D(m_position[0], m_position[2], locked->m_position[0], locked->m_position[2]) <
                kLockRange)
            AttackById(priority, locked->m_id);
    }
    // Follow the group into its fights.
    AI* leader = m_groupLeader;
    if (!leader || leader->m_kind == kKindUnitBuildingGroup) {
        AI* follower = m_groupFollower;
        while (follower) {
            AI* next = follower->m_groupFollower;
            if (!follower->m_order) {
                DebugPrint("Follower 0x%08f dead, but still in my list.\n",
                           static_cast<double>(follower->m_id));
                follower->LeaveGroup();
                follower = next;
                continue;
            }
            if (IsOrderAttack(follower)) {
                AttackIfHostile(priority, follower->m_order->m_target);
                if (m_order != order) return;
                break;
            }
            follower = next;
        }
    } else {
        AI* top = leader;
        while (top->m_groupLeader && top->m_groupLeader->m_kind != kKindUnitBuildingGroup)
            top = top->m_groupLeader;
        BasicObject* t = nullptr;
        int32_t id = 0;
        if (top->m_order && top->m_order->m_code == kOrderHide) {
            t = top->m_order->m_target;
            id = top->m_order->m_targetId;
        } else if (IsOrderAttack(top)) {
            t = top->m_orderTarget;
            id = top->m_orderTargetId;
        }
        if (Valid(t, id)) {
            AttackIfHostile(priority, t);
            if (m_order != order) return;
        }
    }
    // Keep station by the order's object, its place or the leader.
    auto far = [&](const float* p) {
        return ApproxDistance2D(m_position[0], m_position[2], p[0], p[2]) > kStationRange;
    };
    if (order->m_target) {
        if (order->m_target->m_id != order->m_targetId) {
            OrderDone();
            return;
        }
        if (far(order->m_target->m_position)) {
            SetOrderAt(priority, kOrderMoveTo, nullptr, order->m_target->m_position, 0, 0, 0);
            return;
        }
    } else if (order->m_position[0] >= 1.0f && order->m_position[2] >= 1.0f) {
        if (far(order->m_position)) {
            const float p[3] = {order->m_position[0], order->m_position[1], order->m_position[2]};
            SetOrderAt(priority, kOrderMoveTo, nullptr, p, 0, 0, 0);
            return;
        }
    } else if (leader && leader->m_kind != kKindUnitBuildingGroup) {
        if (far(leader->m_position)) {
            SetOrderAt(priority, kOrderMoveTo, nullptr, leader->m_position, 0, 0, 0);
            return;
        }
    } else if (leader) {
        leader->OnFollowerIdle(this);
        if (m_order != order) return;
    }
    // Patrol while idle.
    if (m_lastTickInstruction != kStepIdle) return;
    const int32_t yaw = m_yaw;
    float lx = 0.0f, lz = -kPatrolLeg;
    if (yaw <= 0 || yaw > 2047)
        lx = kPatrolLeg, lz = 0.0f;
    else if (yaw == 1536)
        lx = 0.0f, lz = kPatrolLeg;
    else if (yaw == 1024)
        lx = -kPatrolLeg, lz = 0.0f;
    const float legs[4][2] = {{lx, lz}, {-lx, -lz}, {-lx, lz}, {lx, -lz}};
    for (const auto& leg : legs) {
        const float x = m_position[0] + leg[0], z = m_position[2] + leg[1];
        if (!CanWalkStraightTo(x, z)) continue;
        m_cruiseY = GetUnitGroundHeight(m_position[0], m_position[2]) + kCruiseHeight;
        SetGoal3D(x, m_cruiseY, z);
        return;
    }
}

void Aav::ThinkOrder12() {
    if (m_evasionTick > gCurrentTick) return;
    if (m_evasionStep > 0) {
        OrderDone();
        return;
    }
    static constexpr int32_t kMultipliers[6][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}, {1, 1}};
    bool hopped = false;
    for (const auto& m : kMultipliers) {
        const float x = m_position[0] + static_cast<float>(m[0]) * kEvadeTicks * m_stepX;
        const float z = m_position[2] + static_cast<float>(m[1]) * kEvadeTicks * m_stepZ;
        if (!CanWalkStraightTo(x, z)) continue;
        SetGoal3D(x, m_position[1] + kEvadeRise, z);
        hopped = true;
        break;
    }
    if (!hopped) SetGoal3D(m_position[0] + 1.0f, m_position[1] + kEvadeRise, m_position[2] + 1.0f);
    m_evasionTick = gCurrentTick + kEvadeSpacing;
    m_evasionStep += 1;
}

// ---- Contacts and reactions.

void Aav::UpdateCollisionShape() {
    const bool frozen = (m_flags & kFlagWorldSpheresDone) != 0;
    Mover::UpdateCollisionShape();
    if (frozen) return;
    for (int r = 0; r < 3; ++r)
        m_probePoint[r] = m_orientation.m[r][0] * m_probeOffset[0] +
                          m_orientation.m[r][1] * m_probeOffset[1] +
                          m_orientation.m[r][2] * m_probeOffset[2] + m_orientation.m[r][3];
}

int32_t Aav::CollideWithNeighbours(const float*) {
    m_nearObstacle = 0;
    if (m_flags & kFlagHidden) return 0;
    const bool probe = static_cast<int64_t>(m_obstacleTick) + kObstacleSpacing < gCurrentTick;
    ListNode** squares = GetSurroundingSquares(m_position[0], m_position[2]);
    for (int32_t s = 0; s < 9; ++s) {
        for (ListNode* n = squares[s]->m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (o == this || (o->m_flags & kFlagHidden) || o == m_orderTarget) continue;
            switch (o->m_kind) {
            case kKindBomb:
            case kKindAav:
            case kKindBomber:
            case kKindFlare:
            case kKindTeleporter:
                continue;
            case kKindGroundMine:
                if (AreAllied(o->Side(), Side())) continue;
                break;
            case kKindWreckPiece:
                if (static_cast<const WreckDebris*>(o)->m_sourceId == m_id) continue;
                break;
            case kKindMoleTorpedo:
                if (static_cast<const MoleTorpedo*>(o)->m_owner == this &&
                    static_cast<const MoleTorpedo*>(o)->m_ownerId == m_id)
                    continue;
                break;
            case kKindRisingBlocker:
                if (static_cast<const RisingBlocker*>(o)->m_state == 1) continue;
                break;
            default:
                break;
            }
            float point[3];
            if (o->CollidesWith(this, point)) {
                gContactPool.SetTag(0);
                if (auto* c = static_cast<ContactRecord*>(gContactPool.Get())) {
                    c->m_other = o;
                    for (int i = 0; i < 3; ++i) c->m_point[i] = point[i];
                    c->m_next = m_contacts;
                    m_contacts = c;
                }
            }
            if (probe && !(o->m_flags & kFlagSecondLayer)) {
                const float reach = 2.0f * m_radius + o->m_radius;
                if (DistanceSq(o->m_position, m_probePoint) <= reach * reach) {
                    m_nearObstacle = 1;
                    m_obstacleTick = gCurrentTick;
                }
            }
        }
    }
    return 0; // the gunship flies round what it meets; nothing pushes it back
}

void Aav::BreakOff() {
    m_climbOffset = 0.0f;
    m_climbing = 0;
}

void Aav::AfterContacts() {
    if (!m_nearObstacle || m_hitPoints <= 0 || !m_order || m_order->m_code == kOrderEmerge) return;
    if (IsOrderAttack(this) && Valid(m_order->m_target, m_order->m_targetId)) {
        BreakOff();
        PickAttackPoint();
        return;
    }
    if (m_order->m_code == kOrderEvade) return;
    SetOrderAt(0, kOrderEvade, nullptr, m_position, 0, 0, 0);
    BreakOff();
}

void Aav::TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) {
    if (!other || m_hitPoints <= 0) return;
    const bool emerging = m_order && m_order->m_code == kOrderEmerge;
    if (!IsDamaging(other)) {
        // Something in the way: fly round it.
        if (emerging) return;
        if (IsOrderAttack(this) && Valid(m_order->m_target, m_order->m_targetId)) {
            BreakOff();
            PickAttackPoint();
        } else if (m_order && m_order->m_code != kOrderEvade) {
            SetOrderAt(0, kOrderEvade, nullptr, m_position, 0, 0, 0);
            BreakOff();
        }
        return;
    }
    if (emerging && other->m_kind == kKindWreckPiece) {
        // A wreck falling on a gunship still leaving its building brings it down.
        m_hitPoints = 0;
        Die(other);
        Remove();
        return;
    }
    AI::TakeHit(other, xSpeed, ySpeed, zSpeed, contact);
}

void Aav::OnShotAt(BasicObject* shooter, int32_t) {
    m_ticksSinceHit = 0;
    if (!shooter || !m_order || m_order->m_code == kOrderEmerge) return;
    if (IsHostileTarget(shooter, this)) {
        Player* owner = SideOfId(m_id);
        HumanSideState* side = owner ? owner->Human() : nullptr;
        if (side && owner == gLocalPlayer && gCurrentTick - side->m_lastSpeechTick > kShotReportSpacing) {
            // The side's report tick is taken before the hit voice is asked for: a shot holds the
            // side's other reports back rather than adding a voice of its own.
            side->m_lastSpeechTick = gCurrentTick;
            Announce(0);
        }
        return;
    }
    if (m_orderTarget && m_orderTarget->m_id == m_orderTargetId && m_orderTarget->m_hitPoints > 0) {
        BreakOff();
        PickAttackPoint();
    }
}
