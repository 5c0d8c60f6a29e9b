/*
 * Steers homing missiles and ends them on the ground with a spray, a burst and a crater.
 * LaunchFromMount decides whether the missile starts with its launcher's target or has to find
 * one, and sets the two tick values that HomingStep obeys: how long to steer and when to search
 * again. A search walks the world squares ahead through FindTargetInSquare, which narrows one
 * shared best candidate from square to square. HomingStep changes only the velocity; Advance then
 * aligns the missile to it and moves it, and the new yaw and pitch aim the next search. Targets
 * are held as a pointer with an id, because records are reused.
 */
#include "objects/Missile.h"

#include <cmath>

#include "objects/DebrisChunk.h"
#include "objects/Flare.h"
#include "objects/SmokePuff.h"
#include "objects/UnitAim.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/HumanSideState.h"
#include "world/LineTests.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kCraterSize = 64;
constexpr int32_t kImpactSprayMost = 8;
// A SAM missile keeps its launcher's target this long before it first looks round itself.
constexpr int32_t kSamHomingTicks = 0xfffffff;
constexpr int32_t kSamFirstSearchDelay = 32;
// What a missile may take for a target: units, and the flags of decoys and buildings.
constexpr uint32_t kTargetable = 0x18040;
// Closer than 3000 units the missile turns three times as hard and widens its cone.
constexpr float kNearDistanceSq = 9000000.0f;
constexpr float kNearTurn = 3.0f;
constexpr float kUnitsPerDegree = 5.688889f;
constexpr float kConeDegrees = 7.0f;
constexpr float kNearConeDegrees = 12.25f;
constexpr int32_t kElevationCone = 102;
constexpr int32_t kSearchSteps = 4;

struct Step {
    int32_t x, z;
};

// The square step ahead for a yaw: eight sectors, the first wrapping round yaw 0.
Step StepOfYaw(int32_t yaw) {
    // Yaw 0 looks along +z and 512 along +x, each sector being 256 wide: a yaw of 300 gives the
    // diagonal {1, 1}. The caller has to mask the yaw to 0 to 2047 first.
    if (yaw <= 128 || yaw >= 1921) return {0, 1};
    if (yaw <= 384) return {1, 1};
    if (yaw <= 640) return {1, 0};
    if (yaw <= 896) return {1, -1};
    if (yaw <= 1152) return {0, -1};
    if (yaw <= 1408) return {-1, -1};
    if (yaw <= 1664) return {-1, 0};
    return {-1, 1};
}

// A pointer alone proves nothing once a record can be reused; the id taken with it must still
// match.
bool LinkHolds(const BasicObject* object, int32_t id) {
    return object && object->m_id == id;
}

} // namespace

BasicObject* LockedEnemyOf(int32_t side) {
    const HumanSideState* human = gCurrentPlayer ? gCurrentPlayer->Human() : nullptr;
    // The lock is checked before the target is read, since the next lines use the pointer without
    // a test.
    if (!human || !human->IsTarget()) return nullptr;
    BasicObject* target = human->m_target;
    return AreAllied(side, target->Side()) ? nullptr : target;
}

void MissileBase::OnTerrainHit(const float*) {
    SpawnImpactSpray(this, kImpactSprayMost, 0.0f, 0.0f, 0.0f);
    // Stays 0 when no terrain is loaded or the point lies outside the world, so the missile then
    // bursts as on dry ground. The world test must come before the cell is looked up.
    uint8_t cell = 0;
    if (gTerrainCells && IsWorldPoint(m_position[0], m_position[2]))
        cell = TerrainCellAt(static_cast<int32_t>(m_position[0]) >> kCellShift,
                             static_cast<int32_t>(m_position[2]) >> kCellShift)
                   .flags;
    // Over liquid there is no burst and no crater, only the spray; the missile is removed either
    // way.
    if (!(cell & kTerrainLiquid)) Impact(m_position, nullptr, 1);
    Remove();
}

void MissileBase::Impact(const float* point, BasicObject* hitObject, int32_t onTerrain) {
    Shot::Impact(point, hitObject, onTerrain);
    if (!onTerrain) return;
    // Worked on as a copy, since the point may be the missile's own position, as it is when
    // OnTerrainHit calls.
    float at[3] = {point[0], point[1], point[2]};
    GroundImpactPoint(at, m_velocity);
    AddPockMark(at[0], at[2], kCraterSize);
}

Missile::Missile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art)
    : MissileBase(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindMissile;
}

Missile::Missile(const Missile* prototype) : MissileBase(prototype) {
    m_kind = kKindMissile;
}

