/*
 * Runs a pump building that drains its citadel's reserve into the owner's income while a plunger
 * and three jointed arms move. HandleUniverseTick advances a power state, which sets the pump's
 * speed; Move turns speed into phase and phase into one arm angle, and PoseParts derives the pose
 * of each moving part from that angle alone. The same derivation serves collision, from the tick's
 * angle, and drawing, from a separate interpolated angle. Fires follow the damage and have to be
 * ended before the building goes.
 */
#include "objects/EnergyBuilding.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/FireEffect.h"
#include "objects/NamedStructure.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "render/ModelArt.h"
#include "render/PockMarks.h"
#include "world/ContactRecord.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/PrototypeModels.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kStatDrain = 5;
// About a third of a turn of 2048 units, which spaces the three arms evenly.
constexpr int32_t kArmTurnAngle = 682;
constexpr float kStrokeShare = 1.2f;
// One tick's share of a ramp of 300 ticks. PumpSpeed's falling ramp starts from kRampTicks, so it
// only joins full speed while the two constants multiply to 1.
constexpr float kRampStep = 0.0033333334f; // 1/300 in single precision
constexpr int32_t kCraterSize = 1024;
constexpr int32_t kPhaseMask = 0x7ff; // 2048 phase units a full stroke
constexpr int32_t kFireTickMask = 15; // fires follow the damage once every 16 ticks
// Width and height of fires 1 (half health), 2 and 3 (quarter health).
constexpr float kFireSizes[PowerBuilding::kFires][2] = {
    {1000.0f, 800.0f}, {500.0f, 700.0f}, {400.0f, 400.0f}};
constexpr int32_t kBounces = 3;

// The arm's angle, 128 to 384, where the pump's phase puts it.
int16_t ArmAngleAt(int32_t phase) {
    return static_cast<int16_t>(static_cast<int32_t>((SinOf(phase) + 1.0f) * 128.0f) + 128);
}

void Translation(Matrix34* m, const float* t) {
    *m = Matrix34{{{1, 0, 0, t[0]}, {0, 1, 0, t[1]}, {0, 0, 1, t[2]}}};
}

// Turn about the vertical axis through a point.
void TurnAbout(Matrix34* out, const float* centre, int32_t angle) {
    const float c = CosOf(angle), s = SinOf(angle);
    Matrix34 there, turn{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}}, back;
    Translation(&there, centre);
    const float minus[3] = {-centre[0], -centre[1], -centre[2]};
    Translation(&back, minus);
    MultiplyMatrix34(out, &there, &turn);
    // The output is also an input here, as it is in CarryPartSpheres and Die, so MultiplyMatrix34
    // has to allow that.
    MultiplyMatrix34(out, out, &back);
}

// The world points of a group of spheres under one pose.
void CarrySpheres(const Matrix34& pose, const CollisionSphere* spheres, int32_t first, int32_t count,
                  float* out) {
    for (int32_t i = first; i < first + count; ++i) MuzzlePoint(&pose, spheres[i].m_centre, out + 3 * i);
}

} // namespace

// Turns about the x axis through the hinge, then shifts by the offset. The extra terms hold the
// hinge point still: with the hinge at y 10, z 0 and a quarter turn, the shift is y 10, z -10, and
// the hinge lands on y 10, z 0 again.
void HingePose(Matrix34* out, const float* offset, const float* hinge, int32_t angle) {
    const float c = CosOf(angle), s = SinOf(angle);
    const float y0 = hinge[1], z0 = hinge[2];
    *out = Matrix34{{{1, 0, 0, offset[0]},
                     {0, c, -s, offset[1] + y0 - c * y0 + s * z0},
                     {0, s, c, offset[2] + z0 - s * y0 - c * z0}}};
}

