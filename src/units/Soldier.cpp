// The soldier's body: placement and weapons, its run, its shot, its satchel, its slide in from a call-in,
// being crushed or hit, its death into body parts, its reports and its saved record.
#include "units/Soldier.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "frame/NumberTable.h"
#include "frame/SaveStream.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/GroundMine.h"
#include "objects/GunMount.h"
#include "objects/LocalRandom.h"
#include "render/AngleTables.h"
#include "render/Sequence.h"
#include "units/SpriteAnimator.h"
#include "units/UnitSight.h"
#include "units/WraithReadings.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

// Runs the soldier as a small state machine: the orders and thinks pick a movement state in
// m_lastTickInstruction, and the step methods carry that state on tick by tick until it falls back
// to idle. Shooting and planting share one clock, m_actionEndTick, set when the action begins and
// compared with gCurrentTick for each stage. Because the stages are matched by equality, a step
// has to run on every tick or its stage is missed. The weapons are two mounts the soldier owns,
// built on placement or loading and deleted on removal. The side is looked up from the object id
// wherever it is needed.
constexpr uint32_t kSoldierFlags = 0x10 | 0x1000 | 0x2000;
constexpr float kMuzzle[3] = {0.0f, 25.0f, 0.0f};
// The side's WeaponSpec entries of the soldier's weapons.
constexpr int32_t kSpecRifle = 1, kSpecRifleBoosted = 2;
constexpr int32_t kSpecSatchel = 9, kSpecSatchelBoosted = 10;
constexpr int32_t kSpecMissile = 11, kSpecMissileBoosted = 12;
constexpr int32_t kSatchelModelStat = 5, kSatchelStepStat = 3;
constexpr int32_t kSatchelDamageStat = 9, kSatchelClassStat = 2;
// Ticks left on the satchel clock, not ticks gone: of 208, the crouch comes after 24 (184 left)
// and the charge is laid after 184 (24 left).
constexpr int32_t kPlantAt = 24, kCrouchAt = 184;
// One eighteenth, so that kSlideTicks steps add up to the whole slide; change the two together.
constexpr float kSlideStep = 0.055555556f;
constexpr int32_t kSlideTicks = 18;
constexpr int32_t kReportSpacing = 288, kPlacedSpacing = 2;
constexpr float kBodyPartSpeed = 50.0f;
constexpr int32_t kBodyPartLife = 8;
constexpr float kWraithKillSize = 280.0f;
// Degrees to angle units, 2048 to the turn: 2048 / 360.
constexpr float kSpreadScale = 5.688889f;

// The run from the charge: the eight directions in this order.
constexpr int32_t kRunDirections[8][2] = {{-1, -1}, {0, 1},  {1, 1},  {1, 0},
                                          {1, -1},  {0, -1}, {-1, 1}, {-1, 0}};

// Wraps an angle into -1023 to 1024, so that a slight downward or upward pitch stays a small
// number: 2038 becomes -10, and 1024 stays as it is.
int32_t SignedAngle(int32_t a) {
    a &= 0x7ff;
    return a > 1024 ? a - 2048 : a;
}

} // namespace

Soldier::Soldier(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art)
    : AI(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindSoldier;
    m_flags |= kSoldierFlags;
    // The animator points back at its soldier. Each constructor has to set this, since each
    // soldier has its own m_art to link.
    if (auto* animator = dynamic_cast<SpriteAnimator*>(m_art)) animator->m_owner = this;
}

Soldier::Soldier(const Soldier* prototype) : AI(prototype) {
    m_kind = kKindSoldier;
    m_flags |= kSoldierFlags;
    if (auto* animator = dynamic_cast<SpriteAnimator*>(m_art)) animator->m_owner = this;
}

Soldier::~Soldier() {
    DeleteMounts();
}

// Clears the pointers after deleting, so that Remove, MakeWeapons and the destructor can each call
// it whether or not the mounts are already gone.
void Soldier::DeleteMounts() {
    delete m_rifle;
    delete m_launcher;
    m_rifle = m_launcher = nullptr;
}