void Missile::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                              WeaponSpec* spec, BasicObject* owner) {
    m_turnStep = 1.0f;
    Shot::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    m_target = nullptr;
    m_targetId = 0;
    m_phase = 0;
    const auto* launcher = dynamic_cast<const UnitAim*>(owner);
    // Only these two kinds of launcher hand over a target, and only while their own link still
    // holds. Any other owner leaves the missile to search for itself.
    const bool aimed = launcher && (owner->m_kind == kKindAav || owner->m_kind == kKindSamSite) &&
                       LinkHolds(launcher->m_target, launcher->m_targetId) && launcher->m_target;
    if (aimed) {
        m_target = launcher->m_target;
        m_targetId = m_target->m_id;
        if (owner->m_kind == kKindAav) {
            // A search is due only 8 ticks after the last one, so a last search set this far ahead
            // keeps it from ever coming due in a mission of ordinary length.
            m_lastSearchTick = m_homingTicks = kForever;
        } else {
            m_homingTicks = kSamHomingTicks;
            // The first search comes at 32 + 8 ticks: a missile launched at tick 1000 keeps the
            // handed target until 1040.
            m_lastSearchTick = gCurrentTick + kSamFirstSearchDelay;
        }
        m_target->GetPosition(m_targetPos, m_position);
    } else {
        m_homingTicks = kSearchHomingTicks;
        // Makes the first search due at once, except in the first 8 ticks of the count.
        m_lastSearchTick = 0;
    }
    // The smoke trail needs an earlier point, and the launch point serves for the first tick.
    for (int i = 0; i < 3; ++i) m_prevPos[i] = point[i];
}

void Missile::LaunchSpread(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                           WeaponSpec* spec, BasicObject* owner, float) {
    LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
}

// Call this after the launch, which clears the target and sets its own search and homing ticks.
void Missile::HoldTarget(BasicObject* target, int32_t targetId) {
    m_target = target;
    m_targetId = targetId;
    m_lastSearchTick = m_homingTicks = kForever;
}

void Missile::HomingStep() {
    // Once its steering time is over the missile keeps the velocity it has.
    if (static_cast<int64_t>(gCurrentTick) - m_launchTick > m_homingTicks) return;
    if (m_target && m_target->m_id != m_targetId) m_target = nullptr; // it died and its record was reused
    // A decoy holds the missile: while it is the target no new search is made. Any other target is
    // looked for anew, and is lost when the search finds nothing.
    if (static_cast<int64_t>(gCurrentTick) >= static_cast<int64_t>(m_lastSearchTick) + kSearchPeriod &&
        (!m_target || !(m_target->m_flags & kFlagDecoy)))
        SearchAhead();
    if (!m_target) return;
    // Seen from where it flies now: passing a building it turns to the nearer aim point.
    m_target->GetPosition(m_targetPos, m_position);
    const float d[3] = {m_targetPos[0] - m_position[0], m_targetPos[1] - m_position[1],
                        m_targetPos[2] - m_position[2]};
    // The sum of the three distances stands in for the true length, so the wanted speeds add up to
    // the missile's speed. An offset of (300, 0, 100) at speed 40 asks for (30, 0, 10).
    const float sum = std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]);
    if (sum == 0.0f) return; // on the aim point: no way to turn
    const float s = 1.0f / sum;
    float step = m_turnStep;
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < kNearDistanceSq) step *= kNearTurn;
    const float speed = Speed();
    for (int i = 0; i < 3; ++i) {
        const float wanted = d[i] * s * speed;
        // Each axis moves by a whole step and may overshoot: at 29.5 with 30 wanted it goes to
        // 30.5, then back. The missile's speed is therefore not held constant.
        if (wanted > m_velocity[i])
            m_velocity[i] += step;
        else if (wanted < m_velocity[i])
            m_velocity[i] -= step;
    }
}