PowerBuilding::PowerBuilding(const float* halfExtents, float radius, CollisionSphere* spheres,
                             const PlungerModelSet& set, Art* art)
    : MovingStructure(halfExtents, radius, spheres,
                      static_cast<int16_t>(set.baseSpheres + set.plungerSpheres +
                                           3 * (set.firstSpheres + set.secondSpheres)),
                      art) {
    m_kind = kKindEnergyBuilding;
    m_flags |= static_cast<uint32_t>(kFlagHardPoint) | static_cast<uint32_t>(kFlagTargetable);
    // The sphere array is laid out as base, plunger, three inner groups, three outer groups. With
    // 4 base, 2 plunger, 1 inner and 2 outer spheres the groups start at 0, 4, 6 and 9, and the
    // total is 15. The count given to the base class must follow the same sum.
    m_firstPlungerSphere = set.baseSpheres;
    m_firstInnerSphere = set.baseSpheres + set.plungerSpheres;
    m_firstOuterSphere = m_firstInnerSphere + 3 * set.firstSpheres;
    m_innerSpheres = set.firstSpheres;
    m_outerSpheres = set.secondSpheres;
    for (int a = 0; a < 3; ++a) {
        m_innerOffset[a] = set.firstPivot[a];
        m_outerOffset[a] = set.secondPivot[a];
        m_innerHinge[a] = set.hinge1[a];
        m_outerHinge[a] = set.hinge2[a];
        m_restPoint[a] = set.plungerPivot[a];
    }
    m_armLength1 = set.arm1Length;
    m_armLength2 = set.arm2Length;
    // PoseParts adds the arm lengths times a cosine to this height. As a cosine is at most 1,
    // lowering by 1.2 lengths keeps the plunger below its pivot: for lengths summing to 100 it
    // hangs about 28 below at angle 128 and 82 below at 384.
    m_restPoint[1] -= kStrokeShare * (m_armLength1 + m_armLength2);
    TurnAbout(&m_armTurn, set.plungerCentre, kArmTurnAngle);
    FindFirePoints(spheres, set.baseSpheres, set.plungerSpheres);
}

// Fire 1 stands on the base sphere reaching farthest along z, fire 2 on the one reaching highest (the
// first wins ties), fire 3 on the plunger's largest sphere: the first one's centre, or a later larger
// one's raised by half its radius.
void PowerBuilding::FindFirePoints(const CollisionSphere* spheres, int32_t baseCount, int32_t plungerCount) {
    if (!spheres) return;
    for (int32_t i = 0, farthest = -1, highest = -1; i < baseCount; ++i) {
        const CollisionSphere& b = spheres[i];
        const float half = b.m_radius / 2.0f;
        // Reach is the centre plus half the radius, compared strictly: a sphere at z 10 with
        // radius 4 and a later one at z 11 with radius 2 both reach 12, and the first stays.
        if (farthest < 0 ||
            b.m_centre[2] + half > spheres[farthest].m_centre[2] + spheres[farthest].m_radius / 2.0f) {
            farthest = i;
            std::copy(b.m_centre, b.m_centre + 3, m_modelFirePoints[0]);
            m_modelFirePoints[0][2] += half;
        }
        if (highest < 0 ||
            b.m_centre[1] + half > spheres[highest].m_centre[1] + spheres[highest].m_radius / 2.0f) {
            highest = i;
            std::copy(b.m_centre, b.m_centre + 3, m_modelFirePoints[1]);
            m_modelFirePoints[1][1] += half;
        }
    }
    if (plungerCount <= 0) return;
    const CollisionSphere* plunger = spheres + baseCount;
    std::copy(plunger[0].m_centre, plunger[0].m_centre + 3, m_modelFirePoints[2]);
    float largest = plunger[0].m_radius;
    for (int32_t i = 1; i < plungerCount; ++i) {
        if (plunger[i].m_radius <= largest) continue;
        largest = plunger[i].m_radius;
        std::copy(plunger[i].m_centre, plunger[i].m_centre + 3, m_modelFirePoints[2]);
        m_modelFirePoints[2][1] += largest / 2.0f;
    }
}