void Soldier::ShowSequence(int16_t n) {
    if (auto* animator = dynamic_cast<SpriteAnimator*>(m_art)) animator->SetAnimation(n);
}

void Soldier::SetRunAnimation() {
    ShowSequence(kSoldierRun);
}
void Soldier::SetFireAnimation() {
    ShowSequence(kSoldierShoot);
}
void Soldier::SetWaitAnimation() {
    ShowSequence(kSoldierStill);
}
// Also puts the stage back to 2, the sitting one. GetAnimState reads the stage, so picture and
// stage have to change together.
void Soldier::SetSatchelAnimation() {
    ShowSequence(kSoldierSit);
    m_satchelStage = 2;
}

// Builds both mounts afresh, dropping any old ones first. Without a side the soldier is left with
// none, and a missing spec leaves only that mount null, so users of the mounts test them first.
// The spec numbers count from 1, hence the - 1 on the index.
void Soldier::MakeWeapons(Player* side) {
    DeleteMounts();
    if (!side) return;
    const bool boosted = IsBoosted() != 0;
    WeaponSpec* rifle = side->m_weaponSpecs[(boosted ? kSpecRifleBoosted : kSpecRifle) - 1];
    WeaponSpec* missile = side->m_weaponSpecs[(boosted ? kSpecMissileBoosted : kSpecMissile) - 1];
    if (rifle) m_rifle = new GunMount(this, rifle, kSoundLightGun, kMuzzle, kMuzzle, 0, 0, 1, 0, 0);
    if (missile) m_launcher = new GunMount(this, missile, kSoundMissile2, kMuzzle, kMuzzle, 0, 0, 1, 0, 0);
}

void Soldier::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_aimPitch = 0;
    m_fireLauncher = 0;
    m_satchelCount = 1;
    Player* side = SideOfId(id);
    // The booster is settled before MakeWeapons runs below, because the specs are chosen by
    // IsBoosted.
    if (side && side->GetBoosterCount(kKindSoldier) > 0) m_status |= kUnitBoosted;
    AI::Place(id, position, yaw, pitch, roll);
    m_stepX = 0.0f;
    m_stepZ = GetSpeed();
    SetWaitAnimation();
    MakeWeapons(side);
    HumanSideState* human = side ? side->Human() : nullptr;
    // Soldiers placed on the same tick or the next one share a single spoken line, and only the
    // local player hears it.
    if (human && side == gLocalPlayer && gCurrentTick - human->m_lastSpeechTick >= kPlacedSpacing) {
        human->m_lastSpeechTick = gCurrentTick;
        human->m_lastSpeech = kSoundSoldierPlaced;
        gSoundManager.Play(kSoundSoldierPlaced, 0.0f, 1.0f, 0.0f, 0, 0);
    }
}

void Soldier::Remove() {
    DeleteMounts();
    AI::Remove();
}

// Never tilted: the turn about the vertical by the yaw alone.
void Soldier::UpdateOrientation() {
    MakePoseMatrix(&m_orientation, m_yaw, 0, 0, m_position);
}

// Each sphere keeps only its height offset and stands on the soldier's vertical axis, so turning
// never moves the collision shape. The array holds x, y, z in turn: sphere 2 starts at index 6.
void Soldier::UpdateCollisionShape() {
    if (!m_worldSpheres) return;
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        m_worldSpheres[3 * i] = m_position[0];
        m_worldSpheres[3 * i + 1] = m_position[1] + m_spheres[i].m_centre[1];
        m_worldSpheres[3 * i + 2] = m_position[2];
    }
}

// Works from the drawn position and yaw, which are kept apart from the ones the simulation moves.
void Soldier::UpdateModelMatrix() {
    if (m_art) MakePoseMatrix(&m_art->m_modelMatrix, m_drawnYaw, 0, 0, m_drawnPosition);
}

void Soldier::UpdateModelSpheres() {
    if (!m_drawnSpheres) return;
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        m_drawnSpheres[3 * i] = m_drawnPosition[0];
        m_drawnSpheres[3 * i + 1] = m_drawnPosition[1] + m_spheres[i].m_centre[1];
        m_drawnSpheres[3 * i + 2] = m_drawnPosition[2];
    }
}