void Missile::SearchAhead() {
    m_lastSearchTick = gCurrentTick;
    int32_t sx = static_cast<int32_t>(m_position[0]) >> kSquareShift;
    int32_t sz = static_cast<int32_t>(m_position[2]) >> kSquareShift;
    const Step step = StepOfYaw(m_yaw & 0x7ff);
    BasicObject* best = nullptr;
    float bestDistance = INFINITY;
    const bool diagonal = step.x != 0 && step.z != 0;
    // Covers four squares along the heading, each with two neighbours. Squares off the grid are
    // refused in FindTargetInSquare, so the walk may run over the edge.
    for (int32_t n = 0; n < kSearchSteps; ++n) {
        FindTargetInSquare(sx, sz, &best, &bestDistance);
        if (diagonal) {
            // The two squares between this one and the next; the search then went over this square and
            // the first of those again, which can change nothing: each object there was taken or refused
            // already against a best that has only grown closer.
            FindTargetInSquare(sx + step.x, sz, &best, &bestDistance);
            FindTargetInSquare(sx, sz + step.z, &best, &bestDistance);
        } else if (step.x == 0) {
            FindTargetInSquare(sx + 1, sz, &best, &bestDistance);
            FindTargetInSquare(sx - 1, sz, &best, &bestDistance);
        } else {
            FindTargetInSquare(sx, sz + 1, &best, &bestDistance);
            FindTargetInSquare(sx, sz - 1, &best, &bestDistance);
        }
        sx += step.x;
        sz += step.z;
    }
    // Replaces the old target even when nothing was found; the missile then flies on unsteered
    // until a later search succeeds.
    m_target = best;
    m_targetId = best ? best->m_id : 0;
}

void Missile::FindTargetInSquare(int32_t sx, int32_t sz, BasicObject** best, float* bestDistance) const {
    if (sx < 0 || sx >= kSquaresPerSide || sz < 0 || sz >= kSquaresPerSide) return;
    const uint32_t wanted = m_spec ? static_cast<uint32_t>(m_spec->m_targetFlags) : 0u;
    // Angles are in 2048ths of a turn and cut to whole units: 7 degrees become 39 and 12.25 become
    // 69.
    const int32_t cone = static_cast<int32_t>(kConeDegrees * kUnitsPerDegree);
    const int32_t nearCone = static_cast<int32_t>(kNearConeDegrees * kUnitsPerDegree);
    const int32_t side = Side();
    for (ListNode* n = gWorldGrid.m_ground[sx * kSquaresPerSide + sz].m_next; n; n = n->m_next) {
        auto* o = static_cast<BasicObject*>(n);
        // The wanted bits are compared as numbers: a lower value than the best's is passed over,
        // while an equal or higher one must still be nearer to win. Without a weapon all values
        // are 0 and distance alone decides.
        if (*best && (o->m_flags & wanted) < ((*best)->m_flags & wanted)) continue;
        if (!(o->m_flags & kTargetable)) continue;
        if (AreAllied(side, o->Side())) continue;
        const float dx = o->m_position[0] - m_position[0];
        const float dy = o->m_position[1] - m_position[1];
        float dz = o->m_position[2] - m_position[2];
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!(d2 < *bestDistance)) continue;
        // Decoys skip both cone tests, so one in a searched square can draw the missile from well
        // off its heading. They still need a clear line of sight.
        if (!(o->m_flags & kFlagDecoy)) {
            if (dz == 0.0f) dz = 0.1f;
            // The cone is compared without wrapping at 0/2048.
            const int32_t bearing = AngleFromVector(dx, dz);
            if (std::abs(bearing - m_yaw) > (d2 < kNearDistanceSq ? nearCone : cone)) continue;
            int32_t e = AngleFromVector(dy, std::sqrt(dx * dx + dz * dz));
            if (e > 512) e = 2048 - e;
            if (std::abs(e - m_pitch) > kElevationCone) continue;
        }
        // Sight is tested to a point raised by the object's vertical half extent, not to its
        // position itself.
        const float aim[3] = {o->m_position[0], o->m_position[1] + o->m_halfExtents[1], o->m_position[2]};
        if (!HasTerrainLineOfSight(m_position, aim)) continue;
        *best = o;
        *bestDistance = d2;
    }
}

void Missile::Advance() {
    // Comes before the orientation is rebuilt, so that the missile is shown along the velocity it
    // has just been steered to.
    AlignToVelocity();
    for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
    UpdateOrientation();
    UpdateCollisionShape();
}

void Missile::HandleUniverseTick() {
    Move();
    // No smoke in the first tick after launch, nor once the missile has ended in Move.
    if (m_hitPoints > 0 && gCurrentTick - m_launchTick > 1) {
        const float middle[3] = {(m_prevPos[0] + m_position[0]) * 0.5f, (m_prevPos[1] + m_position[1]) * 0.5f,
                                 (m_prevPos[2] + m_position[2]) * 0.5f};
        SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeC]);
        // A second puff halfway back to the last position closes the gaps that a fast missile
        // would leave in its trail.
        SpawnSmokePuff(middle, 0, &kSmokeSets[kSmokeC]);
    }
    // Must come last, because the middle point above needs the position of the tick before.
    for (int i = 0; i < 3; ++i) m_prevPos[i] = m_position[i];
}