// The sphere ranges and arm geometry are worked out once, in the prototype, so a field added to
// that constructor has to be copied here too. Pump, power state and fires belong to a single
// building and are set when it is placed or loaded.
PowerBuilding::PowerBuilding(const PowerBuilding* prototype) : MovingStructure(prototype) {
    m_kind = kKindEnergyBuilding;
    m_flags |= static_cast<uint32_t>(kFlagHardPoint) | static_cast<uint32_t>(kFlagTargetable);
    std::copy(prototype->m_restPoint, prototype->m_restPoint + 3, m_restPoint);
    m_firstPlungerSphere = prototype->m_firstPlungerSphere;
    m_firstInnerSphere = prototype->m_firstInnerSphere;
    m_firstOuterSphere = prototype->m_firstOuterSphere;
    m_innerSpheres = prototype->m_innerSpheres;
    m_outerSpheres = prototype->m_outerSpheres;
    m_armTurn = prototype->m_armTurn;
    std::copy(prototype->m_innerOffset, prototype->m_innerOffset + 3, m_innerOffset);
    std::copy(prototype->m_outerOffset, prototype->m_outerOffset + 3, m_outerOffset);
    std::copy(prototype->m_innerHinge, prototype->m_innerHinge + 3, m_innerHinge);
    std::copy(prototype->m_outerHinge, prototype->m_outerHinge + 3, m_outerHinge);
    m_armLength1 = prototype->m_armLength1;
    m_armLength2 = prototype->m_armLength2;
    std::copy(&prototype->m_modelFirePoints[0][0], &prototype->m_modelFirePoints[0][0] + 3 * kFires,
              &m_modelFirePoints[0][0]);
}

// Points into the citadel itself, so buildings of one citadel drain the same number. It is null
// without an upgrade or a citadel, and Pay relies on that test before it follows both pointers.
int32_t* PowerBuilding::Reserve() const {
    return m_upgrade && m_upgrade->m_citadel ? &m_upgrade->m_citadel->m_baseValue : nullptr;
}

// A placed building starts its pump at rest.
void PowerBuilding::PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                     Upgrade* upgrade, int32_t fit) {
    // Set before the base class places the building, because UpdateOrientation poses the parts
    // from m_armAngle.
    m_pumpPhase = 0;
    m_drawnArmAngle = 0;
    m_armAngle = kRestArmAngle;
    MovingStructure::PlaceWithUpgrade(id, position, yaw, pitch, roll, upgrade, fit);
    const int32_t* reserve = Reserve();
    // An empty reserve outranks an installed upgrade. Without a reserve to read, the upgrade alone
    // decides between starting and waiting.
    m_powerState = reserve && *reserve == 0                             ? kIdle
                   : upgrade && upgrade->m_state == Upgrade::kInstalled ? kStarting
                                                                        : kWaiting;
    m_stateTime = gCurrentTick;
    Player* side = SideOfId(id);
    m_drain = side ? side->GetStat(kKindEnergyBuilding, kStatDrain, 0) : 0;
    // The slots are cleared without stopping anything, which relies on both removals having ended
    // the fires of an earlier use.
    for (FireEffect*& fire : m_fires) fire = nullptr;
}

void PowerBuilding::SetState(int32_t state) {
    m_powerState = state;
    m_stateTime = gCurrentTick;
}

// Speed ramps linearly with the ticks since m_stateTime and is cut to a whole number: 150 ticks
// into the start it is half of kFullSpeed.
int32_t PowerBuilding::PumpSpeed() const {
    switch (m_powerState) {
    case kStarting:
        return static_cast<int32_t>(static_cast<float>(gCurrentTick - m_stateTime) * kRampStep *
                                    static_cast<float>(kFullSpeed));
    case kRunning:
        return kFullSpeed;
    case kStopping:
        return static_cast<int32_t>(static_cast<float>(m_stateTime - gCurrentTick + kRampTicks) * kRampStep *
                                    static_cast<float>(kFullSpeed));
    default:
        return 0;
    }
}

// The citadel's owner is paid as income: a human side only while its Wraith lives, no other side.
void PowerBuilding::Pay() {
    int32_t* reserve = Reserve();
    if (!reserve) return;
    // The last payment is cut to what is left: a drain of 50 against a reserve of 30 pays 30 and
    // stops the pump. If another building has emptied the shared reserve, this one pays 0 and
    // stops as well.
    const int32_t take = std::max(0, std::min(m_drain, *reserve));
    *reserve -= take;
    if (Player* owner = m_upgrade->m_citadel->m_owner) owner->AddIncome(take);
    if (*reserve <= 0) SetState(kStopping);
}