// Derives the picture from the movement state and, while satcheling, from the stage: 2 sits, 4
// stands, anything else crouches. Load relies on it to show the right picture again.
int16_t Soldier::GetAnimState() {
    switch (m_lastTickInstruction) {
    case kStepToGoal:
        return kSoldierRun;
    case kStepState1:
        return m_satchelStage == 2 ? kSoldierSit : m_satchelStage == 4 ? kSoldierStand : kSoldierCrouch;
    case kStepApproach:
        return kSoldierShoot;
    case kStepIdle:
        return kSoldierStill;
    default:
        return kSoldierRun;
    }
}

// Starts a straight run to a point. A goal within two radii of the map's edge is ignored and the
// current state stays as it was: with a radius of 100, x and z must lie strictly between 200 and
// 130872.
void Soldier::SetGoal(float x, float z) {
    const float margin = 2.0f * m_radius;
    const float high = 131072.0f - margin;
    if (!(x > margin && x < high && z > margin && z < high)) return;
    AI::SetGoal(x, z);
    m_goal[0] = x;
    m_goal[1] = kNoHeight;
    m_goal[2] = z;
    m_lastTickInstruction = kStepToGoal;
    m_speed = GetSpeed();
    const float dx = x - m_position[0], dz = z - m_position[2];
    // A goal nearer than about one tick's run on both axes counts as reached. Returning here also
    // keeps a zero length out of the division below.
    if (std::fabs(dx) < m_speed + 1.0f && std::fabs(dz) < m_speed + 1.0f) {
        m_lastTickInstruction = kStepIdle;
        return;
    }
    SetRunAnimation();
    // Scales the offset to one tick's run: for an offset of (300, 400) and a speed of 50 the
    // factor is 0.1 and the step (30, 40). The step keeps the exact direction; only the facing
    // goes through OctantHeading.
    const float factor = m_speed / std::sqrt(dx * dx + dz * dz);
    m_stepX = dx * factor;
    m_stepZ = dz * factor;
    m_yaw = static_cast<int16_t>(OctantHeading(dx, dz));
}

// The yaw turns the body, but the pitch goes to m_aimPitch, since the body never tilts;
// StepApproach hands it to the gun.
void Soldier::SetHeading(int32_t yaw, int32_t pitch) {
    m_yaw = static_cast<int16_t>(yaw & 0x7ff);
    m_aimPitch = static_cast<int16_t>(pitch);
}

void Soldier::BeginState1() {
    AI::BeginState1();
    SetSatchelAnimation();
    // Starts the countdown that StepState1 reads; SetSatchelAnimation has just set the matching
    // first stage.
    m_actionEndTick = gCurrentTick + kSatchelTicks;
}

// Attacks a target in one of two ways. If no player sees the two, a dice roll settles the shot at
// once, with the rifle only, and no firing state is entered. Otherwise the soldier turns, perhaps
// with an error, chooses a weapon and starts the shot clock; the shot itself leaves later, in
// StepApproach.
void Soldier::Engage(BasicObject* t) {
    if (!t) return;
    const int32_t accuracy = m_weightA;
    // The widest aiming error, in angle units. At an accuracy of 50 it is 50 >> 2 = 12 degrees,
    // which makes 68 units; the shift drops the remainder.
    const int32_t spread = TruncateToInt(static_cast<float>((100 - accuracy) >> 2) * kSpreadScale);
    if (!IsSeenByAnyPlayer(this, t)) {
        // Nobody watches: the fight is settled without aiming.
        if (!m_rifle) return;
        if (RandomScaled(100) <= accuracy) {
            m_rifle->FireAt(t, 1);
            return;
        }
        // A failed accuracy roll still leaves a chance: the error drawn from the spread is
        // compared with the angle the target's radius fills at this distance, so near or wide
        // targets are hit more often.
        const float distance =
            ApproxDistance2D(t->m_position[0], t->m_position[2], m_position[0], m_position[2]);
        const int32_t half = HeadingFromVector(t->m_radius, distance) & 0x7ff;
        m_rifle->FireAt(t, ScaledDraw(static_cast<float>(spread)) <= half ? 1 : 0);
        return;
    }
    AI::Engage(t);
    // The last pitch is kept unless the exact aim below works out a new one.
    int32_t yaw = 0, pitch = m_aimPitch;
    const float dx = t->m_position[0] - m_position[0], dz = t->m_position[2] - m_position[2];
    if (std::fabs(m_stepZ) > 0.001f) {
        float p[3];
        t->GetPosition(p, m_position);
        const float px = p[0] - m_position[0], pz = p[2] - m_position[2];
        yaw = HeadingFromVector(px, pz) & 0x7ff;
        // The elevation is negated and made signed, so that the error added below works on a small
        // number around 0.
        pitch = SignedAngle(-HeadingFromVector(p[1] - m_position[1], std::sqrt(px * px + pz * pz)));
    } else {
        yaw = OctantHeading(dx, dz);
    }
    // Failing the accuracy roll throws the aim off either way, half as far in pitch as in yaw: a
    // spread of 68 gives up to about 68 units of yaw and 34 of pitch.
    if (RandomScaled(100) > accuracy) {
        yaw = (yaw + ScaledDraw(static_cast<float>(2 * spread)) - spread) & 0x7ff;
        const int32_t half = spread >> 1;
        pitch = SignedAngle(pitch + ScaledDraw(static_cast<float>(2 * half)) - half);
    }
    SetHeading(yaw, pitch);
    SetFireAnimation();
    if (m_launcher && m_launcher->m_ammo != 0) {
        // One draw serves every kind of target, and the limit it must not pass sets how readily
        // the missile is used: 0 for ordinary targets but never for another soldier, 1 for those
        // with kFlagAimHeight, 3 for an AAV and 7 for a bomber.
        const int32_t k = RandomScaled(17);
        m_fireLauncher = (k == 0 && t->m_kind != kKindSoldier) || ((t->m_flags & kFlagAimHeight) && k <= 1) ||
                                 (t->m_kind == kKindAav && k <= 3) || (t->m_kind == kKindBomber && k <= 7)
                             ? 1
                             : 0;
    }
    // With 15 ticks on the clock and the shot due at 5 left, the gun fires 10 ticks from now.
    m_actionEndTick = gCurrentTick + kShotTicks;
    m_status |= kUnitMoved;
}

// Fires on the single tick that has kShotBeforeEnd left, then waits out the clock before going
// idle. Thinks that need an idle soldier are held off until then.
void Soldier::StepApproach() {
    if (m_actionEndTick - gCurrentTick == kShotBeforeEnd) {
        GunMount* gun = m_fireLauncher ? m_launcher : m_rifle;
        // The choice holds for one shot; cleared here, the next one falls back to the rifle unless
        // Engage picks the launcher again.
        m_fireLauncher = 0;
        if (gun) gun->Fire(m_yaw, m_aimPitch, m_roll, &m_orientation);
    }
    if (gCurrentTick >= m_actionEndTick) m_lastTickInstruction = kStepIdle;
}

// Reads a figure of the satchel charge. The boosted figures follow the plain ones,
// kWeaponStatCount further on. Without a side the answer is 0.
float Soldier::SatchelStat(int32_t stat) {
    Player* side = SideOfId(m_id);
    if (!side) return 0.0f;
    return static_cast<float>(
        side->GetWeaponStat(kKindGroundMine, kKindSoldier, stat + (IsBoosted() ? kWeaponStatCount : 0)));
}