// With a maximum of 400, fire 1 burns below 200 hit points and fires 2 and 3 below 100.
// Multiplying the hit points instead of dividing the maximum avoids rounding. Fires 2 and 3 are
// treated as a pair, judged by the slot of fire 2.
void PowerBuilding::KeepFires() {
    const int32_t most = GetMaxHitPoints();
    if (2 * m_hitPoints >= most)
        BurnOutFire(m_fires[0]);
    else
        LightFire(m_fires[0], m_firePoints[0], kFireSizes[0][0], kFireSizes[0][1]);
    if (4 * m_hitPoints >= most) {
        if (m_fires[1]) {
            BurnOutFire(m_fires[1]);
            BurnOutFire(m_fires[2]);
        }
    } else if (!m_fires[1]) {
        for (int32_t f = 1; f < kFires; ++f)
            LightFire(m_fires[f], m_firePoints[f], kFireSizes[f][0], kFireSizes[f][1]);
    }
}

// Each fire is put out on its own: one lit while another could not be is not left burning.
void PowerBuilding::EndFires() {
    for (FireEffect*& fire : m_fires) StopFire(fire);
}

void PowerBuilding::Remove() {
    // The fires end first on both ways out, since these slots are the building's hold on them.
    EndFires();
    MovingStructure::Remove();
}

void PowerBuilding::RemoveQuietly() {
    EndFires();
    MovingStructure::RemoveQuietly();
}

void PowerBuilding::HandleUniverseTick() {
    // Being seen matters only for fires and smoke; payment and pump run regardless, so the game
    // state does not depend on who is looking.
    const bool seen = IsSeenByAnyPlayer(this) != 0;
    if (seen && (gCurrentTick & kFireTickMask) == 0) KeepFires();
    if (seen) SmokeFromFires(m_fires[0], m_fires[1]);
    const int32_t* reserve = Reserve();
    const int32_t r = reserve ? *reserve : 0;
    if (m_powerState == kIdle) {
        // An idle building with nothing to drain skips Move, so its parts stand still. One without
        // a citadel counts as having an empty reserve.
        if (r <= 0) return;
        m_powerState = kStarting;
    }
    if (m_powerState == kWaiting && m_upgrade && m_upgrade->m_state == Upgrade::kInstalled)
        m_powerState = r <= 0 ? kIdle : kStarting;
    if (gCurrentTick % kPayPeriod == 0 && m_upgrade &&
        (m_powerState == kStarting || m_powerState == kRunning))
        Pay();
    // The test is strict, so the tick that completes the ramp still runs in the old state, at full
    // speed or at zero, and the state changes one tick later. Payment comes first, so a pump it
    // has just stopped cannot turn to running here.
    if (m_powerState == kStarting && gCurrentTick > m_stateTime + kRampTicks) SetState(kRunning);
    if (m_powerState == kStopping && gCurrentTick > m_stateTime + kRampTicks) SetState(kIdle);
    Move();
}