void Soldier::PlantCharge() {
    Player* side = SideOfId(m_id);
    if (!side) return;
    const auto model =
        static_cast<int16_t>(side->GetWeaponStat(kKindGroundMine, kKindSoldier, kSatchelModelStat));
    // The bank may have no mine to give; then nothing is planted, but StepState1 still goes on to
    // the run.
    BasicObject* charge = ObjectBank::Take(kKindGroundMine, model);
    if (!charge) return;
    // Raised by half the charge's height, so that it rests on the ground instead of being sunk
    // halfway into it.
    const float at[3] = {m_position[0],
                         GetUnitGroundHeight(m_position[0], m_position[2]) + charge->m_halfExtents[1],
                         m_position[2]};
    WeaponSpec* spec = side->m_weaponSpecs[(IsBoosted() ? kSpecSatchelBoosted : kSpecSatchel) - 1];
    DeployGroundMine(charge, side->NewObjectId(), at, spec, kKindSoldier);
    side->AddObject(charge);
    gSoundManager.Play(kSoundBounce, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
}

// Tries the eight directions at a distance of the speed times a satchel figure, and runs to the
// nearest point that can be walked to straight. A diagonal point lies further off than a straight
// one, so diagonals win only when the straight ways are blocked. On a tie the earlier direction
// stays; with no way open the soldier goes idle.
void Soldier::RunFromCharge() {
    const float step = m_speed * SatchelStat(kSatchelStepStat);
    float best[2] = {0.0f, 0.0f};
    float bestDistance = 0.0f;
    bool found = false;
    for (const auto& d : kRunDirections) {
        const float x = m_position[0] + step * static_cast<float>(d[0]);
        const float z = m_position[2] + step * static_cast<float>(d[1]);
        if (!CanWalkStraightTo(x, z)) continue;
        const float distance = ApproxDistance2D(m_position[0], m_position[2], x, z);
        if (found && !(distance < bestDistance)) continue;
        found = true;
        bestDistance = distance;
        best[0] = x;
        best[1] = z;
    }
    if (found)
        SetGoal(best[0], best[1]);
    else
        m_lastTickInstruction = kStepIdle;
}

// Steps through the planting by the ticks left: sitting from 208, crouching at 184, laying the
// charge and standing up at 24, running at 0.
void Soldier::StepState1() {
    // Objects are reused, so a pointer that still holds an object is not enough: the id must match
    // too. If the target is gone or destroyed the clock is cut to 0, and the soldier runs off at
    // once without planting anything further.
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId || m_orderTarget->m_hitPoints <= 0)
        m_actionEndTick = gCurrentTick;
    const int32_t left = m_actionEndTick - gCurrentTick;
    if (left == kPlantAt) PlantCharge();
    if (left == kCrouchAt) {
        ShowSequence(kSoldierCrouch);
        m_satchelStage = 3;
        return;
    }
    if (left == kPlantAt) {
        ShowSequence(kSoldierStand);
        m_satchelStage = 4;
        return;
    }
    if (gCurrentTick < m_actionEndTick) return;
    RunFromCharge();
}

void Soldier::ThinkOrder11() {
    if (m_lastTickInstruction == kStepEmerging || !m_order) return;
    // Exact comparison works here because StepEmerging ends by copying the order's x and z
    // unchanged.
    if (m_position[0] == m_order->m_position[0] && m_position[2] == m_order->m_position[2]) {
        OrderDone();
        return;
    }
    // For the slide m_destination holds the starting point, and m_evasionTick counts the ticks
    // since it; the end point is read from the order.
    for (int i = 0; i < 3; ++i) m_destination[i] = m_position[i];
    m_lastTickInstruction = kStepEmerging;
    m_evasionTick = 0;
}

void Soldier::StepEmerging() {
    m_status |= kUnitMoved;
    if (!m_order) {
        m_lastTickInstruction = kStepIdle;
        return;
    }
    // The share runs from 0 on the first call to 1 when the counter is 18: at 9 the soldier is
    // halfway. The height is taken from the ground anew at each point instead of being blended.
    const float share = static_cast<float>(m_evasionTick) * kSlideStep;
    m_position[0] = m_destination[0] + (m_order->m_position[0] - m_destination[0]) * share;
    m_position[2] = m_destination[2] + (m_order->m_position[2] - m_destination[2]) * share;
    m_position[1] = GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1];
    m_evasionTick += 1;
    // Hidden while it slides out of the building; once shown (or at the end of the slide) it stands there.
    if (!(m_flags & kFlagHidden) || m_evasionTick > kSlideTicks) {
        m_position[0] = m_order->m_position[0];
        m_position[2] = m_order->m_position[2];
        m_position[1] = GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1];
        m_lastTickInstruction = kStepIdle;
    }
}

// Handles contact as well as damage. A fast wraith kills outright, and touching the order's target
// with a satchel in hand begins the planting; all else goes to the AI's handling. A soldier
// without hit points takes no more hits.
void Soldier::TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) {
    if (!other || m_hitPoints <= 0) return;
    if (other->m_kind == kKindWraith) {
        if (WraithMovedFast(other)) {
            // Die comes first: it still needs the soldier's position, side and art for the cry and
            // the remains.
            Die(other);
            Remove();
        } else {
            AI::TakeHit(other, xSpeed, ySpeed, zSpeed, contact);
        }
        return;
    }
    if (other == m_orderTarget && m_satchelCount > 0 && (other->m_flags & kFlagTargetable)) {
        // This contact does no damage, as the AI's handling is passed over. The satchel is spent
        // here, at the start, so it is gone even if the planting is broken off.
        BeginState1();
        --m_satchelCount;
        return;
    }
    AI::TakeHit(other, xSpeed, ySpeed, zSpeed, contact);
}

void Soldier::ThrowBodyParts() {
    if (!IsSeenByAnyPlayer(this)) return;
    Player* side = SideOfId(m_id);
    if (!side) return;
    for (int32_t part = 0; part < kBodySequences; ++part) {
        const float vx = static_cast<float>(RandomScaled(40) - 20);
        // Two separate statements fix the order of the draws, which a single sum would leave to
        // the compiler. The upward speed starts at 10 and tends to the middle of its range.
        const int32_t up1 = RandomScaled(20);
        const int32_t up2 = RandomScaled(10);
        const float vy = static_cast<float>(up1 + up2 + 10);
        const float vz = static_cast<float>(RandomScaled(40) - 20);
        // Taken only after the four draws, so that an empty bank leaves the number of random draws
        // unchanged.
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        if (!chunk) continue;
        const Sequence* sequence = gDebrisSequences[kEarthSequences + kMetalSequences + part];
        chunk->StartWithSequence(side->NewObjectId(), m_position, sequence, 2.0f * m_radius, vx, vy, vz, 2,
                                 m_id, 0);
        chunk->SetLife(kBodyPartLife);
        side->AddObject(chunk);
    }
}

// Credits the kill, cries out and leaves remains suited to the killer; taking the soldier off the
// field is left to the caller. Without a killer only the credit call is made.
void Soldier::Die(BasicObject* killer) {
    CreditKill(killer);
    if (!killer) return;
    Announce(1);
    Player* side = SideOfId(m_id);
    if (killer->m_kind == kKindLaserShot) {
        if (!IsSeenByAnyPlayer(this) || !side) return;
        auto* animator = dynamic_cast<SpriteAnimator*>(m_art);
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        if (!chunk) return;
        float vx = 0.0f, vz = 0.0f;
        if (killer->m_flags & kFlagProjectile) {
            // The body is thrown along the shot's level direction at a fixed speed, whatever the
            // shot's own: a velocity of 60 and 80 has length 100 and gives 30 and 40. A shot with
            // no level movement lets it rise straight up.
            const float* v = static_cast<Projectile*>(killer)->m_velocity;
            const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
            if (length > 0.0f) {
                vx = v[0] * kBodyPartSpeed / length;
                vz = v[2] * kBodyPartSpeed / length;
            }
        }
        // The count is checked before indexing, since an animator may hold fewer sequences; the
        // chunk then starts with none.
        const Sequence* fall = animator && animator->m_sequenceCount > kSoldierDie
                                   ? animator->m_sequences[kSoldierDie]
                                   : nullptr;
        chunk->Start(side->NewObjectId(), m_position, m_yaw, fall, 2.0f * m_radius, vx, 24.0f, vz, 2, m_id,
                     0);
        side->AddObject(chunk);
        return;
    }
    if (killer->m_kind == kKindWraith && side) {
        if (auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
            e->Detonate(side->NewObjectId(), m_position,
                        {.sourceKind = m_kind,
                         .sizeType = 4,
                         .width = kWraithKillSize,
                         .secondSize = kWraithKillSize});
            side->AddObject(e);
        }
    }
    ThrowBodyParts();
}