void PowerBuilding::Move() {
    const int32_t s = PumpSpeed();
    const int32_t old = m_pumpPhase;
    // Between phases 512 and 1536 the arm angle falls from 384 to 128 and the plunger rises, at
    // single speed; it sinks at double speed.
    const int32_t phase = old > 512 && old <= 1536 ? old + s : old + 2 * s;
    // The two marks are the ends of the stroke. They are compared before the phase is wrapped, and
    // a pump at speed 0 crosses neither: from 500 at speed 10 the phase becomes 520 and sounds
    // once, while 2040 becomes 2060 and wraps to 12.
    for (const int32_t mark : {512, 1536})
        if (old < mark && phase >= mark)
            gSoundManager.Play(kSoundCitadelStart, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    m_pumpPhase = static_cast<int16_t>(phase & kPhaseMask);
    m_armAngle = ArmAngleAt(m_pumpPhase);
    PoseAndPush();
    // A building brought down by what it touched has put its fires out.
    if (m_hitPoints <= 0 || m_id == 0) return;
    for (int32_t f = 0; f < kFires; ++f) CarryFire(m_fires[f], m_firePoints[f]);
}

// Plunger and inner pieces are posed in the base's frame, the outer piece in that of its inner
// piece, so one outer pose serves the three arms. Turning it by -2a inside a frame already turned
// by a leaves it leaning by -a, which folds the arm like a knee and gives the (length 1 + length
// 2) * cos(a) used for the plunger.
void PowerBuilding::PoseParts(int32_t a, PartPoses* out) const {
    const float plunger[3] = {m_restPoint[0], m_restPoint[1] + (m_armLength1 + m_armLength2) * CosOf(a),
                              m_restPoint[2]};
    Translation(&out->plunger, plunger);
    HingePose(&out->inner[0], m_innerOffset, m_innerHinge, a);
    HingePose(&out->outer, m_outerOffset, m_outerHinge, -2 * a);
    MultiplyMatrix34(&out->inner[1], &m_armTurn, &out->inner[0]);
    MultiplyMatrix34(&out->inner[2], &m_armTurn, &out->inner[1]);
}

void PowerBuilding::CarryPartSpheres(const Matrix34& base, const PartPoses& parts, float* out) const {
    Matrix34 pose;
    MultiplyMatrix34(&pose, &base, &parts.plunger);
    CarrySpheres(base, m_spheres, 0, m_firstPlungerSphere, out);
    CarrySpheres(pose, m_spheres, m_firstPlungerSphere, m_firstInnerSphere - m_firstPlungerSphere, out);
    for (int32_t arm = 0; arm < 3; ++arm) {
        MultiplyMatrix34(&pose, &base, &parts.inner[arm]);
        CarrySpheres(pose, m_spheres, m_firstInnerSphere + arm * m_innerSpheres, m_innerSpheres, out);
        MultiplyMatrix34(&pose, &pose, &parts.outer);
        CarrySpheres(pose, m_spheres, m_firstOuterSphere + arm * m_outerSpheres, m_outerSpheres, out);
    }
}

// Keeps the part matrices that UpdateCollisionShape and Die read, so it has to run before them
// whenever the arm angle has changed.
void PowerBuilding::UpdateOrientation() {
    Mover::UpdateOrientation();
    PartPoses parts;
    PoseParts(m_armAngle, &parts);
    m_plungerMatrix = parts.plunger;
    for (int32_t arm = 0; arm < 3; ++arm) m_innerMatrices[arm] = parts.inner[arm];
    m_outerMatrix = parts.outer;
}

void PowerBuilding::UpdateCollisionShape() {
    Matrix34 pose;
    MultiplyMatrix34(&pose, &m_orientation, &m_plungerMatrix);
    // The fire points are carried before the sphere test, so they follow the building even when it
    // has no spheres. The third goes through the plunger's pose and moves with the stroke.
    MuzzlePoint(&m_orientation, m_modelFirePoints[0], m_firePoints[0]);
    MuzzlePoint(&m_orientation, m_modelFirePoints[1], m_firePoints[1]);
    MuzzlePoint(&pose, m_modelFirePoints[2], m_firePoints[2]);
    if (!m_worldSpheres || !m_spheres) return;
    const PartPoses parts{
        m_plungerMatrix, {m_innerMatrices[0], m_innerMatrices[1], m_innerMatrices[2]}, m_outerMatrix};
    CarryPartSpheres(m_orientation, parts, m_worldSpheres);
}

void PowerBuilding::SnapDrawnPose() {
    MovingStructure::SnapDrawnPose();
    m_drawnArmAngle = m_armAngle;
}

// The arm takes the same step as the body, so both reach the tick's pose together.
void PowerBuilding::Interpolate() {
    const float step = NextDrawnStep();
    MoveDrawnPose(step);
    m_drawnArmAngle = static_cast<int16_t>(StepDrawnAngle(m_drawnArmAngle, m_armAngle, step));
}

// The drawable's tree: the base, then the plunger and the three inner pieces, each holding its outer
// piece.
void PowerBuilding::UpdateModelMatrix() {
    Mover::UpdateModelMatrix();
    auto* root = dynamic_cast<ModelArt*>(m_art);
    ModelArt* plunger = root ? root->m_firstChild : nullptr;
    // Art that is not a model, or has no child pieces, is left with the base matrix alone.
    if (!plunger) return;
    PartPoses parts;
    PoseParts(m_drawnArmAngle, &parts);
    plunger->m_modelMatrix = parts.plunger;
    ModelArt* inner = plunger->m_next;
    for (int32_t arm = 0; arm < 3 && inner; ++arm, inner = inner->m_next) {
        inner->m_modelMatrix = parts.inner[arm];
        if (inner->m_firstChild) inner->m_firstChild->m_modelMatrix = parts.outer;
    }
}

void PowerBuilding::UpdateModelSpheres() {
    if (!m_drawnSpheres || !m_spheres) return;
    Matrix34 scratch;
    PartPoses parts;
    PoseParts(m_drawnArmAngle, &parts);
    CarryPartSpheres(DrawnPoseMatrix(&scratch), parts, m_drawnSpheres);
}

// The loss is announced once, by the removal that follows.
void PowerBuilding::Die(BasicObject* killer) {
    BlowUp(killer);
    // The inner piece of arm 1 and the outer pieces of arms 2 and 3 fly off.
    const auto* root = dynamic_cast<const ModelArt*>(m_art);
    const ModelArt* inner[3] = {};
    const ModelArt* node =
        root && root->m_firstChild ? root->m_firstChild->m_next : nullptr; // past the plunger
    for (int32_t arm = 0; arm < 3 && node; ++arm, node = node->m_next) inner[arm] = node;
    struct Piece {
        const ModelArt* node;
        int32_t arm;
        bool outer;
    };
    const Piece pieces[3] = {{inner[0], 0, false},
                             {inner[1] ? inner[1]->m_firstChild : nullptr, 1, true},
                             {inner[2] ? inner[2]->m_firstChild : nullptr, 2, true}};
    for (const Piece& p : pieces) {
        Matrix34 pose;
        MultiplyMatrix34(&pose, &m_orientation, &m_innerMatrices[p.arm]);
        if (p.outer) MultiplyMatrix34(&pose, &pose, &m_outerMatrix);
        int32_t yaw = 0, pitch = 0;
        MatrixToYawPitch(&pose, &yaw, &pitch);
        // The inner case needs no arm offset because only arm 0 throws its inner piece; throwing
        // another arm's would need arm * m_innerSpheres added. With outer groups of 2 starting at
        // 9, arms 1 and 2 begin at 11 and 13.
        const int32_t first = p.outer ? m_firstOuterSphere + p.arm * m_outerSpheres : m_firstInnerSphere;
        ThrowPiece(p.node, pose, yaw, pitch, first, p.outer ? m_outerSpheres : m_innerSpheres, kBounces,
                   true);
    }
    AddPockMark(m_position[0], m_position[2], kCraterSize);
}

void PowerBuilding::Announce(int32_t event) {
    AnnounceHardPointBuilding(this, kSoundSpeechPower, event);
}

// Adds only values the tick computes, leaving out the drawn angle, which depends on frames. The
// sum is unsigned so that it wraps instead of overflowing.
int32_t PowerBuilding::Checksum() {
    return static_cast<int32_t>(static_cast<uint32_t>(BasicObject::Checksum()) +
                                static_cast<uint32_t>(m_pumpPhase) + static_cast<uint32_t>(m_armAngle) +
                                static_cast<uint32_t>(m_powerState) + static_cast<uint32_t>(m_stateTime));
}

// The record holds the power state and when it last changed; a loaded pump starts again from rest,
// as a placed one does.
void PowerBuilding::Save(SaveStream& stream) {
    // Load reads these two values in this order before handing the stream to the base class, so
    // the two methods have to change together.
    stream.WriteInt(m_powerState).WriteInt(m_stateTime);
    MovingStructure::Save(stream);
}

int32_t PowerBuilding::Load(SaveStream& stream) {
    for (FireEffect*& fire : m_fires) fire = nullptr;
    int32_t state = 0, time = 0;
    stream.ReadInt(state).ReadInt(time);
    // The range test relies on kWaiting and kIdle being the lowest and highest states. A bad
    // record marks the stream as failed and leaves the power state untouched.
    if (stream.m_failed || state < kWaiting || state > kIdle) {
        stream.m_failed = 1;
        return 0;
    }
    m_powerState = state;
    m_stateTime = time;
    m_pumpPhase = 0;
    m_armAngle = kRestArmAngle;
    return MovingStructure::Load(stream);
}