// Event 1 is the death cry, played by distance from the listener. The other events are spoken
// reports for the local player alone, and one is dropped unless more than 288 ticks have passed
// since that side last spoke.
void Soldier::Announce(int32_t event) {
    if (event == 1) {
        // The cry is heard by every machine alike: one shared draw for every soldier.
        const int32_t row = kSoundSoldierCryFirst + RandomScaled(7);
        gSoundManager.Play(row, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
        return;
    }
    Player* owner = SideOfId(m_id);
    HumanSideState* side = owner ? owner->Human() : nullptr;
    if (!side || owner != gLocalPlayer || gCurrentTick - side->m_lastSpeechTick <= kReportSpacing) return;
    int32_t row;
    if (event == 0)
        row = kSoundSoldierHitFirst + ((LocalRandom() * 12) >> 15);
    else if (event == 2)
        row = kSoundSoldierEngaging;
    else
        return;
    side->m_lastSpeechTick = gCurrentTick;
    side->m_lastSpeech = static_cast<int16_t>(row);
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

// Rates a candidate, which must not be null, by the damage expected. For a satchel that is the
// armour factor times the damage, less the target's reduction: 0.5 x 200 - 20 = 80.
int32_t Soldier::TargetValue(const UnitStatRecord* record, BasicObject* candidate) {
    if (m_satchelCount > 0 && (candidate->m_flags & kFlagTargetable)) {
        // Against a structure the satchel charge's damage counts.
        const float damage = SatchelStat(kSatchelDamageStat);
        const auto damageClass = static_cast<int32_t>(SatchelStat(kSatchelClassStat));
        return TruncateToInt(GetPropValue(damageClass, candidate->m_armourLevel) * damage -
                             static_cast<float>(candidate->m_damageReduction));
    }
    return AI::TargetValue(record, candidate);
}

// Writes the record in exactly the order Load reads it. A missing mount is written as two zeros,
// which Load skips in the same way.
void Soldier::Save(SaveStream& stream) {
    stream.WriteShort(m_aimPitch).WriteShort(m_satchelCount);
    AI::Save(stream);
    stream.WriteInt(m_actionEndTick).WriteInt(m_reserved);
    stream.WriteChar(static_cast<char>(m_satchelStage));
    stream.WriteInt(m_fireLauncher);
    for (GunMount* mount : {m_rifle, m_launcher}) {
        if (mount)
            mount->Save(stream);
        else
            stream.WriteInt(0).WriteInt(0);
    }
}

// Reads into locals and checks the stream before taking the values over, so a short record does
// not leave half-read fields. AI::Load must come before the rest, since the side and the movement
// state are needed below.
int32_t Soldier::Load(SaveStream& stream) {
    int16_t aimPitch = 0, satchels = 0;
    stream.ReadShort(aimPitch).ReadShort(satchels);
    if (stream.m_failed || !AI::Load(stream)) return 0;
    int32_t actionEnd = 0, reserved = 0, launcher = 0;
    char stage = 2;
    stream.ReadInt(actionEnd).ReadInt(reserved).ReadChar(stage).ReadInt(launcher);
    if (stream.m_failed) return 0;
    m_aimPitch = aimPitch;
    m_satchelCount = satchels < 0 ? 0 : satchels;
    m_actionEndTick = actionEnd;
    m_reserved = reserved;
    // A stage outside 2 to 4 falls back to sitting, and a negative satchel count above to 0.
    m_satchelStage = stage >= 2 && stage <= 4 ? static_cast<uint8_t>(stage) : 2;
    m_fireLauncher = launcher ? 1 : 0;
    // Has to follow the stage and the state read above, as the picture is derived from both.
    ShowSequence(GetAnimState());
    // The mounts must exist before their own records can be read into them.
    MakeWeapons(SideOfId(m_id));
    for (GunMount* mount : {m_rifle, m_launcher}) {
        if (mount) {
            mount->Load(stream);
        } else {
            int32_t ammo = 0, lastFire = 0;
            stream.ReadInt(ammo).ReadInt(lastFire);
        }
    }
    return stream.m_failed ? 0 : 1;
}
